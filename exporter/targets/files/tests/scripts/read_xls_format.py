#!/usr/bin/env python3
"""Prints an .xls workbook as xlrd reads it with its formatting: "#SHEETNAME" per sheet, then one
line per non-empty cell, "ROW,COL=VALUE" (rows and columns from 0; a text of over 80 characters
as "<N characters>"), followed by " bold" for a bold font and " bottom=STYLE/COLOUR" for a bottom
border; then "width COL=PIXELS" for each column that has a width."""
import sys

import xlrd


def main(path: str) -> int:
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print(f"#{sheet.name}")
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.value == "":
                    continue
                value = cell.value if len(cell.value) <= 80 else f"<{len(cell.value)} characters>"
                line = f"{r},{c}={value}"
                xf = book.xf_list[cell.xf_index]
                if book.font_list[xf.font_index].bold:
                    line += " bold"
                if xf.border.bottom_line_style:
                    line += f" bottom={xf.border.bottom_line_style}/{xf.border.bottom_colour_index}"
                print(line)
        for c, info in sorted(sheet.colinfo_map.items()):
            print(f"width {c}={round(info.width * 7 / 256)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
