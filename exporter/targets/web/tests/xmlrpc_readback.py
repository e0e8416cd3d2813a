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
import sys

from web_xmlrpc_bodies import finish_run, read_reported_body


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
        problems, call = read_reported_body(request.name, request.read_bytes(), use_builtin_types=True)
        failures += problems
        if call is None:
            continue
        params, method = call
        got = {"method": method, "params": plain(params)}
        if got != wanted:
            failures += 1
            print(f"{request.name}: read {got!r}, expected {wanted!r}")
    return finish_run(len(cases), len(cases), failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
