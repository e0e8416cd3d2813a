/*
 * Tests web-address recognition on 1-based positions: FindWebDomain finds a domain with an
 * optional http scheme inside free text, IsDomainSuffix judges the top-level part after a dot,
 * IsWebAddress judges a whole string, and smaller helpers test URL characters, the scheme and
 * single steps. End positions are one past the last character taken. Out-parameters are preset to
 * kUnset, so each test can see whether a call wrote them. The top-level table test derives the
 * full set of accepted two-letter codes and tries every lower-case pair against it.
 */
#include "components/lexicons/zanWebDomains.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A value no call writes, so a test can tell whether an out-parameter was left untouched.
constexpr int kUnset = -7;

// from is where the search begins and limit is the last position it may use (0 for none). start
// and end are the expected span, with end one past the last character.
struct FindCase {
  std::string text;
  int from;
  int limit;
  int start;  // 0: not found
  int end;
};

TEST(WebDomains, FindWebDomain) {
  const FindCase cases[] = {
      {"see www.example.com for details", 1, 0, 5, 20},
      {"see example.com for details", 1, 0, 0, 0},   // one label needs a scheme
      {"see http://example.com/a?b=1 now", 1, 0, 5, 29},
      {"go to https://www.example.com/.", 1, 0, 7, 31},  // the full stop stays outside
      {"http://www.example.com", 1, 0, 1, 23},
      {"www.example.com:8080/index.html", 1, 0, 1, 32},
      {"www.example.com: next", 1, 0, 1, 17},          // the colon without a port
      {"www.example.co.uk", 1, 0, 1, 18},
      {"example.co.uk", 1, 0, 1, 14},
      {"www.example.com.au/x", 1, 0, 1, 21},
      {"WWW.EXAMPLE.COM", 1, 0, 0, 0},                 // domains are small letters only
      {"www.example.xyz", 1, 0, 0, 0},
      {"ftp://files.example.com", 1, 0, 7, 24},        // no http scheme: from the host
      {"jane@mail.example.co.uk", 1, 0, 0, 0},         // the host of an e-mail address
      {"x,www.example.com", 1, 0, 0, 0},
      {"x\nwww.example.com", 1, 0, 3, 18},
      {"x/www.example.com", 1, 0, 3, 18},
      {"www..example.com", 1, 0, 1, 17},              // an empty label does not stop the walk
      {"see www.example.com for", 1, 19, 5, 20},
      {"see www.example.com for", 1, 18, 5, 19},       // Limit cuts "com" to "co"
      {"www.example.com and www.example.org", 16, 0, 21, 36},
      {"", 1, 0, 0, 0},
      {"www.example.c", 1, 0, 0, 0},
      // A full stop, comma or closing bracket directly after the domain ends the address and
      // stays outside it.
      {"www.example.com.", 1, 0, 1, 16},
      {"www.example.com, and", 1, 0, 1, 16},
      {"Visit www.example.com.", 1, 0, 7, 22},
      {"(see www.example.com)", 1, 0, 6, 21},
      {"[see www.example.com]", 1, 0, 6, 21},
      {"at http://example.com. Then", 1, 0, 4, 22},
      {"www.example.co.", 1, 0, 1, 15},
      {"www.example.com.x", 1, 0, 0, 0},               // a full stop before a letter goes on
      {"www.example.com\"", 1, 0, 0, 0},               // a quote is no end
  };
  for (const FindCase& c : cases) {
    // Both start at kUnset so that a miss which wrote start would show up in the else branch.
    int start = kUnset, end = kUnset;
    const bool found = FindWebDomain(c.text, start, end, c.from, c.limit);
    EXPECT_EQ(found, c.start != 0) << c.text << " from " << c.from << " limit " << c.limit;
    if (c.start != 0) {
      EXPECT_EQ(start, c.start) << c.text;
      EXPECT_EQ(end, c.end) << c.text;
    } else {
      EXPECT_EQ(start, kUnset) << c.text;  // StartPos keeps its value on False
    }
  }
}

// pos is the first character after the dot and limit the last position that may be read. ok is the
// expected result and end the expected out value (kUnset when it is not written).
struct SuffixCase {
  std::string text;
  int pos;
  int limit;
  bool ok;
  int end;  // kUnset: not written
};

