/*
 * Table-driven tests of the extractor's field scanners: phone types and phone entries, numeric
 * character references, e-mail and URL finding, and year checks. Each table pairs an input text
 * with its expected result, and a failure reports that input. E-mail hits are collected by calling
 * FindNextEmail at every 1-based position of the text. URL hits are read back from a string list
 * whose objects hold each URL's start.
 */
#include "capture/parser/extractor/ixoFieldScanners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"

namespace {

TEST(PhoneEntries, KindAndEntryForm) {
  const int kinds[] = {pkWork, pkFax, pkCell, pkWork, pkPager, pkVoiceMail, pkHome, pkWork, pkWork};
  // Codes 0, 3, 7 and 8 all map to pkWork.
  for (int type = 0; type <= 8; ++type) EXPECT_EQ(PhoneKindOfPhoneType(type), kinds[type]) << type;
  const struct {
    const char* Text;
    const char* Entry;
  } cases[] = {
      {"555-123-4567 ext 12", "5551234567=12"},
      {"(555) 123-4567 x 9", "5551234567=9"},
      {"+44 20 7946 0018", "442079460018="},
      {"555-1234", "5551234="},
      {"", "="},
  };
  for (const auto& c : cases) {
    // Starting from "old" shows that FormatPhoneEntry replaces the entry rather than appending;
    // empty text gives "=" alone.
    std::string entry = "old";
    FormatPhoneEntry(c.Text, entry);
    EXPECT_EQ(entry, c.Entry) << c.Text;
  }
}

TEST(DecodeNumericCharRefs, Table) {
  const struct {
    const char* Text;
    const char* Decoded;
  } cases[] = {
      {"jane&#64;example.com", "jane@example.com"},
      {"a&#064;b", "a@b"},
      {"a&#0641", "a@1"},  // a fourth digit is text
      {"&#x40;", "x40;"},  // hexadecimal loses its "&#"
      {"&#0;x", ";x"},     // value 0 goes with its digits, the ';' stays
      {"&#300;", ";"},
      {"&#255;", ";"},
      {"&#254;", "\xFE"},
      {"&amp;&#;", "&amp;;"},
      {"&", "&"},
      {"&#", ""},
  };
  // Only 1 to 3 decimal digits are read; values from 1 to 254 become one byte, while 0 and 255 or
  // more drop the reference but keep its ';'.
  for (const auto& c : cases) {
    std::string decoded;
    DecodeNumericCharRefs(c.Text, decoded);
    EXPECT_EQ(decoded, c.Decoded) << c.Text;
  }
}

// Every address FindNextEmail finds in Text, walked as the e-mail pass walks it.
std::vector<std::string> Emails(const std::string& Text, bool Quick = true) {
  TixoParser parser;
  parser.QuickEmailsParsing = Quick;
  std::vector<std::string> found;
  int p = 1;
  while (p <= static_cast<int>(Text.size())) {
    // Reset before each call so a start from an earlier hit cannot be recorded again.
    int start = 0;
    std::string address;
    FindNextEmail(parser, Text, start, p, address);
    if (!address.empty()) {
      found.push_back(address + "@" + std::to_string(start));
    }
    ++p;
  }
  return found;
}

using TStrings = std::vector<std::string>;

TEST(FindNextEmail, Table) {
  const struct {
    const char* Text;
    TStrings Found;  // address and its start
  } cases[] = {
      {"Mail Jane.Roe@Example.COM.", {"Jane.Roe@Example.COM@6"}},
      {"a@b.c d@e.f", {"a@b.c@1", "d@e.f@7"}},
      {"x@example", {}},
      {"x.@example.com", {}},
      {"123abc@example.com", {"abc@example.com@4"}},
      {"jane@mail.example.co.uk, next", {"jane@mail.example.co.uk@1"}},
      {"jane@example.com.", {"jane@example.com@1"}},
      {"<!-- jane@example.com -->", {}},
      {"<span title=jane@example.com>x</span>", {}},
      {"<a href=\"mailto:jane@example.com\">mail</a>", {"jane@example.com@17"}},
      {"me@a.b@c.d", {"me@a.b@1"}},
      {"no at sign here", {}},
      {"", {}},
  };
  // Quick mode is the default: addresses inside comments or tag attributes are skipped, but a
  // mailto href still counts.
  for (const auto& c : cases) EXPECT_EQ(Emails(c.Text), c.Found) << c.Text;
  // Without the quick mode tags are text like any other.
  EXPECT_EQ(Emails("<span title=jane@example.com>", false), TStrings{"jane@example.com@13"});
}

TEST(FindNextEmail, LongAddressesAreKeptWhole) {
  // Parts longer than the scanner's old buffers (49 and 99 characters) come back whole.
  const std::string local = "a" + std::string(38, 'b') + "c";  // 40: all read back from the '@'
  // 60 + 1 + 60 + 4 = 125 characters, longer than the 99-character buffer named above.
  const std::string domain = std::string(60, 'd') + "." + std::string(60, 'e') + ".com";
  const std::string text = "x " + local + "@" + domain + " y";
  // "x " is two characters, so the address starts at 3.
  EXPECT_EQ(Emails(text), TStrings{local + "@" + domain + "@3"});
  // Only 40 characters before the first '@' are read back.
  const std::string longLocal = std::string(10, 'q') + local;
  // longLocal has 50 characters and only the last 40 are kept, so the address starts after the ten
  // 'q's, at 11.
  EXPECT_EQ(Emails(longLocal + "@example.com"), TStrings{local + "@example.com@11"});
}

TEST(FindUrls, Table) {
  const struct {
    const char* Text;
    TStrings Found;  // address and its start
  } cases[] = {
      {"See www.example.com. Thanks", {"www.example.com.@5"}},
      {"https://example.com/a?b=c end", {"https://example.com/a@1"}},
      {"http://x.org/ HTTP://X.ORG/ ", {"http://x.org/@1"}},
      {"hhttp://example.com ", {}},
      {"wwww.example.com ", {}},
      {"awww.example.com ", {"www.example.com@2"}},
      {"at the end www.example.com", {}},
      {"ftp://example.com mailto:a@b.c ", {}},
      {"Http://A.b/c_d~e!f#g%h&i-j+k=l\\m|n:o ", {"Http://A.b/c_d~e!f#g%h&i-j+k=l\\m|n:o@1"}},
      {"(http://example.com)", {"http://example.com@2"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    FindUrls(c.Text, list);
    TStrings found;
    for (int i = 0; i < list.Count(); ++i)
      found.push_back(list.Strings(i) + "@" + std::to_string(IntFromObject(list.Objects(i))));
    EXPECT_EQ(found, c.Found) << c.Text;
  }
}

TEST(FindUrls, KeepsWhatTheListHeld) {
  TStringList list;
  list.AddObject("WWW.EXAMPLE.COM", ObjectFromInt(99));
  // The list already holds the same URL in capitals with start 99; the count stays 1 and the start
  // stays 99, so the match ignores case and the stored entry is kept.
  FindUrls("go to www.example.com now", list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(IntFromObject(list.Objects(0)), 99);
}

TEST(YearTests, Table) {
  // Plausible years are 1 to 99 and 1900 to 2099.
  for (const char* y : {"1", "99", "1900", "2099", "07"}) EXPECT_TRUE(IsPlausibleYear(y)) << y;
  for (const char* y : {"0", "100", "1899", "2100", "x", ""}) EXPECT_FALSE(IsPlausibleYear(y)) << y;
  const struct {
    const char* Text;
    bool Year;
  } cases[] = {
      {"1999 and later", true}, {", 2003.", true},  {"  - 05 x", true},   {"1999", false},
      {"1999 ", true},          {"19999 x", false}, {"1999a x", false},   {"a 1999", false},
      {"     1999 x", false},   {"    1999 x", true}, {"2100 x", false},  {"", false},
  };
  // The year must be followed by a space or punctuation ("1999" alone fails), and at most four
  // leading spaces are allowed: four pass, five fail.
  for (const auto& c : cases) EXPECT_EQ(StartsWithPlausibleYear(c.Text), c.Year) << '"' << c.Text << '"';
}

}  // namespace
