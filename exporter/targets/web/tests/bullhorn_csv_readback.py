"""Reads Bullhorn CSV files with Python's csv module: every row must have 87 fields and every
line must end with CR LF."""
import csv
import sys

failures = 0
for name in sys.argv[1:]:
    with open(name, "rb") as f:
        raw = f.read()
    if not raw.endswith(b"\r\n") or raw.count(b"\n") != raw.count(b"\r\n"):
        failures += 1
        print(name + ": a line does not end with CR LF")
    rows = list(csv.reader(raw.decode("cp1252").splitlines(keepends=True), strict=True))
    for number, row in enumerate(rows, 1):
        if len(row) != 87:
            failures += 1
            print("%s: row %d has %d fields" % (name, number, len(row)))
sys.exit(1 if failures else 0)
