"""Reads an LDIF file with python-ldap's parser and prints each entry: its dn, then every
attribute with its values decoded as UTF-8, in the order of the file."""
import sys

import ldif

with open(sys.argv[1], "rb") as f:
    parser = ldif.LDIFRecordList(f)
    parser.parse()
for dn, entry in parser.all_records:
    print("dn %r" % dn)
    for name, values in entry.items():
        print("  %s %r" % (name, [v.decode("utf-8") for v in values]))
