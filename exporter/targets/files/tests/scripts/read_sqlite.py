"""Reads one table of a SQLite file with Python's sqlite3 module, which decodes every text as
UTF-8, and prints each row's non-empty columns as NAME=value, in the order of the rows."""
import sqlite3
import sys

connection = sqlite3.connect(sys.argv[1])
cursor = connection.execute('SELECT * FROM "%s" ORDER BY rowid' % sys.argv[2].replace('"', '""'))
names = [d[0] for d in cursor.description]
for row in cursor:
    print(" | ".join("%s=%s" % (n, v) for n, v in zip(names, row) if v not in ("", None)))
