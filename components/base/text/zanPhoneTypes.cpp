/*
 * Converts phone kinds between display names, free-text labels and integers. PhoneTypeName and
 * PhoneTypeToText both end in PhoneTypeNameOr, whose switch holds the six names; PhoneTypeFromText
 * reduces text to a three-letter key and looks it up in a small table.
 */
#include "components/base/text/zanPhoneTypes.h"

#include <cstring>

std::string PhoneTypeNameOr(int kind, const std::string& otherName) {
  switch (kind) {
    case ptFax: return "Fax";
    case ptCell: return "Cell";
    case ptWork: return "Work";
    case ptPager: return "Pager";
    case ptVoiceMail: return "Voice Mail";
    case ptHome: return "Home";
    default: return otherName;
  }
}

std::string PhoneTypeName(int kind) { return PhoneTypeNameOr(kind, "Default"); }

std::string PhoneTypeToText(PhoneType kind) { return PhoneTypeName(static_cast<int>(kind)); }

// Only ASCII letters count, upper-cased and in order, so "f a x", "F.A.X." and "Fax#" all read
// FAX; digits, blanks, punctuation and bytes above 127 are passed over.
PhoneType PhoneTypeFromText(std::string_view text) {
  char key[3];
  size_t n = 0;
  for (size_t i = 0; i < text.size() && n < 3; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') key[n++] = c;
  }
  // With under three letters, such as "PH" or an empty string, no key can match, so the default
  // kind comes back at once.
  if (n < 3) return ptDefault;
  static const struct { char key[4]; PhoneType kind; } keys[] = {
      {"FAX", ptFax},       {"CEL", ptCell},  {"MOB", ptCell}, {"HOM", ptHome}, {"VOI", ptVoiceMail},
      {"PAG", ptPager},     {"WOR", ptWork},  {"BUS", ptWork}, {"OFF", ptWork},
  };
  // Only three bytes are compared, so the terminator in each table key never counts; "MOB" and
  // "CEL" share ptCell.
  for (const auto& k : keys)
    if (std::memcmp(k.key, key, 3) == 0) return k.kind;
  return ptDefault;
}

int PhoneTypeToInt(PhoneType kind) { return static_cast<int>(kind) & 0x7F; }

PhoneType ClampPhoneType(int value) {
  return value >= 0 && value <= 6 ? static_cast<PhoneType>(value) : ptDefault;
}
