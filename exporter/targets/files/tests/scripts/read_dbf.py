"""Reads a dBase table with dbfread and prints each record's non-empty fields as NAME=value,
then the record count the header gives."""
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], encoding="cp1252", char_decode_errors="strict")
for record in table:
    print(" | ".join("%s=%s" % (k, v) for k, v in record.items() if v not in ("", None)))
print("records: %d" % table.header.numrecords)
