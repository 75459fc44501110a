#!/usr/bin/env python3
"""Times python3-openpyxl reading the file as our import does: every cell of the first sheet,
date cells as datetimes. Prints the median milliseconds of the runs.

usage: openpyxl_read.py <file.xlsx> <runs>
"""
import sys

import openpyxl

from peertiming import median_ms


def read(path):
    book = openpyxl.load_workbook(path)
    rows = [list(row) for row in book.worksheets[0].iter_rows(values_only=True)]
    if not rows:
        sys.exit("no rows read")
    return rows


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    print("%.3f" % median_ms(runs, lambda: read(path)))


if __name__ == "__main__":
    main()
