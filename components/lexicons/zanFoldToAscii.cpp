/*
 * Builds a 256-entry byte map at compile time from a table of hexadecimal rows, then folds text
 * through it one byte at a time, writing '*' or nothing for bytes the map leaves at zero.
 */
#include "components/lexicons/zanFoldToAscii.h"

#include <array>
#include <cstdint>
#include <utility>

#include "components/lexicons/FoldToAsciiRows.table.h"

namespace {

constexpr int HexValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

constexpr int HexByte(std::string_view s) {
  return s.size() == 2 && HexValue(s[0]) >= 0 && HexValue(s[1]) >= 0
             ? HexValue(s[0]) * 16 + HexValue(s[1])
             : -1;
}

// One entry per byte; 0 marks a byte with no stand-in (no byte above 0x7F folds to NUL).
constexpr std::array<uint8_t, 256> BuildFoldTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 0x80; ++b) table[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
  for (int row = 1; row <= FoldToAsciiRowsCount; ++row) {
    const int from = HexByte(FoldToAsciiRows[row][0]);
    // Row r must name byte 0x7F + r, so the rows run from 0x80 with no gap; a throw reached in
    // this constant evaluation stops the build.
    if (from != 0x7F + row) throw "the folding rows must list the bytes 0x80 to 0xFF in order";
    if (FoldToAsciiRows[row][1] == "--") continue;
    const int to = HexByte(FoldToAsciiRows[row][1]);
    if (to < 0x01 || to > 0x7F) throw "a byte must fold to an ASCII byte other than NUL";
    table[static_cast<size_t>(from)] = static_cast<uint8_t>(to);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kFoldTable = BuildFoldTable();

}  // namespace

void FoldToAscii(std::string_view Text, bool DropUnmapped, std::string& Result) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    const uint8_t folded = kFoldTable[static_cast<unsigned char>(c)];
    // NUL maps to itself, so a zero entry means unmapped only for other bytes.
    if (folded != 0 || c == '\0') out += static_cast<char>(folded);
    else if (!DropUnmapped) out += '*';
  }
  Result = std::move(out);
}
