#!/usr/bin/env python3
"""Reads the golden outputs of the markup targets the way other programs do.

For every NAME.rows.json in the folder, NAME.expected is parsed as HTML with html5lib (the
HTML table target) or converted by pandoc from MediaWiki markup and then parsed (the MediaWiki
target), and the table's rows must equal the JSON list: one list of cell texts per row, a link
cell written as "[href]text". Every QNXML output must be well-formed for xmllint.
With --write the rows found are written to NAME.rows.json instead (for new cases).
"""
import json
import re
import pathlib
import subprocess
import sys

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def target_of(sketch):
    for line in sketch.read_text(encoding="latin-1").splitlines():
        if line.startswith("@target "):
            return line[8:].strip()
    return ""


def cell_text(cell):
    link = cell.find(".//" + NS + "a")
    # Blanks collapsed as a browser shows them; a no-break space stays.
    text = re.sub(r"[ \t\r\n]+", " ", "".join(cell.itertext())).strip(" ")
    if link is not None:
        return "[" + link.get("href", "") + "]" + text
    return text


def table_rows(html):
    doc = html5lib.parse(html, namespaceHTMLElements=True)
    tables = doc.findall(".//" + NS + "table")
    if len(tables) != 1:
        raise ValueError("%d tables" % len(tables))
    rows = []
    for tr in tables[0].iter(NS + "tr"):
        rows.append([cell_text(c) for c in tr if c.tag in (NS + "td", NS + "th")])
    return rows


def main():
    args = [a for a in sys.argv[1:] if a != "--write"]
    show = "--write" in sys.argv
    folder = pathlib.Path(args[0])
    failures = 0
    for sketch in sorted(folder.glob("*.sketch")):
        expected = sketch.with_suffix(".expected")
        target = target_of(sketch)
        if target == "qnxml" and expected.exists():
            if subprocess.run(["xmllint", "--noout", str(expected)]).returncode != 0:
                print("FAIL %s: xmllint refuses it" % expected.name)
                failures += 1
            continue
        rows_file = sketch.with_suffix(".rows.json")
        if not (rows_file.exists() or show) or not expected.exists():
            continue
        data = expected.read_bytes()
        if target == "wiki":
            data = subprocess.run(["pandoc", "-f", "mediawiki", "-t", "html"], input=data,
                                  capture_output=True, check=True).stdout
        rows = table_rows(data.decode("cp1252" if target == "html" else "utf-8"))
        if show:
            rows_file.write_text(json.dumps(rows, indent=1) + "\n", encoding="utf-8")
            continue
        want = json.loads(rows_file.read_text(encoding="utf-8"))
        if rows != want:
            print("FAIL %s:\n got  %s\n want %s" % (sketch.stem, rows, want))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
