#!/usr/bin/env python3
"""Reads the recorded XML-RPC requests of the web targets with Python's xmlrpc.client.

For every NAME.params.json in the folder given, NAME.expected (the request body the caller's
golden test compares byte for byte with what the service received) must be pure ASCII, hold no
white space between elements, and read back through xmlrpc.client.loads as exactly the method
and parameters listed there. In the JSON a dateTime is {"dateTime": "YYYYMMDDTHH:MM:SS"} and a
base64 value {"base64": [its bytes]}.
"""
import datetime
import json
import pathlib
import re
import sys
import xmlrpc.client


def plain(value):
    if isinstance(value, datetime.datetime):
        return {"dateTime": value.strftime("%Y%m%dT%H:%M:%S")}
    if isinstance(value, (bytes, bytearray)):
        return {"base64": list(value)}
    if isinstance(value, dict):
        return {key: plain(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    return value


def main(folder: str) -> int:
    failures = 0
    cases = sorted(pathlib.Path(folder).glob("*.params.json"))
    for case in cases:
        wanted = json.loads(case.read_text(encoding="utf-8"))
        request = case.with_name(case.name[: -len(".params.json")] + ".expected")
        raw = request.read_bytes()
        if any(b > 127 for b in raw):
            failures += 1
            print(f"{request.name}: not pure ASCII")
        if re.search(rb">\s+<", raw):
            failures += 1
            print(f"{request.name}: white space between elements")
        try:
            params, method = xmlrpc.client.loads(raw, use_builtin_types=True)
        except Exception as error:  # any failure to read is a failure of the case
            failures += 1
            print(f"{request.name}: not read: {error}")
            continue
        got = {"method": method, "params": plain(params)}
        if got != wanted:
            failures += 1
            print(f"{request.name}: read {got!r}, expected {wanted!r}")
    if not cases:
        print("no cases found")
        return 1
    print(f"{len(cases)} XML-RPC requests read back, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
