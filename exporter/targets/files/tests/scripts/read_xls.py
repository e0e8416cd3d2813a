#!/usr/bin/env python3
"""Prints every non-empty cell of an .xls workbook as xlrd reads it: a line "#SHEETNAME" per
sheet in order, then "SHEETNAME!ROW,COL=VALUE" (rows and columns from 0)."""
import sys

import xlrd


def main(path: str) -> int:
    book = xlrd.open_workbook(path)
    for sheet in book.sheets():
        print(f"#{sheet.name}")
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                value = sheet.cell_value(r, c)
                if value != "":
                    print(f"{sheet.name}!{r},{c}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
