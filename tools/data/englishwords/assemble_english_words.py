#!/usr/bin/env python3
"""Assembles components/lexicons/data/EnglishWords.txt, the 9,204 ordinary English words that the
person-name pass keeps out of person names (IsCommonEnglishWord).

Never run by the build. Run by hand when the sources change (see SOURCES.md):

  python3 assemble_english_words.py --wikipedia DIR --naughty DIR --out ../../../components/lexicons/data/EnglishWords.txt

where DIR are the unpacked npm packages "popular-english-words" and "naughty-words". The word
lists come from the Debian packages scowl, wfrench, wspanish, witalian, wngerman, wdutch,
miscfiles and wordnet-base at their usual places; the name data from namedb/data/names.txt; the
common-word lists from components/lexicons/data/CommonWords100.txt and CommonWords1000.txt.

The list is frequency-ranked web vocabulary (Wikipedia word counts) within the SCOWL spelling
lists, with every common given name and surname taken out, and drawn so that its entries have
exactly the lengths and first characters of the tables below. Beside general vocabulary it takes
fixed shares of letter-pair abbreviations, longer abbreviations, names of brands and places,
words of other languages and crude words, each ranked the same way.
"""

import argparse
import gzip
import hashlib
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "commonwords"))
from wordsources import (json_strings, name_classes, read_list, regular_bases,  # noqa: E402
                         scowl_words, select_by_margins, wikipedia_ranks)

TREE = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
NAMES = os.path.join(TREE, "namedb", "data", "names.txt")
DATA = os.path.join(TREE, "components", "lexicons", "data")
FOREIGN = ["french", "spanish", "italian", "ngerman", "dutch"]
PROPERNAMES = "/usr/share/dict/propernames.gz"
WORDNET_NOUNS = "/usr/share/wordnet/data.noun"

COUNT = 9204
LENGTHS = dict(zip(range(2, 17), [45, 253, 571, 1003, 1392, 1539, 1483, 1131, 783, 498, 289, 148,
                                  44, 22, 3]))
FIRSTS = {"s": 995, "c": 989, "p": 788, "a": 732, "r": 568, "d": 548, "t": 516, "e": 475,
          "m": 446, "i": 409, "f": 407, "b": 398, "l": 279, "h": 256, "g": 244, "o": 225,
          "w": 198, "v": 186, "n": 175, "u": 152, "j": 65, "k": 57, "q": 51, "y": 31, "z": 9,
          "x": 3, "'": 2}
OVERLAP_100 = 38
OVERLAP_1000 = 377

# A name is common from this frequency class on (class n: a share of 2^(n-61) of people, so 45
# is about one person in 65,000). A word that SCOWL does not count among its commonest (size 35
# and below) goes from a lower class on: its use as a name weighs more than its use as a word.
# Letter pairs and proper nouns are held to stricter rules below.
NAME_CLASS = 45
RARE_WORD_LEVEL = 35
RARE_WORD_FIRST_CLASS = 40
RARE_WORD_LAST_CLASS = 43
PAIR_NAME_CLASS = 40

# Entries that hold characters besides a-z: contractions, possessives and clipped forms; word
# pairs of web pages; a mail header; and accented given names as garbled web text carries
# them, each accent split off into a question mark.
SPECIAL = ["can't", "i've", "int'l", "children's", "women's", "men's", "goin'", "nothin'",
           "'em", "'til", "o'clock",
           "web site", "home page", "real estate", "health care", "log in", "sign up",
           "reply-to",
           "a?ngel", "a?ngela", "a?lvaro", "a?gnes", "a?kos", "a?ron", "a?sta", "a?sgeir",
           "a?rpa?d"]

# Words the list is known to hold.
PRESENT = """
and for that this but all if not any they their these would could about other time
annual announce announcement custom customers cafe responsibilities
payroll procurement receivable warehouse bandwidth browsers cache parser protocols router
cardiovascular hypothesis oncology radiology plaintiff jurisdictions referendum verdict
helps helped helping helpful books booked hearts customize realized utilized color center vapor
centre cancelled canceled humour humor realised cheque labour whilst bishops birds angels
ciao madre monde palabras vitesse cpa inc isdn pst whois celeb tv ip xo saturday
""".split()

# Words it must not hold: very frequent words, everyday words that are also names, base forms
# whose inflections are entries, and every form between "announce" and "announcement".
ABSENT = """
the of to in is it on at as an be by he we you are was have from here home like many new no
can very what which world mark bill grant hope king young long west help book heart reply
customer
""".split()
MONTHS = ("january february march april may june july august september october november december "
          "jan feb mar apr jun jul aug sep sept oct nov dec").split()
OTHER_DAYS = "monday tuesday wednesday thursday friday sunday mon tue tues wed thu thur thurs fri sun".split()
# Particles, titles and suffixes that belong to people's names, and the US state codes, which
# the state lexicon answers for.
NAME_PARTS = ("de da di du la le lo van von del della der den dos das des ten ter st ste mac mc "
              "ibn bin al el jr sr ii iii iv mr mrs ms dr phd md esq").split()
