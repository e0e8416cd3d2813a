#!/usr/bin/env python3
"""How well a capture reads real people's names, alone and in signature blocks: a held-out
measurement.

Never run by the build. The names are the sample of measure_heldout.py: the two-word people
Debian names (package Maintainers and copyright holders with an e-mail address), written in ASCII
letters, 2,000 drawn with its fixed seed, kept as they are written. Each is captured twice
through the capture engine's text capture, with the real name library, by the capture_texts
program of a build (tools/data/namedb/capture_texts.cpp):

  (a) the name line alone, "First Last";
  (b) a signature block composed around it, of a closing, an empty line, the name, a title, a
      company, a street, "City, ST ZIP", a phone and an e-mail address made of the name at the
      company's domain. Titles, companies, addresses, phones and closings come from the small
      fixed lists below, taken in turn.

  python3 measure_capture_heldout.py before=OLD/build/tools/data/namedb/capture_texts \\
      after=build/tools/data/namedb/capture_texts

A tree that lacks capture_texts builds it from a copy of capture_texts.cpp and its
CMakeLists.txt (with the add_subdirectory line of tools/CMakeLists.txt).

For each program it prints how many contacts each name and each block gave, and how often the
first contact handed over holds each part exactly as written: first name, last name, both,
and for the blocks title, company (also with a final full stop aside), street, city, state,
ZIP, phone (its digits) and e-mail. The sample itself is never written anywhere; only the
counts are printed.
"""

import re
import subprocess
import sys

import measure_heldout

CLOSINGS = ['Best regards,', 'Kind regards,', 'Thanks,', 'Sincerely,']
TITLES = ['Senior Procurement Manager', 'Director of Engineering', 'Account Executive',
          'Office Manager', 'Chief Financial Officer', 'Software Engineer', 'Sales Representative']
COMPANIES = [('Brindlewood Fabrication Inc.', 'brindlewood.com'),
             ('Harbor Tools Inc.', 'harbortools.com'),
             ('Larkspur Logistics LLC', 'larkspurlogistics.com'),
             ('Northgate Dental Group', 'northgatedental.com'),
             ('Copperline Systems', 'copperline.io')]
ADDRESSES = [('4120 Larkspur Avenue', 'Millbrook', 'OH', '43017'),
             ('18 Court Square', 'Harlow', 'KY', '41501'),
             ('412 Main Street', 'Harrisonville', 'MO', '64701'),
             ('2250 Ridgeview Drive', 'Fort Collins', 'CO', '80525'),
             ('77 Wharf Road', 'Portland', 'ME', '04101'),
             ('9 Elm Court', 'Springfield', 'IL', '62704')]
PHONES = ['(614) 555-0142', '614-555-0187', '(859) 555-0123', '970.555.0110', '(207) 555-0199']

FIELDS = ['first', 'last', 'title', 'company', 'street', 'city', 'state', 'zip', 'phones', 'email']


def block(index, name):
    first, last = name.split()
    company, domain = COMPANIES[index % len(COMPANIES)]
    street, city, state, zip_code = ADDRESSES[index % len(ADDRESSES)]
    parts = {
        'first': first, 'last': last, 'title': TITLES[index % len(TITLES)], 'company': company,
        'street': street, 'city': city, 'state': state, 'zip': zip_code,
        'phones': PHONES[index % len(PHONES)],
        'email': '%s.%s@%s' % (re.sub(r"[^a-z-]", '', first.lower()),
                               re.sub(r"[^a-z-]", '', last.lower()), domain),
    }
    text = '%s\n\n%s\n%s\n%s\n%s\n%s, %s %s\n%s\n%s\n' % (
        CLOSINGS[index % len(CLOSINGS)], name, parts['title'], company, street, city, state,
        zip_code, parts['phones'], parts['email'])
    return text, parts


def capture(program, texts):
    """The contacts of each text, each a dict of FIELDS; None for a capture that raised."""
    out = subprocess.run([program], input='\0'.join(texts).encode('cp1252', 'replace'),
                         capture_output=True, check=True).stdout.decode('cp1252', 'replace')
    results, current = [], None
    for line in out.splitlines():
        if line.startswith('#'):
            current = None if line == '#error' else []
            results.append(current)
        elif current is not None:
            current.append(dict(zip(FIELDS, line.split('\t'))))
    if len(results) != len(texts):
        sys.exit('%s answered %d captures for %d texts' % (program, len(results), len(texts)))
    return results


def digits(text):
    return re.sub(r'\D', '', text)


def exact(contact, part, value):
    if part == 'phones':
        return any(digits(p) == digits(value) for p in contact['phones'].split(';'))
    return contact[part] == value


def percent(count, total):
    return '%d (%.1f %%)' % (count, 100.0 * count / max(total, 1))


def measure(results, expected, parts):
    """Rows of the table: the contacts-per-text spread and the exact parts of the first
    contact."""
    rows, total = [], len(results)
    spread = dict.fromkeys(['0', '1', '2', '3+', 'raised'], 0)
    for contacts in results:
        spread['raised' if contacts is None else ['0', '1', '2', '3+'][min(len(contacts), 3)]] += 1
    rows += [('contacts: %s' % key, percent(count, total)) for key, count in spread.items()]
    for part in ['first', 'last'] + ['both'] + [p for p in parts if p not in ('first', 'last')]:
        hits = 0
        for contacts, want in zip(results, expected):
            if not contacts:
                continue
            c = contacts[0]
            if part == 'both':
                hits += c['first'] == want['first'] and c['last'] == want['last']
            else:
                hits += exact(c, part, want[part])
        rows.append(('%s exact' % part, percent(hits, total)))
    if 'company' in parts:
        hits = sum(1 for contacts, want in zip(results, expected)
                   if contacts and contacts[0]['company'].rstrip('.') == want['company'].rstrip('.'))
        rows.append(('company, a final full stop aside', percent(hits, total)))
    return rows


def main():
    programs = [a.split('=', 1) for a in sys.argv[1:]]
    if not programs or any(len(p) != 2 for p in programs):
        sys.exit(__doc__)
    drawn, two_words, usable = measure_heldout.held_out_sample()
    print('people of two words: %d; of them %d written in ASCII letters, sample %d'
          % (two_words, usable, len(drawn)))
    names = [{'first': n.split()[0], 'last': n.split()[1]} for n in drawn]
    blocks = [block(i, n) for i, n in enumerate(drawn)]
    tables = []
    for label, program in programs:
        alone = measure(capture(program, drawn), names, ['first', 'last'])
        composed = measure(capture(program, [t for t, _ in blocks]), [p for _, p in blocks], FIELDS)
        tables.append((label, alone, composed))
    for title, which in (('Name line alone', 1), ('Signature block', 2)):
        print('\n%s (%d texts)\n' % (title, len(drawn)))
        print('| | ' + ' | '.join(t[0] for t in tables) + ' |')
        print('|---' * (len(tables) + 1) + '|')
        for row, _ in tables[0][which]:
            print('| %s | ' % row + ' | '.join(dict(t[which]).get(row, '') for t in tables) + ' |')


if __name__ == '__main__':
    main()
