/*
 * Typed ini reads and writes built on ReadString and WriteString. Integers are written in decimal
 * and read back by a parser that also takes "$" or "0x" hexadecimal, and booleans are stored as
 * "1" or "0". Text that does not parse gives the caller's default.
 */
#include "platform/inifiles.h"

#include <cstdint>

namespace {

// Leading blanks, a sign, decimal digits or "$"/"0x" and hexadecimal digits, nothing after.
bool ParseInteger(std::string_view s, int& value) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Empty text (a missing key reads as "") and a bare sign or prefix with no digits fail here.
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Decimal may reach 2147483648, so that "-2147483648" still parses; hexadecimal may fill all
    // 32 bits.
    if (v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{0x80000000})) return false;
  }
  if (base == 16) {
    // Hexadecimal spells the 32 bits, as the old run-time read it.
    value = static_cast<int>(static_cast<uint32_t>(v));
    // Negation wraps within 32 bits: "$FFFFFFFF" and "-$1" both give -1.
    if (negative) value = static_cast<int>(0u - static_cast<uint32_t>(value));
    return true;
  }
  if (negative) v = -v;
  // A positive "2147483648" is refused here.
  if (v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view name, int defaultValue) {
  std::string text = ReadString(section, name, "");
  int value;
  return ParseInteger(text, value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view name, int value) {
  WriteString(section, name, std::to_string(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view name, bool defaultValue) {
  return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
  WriteString(section, name, value ? "1" : "0");
}
