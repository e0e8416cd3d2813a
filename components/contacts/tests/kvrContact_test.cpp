#include "components/contacts/kvrContact.h"

#include <cctype>

#include <gtest/gtest.h>

namespace {

TkvrAddress Filled() {
  TkvrAddress a;
  a.Line1 = "12 Main St";
  a.Line2 = "Suite 4";
  a.City = "Springfield";
  a.State = "IL";
  a.PostalCode = "62701";
  a.Country = "USA";
  a.Tag = "Work";
  return a;
}

class TOtherEntity : public TkvrContactEntity {};

TEST(kvrAddress, AssignCopiesAllSevenFields) {
  const TkvrAddress src = Filled();
  TkvrAddress dst;
  dst.Assign(&src);
  EXPECT_TRUE(dst.Equals(&src));
  EXPECT_EQ(dst.Tag, "Work");

  // Cloning, as the record's lists do.
  auto clone = src.NewInstance();
  clone->Assign(&src);
  EXPECT_TRUE(src.Equals(dynamic_cast<TkvrAddress*>(clone.get())));
}

TEST(kvrAddress, AssignFromAnotherClassRaisesTheConversionError) {
  TkvrAddress dst = Filled();
  TOtherEntity other;
  try {
    dst.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TOtherEntity to a TkvrAddress");
  }
  EXPECT_THROW(dst.Assign(nullptr), EConvertError);
  EXPECT_THROW(other.Assign(&dst), EConvertError);
  const TkvrAddress original = Filled();
  EXPECT_TRUE(dst.Equals(&original));  // unchanged
}

TEST(kvrAddress, EqualsComparesEveryFieldExactly) {
  const TkvrAddress a = Filled();
  EXPECT_FALSE(a.Equals(nullptr));
  std::string TkvrAddress::*fields[] = {&TkvrAddress::PostalCode, &TkvrAddress::State, &TkvrAddress::Tag,
                                        &TkvrAddress::Line2,      &TkvrAddress::Line1, &TkvrAddress::Country,
                                        &TkvrAddress::City};
  for (auto field : fields) {
    TkvrAddress b = Filled();
    EXPECT_TRUE(a.Equals(&b));
    b.*field = a.*field + "x";
    EXPECT_FALSE(a.Equals(&b));
    b = Filled();
    for (char& c : b.*field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (b.*field != a.*field) {
      EXPECT_FALSE(a.Equals(&b)) << "letter case counts";
    }
  }
}

TEST(kvrAddress, IsEmptyIgnoresTheTag) {
  TkvrAddress a;
  EXPECT_TRUE(a.IsEmpty());
  a.Tag = "Home";
  EXPECT_TRUE(a.IsEmpty());
  a.Country = "France";
  EXPECT_FALSE(a.IsEmpty());
}

TEST(kvrAddress, StreetLines) {
  struct Case { const char* line1; const char* line2; const char* lines; } cases[] = {
      {"", "", ""}, {"12 Main St", "", "12 Main St"}, {"", "Suite 4", "Suite 4"}, {"12 Main St", "Suite 4", "12 Main St Suite 4"},
  };
  for (const auto& c : cases) {
    TkvrAddress a;
    a.Line1 = c.line1;
    a.Line2 = c.line2;
    EXPECT_EQ(a.GetStreetLines(), c.lines);
  }
}

}  // namespace
