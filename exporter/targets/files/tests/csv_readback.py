#!/usr/bin/env python3
"""Reads golden CSV outputs with Python's csv module.

For every NAME.rows.json in the folder given, NAME.expected (which the golden test compares
with the exporter's output byte for byte) must read back as exactly the rows listed there. The
JSON is either {"delimiter": ..., "rows": [...]} or the list of rows alone, comma-delimited.

By default every line must be ended by CR LF. With --separated (the normaliser test target's
reports) the lines must be separated by CR LF, with no line end after the last line.
"""
import csv
import json
import pathlib
import sys


def main(folder: str, separated: bool) -> int:
    failures = 0
    cases = sorted(pathlib.Path(folder).glob("*.rows.json"))
    for case in cases:
        spec = json.loads(case.read_text(encoding="utf-8"))
        if isinstance(spec, list):
            spec = {"delimiter": ",", "rows": spec}
        output = case.with_name(case.name[: -len(".rows.json")] + ".expected")
        raw = output.read_bytes()
        text = raw.decode("cp1252")
        rows = list(csv.reader(text.splitlines(keepends=True), delimiter=spec["delimiter"], strict=True))
        if rows != spec["rows"]:
            failures += 1
            print(f"{output.name}: read {rows!r}, expected {spec['rows']!r}")
        mixed = raw.count(b"\n") != raw.count(b"\r\n")
        if separated and (raw.endswith(b"\n") or mixed):
            failures += 1
            print(f"{output.name}: lines must be separated by CR LF, without one at the end")
        elif not separated and raw and (not raw.endswith(b"\r\n") or mixed):
            failures += 1
            print(f"{output.name}: a line does not end with CR LF")
    if not cases:
        print("no cases found")
        return 1
    kind = "reports" if separated else "CSV outputs"
    print(f"{len(cases)} {kind} read back, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    separated = "--separated" in args
    folders = [a for a in args if a != "--separated"]
    if len(folders) != 1:
        print("usage: csv_readback.py [--separated] FOLDER")
        sys.exit(2)
    sys.exit(main(folders[0], separated))
