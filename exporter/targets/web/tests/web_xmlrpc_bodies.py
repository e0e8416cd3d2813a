"""The checks both XML-RPC read-backs of the web targets make on one recorded request body."""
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
