#!/usr/bin/env python3
"""Reads recorded XML-RPC request bodies with Python's xmlrpc.client.

For every NAME.bodies in the folder given (one request body per line, as the service received
it), each body must be pure ASCII, hold no white space between elements, and read back through
xmlrpc.client.loads as the call on the same line of NAME.calls, written as
Method(param, ...): a string as json.dumps writes it, an int in decimal, a boolean as
true/false, a struct as {Name: value, ...} and an array as [value, ...].
"""
import json
import pathlib
import sys

from web_xmlrpc_bodies import finish_run, read_reported_body


def text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return json.dumps(value)
    if isinstance(value, dict):
        return "{" + ", ".join(f"{name}: {text(item)}" for name, item in value.items()) + "}"
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(text(item) for item in value) + "]"
    raise TypeError(f"unexpected value {value!r}")


def main(folder: str) -> int:
    failures = 0
    checked = 0
    cases = sorted(pathlib.Path(folder).glob("*.bodies"))
    for case in cases:
        bodies = case.read_bytes().split(b"\n")
        if bodies and bodies[-1] == b"":
            bodies.pop()
        calls = case.with_suffix(".calls").read_text(encoding="ascii").split("\n")
        if calls and calls[-1] == "":
            calls.pop()
        if len(bodies) != len(calls):
            failures += 1
            print(f"{case.name}: {len(bodies)} bodies for {len(calls)} calls")
            continue
        for number, (raw, wanted) in enumerate(zip(bodies, calls), start=1):
            checked += 1
            problems, call = read_reported_body(f"{case.name}:{number}", raw)
            failures += problems
            if call is None:
                continue
            params, method = call
            got = f"{method}(" + ", ".join(text(p) for p in params) + ")"
            if got != wanted:
                failures += 1
                print(f"{case.name}:{number}: read {got}, expected {wanted}")
    return finish_run(len(cases), checked, failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
