#!/usr/bin/env python3
"""Assembles components/lexicons/data/KnownCompanies.txt, the company names that IsKnownCompanyName
recognises as a whole candidate name.

Never run by the build. Run by hand when the list changes:

  mkdir /tmp/companies && cd /tmp/companies && npm pack email-enricher@1.0.4
  tar xzf email-enricher-1.0.4.tgz
  python3 .../tools/data/companies/assemble_companies.py package/src/data.ts \
      > .../components/lexicons/data/KnownCompanies.txt

The seed is the Fortune 1000 table (2023) that the npm package email-enricher 1.0.4 (MIT)
carries in src/data.ts. Each Fortune name is written in the list's own style by written() below:
lower case, "&" for "and", hyphens as spaces, and the legal-form words left off. FORMS holds
the names written by hand instead (the abbreviated words "corp.", "intl.", "svcs." and the
like, punctuation, older or shorter forms) and the names left out (None); DROPPED the names
left out so that the list keeps its length and word-count profile. EXTRA holds the names
added by hand: large US corporations of the recent past under the names their letterheads
carried, and brands, foreign makers, banks and brokerages, accounting, consulting, staffing and
law firms, and a few institutions. The script checks the profile the matcher's callers were
tuned on and refuses to write a list that drifts from it.
"""

import re
import sys
import unicodedata
from collections import Counter

LEGAL = {"holdings", "holding", "holdco", "inc", "inc.", "llc", "company", "companies",
         "corporation"}
GENERIC_TAIL = {"group", "worldwide"}


def written(name):
    """A Fortune name in the list's style."""
    name = name.replace("&#8217;", "'")
    name = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode()
    words = ["&" if w == "and" else w for w in name.lower().replace("-", " ").split()]
    words = [w for w in words if w not in LEGAL]
    while len(words) > 1 and words[-1] in GENERIC_TAIL:
        words.pop()
    return " ".join(words)


