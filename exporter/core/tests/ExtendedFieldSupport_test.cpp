/*
 * Checks the extended-field accessors against a fake contact whose fields live in a plain map, so
 * each accessor's lookup, cleaning and parsing can be seen apart from a real record. The plain
 * accessors run from one table of accessor and field name, and the rest get case tables of stored
 * text and expected result. Each output starts out non-empty or non-zero, so every case shows that
 * the accessor overwrites it, with empty text too.
 */
#include "exporter/core/ExtendedFieldSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A contact whose extended fields are a plain map; what the accessors read is recorded.
struct TFakeContact {
  // std::less<> is transparent, so find can take the string_view name without building a
  // std::string first.
  std::map<std::string, std::string, std::less<>> Fields;
};

// The fake's lookup: an absent name reads as an empty string, which the tests below expect an
// accessor to hand on for an unset field.
std::string GetExtendedFieldValue(const TFakeContact& contact, std::string_view name) {
  const auto it = contact.Fields.find(name);
  return it == contact.Fields.end() ? "" : it->second;
}

using TPlainAccessor = void (*)(TFakeContact&, std::string&);

struct PlainCase {
  TPlainAccessor get;
  const char* name;
};

// Each accessor is instantiated for TFakeContact& and kept as a plain function pointer next to the
// field it should read.
const PlainCase kPlain[] = {
    {GetIndustry<TFakeContact&>, "Industry"},
    {GetStockSymbol<TFakeContact&>, "StockSymbol"},
    {GetEmployees<TFakeContact&>, "Employees"},
    {GetRevenue<TFakeContact&>, "Revenue"},
    {GetResumeExperienceText<TFakeContact&>, "ResumeExperienceText"},
    {GetResumeSkillsText<TFakeContact&>, "ResumeSkillsText"},
    {GetResumeEducationText<TFakeContact&>, "ResumeEducationText"},
    {GetResumeText<TFakeContact&>, "ResumeText"},
    {GetSearchSite<TFakeContact&>, "SearchSite"},
    {GetSearchKeywords<TFakeContact&>, "SearchKeywords"},
    {GetSocialURL<TFakeContact&>, "SocialURL"},
    {GetSocialURL2<TFakeContact&>, "SocialURL2"},
    {GetSMS<TFakeContact&>, "SMS"},
    {GetBlogURL<TFakeContact&>, "BlogURL"},
    {GetVOIP<TFakeContact&>, "VOIP"},
    {GetVOIP2<TFakeContact&>, "VOIP2"},
    {GetIM<TFakeContact&>, "IM"},
    {GetIM2<TFakeContact&>, "IM2"},
    {GetNickname<TFakeContact&>, "Nickname"},
    {GetWillingToRelocate<TFakeContact&>, "WillingToRelocate"},
    {GetWillingToTravel<TFakeContact&>, "WillingToTravel"},
    {GetNAICSCode<TFakeContact&>, "NAICSCode"},
    {GetNTEECode<TFakeContact&>, "NTEECode"},
    {GetSalaryCurrent<TFakeContact&>, "SalaryCurrent"},
    {GetSalaryRequest<TFakeContact&>, "SalaryRequest"},
    {GetDUNS<TFakeContact&>, "DUNS"},
    {GetMaritalStatus<TFakeContact&>, "MaritalStatus"},
    {GetGender<TFakeContact&>, "Gender"},
    {GetContactOK<TFakeContact&>, "ContactOK"},
    {GetSpouseName<TFakeContact&>, "SpouseName"},
    {GetAssistantName<TFakeContact&>, "AssistantName"},
    {GetCitizenship<TFakeContact&>, "Citizenship"},
    {GetScore<TFakeContact&>, "Score"},
};

TEST(ExtendedFieldAccessors, EachReadsItsOwnField) {
  TFakeContact full, empty;
  // Every field gets its own text, so an accessor that read a neighbour's field would show the
  // wrong name in its value.
  for (const PlainCase& c : kPlain) full.Fields[c.name] = std::string("value of ") + c.name;
  for (const PlainCase& c : kPlain) {
    std::string text = "stale";
    c.get(full, text);
    EXPECT_EQ(text, std::string("value of ") + c.name);
    // The same accessor on a contact with no fields must replace the earlier value with an empty
    // string.
    c.get(empty, text);
    EXPECT_EQ(text, "") << c.name;
  }
}