// "x.com" with limit 4 is accepted as "co", with end 5. end can be written even on false: "x.coms"
// fails with end 7. Suffixes shorter than two characters, and a full stop followed by a letter
// ("x.com.a", "x.co.uk"), fail and leave end unwritten.
TEST(WebDomains, IsDomainSuffix) {
  const SuffixCase cases[] = {
      {"example.co.uk", 12, 13, true, 14},
      {"a.ux b", 3, 6, false, 5},       // a suffix end after two letters that are no domain
      {"x.com/", 3, 6, true, 6},
      {"x.com:80", 3, 8, true, 6},
      {"x.com\r", 3, 6, true, 6},
      {"x.coms", 3, 6, false, 7},
      {"x.arpa", 3, 6, true, 7},
      {"x.nato x", 3, 8, true, 7},
      {"x.c", 3, 3, false, kUnset},     // fewer than two characters
      {"x.museum", 3, 8, false, kUnset},
      {"x.COM", 3, 5, false, 6},
      {"x.com", 3, 4, true, 5},         // beyond the limit is an end: "co"
      {"x.com.", 3, 6, true, 6},
      {"x.com. ", 3, 7, true, 6},
      {"x.com.a", 3, 7, false, kUnset},
      {"x.com,", 3, 6, true, 6},
      {"x.com)", 3, 6, true, 6},
      {"x.com]", 3, 6, true, 6},
      {"x.com\"", 3, 6, false, 7},
      {"x.co.uk", 3, 7, false, kUnset},
  };
  for (const SuffixCase& c : cases) {
    int end = kUnset;
    EXPECT_EQ(IsDomainSuffix(c.text, c.pos, c.limit, end), c.ok) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

// Every two-letter code of the table and no other; the three- and four-letter domains.
TEST(WebDomains, TopLevelDomainTable) {
  // Each row is a first letter followed by every second letter allowed with it. For example, row
  // "om" contributes only "om", and "qa" only "qa".
  const char* const rows[] = {
      "adefgilmnoqrstuwz", "babdefghijmnorstuvwyz", "cacfghiklmnorsuvxyz", "dejkmoz", "eceghrst",
      "fijkmorx", "gabdefhilmnpqrstuwy", "hkmnrtu", "idelnoqrst", "jmop", "keghimnprwyz",
      "labcikrstuvy", "macdeghklmnopqrstuvwxyz", "nacefgiloprtuz", "om", "paefghklmnrtwy", "qa",
      "reouw", "sabcdeghijklmnortuvyz", "tcdfghjkmnoprtvwz", "uagkmsyz", "vaceginu", "wfs",
      "yetu", "zamrw",
  };
  std::set<std::string> expected;
  for (const char* row : rows)
    for (const char* s = row + 1; *s; ++s) expected.insert(std::string(1, row[0]) + *s);
  // The rows must give 245 distinct two-letter codes.
  ASSERT_EQ(expected.size(), 245u);
  int accepted = 0;
  // Tries all 676 lower-case pairs. A pair must be accepted exactly when it is in the expected
  // set, and end is always written as 5, one past the pair, whether or not the pair is accepted.
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) {
      const std::string code = std::string(1, a) + b;
      int end = kUnset;
      const bool ok = IsDomainSuffix("x." + code, 3, 4, end);
      EXPECT_EQ(ok, expected.count(code) == 1) << code;
      EXPECT_EQ(end, 5) << code;
      accepted += ok;
      end = kUnset;
      // The same pair with its first letter capitalised is always rejected.
      EXPECT_FALSE(IsDomainSuffix("x." + std::string(1, a - 'a' + 'A') + b, 3, 4, end)) << code;
    }
  EXPECT_EQ(accepted, 245);
  // The accepted three- and four-letter domains; end is one past the text.
  for (const char* code : {"com", "edu", "org", "gov", "int", "mil", "net", "biz", "arpa", "nato"}) {
    int end = kUnset;
    const std::string text = std::string("x.") + code;
    EXPECT_TRUE(IsDomainSuffix(text, 3, static_cast<int>(text.size()), end)) << code;
    EXPECT_EQ(end, static_cast<int>(text.size()) + 1) << code;
  }
  // Other longer domains and a code with a digit are rejected; end is not checked for these.
  for (const char* code : {"info", "name", "aero", "coop", "pro", "xxx", "cat", "tel", "mobi", "co1"}) {
    int end = kUnset;
    const std::string text = std::string("x.") + code;
    EXPECT_FALSE(IsDomainSuffix(text, 3, static_cast<int>(text.size()), end)) << code;
  }
}

TEST(WebDomains, UrlCharsAndScheme) {
  int count = 0;
  for (int b = 0; b < 256; ++b) count += IsUrlChar(static_cast<unsigned char>(b));
  // 62 letters and digits plus 12 punctuation marks, the twelve listed below besides "aZ9". Bytes
  // above 127 are not URL characters.
  EXPECT_EQ(count, 62 + 12);
  for (unsigned char c : std::string("/~.%_+=?&-:#aZ9")) EXPECT_TRUE(IsUrlChar(c)) << c;
  for (unsigned char c : std::string(" ,;()[]\"'<>!*@\\^`{}|$\t\r\n\xE9")) EXPECT_FALSE(IsUrlChar(c)) << c;
  EXPECT_TRUE(CharInString('b', "abc"));
  EXPECT_FALSE(CharInString('d', "abc"));
  EXPECT_FALSE(CharInString('a', ""));

  int s = kUnset;
  // pos is the last '/' of "://", and s receives where "http" or "https" begins, which must not be
  // before the last argument. The scheme must be lower case with both slashes, and s stays
  // unwritten on every failure.
  EXPECT_TRUE(MatchHttpSchemeBefore("http://x", 7, s, 1));
  EXPECT_EQ(s, 1);
  EXPECT_TRUE(MatchHttpSchemeBefore("https://x", 8, s, 1));
  EXPECT_EQ(s, 1);
  EXPECT_TRUE(MatchHttpSchemeBefore("xhttps://", 9, s, 2));
  EXPECT_EQ(s, 2);
  s = kUnset;
  EXPECT_FALSE(MatchHttpSchemeBefore("xhttps://", 9, s, 3));  // it begins before Lower
  EXPECT_FALSE(MatchHttpSchemeBefore("HTTP://x", 7, s, 1));
  EXPECT_FALSE(MatchHttpSchemeBefore("ttp://x", 6, s, 1));
  EXPECT_FALSE(MatchHttpSchemeBefore("ftp://x", 6, s, 1));
  EXPECT_FALSE(MatchHttpSchemeBefore("http:/x", 7, s, 1));
  EXPECT_EQ(s, kUnset);
}

struct AddressCase {
  const char* text;
  bool requireScheme;
  bool ok;
};

TEST(WebDomains, IsWebAddress) {
  const AddressCase cases[] = {
      {"www.example.com", false, true},
      {"  www.example.com", false, true},
      {"example.com", false, false},
      {"example.com/contact", false, true},       // with a path one label suffices
      {"example.com/contact.", false, true},      // a final full stop passes
      {"www.example.com/", false, true},
      {"HTTP://example.com", false, true},
      {"Http://Example.Com", false, false},       // the domain itself is small letters only
      {"https://www.example.com", false, false},  // no secure scheme
      {"www.example.com ", false, false},
      {"www.example.com/a b", false, false},
      {"www.example.com:8080", false, false},
      {"www.example.com.", false, false},
      {"www.example.com,", false, false},
      {"www.example.xyz", false, false},
      {"ex--ample.com/x", false, false},
      {"a-b.example.com", false, true},
      {"-ab.example.com", false, false},
      {"ab-.example.com", false, false},
      {"www.example.co.uk", false, true},
      {"http://", false, false},
      {"http://x", false, false},
      {"", false, false},
      {"   ", false, false},
      {"www.example.com", true, false},
      {"http://www.example.com", true, true},
      {"http://example.com/a%20b?c=d#e", true, true},
  };
  for (const AddressCase& c : cases)
    EXPECT_EQ(IsWebAddress(c.text, c.requireScheme), c.ok)
        << "'" << c.text << "' scheme " << c.requireScheme;
}

TEST(WebDomains, AddressSteps) {
  int p = 1;
  // Reads one label and its dot within the limit and leaves p just after the dot: "ab-c" plus '.'
  // from 1 gives 6.
  EXPECT_TRUE(ScanDomainLabel("ab-c.d", p, 6));
  EXPECT_EQ(p, 6);
  p = 1;
  EXPECT_FALSE(ScanDomainLabel("abc", p, 3));   // no dot
  // A label ending in '-' fails; failed calls leave p unchanged, as checked below.
  EXPECT_FALSE(ScanDomainLabel("a-.b", p, 4));
  EXPECT_FALSE(ScanDomainLabel(".b", p, 2));
  EXPECT_FALSE(ScanDomainLabel("ab.", p, 2));   // the dot lies beyond the limit
  EXPECT_EQ(p, 1);
  p = 1;
  // The scheme matches in any letter case and p moves past "://" to 8.
  EXPECT_TRUE(SkipHttpScheme("hTtP://x", p));
  EXPECT_EQ(p, 8);
  p = 1;
  EXPECT_FALSE(SkipHttpScheme("http:/", p));
  EXPECT_EQ(p, 1);
  p = 2;
  // On success p ends one past the limit (7); on a non-URL character p is left where it was.
  EXPECT_TRUE(AllUrlCharsFrom("/a/b.c", p, 6));
  EXPECT_EQ(p, 7);
  p = 1;
  EXPECT_FALSE(AllUrlCharsFrom("/a b", p, 4));
  EXPECT_EQ(p, 1);
}

}  // namespace
