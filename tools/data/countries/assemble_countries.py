#!/usr/bin/env python3
"""Assembles components/lexicons/data/CountryNames.txt, the country and region names that
MatchCountryNameAt finds at a position of the text.

Never run by the build. Run by hand when the list changes:

  python3 tools/data/countries/assemble_countries.py > components/lexicons/data/CountryNames.txt

Every country, territory, state and district below is tied to its code in Debian's iso-codes
(/usr/share/iso-codes/json: ISO 3166-1, the withdrawn names of ISO 3166-3 and the US part of
ISO 3166-2); the script refuses a code that iso-codes does not hold, so each entry can be
traced to its source. The written forms are chosen by hand: the list keeps the older forms that
addresses and signatures still carry (withdrawn states, earlier short names, "st." and "isl.",
"&" for "and", a few transliterations of the Soviet era), not the current ISO spelling. The
continents, regions and the two nationality adjectives have no ISO code and are added by hand.

Codes of the output: 1 country or dependent territory, 2 US state, 3 US federal district,
4 continent or world region, 5 nationality adjective. The matcher only uses the length of an
entry; the codes let the build hold the list to its composition.
"""

import json
import sys

ISO = "/usr/share/iso-codes/json/"

# (ISO 3166-1 alpha-2 or ISO 3166-3 alpha-4 code, written form). A form that is not simply the
# ISO name in lower case is marked with a note.
COUNTRIES = [
    ("AF", "afghanistan"), ("AL", "albania"), ("DZ", "algeria"),
    ("AS", "american samoa"), ("AD", "andorra"), ("AO", "angola"), ("AI", "anguilla"),
    ("AG", "antigua"),  # the island's name before 1981, still the everyday one
    ("AR", "argentina"), ("AM", "armenia"), ("AW", "aruba"), ("AU", "australia"),
    ("AT", "austria"),
    ("AZ", "azerbaidjan"),  # French transliteration
    ("BS", "bahamas"), ("BH", "bahrain"), ("BD", "bangladesh"), ("BB", "barbados"),
    ("BY", "belarus"), ("BE", "belgium"), ("BZ", "belize"), ("BJ", "benin"), ("BM", "bermuda"),
    ("BT", "bhutan"), ("BO", "bolivia"),
    ("BA", "bosnia-herzegovina"),  # the hyphenated everyday form
    ("BW", "botswana"), ("BR", "brazil"), ("BN", "brunei darussalam"), ("BG", "bulgaria"),
    ("BF", "burkina faso"),
    ("BUMM", "burma"),  # now Myanmar
    ("BI", "burundi"), ("KH", "cambodia"), ("CM", "cameroon"), ("CA", "canada"),
    ("CV", "cape verde"),  # now Cabo Verde
    ("KY", "cayman islands"),
    ("CF", "central african rep."),
    ("TD", "chad"), ("CL", "chile"), ("CN", "china"),
    ("CC", "cocos (keeling) islands"),
    ("CO", "colombia"),
    ("CG", "congo"),
    ("CR", "costa rica"), ("HR", "croatia"), ("CU", "cuba"), ("CY", "cyprus"),
    ("CZ", "czech republic"),  # now Czechia
    ("CSHH", "czechoslovakia"),
    ("DK", "denmark"), ("DJ", "djibouti"), ("DM", "dominica"), ("DO", "dominican republic"),
    ("NQAQ", "dronning maud land"),
    ("TPTL", "east timor"),  # now Timor-Leste
    ("EC", "ecuador"), ("EG", "egypt"), ("SV", "el salvador"), ("GQ", "equatorial guinea"),
    ("EE", "estonia"), ("ET", "ethiopia"),
    ("FK", "falkland islands"),
    ("FO", "faroe islands"), ("FJ", "fiji"), ("FI", "finland"), ("FR", "france"),
    ("GF", "french guiana"), ("PF", "french polynesia"), ("GA", "gabon"), ("GM", "gambia"),
    ("DE", "germany"), ("GH", "ghana"), ("GI", "gibraltar"),
    ("GB", "great britain"),  # the older everyday name beside "united kingdom"
    ("GR", "greece"), ("GL", "greenland"), ("GD", "grenada"), ("GP", "guadeloupe"),
    ("GU", "guam"), ("GT", "guatemala"), ("GN", "guinea"),
    ("GW", "guinea bissau"),  # written with a space
    ("GY", "guyana"), ("HT", "haiti"),
    ("HM", "heard & mc donald isl."),  # the older ISO spelling "Mc Donald"
    ("HN", "honduras"), ("HK", "hong kong"), ("HU", "hungary"), ("IS", "iceland"),
    ("IN", "india"), ("ID", "indonesia"), ("IR", "iran"), ("IQ", "iraq"), ("IE", "ireland"),
    ("IM", "isle of man"), ("IL", "israel"), ("IT", "italy"),
    ("CI", "ivory coast"),  # the English form of Cote d'Ivoire
    ("JM", "jamaica"), ("JP", "japan"), ("JO", "jordan"),
    ("KZ", "kazakstan"),  # the spelling of the 1990s
    ("KE", "kenya"),
    ("KG", "kirghizia"),  # the Soviet-era name
    ("KW", "kuwait"), ("LA", "laos"), ("LV", "latvia"), ("LB", "lebanon"), ("LS", "lesotho"),
    ("LR", "liberia"), ("LY", "libya"), ("LI", "liechtenstein"), ("LT", "lithuania"),
    ("LU", "luxembourg"),
    ("MO", "macau"),  # now Macao
    ("MK", "macedonia (fyrom)"),  # now North Macedonia
    ("MG", "madagascar"), ("MW", "malawi"), ("MY", "malaysia"), ("MV", "maldives"),
    ("ML", "mali"), ("MT", "malta"), ("MQ", "martinique"), ("MR", "mauritania"),
    ("MU", "mauritius"), ("MX", "mexico"),
    ("FM", "micronesia"),
    ("MD", "moldova"), ("MC", "monaco"), ("MN", "mongolia"), ("MA", "morocco"),
    ("MZ", "mozambique"), ("NA", "namibia"), ("NR", "nauru"), ("NP", "nepal"),
    ("ANHH", "netherlands antilles"),
    ("NTHH", "neutral zone"),  # between Saudi Arabia and Iraq until 1991
    ("NC", "new caledonia"), ("NZ", "new zealand"), ("NI", "nicaragua"), ("NE", "niger"),
    ("NG", "nigeria"), ("NF", "norfolk island"),
    ("MP", "northern mariana isl."),
    ("NO", "norway"), ("OM", "oman"), ("PK", "pakistan"), ("PW", "palau"), ("PA", "panama"),
    ("PG", "papua new guinea"), ("PY", "paraguay"), ("PE", "peru"), ("PH", "philippines"),
    ("PL", "poland"), ("PT", "portugal"), ("PR", "puerto rico"), ("QA", "qatar"),
    ("RE", "reunion"),  # without its accent
    ("RO", "romania"),
    ("RU", "russian federation"),
    ("RW", "rwanda"),
    ("ST", "sao tome & principe"),
    ("SA", "saudi arabia"), ("SN", "senegal"),
    ("CSXX", "serbia and montenegro"),
    ("SC", "seychelles"), ("SL", "sierra leone"),
    ("SKIN", "sikkim"),  # part of India since 1975
    ("SG", "singapore"), ("SK", "slovakia"), ("SI", "slovenia"), ("SB", "solomon islands"),
    ("SO", "somalia"), ("ZA", "south africa"),
    ("KR", "south korea"),
    ("ES", "spain"), ("LK", "sri lanka"),
    ("KN", "st. christopher & nevis"),  # the name at independence
    ("SH", "st. helena"),
    ("PM", "st. pierre & miquelon"),
    ("LC", "st.lucia"),
    ("VC", "st.vincent & grenadines"),
    ("SD", "sudan"),
    ("SR", "surinam"),  # the older English spelling
    ("SZ", "swaziland"),  # now Eswatini
    ("SE", "sweden"), ("CH", "switzerland"), ("SY", "syria"), ("TW", "taiwan"),
    ("TJ", "tadjikistan"),  # French transliteration
    ("TZ", "tanzania"), ("TH", "thailand"),
    ("NL", "the netherlands"),
    ("TG", "togo"), ("TO", "tonga"),
    ("TT", "trinidad and tobago"),
    ("TN", "tunisia"),
    ("TR", "turkey"),  # now Turkiye
    ("TM", "turkmenistan"),
    ("TC", "turks & caicos isl."),
    ("TV", "tuvalu"), ("UG", "uganda"), ("UA", "ukraine"), ("AE", "united arab emirates"),
    ("GB", "united kingdom"), ("US", "united states"), ("UY", "uruguay"),
    ("SUHH", "ussr"),
    ("UZ", "uzbekistan"), ("VU", "vanuatu"),
    ("VA", "vatican city"),
    ("VE", "venezuela"), ("VN", "vietnam"),
    ("VG", "virgin islands(british)"),
    ("VI", "virgin islands (u.s.)"),
    ("WF", "wallis & futuna islands"),
    ("EH", "western sahara"),
    ("WS", "western samoa"),  # now Samoa
    ("YE", "yemen"),
    ("YUCS", "yugoslavia"),
    ("ZRCD", "zaire"),  # now the Democratic Republic of the Congo
    ("ZM", "zambia"), ("ZW", "zimbabwe"),
]

