#!/usr/bin/env python3
"""Prints an .xlsx workbook as openpyxl reads it: "#SHEETNAME" per sheet, then one line per
cell that has a value: the cell, its data type, "bold" when bold, "bottom=STYLE" when it has a
bottom border, "fmt=FORMAT" unless General, "link=TARGET" when it is a hyperlink, and "=" with
the value. Every value is printed with repr so texts and numbers stay apart."""
import sys

import openpyxl


def main(path: str) -> int:
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(f"#{sheet.title}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                parts = [cell.coordinate, cell.data_type]
                if cell.font is not None and cell.font.b:
                    parts.append("bold")
                if cell.border is not None and cell.border.bottom is not None and cell.border.bottom.style:
                    parts.append(f"bottom={cell.border.bottom.style}")
                if cell.number_format != "General":
                    parts.append(f"fmt={cell.number_format}")
                if cell.hyperlink is not None:
                    parts.append(f"link={cell.hyperlink.target}")
                print(" ".join(parts) + " =" + repr(cell.value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
