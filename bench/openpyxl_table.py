#!/usr/bin/python3
"""The .xlsx benchmarks' comparison: python3-openpyxl writing or reading the same reading table.

Prints the seconds the work took, without the interpreter's start-up.

usage: openpyxl_table.py write <file.xlsx> <rows>
       openpyxl_table.py read <file.xlsx>
"""
import datetime
import sys
import time

import openpyxl


def write(file_name, rows):
    start = time.perf_counter()
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["No.", "Time", "Value", "Unit", "Basis"])
    first = datetime.datetime(2024, 3, 5, 8, 7, 9)
    for i in range(rows):
        sheet.append([i + 1, first + datetime.timedelta(seconds=i), 100.0 + (i * 37) % 900 / 10,
                      "\u03bcm", "Fe"])
    book.save(file_name)
    return time.perf_counter() - start


def read(file_name):
    start = time.perf_counter()
    book = openpyxl.load_workbook(file_name)
    cells = sum(1 for row in book.worksheets[0].iter_rows(values_only=True) for _ in row)
    if cells == 0:
        sys.exit("no cells read")
    return time.perf_counter() - start


if __name__ == "__main__":
    seconds = write(sys.argv[2], int(sys.argv[3])) if sys.argv[1] == "write" else read(sys.argv[2])
    print("%.6f" % seconds)
