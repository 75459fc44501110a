#!/usr/bin/python3
"""Prints every sheet of an .xlsx file as openpyxl reads it, as JSON.

{"sheets": [{"title": ..., "rows": [[{"type": "n"|"s"|"d"|..., "value": ..., "format": ...}]]}]}
Date-times are written in ISO 8601 with microseconds.

usage: xlsxdump.py <file.xlsx>
"""
import datetime
import json
import sys

import openpyxl


def cell(c):
    value = c.value
    if isinstance(value, (datetime.datetime, datetime.date)):
        value = value.isoformat(timespec="microseconds") if isinstance(
            value, datetime.datetime) else value.isoformat()
    return {"type": c.data_type, "value": value, "format": c.number_format}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    json.dump({"sheets": [{"title": sheet.title,
                           "rows": [[cell(c) for c in row] for row in sheet.iter_rows()]}
                          for sheet in book.worksheets]}, sys.stdout)


if __name__ == "__main__":
    main()