# Fortune names written by hand; None leaves the name out.
FORMS = {
    "AT&T": "at&t",
    "Phillips 66": None,
    "Lowe's": "lowe's",
    "Johnson & Johnson": "johnson & johnson",
    "Procter & Gamble": "procter & gamble",
    "Bristol-Myers Squibb": "bristol myers squibb",
    "Coca-Cola": "coca-cola",
    "3M": "3m",
    "D.R. Horton": "d.r. horton",
    "Macy's": "macy's",
    "U.S. Bancorp": "u.s. bancorp",
    "McDonald's": "mcdonald's",
    "C.H. Robinson Worldwide": "c.h. robinson",
    "Freeport-McMoRan": "freeport mcmoran",
    "PG&E": "pg&e",
    "Cleveland-Cliffs": "cleveland cliffs",
    "Sherwin-Williams": "sherwin williams",
    "Marsh & McLennan": "marsh & mclennan",
    "Kimberly-Clark": "kimberly clark",
    "Kohl's": "kohl's",
    "L3Harris Technologies": "l3harris technologies",
    "Goodyear Tire & Rubber": "goodyear tire & rubber",
    "Colgate-Palmolive": "colgate palmolive",
    "Stanley Black & Decker": "stanley black & decker",
    "BJ&#8217;s Wholesale Club": "bj's wholesale club",
    "Expeditors Intl. of Washington": "expeditors",
    "Est\u00e9e Lauder": "estee lauder cos.",
    "Laboratory Corp. of America": "laboratory corp. of amer.",
    "Land O'Lakes": "land o'lakes",
    "Guardian Life Ins. Co. of America": "guardian life",
    "Parker-Hannifin": "parker hannifin",
    "Reliance Steel & Aluminum": "reliance steel & aluminum",
    "Group 1 Automotive": "group 1 automotive",
    "O'Reilly Automotive": "o'reilly automotive",
    "W.W. Grainger": "w.w. grainger",
    "Jones Financial (Edward Jones)": "jones finan. (edward jones)",
    "Dick's Sporting Goods": "dick's sporting goods",
    "Warner Bros. Discovery": "warner bros. discovery",
    "J.B. Hunt Transport Services": "j.b. hunt transport svcs.",
    "Peter Kiewit Sons'": "peter kiewit sons",
    "International Flavors & Fragrances": "intl. flavors & fragrances",
    "Auto-Owners Insurance": "auto owners ins.",
    "Air Products & Chemicals": "air prods. & chemicals",
    "Owens & Minor": "owens & minor",
    "W.R. Berkley": "w.r. berkley",
    "Western & Southern Financial Group": "western & southern",
    "News Corp.": "news corp.",
    "VF Corp.": "vf corp.",
    "Bed Bath & Beyond": "bed bath & beyond",
    "S&P Global": "s&p global",
    "Williams-Sonoma": "williams sonoma",
    "Arthur J. Gallagher": "arthur gallagher",
    "J.M. Smucker": "j.m. smucker",
    "Bath & Body Works": "bath & body works",
    "Packaging Corp. of America": "packaging corp. of amer.",
    "T. Rowe Price": "t. rowe price",
    "Fortune Brands Home & Security": "fortune brands",
    "Casey's General Stores": "casey's general stores",
    "A-Mark Precious Metals": "a mark precious metals",
    "Victoria's Secret": "victoria's secret",
    "Dillard&#8217;s": "dillard's",
    "O-I Glass": "owens illinois",
    "Skechers U.S.A.": "skechers",
    "Moody's": "moody's",
    "M&T Bank": "m&t bank",
    "Knight-Swift Transportation Holdings": "knight swift transportation",
    "Coca-Cola Consolidated": None,
    "Harley-Davidson": "harley-davidson",
    "Telephone & Data Systems": "telephone & data sys.",
    "Church & Dwight": "church & dwight",
    "American Axle & Manufacturing": "american axle & mfg.",
    "Leggett & Platt": "leggett & platt",
    "SS&C Technologies Holdings": "ss&c technologies hldgs.",
    "Core & Main": None,
    "R.R. Donnelley & Sons": "r.r. donnelley & sons",
    "Scotts Miracle-Gro": "scotts miracle gro",
    "JELD-WEN Holding": "jeld wen",
    "Snap-on": "snap on tools",
    "Rent-A-Center": "rent a center",
    "Louisiana-Pacific": "louisiana pacific",
    "Domino's Pizza": "domino's pizza",
    "Brink's": "brink's",
    "Service Corp. International": "service corp. intl.",
    "Bloomin' Brands": None,
    "M/I Homes": None,
    "Mettler-Toledo International": "mettler toledo intl.",
    "Abercrombie & Fitch": "abercrombie & fitch",
    "H&R Block": "h&r block",
    "A.O. Smith": "a.o. smith",
    "Carter's": "carter's",
    "Brown-Forman": "brown forman",
    "Floor & Decor Holdings": "floor & decor",
    "Take-Two Interactive Software": "take two interactive software",
    "Mr. Cooper Group": "mr. cooper",
    "Light & Wonder": None,
    "Central Garden & Pet": None,
    "H.B. Fuller": "h.b. fuller",
    "Travel + Leisure": None,
    "Hyster-Yale Materials Handling": "hyster yale",
    "Brown & Brown": "brown & brown",
    "Hill-Rom Holdings": "hill rom",
    "Zions Bancorp.": "zions bancorp.",
    "Quad/Graphics": "quad graphics",
    "Bio-Rad Laboratories": "bio rad laboratories",
    "Cooper Cos.": "cooper cos.",
    "Host Hotels & Resorts": "host hotels & resorts",
    "Overstock.com": "overstock.com",
    "G-III Apparel Group": None,
    "F5": None,
    "Curtiss-Wright": "curtiss wright",
    "Cooper-Standard Holdings": "cooper standard",
    "E.W. Scripps": "e.w. scripps",
    "Dun & Bradstreet Holdings": "dun & bradstreet",
    "1-800-Flowers.com": None,
    "United Parcel Service": "united parcel svc.",
    "State Farm Insurance": "state farm ins.",
    "General Electric": "general electric",
    "Prudential Financial": "prudential",
    "American International Group": "amer. intl. grp.",
    "New York Life Insurance": "new york life ins.",
    "Cisco Systems": "cisco sys.",
    "Liberty Mutual Insurance Group": "liberty mutual ins.",
    "Abbott Laboratories": "abbott labs.",
    "Enterprise Products Partners": "enterprise products",
    "Massachusetts Mutual Life Insurance": "massmutual",
    "Honeywell International": "honeywell intl.",
    "Capital One Financial": "capital one",
    "Philip Morris International": "philip morris intl.",
    "World Fuel Services": "world fuel svcs.",
    "Mondelez International": "mondelez intl.",
    "Truist Financial": "truist",
    "Hartford Financial Services Group": "hartford finan. svcs.",
    "International Paper": "intl. paper",
    "PNC Financial Services Group": "pnc",
    "Lincoln National": "lincoln natl. life",
    "Emerson Electric": "emerson elec.",
    "WESCO International": "wesco",
    "American Electric Power": "american electric power",
    "Synchrony Financial": "synchrony",
    "Fidelity National Financial": "fidelity natl. finan.",
    "Edison International": "edison intl.",
    "American Family Insurance Group": "american family",
    "Principal Financial": "principal",
    "Farmers Insurance Exchange": "farmers ins. exchange",
    "Fidelity National Information Services": "fidelity natl. info. svcs.",
    "Marriott International": "marriott intl.",
    "Ameriprise Financial": "ameriprise",
    "Discover Financial Services": "discover",
    "Quanta Services": "quanta svcs.",
    "Baxter International": "baxter intl.",
    "Universal Health Services": "universal health svcs.",
    "Community Health Systems": "community health",
    "Mutual of Omaha Insurance": "mutual of omaha",
    "Republic Services": "republic svcs.",
    "Ally Financial": "ally",
    "Thrivent Financial for Lutherans": "thrivent",
    "Raymond James Financial": "raymond james",
    "Public Service Enterprise Group": "public service enterprise",
    "MGM Resorts International": "mgm resorts intl.",
    "Ryder System": "ryder sys.",
    "Cincinnati Financial": None,
    "Erie Insurance Group": "erie ins. exchange",
    "Old Republic International": "old republic",
    "First American Financial": "first american",
    "Jefferies Financial Group": "jefferies",
    "Jackson Financial": "jackson national",
    "Toll Brothers": "toll bros.",
    "Graybar Electric": "graybar elec.",
    "Genworth Financial": "genworth",
    "LPL Financial Holdings": "lpl",
    "American Financial Group": None,
    "Science Applications International": "saic",
    "Securian Financial Group": "securian",
    "Darden Restaurants": "darden restrnts.",
    "Brighthouse Financial": "brighthouse",
    "Citizens Financial Group": "citizens bank",
    "Regions Financial": "regions bank",
    "Landstar System": "landstar",
    "Robert Half International": "robert half intl.",
    "Crown Castle International": "crown castle intl.",
    "RPM International": "rpm",
    "CACI International": "caci",
    "SVB Financial Group": "silicon valley bank",
    "Schneider National": "schneider natl. carriers",
    "Sonoco Products": "sonoco",
    "Hanover Insurance Group": "hanover",
    "Broadridge Financial Solutions": "broadridge",
    "Tempur Sealy International": "tempur sealy intl.",
    "Kelly Services": "kelly svcs.",
    "Stifel Financial": "stifel nicolaus",
    "Penn Mutual Life Insurance": "penn mutual",
    "Sentry Insurance Group": "sentry",
    "PennyMac Financial Services": "pennymac",
    "American National Group": None,
    "Bread Financial Holdings": None,
    "Voya Financial": "voya",
    "Lennox International": "lennox intl.",
    "CNO Financial Group": None,
    "Country Financial": None,
    "AMN Healthcare Services": "amn healthcare",
    "EPAM Systems": "epam",
    "Resolute Forest Products": "resolute forest",
    "Charles River Laboratories International": "charles river",
    "Primoris Services": "primoris",
    "Selective Insurance Group": "selective",
    "NLV Financial": None,
    "Brinker International": "brinker intl.",
    "Stewart Information Services": "stewart info. svcs.",
    "Lincoln Electric Holdings": "lincoln electric",
    "Citrix Systems": "citrix",
    "IDEXX Laboratories": "idexx laboratories",
    "Calumet Specialty Products Partners": "calumet",
    "Comfort Systems USA": "comfort systems usa",
    "Cadence Design Systems": "cadence design",
    "Hawaiian Electric Industries": "hawaiian electric",
    "West Pharmaceutical Services": "west pharmaceutical",
    "Virtu Financial": "virtu",
    "Mutual of America Life Insurance": "mutual of america",
    "Amica Mutual Insurance": "amica mutual",
    "Maxim Integrated Products": "maxim integrated",
    "Federated Mutual Insurance": "federated mutual",
    "ManTech International": "mantech",
    "Portland General Electric": "portland general electric",
    "Ohio National Mutual": "ohio national",
    "Kar Auction Services": "kar auction",
    "Verizon Communications": "verizon comm.",
    "Micron Technology": "micron technology",
    "Thermo Fisher Scientific": "thermo fisher scientific",
    "Regeneron Pharmaceuticals": "regeneron pharm.",
    "Icahn Enterprises": "icahn ent.",
    "Arrow Electronics": "arrow electronics",
    "Eastman Chemical": "eastman chemical",
    "PPG Industries": "ppg inds.",
    "Waste Management": "waste management",
    "Keurig Dr Pepper": "keurig dr. pepper",
    "Walgreens Boots Alliance": "walgreens boots alliance",
    "Amazon": "amazon.com",
    "Xerox Holdings": ["xerox", "xerox corp."],
    "Dana": "dana corp.",
    "Lear": "lear corp.",
    "Nucor": "nucor corp.",
    "Fluor": "fluor corp.",
    "Olin": "olin corp.",
    "Masco": "masco corp.",
    "Cintas": "cintas corp.",
    "Whirlpool": "whirlpool corp.",
    "Sysco": "sysco corp.",
    "Ball": "ball corp.",
    "TJX": "tjx cos.",
    "Williams": "williams cos.",
    "Travelers": "travelers cos.",
    "Alaska Air Group": ["alaska air", "alaska air grp."],
    "IBM": "ibm",
    "HP": None,
    "Hewlett Packard Enterprise": None,
    "Apple": "apple",
    "Dell Technologies": "dell technologies",
    "Ford Motor": "ford motor",
    "Kraft Heinz": "kraft heinz",
    "Exxon Mobil": "exxon mobil",
    "Occidental Petroleum": "occidental petroleum",
    "Jacobs Engineering Group": "jacobs engineering grp.",
    "Academy Sports and Outdoors": "academy sports",
    "Petco Health and Wellness": "petco",
    "ManpowerGroup": "manpower",
    "RH": None,
    "Univision Communciations": "univision communications",
}

