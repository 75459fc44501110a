#!/usr/bin/env python3
"""Times python3-openpyxl reading the file as our import does: every cell of the first sheet,
date cells as datetimes. Prints the median milliseconds of the runs.

usage: openpyxl_read.py <file.xlsx> <runs>
"""
import statistics
import sys
import time

import openpyxl


def read(path):
    book = openpyxl.load_workbook(path)
    return [list(row) for row in book.worksheets[0].iter_rows(values_only=True)]


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        if not read(path):
            sys.exit("no rows read")
        times.append((time.perf_counter() - start) * 1000)
    print("%.3f" % statistics.median(times))


if __name__ == "__main__":
    main()
