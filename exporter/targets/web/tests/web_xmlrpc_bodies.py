"""The checks both XML-RPC read-backs of the web targets make on one recorded request body, and
the report of a read-back run."""
import re
import xmlrpc.client


def read_request_body(raw: bytes, **loads_options):
    """What is wrong with the body and what it reads as.

    The body must be pure ASCII, hold no white space between elements, and be read by
    xmlrpc.client.loads (with the options given). Returns the list of problems found and the
    (params, method) it read, None when it could not be read.
    """
    problems = []
    if any(b > 127 for b in raw):
        problems.append("not pure ASCII")
    if re.search(rb">\s+<", raw):
        problems.append("white space between elements")
    try:
        return problems, xmlrpc.client.loads(raw, **loads_options)
    except Exception as error:  # any failure to read is a failure of the case
        problems.append(f"not read: {error}")
        return problems, None


def read_reported_body(where: str, raw: bytes, **loads_options):
    """read_request_body, with each problem printed after where and a colon.

    Returns the number of problems and the (params, method) read, None when it could not be read.
    """
    problems, call = read_request_body(raw, **loads_options)
    for problem in problems:
        print(f"{where}: {problem}")
    return len(problems), call


def finish_run(cases: int, requests: int, failures: int) -> int:
    """The answer of a read-back run: 1 without cases or with failures, after the count line."""
    if not cases:
        print("no cases found")
        return 1
    print(f"{requests} XML-RPC requests read back, {failures} failures")
    return 1 if failures else 0