# The regions and adjectives have no ISO code.
REGIONS = ["africa", "antarctica", "asia", "europe", "central america", "latin america",
           "north america", "south america", "middle east"]
ADJECTIVES = ["canadian", "chinese"]

HEADER = """\
# Country and region names for MatchCountryNameAt (components/lexicons/zanCountryNames): the
# countries and dependent territories, the fifty US states, the federal district, the
# continents and world regions, and two nationality adjectives, in the written forms that
# addresses and signatures carry, older ones included.
#
# Provenance: assembled by tools/data/countries/assemble_countries.py from Debian iso-codes
# {version} (ISO 3166-1, the withdrawn names of ISO 3166-3, the US subdivisions of ISO 3166-2);
# the written forms, the regions and the adjectives were chosen by hand. Regenerate with the
# script rather than editing this file.
#
# Entries are lower case; the matcher folds the text's letters as it reads. Characters: a-z,
# space, . & ( ) -. Codes: 1 country or territory, 2 US state, 3 US federal district,
# 4 continent or region, 5 nationality adjective (the matcher returns the length only; the
# build checks the count of each code).
"""


def iso_version():
    try:
        with open("/usr/share/doc/iso-codes/changelog.Debian.gz", "rb") as f:
            import gzip
            first = gzip.decompress(f.read()).decode().split("\n", 1)[0]
            return first.split("(")[1].split(")")[0].split("-")[0]
    except OSError:
        return "(unknown version)"


