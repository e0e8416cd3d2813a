"""The walk of a table of stored password digests that a check script recomputes with Python.

A table has one row a line, its columns separated by TABs, the stored digest last; \\xHH in a
column stands for a byte, and blank lines and rows starting with # are notes.
"""
import base64
import hashlib
import sys


def unescape(text):
    """The column as single-byte text, with each \\xHH made its byte."""
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def sha1_base64(data):
    """SHA-1 of the bytes in Base64, as bytes."""
    return base64.b64encode(hashlib.sha1(data).digest())


def check_table(path, digest, agreed):
    """Recomputes the digest of every row with digest(*columns but the last).

    The first row whose digest differs from the stored one, or is not 28 characters long, is
    reported and ends the check with 1; a table without rows fails too. Otherwise the count of
    rows is printed before the words agreed ("digests agree") and the answer is 0.
    """
    rows = 0
    with open(path, encoding="ascii") as table:
        for line in table:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            *columns, expected = line.split("\t")
            got = digest(*columns)
            if got != expected or len(got) != 28:
                print(f"{line!r}: hashlib gives {got}", file=sys.stderr)
                return 1
            rows += 1
    if rows == 0:
        print("no rows", file=sys.stderr)
        return 1
    print(f"{rows} {agreed}")
    return 0
