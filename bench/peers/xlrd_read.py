#!/usr/bin/env python3
"""Times python3-xlrd reading the file as our import does: every cell of the first sheet, date
cells turned into datetimes. Prints the median milliseconds of the runs.

usage: xlrd_read.py <file.xls> <runs>
"""
import sys

import xlrd

from peertiming import median_ms


def read(path):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for cell in sheet.row(r):
            if cell.ctype == xlrd.XL_CELL_DATE:
                row.append(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))
            else:
                row.append(cell.value)
        rows.append(row)
    return rows


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    print("%.3f" % median_ms(runs, lambda: read(path)))


if __name__ == "__main__":
    main()
