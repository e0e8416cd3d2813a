/*
 * Checks the phone kind helpers: names for kinds 0 to 6 with every other number named as the
 * default, reading a kind back from free text, and clamping or narrowing integers to the one-byte
 * PhoneType.
 */
#include "components/base/text/zanPhoneTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneTypes, Names) {
  // Any number outside 0 to 6, negatives and INT32_MIN included, is named "Default".
  struct Case { int kind; const char* name; } cases[] = {
      {0, "Default"}, {1, "Fax"},   {2, "Cell"},        {3, "Work"},     {4, "Pager"},
      {5, "Voice Mail"}, {6, "Home"}, {7, "Default"},   {99, "Default"}, {-1, "Default"},
      {INT32_MIN, "Default"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhoneTypeName(c.kind), c.name) << c.kind;
  // PhoneTypeToText agrees with PhoneTypeName for every byte value, so 0x83 names the default even
  // though PhoneTypeToInt reduces that same byte to 3.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(PhoneTypeToText(static_cast<PhoneType>(b)), PhoneTypeName(b)) << b;
  EXPECT_EQ(PhoneTypeToText(static_cast<PhoneType>(0x83)), "Default");
}

// A product's own word for the main number replaces "Default" only; kinds 1 to 6 keep their names.
TEST(PhoneTypes, NamesWithTheProductsWordForTheMainNumber) {
  struct Case { int kind; const char* name; } cases[] = {
      {0, "Main"}, {1, "Fax"},  {2, "Cell"},  {3, "Work"},  {4, "Pager"},
      {5, "Voice Mail"}, {6, "Home"}, {7, "Main"}, {-1, "Main"}, {INT32_MIN, "Main"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhoneTypeNameOr(c.kind, "Main"), c.name) << c.kind;
  // An empty replacement word yields an empty name for the default kind only.
  EXPECT_EQ(PhoneTypeNameOr(0, ""), "");
  EXPECT_EQ(PhoneTypeNameOr(4, ""), "Pager");
}

TEST(PhoneTypes, FromText) {
  // The cases show that only ASCII letters count and case is ignored, and that a kind matches when
  // the letters begin with its word: "faxes" is a fax, "xfax" and "Pg" are not, and "Tel", "Phone"
  // and "Main" fall to the default.
  struct Case { const char* text; PhoneType kind; } cases[] = {
      {"Fax", ptFax},          {"f a x", ptFax},        {"F.A.X.", ptFax},      {"Fax#", ptFax},
      {"Mobile", ptCell},      {"cell phone", ptCell},  {"Cellular", ptCell},
      {"Business", ptWork},    {"Office", ptWork},      {"work #2", ptWork},
      {"Voice Mail", ptVoiceMail}, {"voicemail", ptVoiceMail},
      {"Pager 2", ptPager},    {"Pg", ptDefault},       {"Home", ptHome},
      {"Tel", ptDefault},      {"Phone", ptDefault},    {"Main", ptDefault},   {"H", ptDefault},
      {"", ptDefault},         {"12 34", ptDefault},    {"Default", ptDefault},
      {"H\xE9O\xD6M", ptHome},  // bytes above 127 between the letters never count
      {"2 home", ptHome},      {"faxes", ptFax},        {"xfax", ptDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(PhoneTypeFromText(c.text), c.kind) << c.text;
}

TEST(PhoneTypes, EveryNameReadsBackToItsKind) {
  // Name 0 is "Default", which must read back as ptDefault like the other six.
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(PhoneTypeFromText(PhoneTypeName(k)), k) << k;
}

TEST(PhoneTypes, IntegerConversions) {
  struct Case { int value; PhoneType clamped; } cases[] = {
      {0, ptDefault}, {1, ptFax}, {6, ptHome}, {7, ptDefault}, {-1, ptDefault},
      {256 + 3, ptDefault}, {INT32_MAX, ptDefault},
  };
  // Out-of-range values become the default instead of wrapping, so 259 does not become 3.
  for (const auto& c : cases) EXPECT_EQ(ClampPhoneType(c.value), c.clamped) << c.value;
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(PhoneTypeToInt(static_cast<PhoneType>(k)), k);
  EXPECT_EQ(PhoneTypeToInt(static_cast<PhoneType>(0x83)), 3);  // low seven bits only
  // One byte, so every byte value is a possible PhoneType.
  EXPECT_EQ(sizeof(PhoneType), 1u);
}

}  // namespace