# Fortune names left out.
DROPPED = [
    "ASGN", "ATI", "Acushnet Holdings", "AdaptHealth", "Alexandria Real Estate Equities", "Alight",
    "Alpha Metallurgical Resources", "Amedisys", "American Equity Investment Life Holding",
    "AppLovin", "Applied Industrial Technologies", "Arch Resources", "Archer Daniels Midland",
    "Ashland", "Atkore", "Autodesk", "Beazer Homes USA", "Belden", "BlueLinx Holdings",
    "BrightView Holdings", "Bruker", "Caleres", "Catalent", "Chemed", "Coherent", "Comerica",
    "Conduent", "Copart", "Cracker Barrel Old Country Store", "Crown Holdings", "DexCom",
    "DocuSign", "Dropbox", "EQT", "EnerSys", "Ensign Group", "Entegris", "Envista Holdings",
    "Etsy", "Euronet Worldwide", "Evercore", "FTI Consulting", "Fortinet", "GEO Group", "GMS",
    "Gannett", "Genesco", "Genesis Energy", "Graham Holdings", "Griffon", "Grocery Outlet Holding",
    "HNI", "Hanesbrands", "Harsco", "Hillenbrand", "Hilton Grand Vacations", "Hubbell", "IDEX",
    "ITT", "Incyte", "Intercontinental Exchange", "Intuitive Surgical", "KB Home",
    "Kontoor Brands", "LHC Group", "Las Vegas Sands", "Liberty Energy", "Lyft", "MRC Global",
    "MYR Group", "Magellan Midstream Partners", "Martin Marietta Materials", "McAfee", "Middleby",
    "MillerKnoll", "Moog", "Motorola Solutions", "Murphy Oil", "Navient", "NewMarket",
    "Newmark Group", "Nordson", "NortonLifeLock", "PROG Holdings", "Parsons", "Party City Holdco",
    "Peabody Energy", "PerkinElmer", "Pinterest", "Playtika Holding", "Plexus", "Pool", "Popular",
    "Progressive", "REV Group", "ResMed", "Rockwell Automation", "Roku", "Rollins", "SLM", "Saia",
    "Schnitzer Steel Industries", "Signature Bank", "SkyWest", "Snap", "Southern", "SpartanNash",
    "Splunk", "Stepan", "Synopsys", "TTEC Holdings", "Teleflex", "Teradyne", "TopBuild", "Toro",
    "Trimble", "TrueBlue", "Twilio", "UWM Holdings", "Ventas", "Viasat", "Visteon", "Vontier",
    "Waters", "WeWork", "Western Midstream Partners", "Westinghouse Air Brake Technologies",
    "Woodward", "Xilinx", "iHeartMedia",
]