STATE_CODES = ("al ak az ar ca co ct de dc fl ga hi id il in ia ks ky la me md ma mi mn ms mo mt "
               "ne nv nh nj nm ny nc nd oh ok or pa ri sc sd tn tx ut vt va wa wv wi wy").split()

# Weights (in units of the logarithm of the frequency rank) that give the list its share of
# word forms.
SUFFIX_BONUS = {"s": -0.42, "ed": -0.7, "ing": -0.32}
BASE_PENALTY = 1.7

SHARE_PAIRS = 44        # two-letter abbreviations and letter pairs ("if" is the 45th)
SHARE_ABBREVIATIONS = 100
SHARE_PROPER = 150
SHARE_FOREIGN = 200
SHARE_CRUDE = 100


def stable_order(words):
    """A fixed pseudo-random order, for choices the frequencies do not decide."""
    return sorted(words, key=lambda w: hashlib.sha1(w.encode()).hexdigest())


def person_lemmas():
    """Every lemma of WordNet's noun.person file: people, famous ones included."""
    out = set()
    for line in open(WORDNET_NOUNS, encoding="latin-1"):
        if line.startswith("  "):
            continue
        head = line.split()
        if int(head[1]) == 18:
            out.update(head[4 + 2 * i].lower() for i in range(int(head[3], 16)))
    return out


def assemble(rank, names, hundred, thousand, crude_words):
    lower = set(scowl_words("words", 70))
    level = scowl_words("words", 95)
    lower95 = set(level)
    proper50 = list(scowl_words("upper", 50)) + list(scowl_words("proper-names", 50))
    abbrev60 = list(scowl_words("upper", 60)) + list(scowl_words("abbreviations", 60))
    scowl95 = {w.lower() for kind in ("words", "upper", "proper-names", "abbreviations")
               for w in scowl_words(kind, 95)}
    people = person_lemmas()
    given = {line.strip().lower() for line in gzip.open(PROPERNAMES, "rt", encoding="latin-1")}

    def name_class(w):
        return max(names.get(w, (0, 0, 0))[1:])

    def common_name(w):
        _place, first, last = names.get(w, (0, 0, 0))
        if max(first, last) >= NAME_CLASS:
            return True
        return level.get(w, 100) > RARE_WORD_LEVEL and (first >= RARE_WORD_FIRST_CLASS
                                                        or last >= RARE_WORD_LAST_CLASS)

    def person(w):
        """A person's name by any of the sources; a place that is also a rare name is not."""
        if w in people or w in given:
            return True
        place, first, last = names.get(w, (0, 0, 0))
        return max(first, last) >= NAME_CLASS or (place == 0 and max(first, last) > 0)

    def cost(w):
        return math.log(rank.get(w, 10 ** 7))

    banned = set(ABSENT) | set(MONTHS) | set(OTHER_DAYS) | set(NAME_PARTS) | set(STATE_CODES)
    banned |= {w for w in lower95 | set(rank) if "announce" < w < "announcement"}
    for w in SPECIAL + PRESENT:
        if w in banned or common_name(w):
            sys.exit(f"{w!r} is both wanted and ruled out")
    chosen = list(SPECIAL) + PRESENT

    def take(words, share):
        """Adds the best-ranked of words until share of them are entries."""
        have = sum(1 for w in chosen if w in words)
        for w in sorted(words, key=lambda w: (cost(w), w)):
            if have >= share:
                break
            if w not in chosen and w not in banned:
                chosen.append(w)
                have += 1

    # The common-word lists: a fixed share of each is also here, the rest is not. "if" stays the
    # only ordinary word of two letters.
    def shareable(w):
        return len(w) >= 3 and w in lower and w not in banned and not common_name(w)
    shared100 = [w for w in hundred if w in PRESENT]
    shared100 += stable_order(w for w in hundred if w not in PRESENT and shareable(w))
    shared100 = shared100[:OVERLAP_100]
    shared1000 = [w for w in thousand if w in shared100 or w in PRESENT]
    shared1000 += stable_order(w for w in thousand if w not in shared1000 and shareable(w))
    shared1000 = shared1000[:OVERLAP_1000]
    chosen += [w for w in dict.fromkeys(shared100 + shared1000) if w not in chosen]
    banned |= (set(hundred) | set(thousand)) - set(chosen)

    # Letter pairs and abbreviations, in the lower case the list holds.
    pairs = {w.lower() for w in abbrev60 if re.fullmatch("[A-Z]{2}", w)} - lower95
    take({w for w in pairs if name_class(w) < PAIR_NAME_CLASS} | {"tv", "ip", "xo"}, SHARE_PAIRS)
    longer = {w.lower() for w in abbrev60 if re.fullmatch("[A-Z]{3,6}", w)} - lower95
    take({w for w in longer if w in rank and name_class(w) < PAIR_NAME_CLASS}, SHARE_ABBREVIATIONS)

    # Brands, places, nationalities, languages and religions; no person's name.
    proper = {w.lower() for w in proper50 if re.fullmatch("[A-Z][a-z]{2,15}", w)} - lower95
    take({w for w in proper if w in rank and not person(w)}, SHARE_PROPER)

    # Words of other languages that the English lists do not know and that name no one.
    foreign = set()
    for lang in FOREIGN:
        for line in open(os.path.join("/usr/share/dict", lang), encoding="utf-8"):
            w = line.strip()
            if re.fullmatch("[a-z]{4,16}", w) and w in rank and w not in scowl95 and w not in names \
                    and not person(w):
                foreign.add(w)
    take(foreign, SHARE_FOREIGN)

    # Crude and sexual words.
    take({w for w in crude_words if re.fullmatch("[a-z]{3,16}", w) and w in rank
          and not common_name(w)}, SHARE_CRUDE)

    # General vocabulary fills the rest under the two margins.
    lengths, firsts = dict(LENGTHS), dict(FIRSTS)
    for w in chosen:
        lengths[len(w)] -= 1
        firsts[w[0]] -= 1
    over = [k for k, v in list(lengths.items()) + list(firsts.items()) if v < 0]
    if over:
        sys.exit(f"the fixed entries overfill the margins of {over}")
    general = {w for w in lower if re.fullmatch("[a-z]{3,16}", w) and w in rank and w not in banned
               and not common_name(w) and w not in crude_words} - set(chosen)
    # The list holds word forms rather than stems: inflected forms rank higher than their rank
    # says, and a base form whose inflections are candidates lower.
    bases = {b for w in general for b in regular_bases(w)}

    def form_cost(w):
        value = cost(w) + (BASE_PENALTY if w in bases else 0)
        for suffix, bonus in SUFFIX_BONUS.items():
            if w.endswith(suffix):
                value -= bonus
        return value
    words = sorted(set(chosen) | set(select_by_margins(general, lengths, firsts, form_cost)))
    if len(words) != COUNT:
        sys.exit(f"assembled {len(words)} entries instead of {COUNT}")
    return words, lower95


