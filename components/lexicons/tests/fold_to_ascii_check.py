#!/usr/bin/env python3
"""Checks the ASCII folding of the bytes 0x80-0xFF, printed by fold_to_ascii_dump, against
Python's cp1252 codec: a letter folds to the base letter of its canonical decomposition; the
signs and the letters without a decomposition fold as written below; everything else is '*'
(or left out with the drop flag)."""
import subprocess
import sys
import unicodedata

# Signs with an ASCII look-alike.
SIGNS = {0x82: ',', 0x84: '"', 0x88: '^', 0x89: '%', 0x8B: '<', 0x91: "'", 0x92: "'",
         0x93: '"', 0x94: '"', 0x96: '-', 0x97: '-', 0x98: '~', 0x9B: '>', 0xA0: ' ', 0xA5: 'Y',
         0xA6: '|', 0xA8: '-', 0xAB: '<', 0xAC: '-', 0xAD: '-', 0xAF: '-', 0xBB: '>',
         0xD7: 'x', 0xF7: '/'}
# Letters without a canonical decomposition that still have a look-alike.
UNDECOMPOSED = {0x83: 'f', 0xD8: 'O', 0xF0: 'o', 0xF8: 'o'}
# A letter that decomposes but has no stand-in in the folding (small z with caron).
NO_STAND_IN = {0x9E}


def expected(byte):
    if byte in SIGNS:
        return SIGNS[byte]
    try:
        ch = bytes([byte]).decode('cp1252')
    except UnicodeDecodeError:
        return None
    if not unicodedata.category(ch).startswith('L'):
        return None
    if byte in UNDECOMPOSED:
        return UNDECOMPOSED[byte]
    base = unicodedata.normalize('NFD', ch)[0]
    if base != ch and base.isascii() and base.isalpha() and byte not in NO_STAND_IN:
        return base
    return None


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    rows = [line.split('\t') for line in out.splitlines()]
    failures = []
    if len(rows) != 128:
        failures.append('expected 128 rows, got %d' % len(rows))
    letters = 0
    for byte_hex, kept, dropped in rows:
        byte = int(byte_hex, 16)
        want = expected(byte)
        want_kept = '%02X' % ord(want) if want else '2A'
        want_dropped = '%02X' % ord(want) if want else ''
        if want and want.isalpha():
            letters += 1
        if (kept, dropped) != (want_kept, want_dropped):
            failures.append('0x%02X: got %r/%r, want %r/%r' % (byte, kept, dropped, want_kept, want_dropped))
    for f in failures:
        print(f)
    print('%d bytes checked, %d of them letters with a stand-in' % (len(rows), letters))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
