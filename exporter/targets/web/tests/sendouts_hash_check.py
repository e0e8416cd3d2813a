#!/usr/bin/env python3
"""Recomputes every password hash of the table with hashlib and base64: the program's hash
must be SHA-1 in Base64 of the client id and user name, joined and upper-cased in ASCII
letters only, followed by SHA-1 in Base64 of the password. Columns: client id, user name,
password, hash, separated by TABs; \\xHH stands for a byte. Rows starting with # are notes."""
import base64
import hashlib
import sys


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def sha1_base64(data):
    return base64.b64encode(hashlib.sha1(data).digest())


def main(path):
    rows = 0
    with open(path, encoding="ascii") as table:
        for line in table:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            client, user, password, expected = line.split("\t")
            name = unescape(client + user).upper()  # bytes.upper() changes ASCII letters only
            got = sha1_base64(name + sha1_base64(unescape(password))).decode("ascii")
            if got != expected or len(got) != 28:
                print(f"{line!r}: hashlib gives {got}", file=sys.stderr)
                return 1
            rows += 1
    if rows == 0:
        print("no rows", file=sys.stderr)
        return 1
    print(f"{rows} hashes agree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
