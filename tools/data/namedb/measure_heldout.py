#!/usr/bin/env python3
"""How many real people's names the name library knows whole: a held-out measurement.

Never run by the build. The sample comes from a source that no list of the name database is
built from: the people Debian names, that is the Maintainer of every package of the archive's
package index (as apt-get update leaves it) and the holders with an e-mail address in the
copyright files of the installed packages (/usr/share/doc/*/copyright). Of the names of exactly
two words, a first and a last name, that the capture engine can look up (ASCII letters, hyphen,
apostrophe; an accented word never encodes), 2,000 are drawn with a fixed seed. Each word is
encoded with the encoder's pair table and looked up through LOOKUPNAME of each library given (a
word with an inner hyphen by its two halves, as the capture engine looks it up):

  python3 measure_heldout.py before=/path/to/old/libpellix.so after=build/namedb/libpellix.so

It prints, for each library, how many pairs it knows whole (both words stored as names: C or D
above 0), how many it knows in their places (the first word with C > 0, the last with D > 0),
and how many have both words stored at all. The sample itself is never written anywhere.
"""

import ctypes
import glob
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ENCODER = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'namedb', 'zanNameTableEncoding.cpp'))
SAMPLE = 2000
SEED = 7
MAX_CODES = 30

# Words that make a Debian maintainer a team, a project or a list rather than a person.
NOT_PEOPLE = set('''team teams maintainer maintainers project projects group developers developer
    debian ubuntu packagers packaging packages package foundation software community consortium
    inc ltd llc corporation corp contributors authors author unknown upstream mailing list lists
    kernel python perl java ruby golang rust haskell ocaml javascript php qt kde gnome xfce lxqt
    mate cinnamon science med multimedia games fonts cloud security release support users admin
    administrators core dev devel build tools library libraries system systems the and of for
    org net com www forge labs lab technologies company association institute university
    collective office center centre services service network networks''' .split())

WORD = re.compile(r"^[A-Z][a-z]+(?:['-][A-Za-z][a-z]+)*$")


def pair_table():
    text = open(ENCODER, encoding='utf-8').read()
    pairs = re.findall(r'"([a-z]{2})"', text.split('kPairs = {', 1)[1].split('};', 1)[0])
    free = [c for c in range(1, 128) if not (chr(c).isalpha() and chr(c).islower()
                                                 or chr(c) in " -'")]
    return {p: free[k] for k, p in enumerate(pairs)}


def encode(name, pairs):
    """The key of a lower-case name, as the capture program encodes it; None when it does not
    encode."""
    out, i = bytearray(), 0
    while i < len(name):
        if name[i:i + 2] in pairs:
            out.append(pairs[name[i:i + 2]])
            i += 2
        elif re.fullmatch(r"[a-z '\-]", name[i]):
            out.append(ord(name[i]))
            i += 1
        else:
            return None
    return bytes(out) if 0 < len(out) <= MAX_CODES else None


def debian_people():
    names = set()
    indexes = subprocess.run(['apt-get', 'indextargets', '--format', '$(FILENAME)',
                              'Identifier: Packages'], capture_output=True, text=True).stdout.split()
    for index in indexes:
        text = subprocess.run(['/usr/lib/apt/apt-helper', 'cat-file', index],
                              capture_output=True, text=True, errors='replace').stdout
        names.update(m.strip() for m in re.findall(r'^Maintainer: ([^<\n]+)<', text, re.M))
    for path in glob.glob('/usr/share/doc/*/copyright'):
        text = open(path, encoding='utf-8', errors='replace').read()
        names.update(m.strip() for m in re.findall(r"([^\W\d_][\w'-]* [^\W\d_][\w'-]*) *<[^>\s]+@", text))
    return names


def held_out_sample():
    """The drawn names as written ("First Last"), the people of two words and those of them
    written in ASCII letters."""
    people = debian_people()
    two_words = sorted({n for n in people if len(n.split()) == 2
                        and not any(w.lower() in NOT_PEOPLE for w in n.split())})
    usable = [n for n in two_words if all(WORD.match(w) for w in n.split())]
    random.Random(SEED).shuffle(usable)
    return usable[:SAMPLE], len(two_words), len(usable)


def main():
    libraries = [a.split('=', 1) for a in sys.argv[1:]]
    if not libraries or any(len(l) != 2 for l in libraries):
        sys.exit(__doc__)
    drawn, two_words, usable = held_out_sample()
    sample = [n.lower().split() for n in drawn]
    print('people of two words: %d; of them %d written in ASCII letters (%.1f %%), sample %d'
          % (two_words, usable, 100.0 * usable / max(two_words, 1), len(sample)))

    pairs = pair_table()
    for label, path in libraries:
        lib = ctypes.CDLL(os.path.abspath(path))
        lookup = lib.LOOKUPNAME
        lookup.restype = ctypes.c_uint8
        lookup.argtypes = [ctypes.c_char_p] + [ctypes.c_void_p] * 4

        def values(word):
            key = encode(word, pairs)
            a, b = ctypes.c_int16(), ctypes.c_int16()
            c, d = ctypes.c_uint8(), ctypes.c_uint8()
            if key is None or not lookup(key, ctypes.byref(a), ctypes.byref(b), ctypes.byref(c),
                                         ctypes.byref(d)):
                return None
            return c.value, d.value

        def word_values(word):
            # A word with an inner hyphen is judged by its halves, as the capture engine does:
            # known when both halves are names.
            if '-' not in word.strip('-'):
                return values(word)
            halves = [values(h) for h in word.split('-', 1)]
            if not all(halves) or not all(h[0] or h[1] for h in halves):
                return None
            return max(h[0] for h in halves), max(h[1] for h in halves)

        stored = whole = placed = 0
        for first, last in sample:
            f, l = word_values(first), word_values(last)
            if f and l:
                stored += 1
                whole += (f[0] or f[1]) > 0 and (l[0] or l[1]) > 0
                placed += f[0] > 0 and l[1] > 0
        n = len(sample)
        print('%s: knows %d of %d whole (%.1f %%); first and last in their places %d (%.1f %%); '
              'both words stored %d (%.1f %%)' % (label, whole, n, 100.0 * whole / n, placed,
                                                  100.0 * placed / n, stored, 100.0 * stored / n))


if __name__ == '__main__':
    main()
