#!/usr/bin/env python3
"""Writes the list of words that precede a name (capture/heuristics/data/WordsBeforeName.txt).

The list is made by rule, not kept by hand: each preposition with the articles "a" and "an"
after it, the article "the", the number words, the compass words and a few institution words
(code 1: the word or phrase marks the candidate after it as no person), and each preposition
alone (code 2: a person written "Last, First" does not follow it). A phrase has one blank
between its words; its case forms are lower case, a capital first letter, and upper case,
except where a group names its own forms.

Run by hand when a word changes; the build never runs it and checks the counts it writes:
  python3 tools/data/wordsbeforename/write_words_before_name.py capture/heuristics/data
"""

import sys
from pathlib import Path

PREPOSITIONS = [
    "aboard", "about", "above", "across", "after", "against", "along", "amid", "among", "anti",
    "around", "as", "at", "before", "behind", "below", "beneath", "beside", "besides",
    "between", "beyond", "but", "by", "concerning", "considering", "despite", "down", "during",
    "except", "excepting", "excluding", "following", "for", "from", "in", "inside", "into",
    "like", "minus", "near", "of", "off", "on", "onto", "opposite", "outside", "over", "past",
    "per", "plus", "regarding", "round", "save", "since", "than", "through", "to", "toward",
    "towards", "under", "underneath", "unlike", "until", "up", "upon", "versus", "via", "with",
    "within", "without",
]

ARTICLES = ["a", "an"]

THE = ["the", "The", "THE"]

# Lower case and upper case only.
NUMBER_WORDS = [
    "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
    "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
    "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety",
]

# A capital first letter and upper case only.
COMPASS_WORDS = ["North", "South", "East", "West"]

# In these forms only.
INSTITUTION_WORDS = [
    "Nacional", "NACIONAL", "Universita degli", "UNIVERSITA DEGLI", "University of",
    "University Of", "UNIVERSITY OF",
]

# A preposition of its own, in lower case and upper case only.
JOINING = ["joining", "JOINING"]


def case_forms(text):
    """Lower case, the first letter capital, upper case."""
    return [text, text[0].upper() + text[1:], text.upper()]


def entries():
    lead_ins, prepositions = [], []
    for word in PREPOSITIONS:
        for article in ARTICLES:
            lead_ins += case_forms(word + " " + article)
    lead_ins += THE
    for word in NUMBER_WORDS:
        lead_ins += [word, word.upper()]
    for word in COMPASS_WORDS:
        lead_ins += [word, word.upper()]
    lead_ins += INSTITUTION_WORDS
    for word in PREPOSITIONS:
        prepositions += case_forms(word)
    prepositions += JOINING
    return lead_ins, prepositions


HEADER = """\
# Words that precede a name, for MatchWordBeforeName (zanWordsBeforeName.cpp), read backward
# from the last character before a candidate person name.
#
# Provenance: written by tools/data/wordsbeforename/write_words_before_name.py from its word
# groups (the name heuristics' own 70 prepositions, 26 number words, four compass words and
# institution words) by the case rules it states; do not edit by hand: change the script and
# run it again. Entries are ASCII letters with one blank between words, compared byte for byte.
"""


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "capture/heuristics/data")
    lead_ins, prepositions = entries()
    if (len(PREPOSITIONS), len(NUMBER_WORDS), len(lead_ins), len(prepositions)) != (70, 26, 490, 212):
        sys.exit(f"unexpected counts: {len(lead_ins)} lead-ins, {len(prepositions)} prepositions")
    every = lead_ins + prepositions
    if len(set(every)) != len(every):
        sys.exit("an entry repeats")
    for e in every:
        if not all(part.isascii() and part.isalpha() for part in e.split(" ")) or not 2 <= len(e) <= 16:
            sys.exit(f"unexpected entry {e!r}")
    lines = [HEADER,
             f"# code 1: lead-ins that mark no person ({len(lead_ins)})"]
    lines += [f"{e}\t1" for e in lead_ins]
    lines += ["", f"# code 2: prepositions ({len(prepositions)})"]
    lines += [f"{e}\t2" for e in prepositions]
    (out / "WordsBeforeName.txt").write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
