#include "components/lexicons/zanTitleTerms.h"

#include <array>
#include <cstdint>

#include "components/lexicons/TitleTerms.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Index = category code. Each category is one fixed combination of the flag bits.
constexpr std::array<uint16_t, 64> kTitleTermFlags = {
    0x0000,  // 0: no entry
    0x0100,  // 1: job roles
    0x0800,  // 2: fields of work, subjects and industries
    0x2000,  // 3: connectors
    0x1000,  // 4: region words and place names
    0x0880,  // 5: upper-case acronyms of fields and systems
    0x0200,  // 6: level and status words
    0x8800,  // 7: role words that are also fields
    0x0400,  // 8: business-area phrases
    0x8000,  // 9: worker nouns
    0x0820,  // 10: subject modifiers that cannot end a title
    0x0220,  // 11: status words that cannot end a title
    0x0900,  // 12: roles that are also fields
    0x0B00,  // 13: "adm", "associate"
    0x0B40,  // 14: "admin", "assoc"
    0x0A20,  // 15: qualifiers
    0x0280,  // 16: short upper-case qualifiers
    0x0A00,  // 17: rank words that are also fields
    0x0140,  // 18: capitalised forms of address and ranks
    0x0810,  // 19: fields that cannot begin a title
    0x1020,  // 20: region adjectives
    0x0940,  // 21: "arch", "arch."
    0x1040,  // 22: place names that count only when capitalised
    0x8240,  // 23: "assist"
    0x0300,  // 24: head roles
    0x0180,  // 25: upper-case officer and licence titles
    0x0580,  // 26: "qc" and its dotted forms
    0x8200,  // 27: rank words that are also worker nouns
    0x8010,  // 28: role-word endings
    0x0830,  // 29: inner words
    0x0110,  // 30: "dean", "intensivist"
    0x1800,  // 31: "division", "region", "world wide"
    0x1200,  // 32: "divisional"
    0x0290,  // 33: Roman numerals
    0x1010,  // 34: a continent
    0x8840,  // 35: "fellow", "professional"
    0x4020,  // 36: "for", "for the"
    0x0A30,  // 37: "future"
    0x8080,  // 38: upper-case worker abbreviations
    0x08A0,  // 39: upper-case technology acronyms
    0x0480,  // 40: upper-case area abbreviations
    0x1080,  // 41: upper-case country and compass abbreviations
    0x0840,  // 42: capitalised field words
    0x4000,  // 43: "of", "of the", "to the"
    0x8040,  // 44: "printer"
    0x80C0,  // 45: "resident"
    0x8280,  // 46: "ccns"
    0x0700,  // 47: "spec", "spec."
    0x0001,  // 48: phrases that take no part in a title
    0x0120,  // 49: "dean of" and its forms, "word processor"
    0x8220,  // 50: "ass."
    0x0500,  // 51: "general counsel"
    0x18C0,  // 52: first word of several place names
    0x1050,  // 53: second word of a place name
    0x0821,  // 54: "office of"
    0x8400,  // 55: "office support"
    0x0020,  // 56: a rare adjective
    0x0860,  // 57: "contemporary", "faith", "men's"
    0x08E0,  // 58: "delta one"
    0x08C0,  // 59: "tandem"
    0x0240,  // 60: "2nd assistant"
    0x8020,  // 61: "educator in"
    0x0210,  // 62: "with security clearance"
    0x0980,  // 63: "emt"
};

}  // namespace

int MatchTitleTermCode(std::string_view Text, int& Pos) {
  return WordMatchForward(TitleTerms, Text, Pos, IsLetterOrDigit);
}

int TitleTermCodeFlags(int Code) {
  if (Code < 0 || Code >= static_cast<int>(kTitleTermFlags.size())) return 0;
  return kTitleTermFlags[static_cast<size_t>(Code)];
}

int MatchTitleTermFlags(std::string_view Text, int& Pos) {
  return TitleTermCodeFlags(MatchTitleTermCode(Text, Pos));
}

int MatchTitleTermAt(std::string_view Text, int Pos, int& Len) {
  int p = Pos;
  const int flags = MatchTitleTermFlags(Text, p);
  Len = p - Pos;
  return flags;
}
