#include "components/lexicons/zanEmailAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EmailCase {
  std::string text;
  int from;
  int limit;  // -1: the length of the text
  std::string address;  // empty: not found
};

TEST(EmailAddress, FindEmailAddress) {
  const EmailCase cases[] = {
      {"Mail jane@example.com today", 1, -1, "jane@example.com"},
      {"Mail jane@example.com.", 1, -1, "jane@example.com"},     // the sentence's full stop
      {"jane@example.com..", 1, -1, ""},                          // two: the last one stays
      {"jane@example.com-", 1, -1, ""},
      {"jane@example.com2", 1, -1, ""},
      {"jane@example.museum", 1, -1, ""},                         // a final label of six letters
      {"jane@example.c0m", 1, -1, ""},
      {"jane@localhost", 1, -1, ""},
      {"jane@example.info", 1, -1, "jane@example.info"},
      {"jane@example.de", 1, -1, "jane@example.de"},
      {"jane@example.co.uk", 1, -1, "jane@example.co.uk"},
      {"JANE.DOE@EXAMPLE.COM", 1, -1, "JANE.DOE@EXAMPLE.COM"},
      {"a@b.co", 1, -1, "a@b.co"},                                // four domain characters
      {"a@b.c", 1, -1, ""},                                       // three are not enough
      {"a@bc.d", 1, -1, ""},
      {"jane@example.com", 3, -1, "jane@example.com"},            // the local part begins before From
      {"a@b@example.com", 1, -1, "b@example.com"},
      {"@example.com", 1, -1, ""},                                // no local part
      {" @example.com jo@example.com", 1, -1, "jo@example.com"},
      {"mail: o'brien@example.com", 1, -1, "brien@example.com"},
      {"%jane@example.com", 1, -1, "jane@example.com"},
      {"j\xE9ne@example.com", 1, -1, "ne@example.com"},
      {"jane_doe~x^y-z@ex-ample.com", 1, -1, "jane_doe~x^y-z@ex-ample.com"},
      {"<jane@example.com>", 1, -1, "jane@example.com"},
      // A '+' inside the local part belongs to the address; one at its start does not.
      {"jane+news@example.com", 1, -1, "jane+news@example.com"},
      {"Write: jane+news+x@example.com.", 1, -1, "jane+news+x@example.com"},
      {"+jane@example.com", 1, -1, "jane@example.com"},
      {"++jane@example.com", 1, -1, "jane@example.com"},
      {"x +@example.com", 1, -1, ""},
      // The limit bounds the '@' and the domain.
      {"jane@example.com", 1, 15, ""},                            // cut inside "com": rejected
      {"jane@example.com", 1, 5, ""},
      {"jane@example.com", 1, 4, ""},
      {"jane@example.com", 1, 0, ""},                             // 0 is no limit but zero
      {"jane@example.com jo@example.org", 6, -1, "jo@example.org"},
      {"jane@example.com", 6, -1, ""},
      {"jane@example.com", 1, 99, "jane@example.com"},
      {"", 1, -1, ""},
  };
  for (const EmailCase& c : cases) {
    const int limit = c.limit < 0 ? static_cast<int>(c.text.size()) : c.limit;
    int start = -1, end = -1;
    const bool found = FindEmailAddress(c.text, start, end, c.from, limit);
    EXPECT_EQ(found, !c.address.empty()) << c.text << " from " << c.from << " limit " << limit;
    if (found && !c.address.empty()) {
      ASSERT_GE(start, 1) << c.text;
      ASSERT_LE(end, static_cast<int>(c.text.size()) + 1) << c.text;
      EXPECT_EQ(c.text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)),
                c.address)
          << c.text;
    }
  }
}

// A parser-style loop over a stretch finds every address once, in order.
TEST(EmailAddress, RepeatedSearch) {
  const std::string text = "a@x.org, b.c@y.co.uk; d+e@z.info. Fax: 555";
  std::string found;
  int from = 1;
  const int limit = static_cast<int>(text.size());
  int start = 0, end = 0;
  while (from < limit && FindEmailAddress(text, start, end, from, limit)) {
    found += text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)) + "|";
    from = end;
  }
  EXPECT_EQ(found, "a@x.org|b.c@y.co.uk|d+e@z.info|");
}

}  // namespace
