/*
 * Tests GUID text conversion: text parses at compile time into its fields, prints back in upper
 * case, reads the same in lower case, and malformed text fails quietly in TryTextToGUID but raises
 * EConvertError in GUIDFromText.
 */
#include "platform/automation/guid.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, TextRoundTrip) {
  constexpr TGUID g = GUIDFromText("{267C19C9-4306-4D34-9338-39447DA07FFF}");
  static_assert(g.D1 == 0x267C19C9u && g.D2 == 0x4306 && g.D3 == 0x4D34 && g.D4[0] == 0x93 && g.D4[7] == 0xFF);
  EXPECT_EQ(GUIDToString(g), "{267C19C9-4306-4D34-9338-39447DA07FFF}");
  EXPECT_EQ(GUIDFromText("{267c19c9-4306-4d34-9338-39447da07fff}"), g);
  EXPECT_EQ(GUIDToString(IID_IInterface), "{00000000-0000-0000-C000-000000000046}");

  // Each bad text breaks one rule: it is empty, has no braces, is a digit short, has a non-hex
  // digit, uses a wrong separator or has a trailing space.
  for (const char* bad : {"", "267C19C9-4306-4D34-9338-39447DA07FFF", "{267C19C9-4306-4D34-9338-39447DA07FF}",
                          "{267C19C9-4306-4D34-9338-39447DA07FFG}", "{267C19C9+4306-4D34-9338-39447DA07FFF}",
                          "{267C19C9-4306-4D34-9338-39447DA07FFF} "}) {
    TGUID out{};
    EXPECT_FALSE(TryTextToGUID(bad, out)) << bad;
  }
  try {
    (void)GUIDFromText("{nope}");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'{nope}' is not a valid GUID value");
  }
}

}  // namespace
