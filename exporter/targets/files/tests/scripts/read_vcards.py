"""Reads .vcf files with vobject and prints, per card, its properties as a reader sees them.

Each file is decoded as Windows-1252 (the exporter's code page; cards with other bytes say so
with CHARSET=WINDOWS-1252). vobject's own parse gives N, FN, ORG, ADR, TEL and EMAIL; its
text values stop at an unescaped comma, so LABEL is taken from vobject's line parser and its
quoted-printable decoded here.
"""
import codecs
import sys

import vobject
import vobject.base


def label_of(raw_text):
    for line in raw_text.split("\r\n"):
        if line.startswith("LABEL"):
            name, params, value, _ = vobject.base.parseLine(line)
            names = [p[0].upper() for p in params]
            assert "ENCODING" in names, line
            charset = "windows-1252"
            decoded = codecs.decode(value.encode("windows-1252"), "quoted-printable").decode(charset)
            yield decoded


def main():
    for path in sys.argv[1:]:
        raw = open(path, "rb").read().decode("windows-1252")
        labels = list(label_of(raw))
        cards = list(vobject.readComponents(raw, transform=False))
        print("file %s: %d cards" % (path.rsplit("/", 1)[-1], len(cards)))
        for card in cards:
            print("card")
            for line in card.lines():
                if line.name in ("VERSION", "REV"):
                    continue
                if line.name == "LABEL":
                    print("  LABEL %r" % labels.pop(0))
                    continue
                params = ";".join(sorted(line.singletonparams + ["%s=%s" % (k, ",".join(v)) for k, v in line.params.items()]))
                print("  %s[%s] %r" % (line.name, params, line.value))
        assert not labels


main()
