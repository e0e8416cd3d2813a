#!/usr/bin/env python3
"""Reads every WinSearch ASP batch of the golden cases with Python's csv module: each row has
the 42 fields of the header, no field holds a line break or a TAB, and the quoted values read
back as the exporter meant them."""
import csv
import pathlib
import sys


def main(folder):
    batches = sorted(pathlib.Path(folder).glob("*.csv"))
    if not batches:
        print("no batches in", folder)
        return 1
    failures = 0
    for path in batches:
        with open(path, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f))
        header = rows[0]
        if len(header) != 42:
            print(path.name, "header has", len(header), "fields")
            failures += 1
        for number, row in enumerate(rows[1:], start=2):
            if len(row) != 42:
                print(path.name, "row", number, "has", len(row), "fields")
                failures += 1
            for value in row:
                if any(c in value for c in "\r\n\t"):
                    print(path.name, "row", number, "holds a line break or TAB:", repr(value))
                    failures += 1
        if path.name == "batch.csv":
            people = {row[header.index("FIRSTNAME")]: row for row in rows[1:]}
            checks = [
                (people["Ann"][header.index("TITLE")], 'Chief "Fixer"'),
                (people["Ann"][header.index("COMNAME")], "Acme, Inc."),
                (people["Ann"][header.index("NOTES")], "Note one Note two"),
                (people["Ann"][header.index("PHONE_1")], "555-0110 x12 /Main"),
                (people["Ann"][header.index("PHONE_2")], "555-0111"),
                (people["Cara"][header.index("RESTEXT")], 'Runs "the" firm'),
                (people["Cara"][header.index("COMNAME")], "Lee, Lee & Lee"),
            ]
            for got, expected in checks:
                if got != expected:
                    print(path.name, "read", repr(got), "instead of", repr(expected))
                    failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
