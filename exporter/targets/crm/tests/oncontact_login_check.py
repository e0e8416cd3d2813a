#!/usr/bin/env python3
"""Recomputes every stored OnContact password digest of the table with hashlib and base64: the
digest is SHA-1 in Base64 of the user code, upper-cased in ASCII letters only, followed by the
password, both as single-byte text. Columns: user code, password, digest, separated by TABs;
\\xHH stands for a byte. Rows starting with # are notes."""
import base64
import hashlib
import sys


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def main(path):
    rows = 0
    with open(path, encoding="ascii") as table:
        for line in table:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            user, password, expected = line.split("\t")
            data = unescape(user).upper() + unescape(password)  # bytes.upper() changes ASCII letters only
            got = base64.b64encode(hashlib.sha1(data).digest()).decode("ascii")
            if got != expected or len(got) != 28:
                print(f"{line!r}: hashlib gives {got}", file=sys.stderr)
                return 1
            rows += 1
    if rows == 0:
        print("no rows", file=sys.stderr)
        return 1
    print(f"{rows} digests agree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
