#pragma once
// The seven kinds a phone number carries, their display names, reading a kind from free text
// (column headers, labels, automation type words) and the conversions to and from integers.
// Every integer from outside becomes a stored kind through ClampPhoneType, so only 0 to 6 are
// ever stored. The capture program uses PhoneTypeName, PhoneTypeToText and ClampPhoneType; the
// exporter uses all five.

#include <cstdint>
#include <string>
#include <string_view>

// Stored in one byte; the automation enumerations of both programs use the same numbers.
enum PhoneType : uint8_t {
  ptDefault = 0,
  ptFax = 1,
  ptCell = 2,
  ptWork = 3,
  ptPager = 4,
  ptVoiceMail = 5,
  ptHome = 6,
};

// Display name of kind 1 to 6; "Default" for any other integer.
std::string PhoneTypeName(int kind);
// The same with the name a target gives the default kind (and any other integer) in its place.
std::string PhoneTypeNameOr(int kind, const std::string& otherName);
// Display name of a stored kind; byte values 7 to 255 give "Default".
std::string PhoneTypeToText(PhoneType kind);
// The kind the first three ASCII letters of text name; ptDefault when none.
PhoneType PhoneTypeFromText(std::string_view text);
// The kind's number, from the low seven bits of the stored byte.
int PhoneTypeToInt(PhoneType kind);
// value as a kind when it lies in 0..6, else ptDefault.
PhoneType ClampPhoneType(int value);
