#!/usr/bin/env python3
"""Reads the golden CSV outputs of the Text/CSV target with Python's csv module.

For every NAME.rows.json in the folder given, NAME.expected (which the golden test compares
with the exporter's output byte for byte) must read back as exactly the rows listed there,
with every line ended by CR LF.
"""
import csv
import json
import pathlib
import sys


def main(folder: str) -> int:
    failures = 0
    cases = sorted(pathlib.Path(folder).glob("*.rows.json"))
    for case in cases:
        spec = json.loads(case.read_text(encoding="utf-8"))
        output = case.with_name(case.name[: -len(".rows.json")] + ".expected")
        raw = output.read_bytes()
        text = raw.decode("cp1252")
        rows = list(csv.reader(text.splitlines(keepends=True), delimiter=spec["delimiter"], strict=True))
        if rows != spec["rows"]:
            failures += 1
            print(f"{output.name}: read {rows!r}, expected {spec['rows']!r}")
        if raw and (not raw.endswith(b"\r\n") or raw.count(b"\n") != raw.count(b"\r\n")):
            failures += 1
            print(f"{output.name}: a line does not end with CR LF")
    if not cases:
        print("no cases found")
        return 1
    print(f"{len(cases)} CSV outputs read back, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