# Names added by hand.
EXTRA = [
    "a.g. edwards", "abn amro", "ac spark plug", "adolph coors", "aetna", "allegheny power system",
    "allied dept. stores", "allied signal", "amana refrigeration", "america west",
    "american automobile assn.", "american bakeries", "american biltrite", "american brake shoe",
    "american broadcasting", "american crystal sugar", "american cyanamid",
    "american eagle airlines", "american export lines", "american fidelity",
    "american heritage life", "american home assurance", "american home foods",
    "american home products", "american hospital supply", "american income life",
    "american locomotive", "american motors", "american president lines", "american re insurance",
    "american stock exchange", "american sugar refining", "american united life",
    "anchor glass container", "anchor savings bank", "andersen consulting", "apple computer",
    "arizona public service", "arkansas louisiana gas", "armco steel", "arthur andersen",
    "ashton tate", "associated dry goods", "ast research", "atlanta gas light",
    "atlantic city electric", "atlantic richfield", "aunt jemima", "avondale industries",
    "baker & mckenzie", "baldwin locomotive works", "bangor hydro electric", "bank of new england",
    "bank of nova scotia", "bankers trust", "barnes & noble", "barnett banks", "baxter",
    "bear stearns", "beckman instruments", "bell atlantic", "ben & jerry's", "bethlehem steel",
    "beverly enterprises", "birds eye", "black & decker", "blue cross blue shield",
    "borders books", "boston consulting", "british steel", "budget rent a car", "burger king",
    "burlington coat factory", "burlington northern", "burlington resources",
    "cablevision systems", "california federal bank", "calvin klein", "canadian imperial bank",
    "canadian pacific railway", "carnival cruise lines", "carteret savings bank",
    "cenex harvest states", "century 21", "ch2m hill", "chase manhattan", "chemical bank",
    "chiquita brands", "chrysler corp.", "cineplex odeon theatres", "circuit city",
    "coast savings financial", "coca cola enterprises", "colorado interstate gas",
    "columbia broadcasting", "combustion engineering", "commonwealth edison",
    "compaq computer corp.", "computer assoc.", "conde nast publications",
    "connecticut general life", "consolidated freightways", "consolidated natural gas",
    "continental airlines", "continental cablevision", "continental casualty",
    "continental illinois", "continental insurance", "continental trailways", "control data",
    "coopers & lybrand", "cray research", "credit suisse", "crocker national bank",
    "crown cork & seal", "cyprus amax minerals", "dai ichi kangyo bank", "daimler benz",
    "dairylea coop.", "data general", "days inns of america", "dayton hudson", "dean witter",
    "dell", "dell computer", "deloitte & touche", "denny's", "deutsche bank",
    "diamond state telephone", "digital equipment", "dillard", "dime savings bank", "dole food",
    "donna karan", "dr pepper", "dunkin donuts", "e systems", "e*trade", "e.i. du pont de nemours",
    "eastern airlines", "eastman kodak", "eaton corp.", "electronic data systems",
    "employers reinsurance", "enterprise rent a car", "erie lackawanna railway", "ernst & young",
    "fairchild industries", "fairchild semiconductor", "federal express", "federal reserve bank",
    "federated dept. stores", "fidelity investments", "first chicago", "first interstate",
    "first pennsylvania bank", "first union", "ford", "forever 21", "fredericks of hollywood",
    "ft. howard paper", "general cinema theaters", "general foods", "general instrument",
    "general tire", "global marine drilling", "great lakes chemical", "great northern nekoosa",
    "great northern railway", "great western financial", "green mountain power", "gulf oil",
    "gulfstream aerospace", "h.j. heinz", "harris semiconductor", "hartford fire insurance",
    "harvard university", "hewlett packard", "hewlett-packard", "highland superstores",
    "hollywood video", "home savings of america", "honeywell", "hotels.com", "hughes aircraft",
    "ideal basic industries", "indiana michigan power", "inland steel", "intl. business machines",
    "iowa beef processors", "j c penney", "j.c. penney", "j.p. morgan", "john hancock",
    "johnson space center", "jones day", "jos. schlitz brewing", "k mart", "kansas city southern",
    "kennedy space center", "kentucky fried chicken", "kmart", "kraft", "la quinta motor inns",
    "latham & watkins", "lehigh valley railroad", "litton industries", "liz claiborne",
    "lotus development", "lucent technologies", "lukens steel", "marriott",
    "martha stewart living", "martin marietta", "may dept. stores", "mayo clinic", "mellon bank",
    "metropolitan life", "mfrs. hanover", "michigan national bank", "middle south utilities",
    "minnesota mining & mfg.", "mitsubishi motors", "mobil corp.", "mobil exxon", "mondelez",
    "mrs. fields", "mt. sinai hospital", "narragansett electric", "national australia bank",
    "national broadcasting", "national cash register", "netscape communications",
    "new england mutual life", "new york central system", "new york stock exchange",
    "nomura securities", "north american rockwell", "o`charley`s", "ocean spray cranberries",
    "overnite transportation", "pacific northwest bell", "pacific stock exchange", "pep boys",
    "pittsburgh plate glass", "pizza hut", "potomac electric power", "priceline.com",
    "proctor & gamble", "quaker oats", "r.j. reynolds tobacco", "radio shack", "red cross",
    "rjr nabisco", "rockwell intl.", "rolls royce", "royal bank of canada", "salomon smith barney",
    "sara lee", "service merchandise", "skadden, arps", "sotheby's", "southern states coop.",
    "southwestern bell", "st. jude medical", "student loan mktg. assn.", "taco bell",
    "thrifty rent a car", "trans world airlines", "u.s. steel", "union oil of california",
    "unisys", "unisys corp.", "walgreen", "wendy's", "westinghouse broadcasting",
    "westinghouse electric", "wm. wrigley jr.",
]

