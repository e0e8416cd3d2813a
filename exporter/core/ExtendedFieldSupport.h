#pragma once
// Named access to the extended fields of a contact: the name/value pairs that travel with a
// contact beside its fixed fields (a company's industry, a candidate's resume texts, venues,
// dates of availability). A target that needs one of these fields calls its accessor rather
// than naming the field itself; a few accessors also shape the value.
//
// The accessors read through GetExtendedFieldValue(contact, name), which answers the empty
// text when the contact has no such field. They are written over any contact type that such
// a function reads (found by argument-dependent lookup): the contact adapter of the export,
// or a test's stand-in.

#include <memory>
#include <string>
#include <string_view>

#include "components/records/kvrVenues.h"
#include "platform/classes.h"

// ---- Plain accessors: the field's value, empty when absent ----

#define VELMORA_EXTENDED_FIELD(Getter, Name)                   \
  template <class Contact>                                     \
  void Getter(Contact&& contact, std::string& text) {          \
    text = GetExtendedFieldValue(contact, std::string_view(Name)); \
  }

VELMORA_EXTENDED_FIELD(GetIndustry, "Industry")
VELMORA_EXTENDED_FIELD(GetStockSymbol, "StockSymbol")
VELMORA_EXTENDED_FIELD(GetEmployees, "Employees")
VELMORA_EXTENDED_FIELD(GetRevenue, "Revenue")
VELMORA_EXTENDED_FIELD(GetResumeExperienceText, "ResumeExperienceText")
VELMORA_EXTENDED_FIELD(GetResumeSkillsText, "ResumeSkillsText")
VELMORA_EXTENDED_FIELD(GetResumeEducationText, "ResumeEducationText")
VELMORA_EXTENDED_FIELD(GetResumeText, "ResumeText")
VELMORA_EXTENDED_FIELD(GetSearchSite, "SearchSite")
VELMORA_EXTENDED_FIELD(GetSearchKeywords, "SearchKeywords")
VELMORA_EXTENDED_FIELD(GetSocialURL, "SocialURL")
VELMORA_EXTENDED_FIELD(GetSocialURL2, "SocialURL2")
VELMORA_EXTENDED_FIELD(GetSMS, "SMS")
VELMORA_EXTENDED_FIELD(GetBlogURL, "BlogURL")
VELMORA_EXTENDED_FIELD(GetVOIP, "VOIP")
VELMORA_EXTENDED_FIELD(GetVOIP2, "VOIP2")
VELMORA_EXTENDED_FIELD(GetIM, "IM")
VELMORA_EXTENDED_FIELD(GetIM2, "IM2")
VELMORA_EXTENDED_FIELD(GetNickname, "Nickname")
VELMORA_EXTENDED_FIELD(GetWillingToRelocate, "WillingToRelocate")
VELMORA_EXTENDED_FIELD(GetWillingToTravel, "WillingToTravel")
VELMORA_EXTENDED_FIELD(GetNAICSCode, "NAICSCode")
VELMORA_EXTENDED_FIELD(GetNTEECode, "NTEECode")
VELMORA_EXTENDED_FIELD(GetSalaryCurrent, "SalaryCurrent")
VELMORA_EXTENDED_FIELD(GetSalaryRequest, "SalaryRequest")
VELMORA_EXTENDED_FIELD(GetDUNS, "DUNS")
VELMORA_EXTENDED_FIELD(GetMaritalStatus, "MaritalStatus")
VELMORA_EXTENDED_FIELD(GetGender, "Gender")
VELMORA_EXTENDED_FIELD(GetContactOK, "ContactOK")
VELMORA_EXTENDED_FIELD(GetSpouseName, "SpouseName")
VELMORA_EXTENDED_FIELD(GetAssistantName, "AssistantName")
VELMORA_EXTENDED_FIELD(GetCitizenship, "Citizenship")
VELMORA_EXTENDED_FIELD(GetScore, "Score")

#undef VELMORA_EXTENDED_FIELD

// ---- Shaping routines on texts ----

// A year the accessors take as a year: 1700 to 2200.
bool IsPlausibleYear(int year);

