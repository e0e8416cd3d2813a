/*
 * Tests TSimpleFilter from three sides. The first test covers how its text constructor sets the
 * five Require flags. The second covers how Passes checks a TzanContact against those flags. The
 * third covers how Clear and Assign reset or copy them.
 */
#include "capture/parser/engine/LVESimpleFilters.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

namespace {

TEST(SimpleFilter, WordsAnywhereInTheTextSetTheRequirements) {
  // Keywords are matched without regard to case and anywhere in the text, so "companyname" sets
  // two flags. Phone and email count only when written together as "phoneemail"; neither "phone
  // email" nor "MustHavePhoneOrEmail" sets that flag.
  struct Case {
    const char* text;
    bool name, company, title, address, phoneEmail;
  } cases[] = {
      {"", false, false, false, false, false},
      {"MustHaveName;MustHaveCompany", true, true, false, false, false},
      {"companyname", true, true, false, false, false},
      {"TITLE address", false, false, true, true, false},
      {"phone email", false, false, false, false, false},
      {"MustHavePhoneOrEmail", false, false, false, false, false},
      {"phoneemail", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    const TSimpleFilter f(c.text);
    EXPECT_EQ(f.RequireName, c.name) << c.text;
    EXPECT_EQ(f.RequireCompany, c.company) << c.text;
    EXPECT_EQ(f.RequireTitle, c.title) << c.text;
    EXPECT_EQ(f.RequireAddress, c.address) << c.text;
    EXPECT_EQ(f.RequirePhoneOrEmail, c.phoneEmail) << c.text;
  }
}

TEST(SimpleFilter, EachRequirementNeedsItsField) {
  TzanContact empty;
  // A default filter requires nothing, so even an empty contact passes.
  EXPECT_TRUE(TSimpleFilter().Passes(empty));
  TSimpleFilter all("name company title address phoneemail");
  EXPECT_FALSE(all.Passes(empty));

  TzanContact c;
  c.Name.Last = "Lee";
  c.Company = "Acme";
  c.JobTitle = "CEO";
  // A country alone satisfies the address requirement, and the one phone added below satisfies
  // phone-or-email.
  c.Country = "USA";
  c.AddPhone("555-1234", 0);
  EXPECT_TRUE(all.Passes(c));

  // Fields are read untrimmed: a blank company counts.
  TzanContact blank;
  blank.Company = " ";
  EXPECT_TRUE(TSimpleFilter("company").Passes(blank));
  TzanContact mail;
  mail.Email = "a@b.example";
  EXPECT_TRUE(TSimpleFilter("phoneemail").Passes(mail));
  EXPECT_FALSE(TSimpleFilter("address").Passes(mail));
  // A zip also counts as an address, just as the country did above.
  mail.Zip = "12345";
  EXPECT_TRUE(TSimpleFilter("address").Passes(mail));

  // The name is its joined form, which leaves blank parts out.
  TzanContact blankName;
  blankName.Name.First = " ";
  blankName.Name.Last = "\t";
  EXPECT_FALSE(TSimpleFilter("name").Passes(blankName));
  blankName.Name.Pre = "Dr";
  EXPECT_TRUE(TSimpleFilter("name").Passes(blankName));
}

TEST(SimpleFilter, ClearAndAssign) {
  TSimpleFilter a("name title");
  TSimpleFilter b;
  b.Assign(&a);
  EXPECT_TRUE(b.RequireName && b.RequireTitle && !b.RequireCompany);
  b.Clear();
  EXPECT_FALSE(b.RequireName || b.RequireTitle);
  TzanContact other;
  // Assign accepts only another filter; any other source throws EConvertError.
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

}  // namespace
