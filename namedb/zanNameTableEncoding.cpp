#include "namedb/zanNameTableEncoding.h"

#include <array>
#include <cstdint>

namespace {

// The pair table, in alphabetical order. The name database is keyed with exactly these pairs:
// changing one means rebuilding the database from its name list.
constexpr std::array<const char*, 98> kPairs = {
    "ac", "ad", "ah", "ai", "ak", "al", "am", "an", "ar", "as", "at", "au", "av", "ay",
    "ba", "be", "br", "ca", "ch", "ck", "co", "da", "de", "di", "ea", "ee", "ei", "el",
    "em", "en", "er", "es", "et", "ey", "ge", "ha", "he", "hi", "ho", "ia", "ic", "ie",
    "il", "in", "ir", "is", "it", "ja", "ka", "ke", "ki", "la", "le", "li", "ll", "lo",
    "ly", "ma", "me", "mi", "mo", "na", "nd", "ne", "ng", "ni", "nn", "no", "nt", "ol",
    "on", "or", "os", "ra", "re", "ri", "ro", "rr", "sa", "se", "sh", "si", "ss", "st",
    "ta", "te", "th", "ti", "to", "tr", "tt", "ur", "us", "va", "ve", "vi", "ya", "yn"};

constexpr bool IsSingleCode(unsigned c) {
  return (c >= 'a' && c <= 'z') || c == ' ' || c == '-' || c == '\'';
}

// Pair codes are the byte values 1..127 that no single character uses, given out in the order
// of the table; 0 in the matrix means "no pair".
struct PairCodes {
  std::array<std::array<uint8_t, 26>, 26> code{};
  constexpr PairCodes() {
    unsigned next = 1;
    for (const char* pair : kPairs) {
      while (IsSingleCode(next)) ++next;
      code[pair[0] - 'a'][pair[1] - 'a'] = static_cast<uint8_t>(next++);
    }
  }
};

constexpr PairCodes kPairCodes;
static_assert(kPairCodes.code['a' - 'a']['c' - 'a'] == 1, "the first pair has code 1");
static_assert(kPairCodes.code['y' - 'a']['n' - 'a'] == 127, "the last pair has code 127");

}  // namespace

bool EncodeNameTableKey(const std::string& Name, std::string& Key) {
  char codes[NameTableKeyMaxCodes + 1];
  int count = 0;
  const size_t len = Name.size();
  size_t p = 0;
  while (p < len && count <= NameTableKeyMaxCodes) {
    const unsigned c = static_cast<unsigned char>(Name[p]);
    if (c >= 'a' && c <= 'z' && p + 1 < len) {
      const unsigned n = static_cast<unsigned char>(Name[p + 1]);
      if (n >= 'a' && n <= 'z') {
        if (const uint8_t pair = kPairCodes.code[c - 'a'][n - 'a']) {
          codes[count++] = static_cast<char>(pair);
          p += 2;
          continue;
        }
      }
    }
    if (!IsSingleCode(c)) return false;
    codes[count++] = static_cast<char>(c);
    ++p;
  }
  if (count == 0 || count > NameTableKeyMaxCodes) return false;
  Key.assign(codes, static_cast<size_t>(count));
  return true;
}
