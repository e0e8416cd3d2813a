#!/usr/bin/python3
"""Writes the sample workbook and reads it back with xlrd, formatting included."""
import os
import subprocess
import sys
import tempfile

try:
    import xlrd
except ImportError:
    # Under CI every package of debian-packages.txt is installed: a missing one fails.
    if os.environ.get("CI", "").lower() in ("true", "1"):
        print("the Debian package python3-xlrd is missing under CI")
        sys.exit(1)
    print("python3-xlrd is not installed; skipping")
    sys.exit(77)

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "sample.xls")
    subprocess.run([sys.argv[1], path], check=True)
    check("no temporary file left", sorted(os.listdir(folder)), ["sample.xls"])
    book = xlrd.open_workbook(path, formatting_info=True)

    check("sheet names", book.sheet_names(), ["Contacts", "Empty", "Caf\u00e9 \u20ac"])
    sheet = book.sheet_by_index(0)
    check("rows", sheet.nrows, 65536)
    cells = {
        (0, 0): "Name", (0, 1): "Company", (0, 2): "Note",
        (1, 0): "Ren\u00e9 M\u00fcller",
        (1, 1): "\u20ac Caf\u00e9 \u201cQuoted\u201d\u2026",
        (1, 2): "Name",
        (2, 0): "x", (2, 2): "a" * 32767,
        (3, 1): "\u20ac" * 20000,
        (65535, 0): "last row",
    }
    for (r, c), text in cells.items():
        check("cell %d,%d" % (r, c), sheet.cell_value(r, c), text)
        check("type %d,%d" % (r, c), sheet.cell_type(r, c), xlrd.XL_CELL_TEXT)
    check("cell never set", sheet.cell_type(2, 1), xlrd.XL_CELL_EMPTY)

    for c in range(3):
        xf = book.xf_list[sheet.cell_xf_index(0, c)]
        font = book.font_list[xf.font_index]
        check("header %d bold" % c, (font.bold, font.weight), (1, 700))
        check("header %d bottom line" % c, xf.border.bottom_line_style, 6)
        check("header %d bottom colour" % c,
              book.colour_map.get(xf.border.bottom_colour_index), (0, 0, 0))
    xf = book.xf_list[sheet.cell_xf_index(1, 0)]
    check("body not bold", book.font_list[xf.font_index].bold, 0)
    check("body no border", xf.border.bottom_line_style, 0)

    # Widths back in pixels: 1/256 of a 7-pixel digit.
    widths = {c: round(info.width * 7 / 256) for c, info in sheet.colinfo_map.items()}
    check("column widths", widths, {0: 64, 2: 320})

    check("empty sheet", (book.sheet_by_index(1).nrows, book.sheet_by_index(1).ncols), (0, 0))
    third = book.sheet_by_index(2)
    check("formula-like text stays text", (third.cell_value(0, 255), third.cell_type(0, 255)),
          ("=1+1", xlrd.XL_CELL_TEXT))

    # More than 109 allocation sectors: the extra ones are listed in their own sectors.
    path = os.path.join(folder, "large.xls")
    subprocess.run([sys.argv[1], path, "large"], check=True)
    check("large file over 7 MB", os.path.getsize(path) > 109 * 128 * 512, True)
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    check("large rows", sheet.nrows, 65536)
    for r in (0, 1, 30000, 65535):
        check("large cell %d" % r, sheet.cell_value(r, 0), "%d %s" % (r, "z" * 120))

    path = os.path.join(folder, "empty.xls")
    subprocess.run([sys.argv[1], path, "empty"], check=True)
    book = xlrd.open_workbook(path, formatting_info=True)
    check("new workbook", [(s.name, s.nrows, s.ncols) for s in book.sheets()], [("Sheet1", 0, 0)])

    path = os.path.join(folder, "styles.xls")
    subprocess.run([sys.argv[1], path, "styles"], check=True)
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    check("merged title", sheet.merged_cells, [(0, 1, 0, 3)])
    for c in range(3):
        check("title text %d" % c, sheet.cell_value(0, c), "Title")
        xf = book.xf_list[sheet.cell_xf_index(0, c)]
        check("title height %d" % c, book.font_list[xf.font_index].height, 560)
        check("title centred %d" % c, xf.alignment.hor_align, 2)
    xf = book.xf_list[sheet.cell_xf_index(1, 0)]
    check("wrapped", (xf.alignment.text_wrapped, xf.border.bottom_line_style), (1, 1))
    check("plain height", book.font_list[xf.font_index].height, 200)
    links = {(r, c): h.url_or_path for (r, c), h in sheet.hyperlink_map.items()}
    check("links", links, {(1, 1): "http://example.com/a", (2, 1): "tamrin://locate/?job_id=7"})
    font = book.font_list[book.xf_list[sheet.cell_xf_index(1, 1)].font_index]
    check("link font", (font.underline_type, book.colour_map.get(font.colour_index)), (1, (0, 0, 255)))
    check("widths", {c: i.width for c, i in sheet.colinfo_map.items()}, {0: 1408, 1: 5376, 2: 100 * 256 // 7})

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
