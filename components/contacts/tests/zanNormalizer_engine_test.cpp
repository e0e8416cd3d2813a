/*
 * Tests TNormalizer, which copies the choices of a scheme and applies them to the fields of a
 * contact or to loose text and parts. SchemeOf turns Settings lines into a scheme; Fill builds the
 * same contact on every call, with two addresses, four phones and three URLs, one of them empty;
 * Dump joins the fields into one string, so two contacts compare in a single check. The tests
 * cover a normaliser with nothing loaded, a scheme that sets one option in every group, copying at
 * load time, resetting through a scheme with nothing set, and the text and part entry points.
 */
#include "components/contacts/zanNormalizer.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/contacts/kvrContact.h"
#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"

namespace {

std::unique_ptr<TNormalizerScheme> SchemeOf(const std::string& settings) {
  auto scheme = GetNormalizerBlueprint()->CreateScheme();
  // The settings text must supply its own CR LF line ends; only the section header is added.
  scheme->ReadFromText("[Settings]\r\n" + settings);
  return scheme;
}

// A scheme with one option of every group set.
const char* const EveryGroup = NormalizerTest::kEveryGroupSettings;

// Deterministic, so two contacts filled the same way give equal Dumps.
void Fill(TkvrContact& c) {
  c.CompanyName = "acme inc";
  c.JobTitle = "sales manager";
  c.Department = "sales";
  c.Name.First = "ann";
  c.Name.Last = "lee";
  c.AddEmail("ann@acme.example");
  c.URLs = {"acme.example", "", "shop.example/x"};
  for (int i = 0; i < 2; ++i) {
    TkvrAddress* a = c.AddAddress();
    a->Line1 = "1 main st";
    a->Line2 = "suite " + std::to_string(i + 1);
    a->City = "springfield";
    a->State = "Illinois";
    a->PostalCode = "62701";
    a->Country = "usa";
    a->Tag = "work";
  }
  // The phones are 217-555-0100 to 217-555-0103: ten digits each.
  for (int i = 0; i < 4; ++i) c.AddPhone()->SetText("217-555-010" + std::to_string(i));
}

// The fields the normaliser may touch, and a few it must not.
std::string Dump(const TkvrContact& c) {
  // Email and department are included because the normaliser must leave them as they are.
  std::string out = c.CompanyName + "|" + c.JobTitle + "|" + c.Department + "|" + c.GetEmail() + "|" +
                    c.Name.Pre + "|" + c.Name.First + "|" + c.Name.Middle + "|" + c.Name.Last + "|" + c.Name.Post;
  for (const std::string& url : c.URLs) out += "|" + url;
  for (int i = 0; i < c.AddressCount(); ++i) {
    const TkvrAddress* a = c.GetAddress(i);
    out += "|" + a->Line1 + "/" + a->Line2 + "/" + a->City + "/" + a->State + "/" + a->PostalCode + "/" +
           a->Country + "/" + a->Tag;
  }
  for (int i = 0; i < c.PhoneCount(); ++i) out += "|" + c.GetPhone(i)->GetText();
  return out;
}

TEST(Normalizer, ANormalizerWithoutSchemeChangesNothing) {
  TkvrContact before, after;
  Fill(before);
  Fill(after);
  TNormalizer normalizer;
  // With no scheme loaded every field stays as Fill set it.
  normalizer.NormalizeContact(after);
  EXPECT_EQ(Dump(after), Dump(before));
}

TEST(Normalizer, EveryFieldOfAContactGoesThroughItsNormaliser) {
  TNormalizer normalizer;
  normalizer.LoadScheme(*SchemeOf(EveryGroup));
  TkvrContact c;
  Fill(c);
  normalizer.NormalizeContact(c);
  EXPECT_EQ(c.CompanyName, "ACME INC");
  EXPECT_EQ(c.JobTitle, "SALES MANAGER");
  EXPECT_EQ(c.Name.First, "ANN");
  EXPECT_EQ(c.Name.Last, "LEE");
  EXPECT_EQ(c.URLs, (std::vector<std::string>{"http://acme.example", "", "http://shop.example/x"}));
  ASSERT_EQ(c.AddressCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TkvrAddress* a = c.GetAddress(i);
    // The second street line is joined to the first with ", " and then cleared.
    EXPECT_EQ(a->Line1, "1 main st, suite " + std::to_string(i + 1));
    EXPECT_EQ(a->Line2, "");
    EXPECT_EQ(a->City, "SPRINGFIELD");
    EXPECT_EQ(a->State, "IL");
    // Postal code, country and tag are not the normaliser's.
    EXPECT_EQ(a->PostalCode, "62701");
    EXPECT_EQ(a->Country, "usa");
    EXPECT_EQ(a->Tag, "work");
  }
  ASSERT_EQ(c.PhoneCount(), 4);
  // 217-555-0100 becomes 217.555.0100 under the dot separator.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.GetPhone(i)->GetText(), "217.555.010" + std::to_string(i));
  EXPECT_EQ(c.GetEmail(), "ann@acme.example");
  EXPECT_EQ(c.Department, "sales");
}

TEST(Normalizer, LoadingCopiesTheChoicesAndTheDisabledSchemeResetsThem) {
  auto scheme = SchemeOf(EveryGroup);
  TNormalizer normalizer;
  normalizer.LoadScheme(*scheme);
  EXPECT_EQ(normalizer.CityNormalizer()->Case, ncUppercase);
  EXPECT_EQ(normalizer.PhoneNormalizer()->Separator, ncDot);
  // A later change of the scheme is not seen until it is loaded again.
  scheme->FindValue("City.Case")->SetAsText("Lowercase");
  std::string city = "Springfield";
  normalizer.NormalizeCity(city);
  EXPECT_EQ(city, "SPRINGFIELD");

  // A new scheme from the blueprint has nothing set; loading it puts every part of the normaliser
  // back to empty.
  auto disabled = GetNormalizerBlueprint()->CreateScheme();
  normalizer.LoadScheme(*disabled);
  TkvrContact before, after;
  Fill(before);
  Fill(after);
  normalizer.NormalizeContact(after);
  EXPECT_EQ(Dump(after), Dump(before));
  EXPECT_TRUE(normalizer.CompanyNameNormalizer()->IsEmpty());
  EXPECT_TRUE(normalizer.URLNormalizer()->IsEmpty());
}

TEST(Normalizer, TextAndPartOperations) {
  TNormalizer normalizer;
  normalizer.LoadScheme(*SchemeOf(std::string(EveryGroup) + "Name.MiddleName=ConvertToInitial\r\n"));
  std::string phone = "2175550100";
  normalizer.NormalizePhoneText(phone, 9);  // an unknown kind counts as 0
  // Ten digits with no separators gain the dot separator between groups of 3, 3 and 4 digits.
  EXPECT_EQ(phone, "217.555.0100");
  std::string name = "ann marie lee";
  normalizer.NormalizePersonNameText(name);
  // "marie" becomes its initial and the whole name is put in capitals.
  EXPECT_EQ(name, "ANN M LEE");

  std::string line1 = "1 main st", line2 = "floor 2", city = "springfield", state = "illinois", zip = "62701",
              country = "usa";
  normalizer.NormalizeAddressParts(line1, line2, city, state, zip, country);
  EXPECT_EQ(line1, "1 main st, floor 2");
  EXPECT_EQ(line2, "");
  EXPECT_EQ(city, "SPRINGFIELD");
  EXPECT_EQ(state, "IL");
  EXPECT_EQ(zip, "62701");
  EXPECT_EQ(country, "usa");

  std::string prefix = "dr", first = "ann", middle = "marie", last = "lee", suffix = "phd";
  // Only the first, middle and last names are checked; the prefix and suffix go through the same
  // rules.
  normalizer.NormalizeNameParts(prefix, first, middle, last, suffix);
  EXPECT_EQ(first + "|" + middle + "|" + last, "ANN|M|LEE");
}

}  // namespace
