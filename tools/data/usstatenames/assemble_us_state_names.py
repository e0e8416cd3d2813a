#!/usr/bin/env python3
"""Writes capture/lexicons/data/USStateNamePrefixes.txt from Debian's iso-codes.

The list is the 50 states of the United States and the District of Columbia, by their
standard English names in lower case: the ISO 3166-2 subdivisions of US of the types "State"
and "District". The outlying areas (Puerto Rico, Guam, ...) are left out.

The build never runs this script; run it by hand after an update of iso-codes:

    python3 tools/data/usstatenames/assemble_us_state_names.py \
        [--iso /usr/share/iso-codes/json/iso_3166-2.json] \
        --out capture/lexicons/data/USStateNamePrefixes.txt
"""
import argparse
import json
import re
import subprocess

HEADER = """\
# Names of the 50 US states and the District of Columbia for MatchUSStateNamePrefix, which
# answers the length of the name a text begins with. Lower case, one space between words; the
# text is folded to lower case as it is read.
# Source: Debian package iso-codes {version}, /usr/share/iso-codes/json/iso_3166-2.json: the
# subdivisions of US of the types "State" and "District" (the outlying areas are left out),
# lower-cased. Assembled by tools/data/usstatenames/assemble_us_state_names.py; the build does
# not run it.
# The build checks the count (51).
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--iso', default='/usr/share/iso-codes/json/iso_3166-2.json')
    ap.add_argument('--out', required=True)
    args = ap.parse_args()

    with open(args.iso, encoding='utf-8') as f:
        subdivisions = json.load(f)['3166-2']
    names = sorted(s['name'].lower() for s in subdivisions
                   if s['code'].startswith('US-') and s['type'] in ('State', 'District'))
    if len(names) != 51:
        raise SystemExit('expected 51 states and districts, found %d' % len(names))
    for n in names:
        if not re.fullmatch(r'[a-z]+( [a-z]+)*', n):
            raise SystemExit('unexpected characters in %r' % n)
    for a in names:
        for b in names:
            if a != b and b.startswith(a):
                raise SystemExit('%r begins %r: at most one name may begin a text' % (a, b))

    try:
        version = subprocess.run(['dpkg-query', '-W', '-f=${Version}', 'iso-codes'],
                                 capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        version = '(version unknown)'

    with open(args.out, 'w', encoding='utf-8') as f:
        f.write(HEADER.format(version=version))
        f.write('\n')
        for n in names:
            f.write('%s\t1\n' % n)


if __name__ == '__main__':
    main()
