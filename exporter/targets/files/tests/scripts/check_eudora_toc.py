"""Checks an Eudora table of contents against its nickname file with struct: the 2A 00 start,
then per record the name and CR LF, and four little-endian 32-bit numbers whose offsets and
lengths must point at the entry's address list and note fields in the nickname file. Prints
one line per record; exits 1 on the first mismatch."""
import struct
import sys

toc = open(sys.argv[1], "rb").read()
txt = open(sys.argv[2], "rb").read()
if toc[:2] != b"\x2a\x00":
    sys.exit("bad start %r" % toc[:2])
pos = 2
while pos < len(toc):
    end = toc.index(b"\r\n", pos)
    name = toc[pos:end]
    pos = end + 2
    list_offset, list_length, note_offset, note_length = struct.unpack_from("<iiii", toc, pos)
    pos += 16
    alias = b'alias "' + name + b'"'
    previous = txt.rfind(b"\r\n", 0, list_offset)
    line_start = 0 if previous < 0 else previous + 2
    if not txt.startswith(alias, line_start):
        sys.exit("no alias line before %d for %r" % (list_offset, name))
    line_end = txt.index(b"\r\n", line_start)
    addresses = txt[list_offset:list_offset + list_length]
    if list_length == 0:
        if list_offset != line_end:
            sys.exit("empty list of %r not at the line end" % name)
    elif txt[list_offset - 1:list_offset] != b" " or list_offset + list_length != line_end:
        sys.exit("address list of %r misplaced" % name)
    note_prefix = b'note "' + name + b'" '
    if txt[note_offset - len(note_prefix):note_offset] != note_prefix:
        sys.exit("note offset of %r misplaced" % name)
    fields = txt[note_offset:note_offset + note_length]
    if not fields.endswith(b"\r\n") or b"\r\n" in fields[:-2]:
        sys.exit("note length of %r wrong" % name)
    print("%s | %s | %s" % (name.decode("cp1252"), addresses.decode("cp1252"), fields[:-2].decode("cp1252")))