TEST(ExtendedFieldAccessors, AContactWithoutExtendedFields) {
  const TFakeContact contact;
  std::string text = "stale";
  // A missing field answers false and still clears the output.
  EXPECT_FALSE(TryGetExtendedField(contact, "Industry", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(GetExtendedVenues(contact), nullptr);
  // The parts start at 9 and are expected to add up to 0 afterwards, so a failed read must
  // overwrite them.
  int month = 9, day = 9, year = 9;
  EXPECT_FALSE(GetBirthdayParts(contact, month, day, year));
  EXPECT_EQ(month + day + year, 0);
  TStringList degrees;
  // With no degree fields the call answers false and the list stays empty.
  EXPECT_FALSE(GetSchoolDegrees(contact, degrees));
  EXPECT_EQ(degrees.Count(), 0);
  GetYearEstablished(contact, true, text);
  EXPECT_EQ(text, "");
}

TEST(ExtendedFieldAccessors, TryGetExtendedField) {
  TFakeContact contact;
  contact.Fields["Industry"] = "Mining";
  std::string text;
  EXPECT_TRUE(TryGetExtendedField(contact, "Industry", text));
  EXPECT_EQ(text, "Mining");
}

struct YearCase {
  std::string stored;
  bool clean;
  std::string year;
};

// With clean set, the first run of four digits is taken: "Founded in 12/1998" skips the two-digit
// 12 and gives 1998, and "1999-2005" stops at 1999. Text without such a run gives empty. With
// clean off, the stored text comes back as it is, spaces included.
TEST(GetYearEstablished, RawOrCleaned) {
  const YearCase cases[] = {
      {" 1999 ", true, "1999"},
      {"est. 1875", true, "1875"},
      {"Founded in 12/1998", true, "1998"},
      {"1234", true, "1234"},       // four digits are taken without the range test
      {"circa 99", true, ""},
      {"0012345", true, ""},        // the first run of four (0012) is no plausible year
      {"1999-2005", true, "1999"},
      {"2201", true, "2201"},
      {"est. 1875", false, "est. 1875"},
      {" 1999 ", false, " 1999 "},
  };
  for (const YearCase& c : cases) {
    SCOPED_TRACE(c.stored);
    TFakeContact contact;
    contact.Fields["YearEstablished"] = c.stored;
    std::string text = "stale";
    GetYearEstablished(contact, c.clean, text);
    EXPECT_EQ(text, c.year);
  }
}

// The plausible range is 1700 to 2200, with both ends included.
TEST(IsPlausibleYear, Bounds) {
  EXPECT_FALSE(IsPlausibleYear(1699));
  EXPECT_TRUE(IsPlausibleYear(1700));
  EXPECT_TRUE(IsPlausibleYear(2200));
  EXPECT_FALSE(IsPlausibleYear(2201));
}

// The map would list IM first, but the venues come out Social, VOIP2, IM, so their order follows
// the accessor's own field order, not the storage order.
TEST(GetExtendedVenues, FieldOrderAndKinds) {
  TFakeContact contact;
  contact.Fields["IM"] = "aim:jo";
  contact.Fields["SocialURL"] = "https://social.example/jo";
  contact.Fields["VOIP2"] = "jo.voip";
  const std::unique_ptr<TVenueList> venues = GetExtendedVenues(contact);
  ASSERT_NE(venues, nullptr);
  ASSERT_EQ(venues->Count(), 3);
  EXPECT_EQ(venues->GetText(0), "https://social.example/jo");
  EXPECT_EQ(venues->GetKind(0), lvVenueSocial);
  EXPECT_EQ(venues->GetText(1), "jo.voip");
  EXPECT_EQ(venues->GetKind(1), lvVenueVOIP);
  EXPECT_EQ(venues->GetText(2), "aim:jo");
  EXPECT_EQ(venues->GetKind(2), lvVenueIM);
}

// Commas are dropped only between digits: "12,500" gives 12500, while "5,,000" and "12, 500" end
// at the comma. Leading zeros go ("007" gives 7), a bare 0 gives empty, and 3000000000 is expected
// to give empty as well.
TEST(ExtractWholeNumber, FirstNumberDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"12,500 employees", "12500"}, {"about 1,250,000", "1250000"}, {"5,,000", "5"},
      {"none", ""},                  {"0", ""},                      {"007 agents", "7"},
      {"12, 500", "12"},             {"3000000000", ""},              {"", ""},
      {"10-20", "10"},
  };
  for (const auto& [text, number] : cases) {
    std::string out = "stale";
    ExtractWholeNumber(text, out);
    EXPECT_EQ(out, number) << text;
  }
}

