#!/usr/bin/env python3
"""Assembles the US state table of the address lexicons and its two word lists.

Writes, into components/lexicons/data/:
  USStateRows.txt   row, upper-case code, name (velmora_add_text_table)
  USStateNames.txt  lower-case name, row (velmora_add_lexicon)
  USStateCodes.txt  lower-case code, row (velmora_add_lexicon)

Source: the ISO 3166-2 subdivisions of the United States in Debian's iso-codes
(/usr/share/iso-codes/json/iso_3166-2.json), the 50 subdivisions of type "State" and the one of
type "District"; their codes and names are those of USPS Publication 28. The outlying areas
(American Samoa, Guam, Puerto Rico, ...) are left out. Rows are in the order of the names.

Run by hand when the source changes; the build never runs it:
  python3 tools/data/usstates/assemble_us_states.py components/lexicons/data
"""

import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from dpkg_version import package_version  # noqa: E402

SOURCE = Path("/usr/share/iso-codes/json/iso_3166-2.json")


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "components/lexicons/data")
    subdivisions = json.loads(SOURCE.read_text(encoding="utf-8"))["3166-2"]
    rows = sorted(((s["code"][3:], s["name"]) for s in subdivisions
                   if s["code"].startswith("US-") and s["type"] in ("State", "District")),
                  key=lambda row: row[1])
    if len(rows) != 51:
        sys.exit(f"expected 50 states and the District of Columbia, found {len(rows)} rows")
    for code, name in rows:
        if not re.fullmatch(r"[A-Z]{2}", code) or not re.fullmatch(r"[A-Z][a-z]+( [A-Za-z][a-z]+)*", name):
            sys.exit(f"unexpected row {code} {name}")
        for word in name.split(" "):
            if word[0].islower() and word != "of":
                sys.exit(f"unexpected lower-case word in {name}")

    source = f"Debian iso-codes {package_version('iso-codes')}, ISO 3166-2 subdivisions of the US"
    common = (f"# Source: {source} of type State and District\n"
              "# (the codes and names of USPS Publication 28); territories and armed-forces codes are\n"
              "# not in it. Written by tools/data/usstates/assemble_us_states.py; change the script,\n"
              "# not this file. Rows in the order of the names.\n")

    with open(out / "USStateRows.txt", "w", encoding="utf-8", newline="\n") as f:
        f.write("# The US states and the District of Columbia: row, code, name as it is given out\n"
                "# (each word capitalised but \"of\"). Read by components/lexicons/zanUSStates.cpp.\n")
        f.write(common)
        for i, (code, name) in enumerate(rows, 1):
            f.write(f"{i}\t{code}\t{name}\n")

    write_words(out / "USStateNames.txt",
                "# US state names in lower case, one blank between words, each with its row of\n"
                "# USStateRows.txt as its code. Read by components/lexicons/zanUSStates.cpp and\n"
                "# zanMonthStateNames.cpp.\n" + common,
                [name.lower() for _, name in rows])
    write_words(out / "USStateCodes.txt",
                "# US state codes in lower case, each with its row of USStateRows.txt as its code.\n"
                "# Read by components/lexicons/zanUSStates.cpp.\n" + common,
                [code.lower() for code, _ in rows])


def write_words(path, header, words):
    """A word list for lexgen: each word with its row number as its code."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header)
        for i, word in enumerate(words, 1):
            f.write(f"{word}\t{i}\n")

if __name__ == "__main__":
    main()