def main():
    codes = {}
    for e in json.load(open(ISO + "iso_3166-1.json"))["3166-1"]:
        codes[e["alpha_2"]] = e["name"]
    for e in json.load(open(ISO + "iso_3166-3.json"))["3166-3"]:
        codes[e["alpha_4"]] = e["name"]
    states = {}
    for e in json.load(open(ISO + "iso_3166-2.json"))["3166-2"]:
        if e["code"].startswith("US-"):
            states.setdefault(e["type"], []).append(e["name"])
    for code, _ in COUNTRIES:
        if code not in codes:
            sys.exit("no ISO 3166 entry with the code " + code)

    sections = [
        ("countries and dependent territories", 1, [w for _, w in COUNTRIES]),
        # Georgia the state and Georgia the country share one entry, kept here.
        ("US states", 2, [s.lower() for s in states["State"]]),
        ("the US federal district", 3, [s.lower() for s in states["District"]]),
        ("continents and world regions", 4, REGIONS),
        ("nationality adjectives", 5, ADJECTIVES),
    ]
    seen = set()
    out = [HEADER.format(version=iso_version())]
    for title, code, names in sections:
        names = sorted(set(names))
        out.append("\n# code {}: {} ({})\n".format(code, title, len(names)))
        for n in names:
            if n in seen:
                sys.exit("entry listed twice: " + n)
            seen.add(n)
            out.append("{}\t{}\n".format(n, code))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
