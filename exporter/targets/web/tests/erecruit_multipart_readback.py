"""Reads every recorded erecruit import (files of a folder: head lines, a blank line, the
body) with Python's email parser; each must hold exactly CreatedByID, EntityID and BatchXML."""
import email
import email.policy
import os
import sys

folder = sys.argv[1]
names = sorted(os.listdir(folder))
if not names:
    sys.exit("no imports recorded")
for name in names:
    with open(os.path.join(folder, name), "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.HTTP)
    if not message.is_multipart():
        sys.exit(name + ": not multipart")
    fields = {}
    for part in message.iter_parts():
        fields[part.get_param("name", header="content-disposition")] = part.get_payload(decode=True).decode()
    if sorted(fields) != ["BatchXML", "CreatedByID", "EntityID"]:
        sys.exit(name + ": fields " + repr(sorted(fields)))
    if not fields["BatchXML"].startswith("<Batch>") or not fields["BatchXML"].endswith("</Batch>"):
        sys.exit(name + ": BatchXML " + fields["BatchXML"][:40])
print("read", len(names), "imports")