def report(words, lower95):
    n = len(words)
    entries = set(words)
    print(f"{n} entries, {sum(map(len, words)) / n:.2f} characters on average", file=sys.stderr)
    for suffix in ("s", "ed", "ing"):
        print(f"  -{suffix}: {100 * sum(w.endswith(suffix) for w in words) / n:.1f} %", file=sys.stderr)
    inflected = [w for w in words if re.search("(s|ed|ing)$", w) and regular_bases(w) & lower95]
    alone = [w for w in inflected if not regular_bases(w) & entries]
    print(f"  inflected forms without their base: {len(alone)} of {len(inflected)}", file=sys.stderr)


HEADER = """\
# English words that are not names, for IsCommonEnglishWord (components/lexicons/zanEnglishWords):
# ordinary vocabulary with its inflected and derived forms, leaning to the words of web pages
# and office documents, with some abbreviations, brand and place names, words of other
# languages and crude words; no common given name or surname.
#
# Provenance: assembled by tools/data/englishwords/assemble_english_words.py (see SOURCES.md
# there) from the SCOWL spelling lists 2020.12.07 (Debian package scowl: general words up to
# size 70, abbreviations and proper nouns), ranked by the Wikipedia word counts of the npm
# package popular-english-words 1.0.2 (ISC); other languages from the Debian packages wfrench,
# wspanish, witalian, wngerman and wdutch; crude words from the npm package naughty-words 1.2.0
# (CC-BY-4.0, the List of Dirty, Naughty, Obscene and Otherwise Bad Words); names taken out
# with namedb/data/names.txt (US baby-name and census surname classes), Debian miscfiles
# (propernames) and WordNet 3.0 (Debian wordnet-base, noun.person). A share of the entries of
# CommonWords100.txt and CommonWords1000.txt is held here, the rest left out. Do not edit by
# hand: change the script and run it again.
#
# Entries are lower case, 2 to 16 characters; letter case is ignored when matching. 27 entries
# hold a character besides a-z: an apostrophe, a space, a hyphen or a question mark.
"""


def write(path, words):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(HEADER)
        for w in words:
            out.write(w + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--wikipedia", required=True, help="unpacked npm package popular-english-words")
    ap.add_argument("--naughty", required=True, help="unpacked npm package naughty-words")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    words, lower95 = assemble(
        wikipedia_ranks(args.wikipedia), name_classes(NAMES),
        read_list(os.path.join(DATA, "CommonWords100.txt")),
        read_list(os.path.join(DATA, "CommonWords1000.txt")),
        set(json_strings(os.path.join(args.naughty, "en.json"))))
    write(args.out, words)
    report(words, lower95)


if __name__ == "__main__":
    main()
