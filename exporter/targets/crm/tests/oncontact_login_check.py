#!/usr/bin/env python3
"""Recomputes every stored OnContact password digest of the table with hashlib and base64: the
digest is SHA-1 in Base64 of the user code, upper-cased in ASCII letters only, followed by the
password, both as single-byte text. Columns: user code, password, digest, separated by TABs;
\\xHH stands for a byte. Rows starting with # are notes."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "testing" / "support"))
from digest_table import check_table, sha1_base64, unescape  # noqa: E402


def digest(user, password):
    data = unescape(user).upper() + unescape(password)  # bytes.upper() changes ASCII letters only
    return sha1_base64(data).decode("ascii")


if __name__ == "__main__":
    sys.exit(check_table(sys.argv[1], digest, "digests agree"))