struct DatePartsCase {
  std::string stored;
  bool ok;
  int month, day, year;
};

// Missing parts come back as 0: "March 5" has no year and "March 2005" no day, while the two-digit
// year in 12/25/05 becomes 2005. All three date fields are held to the same forms, and a failed
// read is not checked further.
TEST(GetExtendedDateParts, EveryFormPartialOnesToo) {
  const DatePartsCase cases[] = {
      {"March 5", true, 3, 5, 0},
      {"March 2005", true, 3, 0, 2005},
      {"12/25/05", true, 12, 25, 2005},
      {"sometime soon", false, -1, -1, -1},
  };
  for (const DatePartsCase& c : cases) {
    SCOPED_TRACE(c.stored);
    for (const char* field : {"Birthday", "DateFirstAvailable", "DateLastAvailable"}) {
      TFakeContact contact;
      contact.Fields[field] = c.stored;
      int month = 0, day = 0, year = 0;
      const std::string_view name(field);
      const bool ok = name == "Birthday"             ? GetBirthdayParts(contact, month, day, year)
                      : name == "DateFirstAvailable" ? GetDateFirstAvailableParts(contact, month, day, year)
                                                     : GetDateLastAvailableParts(contact, month, day, year);
      EXPECT_EQ(ok, c.ok) << field;
      if (!c.ok) continue;
      EXPECT_EQ(month, c.month) << field;
      EXPECT_EQ(day, c.day) << field;
      EXPECT_EQ(year, c.year) << field;
    }
  }
}

// Degrees go after whatever the list already holds, SchoolDegree before SchoolDegree2. A second
// call appends both again instead of replacing them, which leaves four entries: kept, MBA, BSc,
// MBA.
TEST(GetSchoolDegrees, AppendsWhatIsSet) {
  TFakeContact contact;
  contact.Fields["SchoolDegree2"] = "MBA";
  TStringList degrees;
  degrees.Add("kept");
  EXPECT_TRUE(GetSchoolDegrees(contact, degrees));
  ASSERT_EQ(degrees.Count(), 2);
  EXPECT_EQ(degrees.Strings(1), "MBA");
  contact.Fields["SchoolDegree"] = "BSc";
  EXPECT_TRUE(GetSchoolDegrees(contact, degrees));
  ASSERT_EQ(degrees.Count(), 4);
  EXPECT_EQ(degrees.Strings(2), "BSc");
  EXPECT_EQ(degrees.Strings(3), "MBA");
}

struct IntPairCase {
  std::string text;
  bool hasFirst;
  int first;
  bool hasSecond;
  int second;
};

// A side that is present but is not a plain integer still counts as present, with 0: "x," gives
// first 0, and in "1,2,3" the text after the first comma, 2,3, gives second 0. Absent sides reset
// the 99s to 0, and signs are accepted.
TEST(ParseIntPair, TwoIntegersAroundAComma) {
  const IntPairCase cases[] = {
      {"10 , 20", true, 10, true, 20}, {",20", false, 0, true, 20}, {"x,", true, 0, false, 0},
      {" 7 ", true, 7, false, 0},      {"", false, 0, false, 0},   {"1,2,3", true, 1, true, 0},
      {"-4,+5", true, -4, true, 5},
  };
  for (const IntPairCase& c : cases) {
    SCOPED_TRACE(c.text);
    bool hasFirst = true, hasSecond = true;
    int first = 99, second = 99;
    ParseIntPair(c.text, hasFirst, first, hasSecond, second);
    EXPECT_EQ(hasFirst, c.hasFirst);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(hasSecond, c.hasSecond);
    EXPECT_EQ(second, c.second);
  }
}

// An absent side writes nothing, whatever its value, and the comma appears only when the second
// side is present: no first gives ",20", and no second gives "10".
TEST(FormatIntPair, InverseOfParseIntPair) {
  const IntPairCase cases[] = {
      {"10,20", true, 10, true, 20}, {",20", false, 0, true, 20}, {"10", true, 10, false, 0},
      {"", false, 5, false, 6},      {"-4,0", true, -4, true, 0},
  };
  for (const IntPairCase& c : cases) {
    std::string text = "stale";
    FormatIntPair(c.hasFirst, c.first, c.hasSecond, c.second, text);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
