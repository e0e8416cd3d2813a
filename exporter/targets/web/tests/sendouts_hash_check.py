#!/usr/bin/env python3
"""Recomputes every password hash of the table with hashlib and base64: the program's hash
must be SHA-1 in Base64 of the client id and user name, joined and upper-cased in ASCII
letters only, followed by SHA-1 in Base64 of the password. Columns: client id, user name,
password, hash, separated by TABs; \\xHH stands for a byte. Rows starting with # are notes."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "testing" / "support"))
from digest_table import check_table, sha1_base64, unescape  # noqa: E402


def digest(client, user, password):
    name = unescape(client + user).upper()  # bytes.upper() changes ASCII letters only
    return sha1_base64(name + sha1_base64(unescape(password))).decode("ascii")


if __name__ == "__main__":
    sys.exit(check_table(sys.argv[1], digest, "hashes agree"))
