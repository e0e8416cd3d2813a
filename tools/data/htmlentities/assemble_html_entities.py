#!/usr/bin/env python3
"""Assembles the table of HTML 4 character entities that the HTML tokenizer resolves.

Writes platform/data/HtmlEntities.txt: row, entity name, decimal code point
(velmora_add_text_table). Rows are sorted by the bytes of the name (names are case-sensitive:
"Aacute" and "aacute" are two entities), so the tokenizer finds a name by halving.

Source: the three entity sets of the HTML 4.01 document type definition as Debian's
w3c-sgml-lib ships them (HTMLlat1.ent, HTMLsymbol.ent, HTMLspecial.ent under
/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/): 96 + 124 + 32 = 252 entities.

Run by hand when the source changes; the build never runs it:
  python3 tools/data/htmlentities/assemble_html_entities.py platform/data
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from dpkg_version import package_version  # noqa: E402

FOLDER = Path("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224")
SETS = [("HTMLlat1.ent", 96), ("HTMLsymbol.ent", 124), ("HTMLspecial.ent", 32)]
ENTITY = re.compile(r'<!ENTITY\s+([A-Za-z][A-Za-z0-9]*)\s+CDATA\s+"&#(\d+);"')


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "platform/data")
    entities = {}
    for file_name, expected in SETS:
        found = ENTITY.findall((FOLDER / file_name).read_text(encoding="latin-1"))
        if len(found) != expected:
            sys.exit(f"{file_name}: expected {expected} entities, found {len(found)}")
        for name, code in found:
            if name in entities:
                sys.exit(f"{name} is defined twice")
            entities[name] = int(code)
    rows = sorted(entities.items(), key=lambda item: item[0].encode("ascii"))
    with open(out / "HtmlEntities.txt", "w", encoding="utf-8", newline="\n") as f:
        f.write("# The character entities of HTML 4: row, name, code point (decimal). Read by\n"
                "# platform/htmltok.cpp, which looks names up by halving: rows stay sorted by the\n"
                "# bytes of the name.\n"
                f"# Source: Debian w3c-sgml-lib {package_version('w3c-sgml-lib')}, the HTML 4.01 entity sets\n"
                "# HTMLlat1.ent (96), HTMLsymbol.ent (124) and HTMLspecial.ent (32). Written by\n"
                "# tools/data/htmlentities/assemble_html_entities.py; change the script, not this file.\n")
        for row, (name, code) in enumerate(rows, 1):
            f.write(f"{row}\t{name}\t{code}\n")


if __name__ == "__main__":
    main()