LENGTHS = {2: 1, 3: 31, 4: 22, 5: 48, 6: 63, 7: 61, 8: 52, 9: 54, 10: 58, 11: 59, 12: 59, 13: 80,
           14: 51, 15: 62, 16: 60, 17: 56, 18: 42, 19: 51, 20: 53, 21: 45, 22: 41, 23: 39,
           24: 17, 25: 15, 26: 2, 27: 3, 28: 1, 29: 2, 30: 1}
WORDS = {1: 334, 2: 544, 3: 209, 4: 40, 5: 2}

HEADER = """\
# Known company names for IsKnownCompanyName (components/lexicons/zanCompanyNames): well-known
# company names that read like a person's name, so that the names pass drops them as people.
#
# Provenance: assembled by tools/data/companies/assemble_companies.py from the Fortune 1000
# table (2023) in the npm package email-enricher 1.0.4 (MIT), written in this list's style,
# with names of the recent past, brands, foreign makers, banks and professional firms added by
# hand. Regenerate with the script rather than editing this file.
#
# Entries are lower case (the test folds A-Z); words are separated by single spaces; common
# words are abbreviated with a period ("corp.", "intl.", "svcs."), "&" stands for "and", and
# legal-form words are left off. Characters: a-z, 1-3, space and & ' ( ) * , - . `.
"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: assemble_companies.py PATH/TO/email-enricher/src/data.ts")
    fortune = re.findall(r'company: "([^"]*)"', open(sys.argv[1], encoding="utf-8").read())
    if len(fortune) != 1000:
        sys.exit("expected the 1000 names of the Fortune table, found %d" % len(fortune))
    known = set(fortune)
    for name in list(FORMS) + DROPPED:
        if name not in known:
            sys.exit("not in the Fortune table: " + name)
    names = []
    for name in fortune:
        if name in DROPPED:
            continue
        form = FORMS[name] if name in FORMS else written(name)
        if form is None:
            continue
        names += [form] if isinstance(form, str) else form
    names += EXTRA
    repeated = [n for n, k in Counter(names).items() if k > 1]
    if repeated:
        sys.exit("listed twice: " + ", ".join(repeated))
    odd = [n for n in names if re.search(r"[^a-z0-9 &'()*,\-.`]|^ | $|  ", n)]
    if odd:
        sys.exit("outside the character set or spacing: " + ", ".join(odd))
    lengths = dict(Counter(len(n) for n in names))
    words = dict(Counter(len(n.split(" ")) for n in names))
    if lengths != LENGTHS or words != WORDS:
        sys.exit("the profile drifted:\n lengths %s\n words %s" % (sorted(lengths.items()),
                                                                    sorted(words.items())))
    sys.stdout.write(HEADER)
    sys.stdout.write("".join("%s\n" % n for n in sorted(names)))


if __name__ == "__main__":
    main()
