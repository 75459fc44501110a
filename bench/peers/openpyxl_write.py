#!/usr/bin/env python3
"""Times python3-openpyxl writing the table of the given .xlsx file (read once, untimed) as our
export writes it: a header row, row numbers, the times as date-times with the format
"yyyy-MM-dd hh:mm:ss", the values as numbers with the item's decimals ("OL" as text), unit and
basis as text. Prints the median milliseconds of the runs.

usage: openpyxl_write.py <file.xlsx> <runs>
"""
import os
import sys
import tempfile

import openpyxl

from peertiming import median_ms


def table(path):
    book = openpyxl.load_workbook(path)
    return [list(row) for row in book.worksheets[0].iter_rows(min_row=2, values_only=True)]


def write(rows, path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["No.", "Time", "Value", "Unit", "Basis"])
    for r, row in enumerate(rows, start=2):
        sheet.append(row)
        sheet.cell(r, 2).number_format = "yyyy-MM-dd hh:mm:ss"
        sheet.cell(r, 3).number_format = "0.0"
    book.save(path)


def main():
    source, runs = sys.argv[1], int(sys.argv[2])
    rows = table(source)
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "peer.xlsx")
        print("%.3f" % median_ms(runs, lambda: write(rows, target)))


if __name__ == "__main__":
    main()
