#pragma once
// GUIDs as text: "{267C19C9-4306-4D34-9338-39447DA07FFF}", the registry form that names
// classes and interfaces. GUIDFromText reads that form at compile time too, so the constants
// of a type library are written as the text they are known by.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/interfaces.h"

namespace guid_detail {
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// The value of Count hex digits from Pos; -1 when one is not a hex digit.
constexpr int64_t HexRun(std::string_view Text, size_t Pos, size_t Count) {
  int64_t value = 0;
  for (size_t i = 0; i < Count; i++) {
    const int digit = HexValue(Text[Pos + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}
}  // namespace guid_detail

// Reads the braced registry form (either case of hex digits); false for anything else.
constexpr bool TryTextToGUID(std::string_view Text, TGUID& Value) {
  if (Text.size() != 38 || Text[0] != '{' || Text[37] != '}' || Text[9] != '-' || Text[14] != '-' ||
      Text[19] != '-' || Text[24] != '-')
    return false;
  using guid_detail::HexRun;
  const int64_t d1 = HexRun(Text, 1, 8), d2 = HexRun(Text, 10, 4), d3 = HexRun(Text, 15, 4);
  if (d1 < 0 || d2 < 0 || d3 < 0) return false;
  TGUID g{static_cast<uint32_t>(d1), static_cast<uint16_t>(d2), static_cast<uint16_t>(d3), {}};
  // The last eight bytes: two after the third dash, six after the fourth.
  constexpr size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; i++) {
    const int64_t b = HexRun(Text, kBytePos[i], 2);
    if (b < 0) return false;
    g.D4[i] = static_cast<uint8_t>(b);
  }
  Value = g;
  return true;
}

// The GUID a constant's text names; text that is not a GUID does not compile (and raises
// EConvertError "'<text>' is not a valid GUID value" when read at run time).
constexpr TGUID GUIDFromText(std::string_view Text) {
  TGUID g{};
  if (!TryTextToGUID(Text, g)) throw EConvertError("'" + std::string(Text) + "' is not a valid GUID value");
  return g;
}

// The braced registry form with upper-case hex digits.
std::string GUIDToString(const TGUID& Value);