// The year of a "YearEstablished" value: the trimmed value when it is a plausible year; else
// its digits when there are exactly four (taken as they are); else, with more than four, the
// first run of four digits when that is a plausible year; else empty.
std::string CleanYearEstablished(std::string_view value);

// The digits of the first number in the text ("12,500 employees" gives "12500"); a comma
// between digits is skipped. Empty when the number is not above 0 or does not fit 32 bits.
void ExtractWholeNumber(std::string_view text, std::string& number);

// ScanDate with every form, partial ones too: a month and year give day 0, a month and day
// give year 0.
bool ScanDateParts(std::string_view text, int& month, int& day, int& year);

// Two integers written with a comma between them ("10,20", ",20", "10"). A non-empty part
// sets its flag and its number (0 when it is no whole number).
void ParseIntPair(std::string_view text, bool& hasFirst, int& first, bool& hasSecond, int& second);
// The inverse: "10,20", "10", ",20" or "".
void FormatIntPair(bool hasFirst, int first, bool hasSecond, int second, std::string& text);

// ---- Shaping accessors ----

// True when the field holds a value; text is cleared first.
template <class Contact>
bool TryGetExtendedField(Contact&& contact, std::string_view name, std::string& text) {
  text = GetExtendedFieldValue(contact, name);
  return !text.empty();
}

// "YearEstablished" as stored, or with clean cleaned to a year by CleanYearEstablished.
template <class Contact>
void GetYearEstablished(Contact&& contact, bool clean, std::string& text) {
  text = GetExtendedFieldValue(contact, std::string_view("YearEstablished"));
  if (clean && !text.empty()) text = CleanYearEstablished(text);
}

// The venue fields in the order a venue list shows them, with their kinds.
struct TExtendedVenueField {
  const char* Name;
  VenueType Kind;
};
inline constexpr TExtendedVenueField ExtendedVenueFields[] = {
    {"SocialURL", lvVenueSocial}, {"SocialURL2", lvVenueSocial}, {"SMS", lvVenueSMS},
    {"BlogURL", lvVenueBlog},     {"VOIP", lvVenueVOIP},         {"VOIP2", lvVenueVOIP},
    {"IM", lvVenueIM},            {"IM2", lvVenueIM},
};

// A new list of the venues the contact's venue fields hold; none when all are empty.
template <class Contact>
std::unique_ptr<TVenueList> GetExtendedVenues(Contact&& contact) {
  std::unique_ptr<TVenueList> list;
  for (const TExtendedVenueField& field : ExtendedVenueFields) {
    const std::string value = GetExtendedFieldValue(contact, std::string_view(field.Name));
    if (value.empty()) continue;
    if (!list) list = std::make_unique<TVenueList>();
    list->AddVenue(value, field.Kind);
  }
  return list;
}

// The named field scanned by ScanDateParts; false with 0, 0, 0 when the field is empty.
template <class Contact>
bool GetExtendedDateParts(std::string_view name, Contact&& contact, int& month, int& day, int& year) {
  month = day = year = 0;
  const std::string value = GetExtendedFieldValue(contact, name);
  return !value.empty() && ScanDateParts(value, month, day, year);
}
template <class Contact>
bool GetBirthdayParts(Contact&& contact, int& month, int& day, int& year) {
  return GetExtendedDateParts("Birthday", contact, month, day, year);
}
template <class Contact>
bool GetDateFirstAvailableParts(Contact&& contact, int& month, int& day, int& year) {
  return GetExtendedDateParts("DateFirstAvailable", contact, month, day, year);
}
template <class Contact>
bool GetDateLastAvailableParts(Contact&& contact, int& month, int& day, int& year) {
  return GetExtendedDateParts("DateLastAvailable", contact, month, day, year);
}

// Appends "SchoolDegree" and "SchoolDegree2" to the list when they hold values; true when one
// was appended.
template <class Contact>
bool GetSchoolDegrees(Contact&& contact, TStringList& list) {
  bool added = false;
  for (const std::string_view name : {std::string_view("SchoolDegree"), std::string_view("SchoolDegree2")}) {
    const std::string value = GetExtendedFieldValue(contact, name);
    if (value.empty()) continue;
    list.Add(value);
    added = true;
  }
  return added;
}
