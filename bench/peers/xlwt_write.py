#!/usr/bin/env python3
"""Times python3-xlwt writing the table of the given .xls file (read once with xlrd, untimed) as
our export writes it: a header row, row numbers, the times as date-times with the format
"yyyy-MM-dd hh:mm:ss", value, unit and basis as text. Prints the median milliseconds.

usage: xlwt_write.py <file.xls> <runs>
"""
import os
import sys
import tempfile

import xlrd
import xlwt

from peertiming import median_ms


def table(path):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(1, sheet.nrows):
        cells = sheet.row(r)
        time_cell = cells[1]
        when = (xlrd.xldate.xldate_as_datetime(time_cell.value, book.datemode)
                if time_cell.ctype == xlrd.XL_CELL_DATE else time_cell.value)
        rows.append([cells[0].value, when] + [c.value for c in cells[2:5]])
    return rows


def write(rows, path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    date = xlwt.easyxf(num_format_str="yyyy-MM-dd hh:mm:ss")
    text = xlwt.easyxf(num_format_str="@")
    for column, header in enumerate(("No.", "Time", "Value", "Unit", "Basis")):
        sheet.write(0, column, header)
    for r, row in enumerate(rows, start=1):
        sheet.write(r, 0, row[0])
        sheet.write(r, 1, row[1], date)
        for column in range(2, 5):
            sheet.write(r, column, row[column], text)
    book.save(path)


def main():
    source, runs = sys.argv[1], int(sys.argv[2])
    rows = table(source)
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "peer.xls")
        print("%.3f" % median_ms(runs, lambda: write(rows, target)))


if __name__ == "__main__":
    main()
