#!/usr/bin/env python3
"""Reads the golden reports of the normaliser test target with Python's csv module.

For every NAME.rows.json in the folder given, NAME.expected must read back as exactly the rows
listed there. The lines are separated by CR LF, with no line end after the last line.
"""
import csv
import json
import pathlib
import sys


def main(folder: str) -> int:
    failures = 0
    cases = sorted(pathlib.Path(folder).glob("*.rows.json"))
    for case in cases:
        rows_expected = json.loads(case.read_text(encoding="utf-8"))
        output = case.with_name(case.name[: -len(".rows.json")] + ".expected")
        raw = output.read_bytes()
        rows = list(csv.reader(raw.decode("cp1252").splitlines(keepends=True), strict=True))
        if rows != rows_expected:
            failures += 1
            print(f"{output.name}: read {rows!r}, expected {rows_expected!r}")
        if raw.endswith(b"\n") or raw.count(b"\n") != raw.count(b"\r\n"):
            failures += 1
            print(f"{output.name}: lines must be separated by CR LF, without one at the end")
    if not cases:
        print("no cases found")
        return 1
    print(f"{len(cases)} reports read back, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
