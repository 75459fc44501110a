#!/usr/bin/env python3
"""Prints the first worksheet of an .xls file as xlrd reads it, as JSON on standard output.

Used by the workbook tests as a reader independent of ours: cell types and values, the number
format of every cell, the column widths and the sheet names. Optional second argument: the rows
to print, comma-separated, negative ones counted from the end (all rows when left out)."""
import json
import sys

import xlrd

TYPES = {
    xlrd.XL_CELL_EMPTY: "empty",
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_DATE: "date",
    xlrd.XL_CELL_BOOLEAN: "boolean",
    xlrd.XL_CELL_ERROR: "error",
    xlrd.XL_CELL_BLANK: "blank",
}


def main(path, selection=None):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    if selection:
        wanted = [int(r) % sheet.nrows for r in selection.split(",")]
    else:
        wanted = range(sheet.nrows)
    rows = []
    for r in wanted:
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            row.append({
                "type": TYPES[cell.ctype],
                "value": cell.value,
                "format": book.format_map[xf.format_key].format_str,
            })
        rows.append(row)
    widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
    json.dump({"sheets": book.sheet_names(), "datemode": book.datemode, "nrows": sheet.nrows,
               "ncols": sheet.ncols, "rows": rows, "widths": widths}, sys.stdout,
              ensure_ascii=False)


if __name__ == "__main__":
    main(*sys.argv[1:3])
