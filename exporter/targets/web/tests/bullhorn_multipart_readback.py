"""Reads one recorded Bullhorn profile post (head lines, a blank line, the body) with Python's
email parser and prints each part as name=value, bytes outside printable ASCII as \\xHH."""
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read(), policy=email.policy.HTTP)
if not message.is_multipart():
    sys.exit("not multipart")
for part in message.iter_parts():
    name = part.get_param("name", header="content-disposition")
    data = part.get_payload(decode=True)
    shown = "".join(chr(b) if 32 <= b < 127 and b != 0x5C else "\\x%02X" % b for b in data)
    print(name + "=" + shown)
