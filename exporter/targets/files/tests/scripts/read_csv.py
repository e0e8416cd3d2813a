"""Reads a CSV file with Python's csv module and prints the column count and the non-empty
fields of every row as number=value."""
import csv
import sys

with open(sys.argv[1], newline="", encoding="cp1252") as f:
    for row in csv.reader(f):
        cells = ["%d=%s" % (i + 1, v) for i, v in enumerate(row) if v]
        print("%d: %s" % (len(row), " | ".join(cells)))
