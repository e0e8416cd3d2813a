#!/usr/bin/env python3
"""Reads a multipart body recorded by multipart_sample back with Python's email parser."""
import email.parser
import email.policy
import subprocess
import sys
import tempfile

EXPECTED = [
    ("note", None, b"line one\r\n------VelmoraSample\r\nContent-Disposition: form-data; "
                   b"name=\"forged\"\r\n\r\nx"),
    ("empty", None, b""),
    ("name", None, "Zo\u00eb O'Hara".encode("utf-8")),
    ("file", "contacts.csv", b"a,b\r\n1,2\r\n\x00\xff"),
]


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.argv[1], folder], check=True)
        with open(folder + "/content-type.txt", "rb") as f:
            content_type = f.read()
        with open(folder + "/body.bin", "rb") as f:
            body = f.read()
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type + b"\r\nMIME-Version: 1.0\r\n\r\n" + body)
    if not message.is_multipart() or message.defects:
        print("not a clean multipart body:", message.defects)
        return 1
    parts = message.get_payload()
    got = [(p.get_param("name", header="content-disposition"), p.get_filename(),
            p.get_payload(decode=True)) for p in parts]
    if got != EXPECTED:
        print("parts differ:\n  got      %r\n  expected %r" % (got, EXPECTED))
        return 1
    if parts[3].get_content_type() != "text/csv":
        print("file part type:", parts[3].get_content_type())
        return 1
    # Every text part says its charset, and the text reads back in it.
    for part, (name, _, data) in zip(parts[:3], EXPECTED[:3]):
        if part.get_content_type() != "text/plain" or part.get_content_charset() != "utf-8":
            print(name, "part type:", part.get("Content-Type"))
            return 1
        if part.get_content() != data.decode("utf-8"):
            print(name, "part text:", ascii(part.get_content()))
            return 1
    print("multipart body read back: %d parts" % len(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
