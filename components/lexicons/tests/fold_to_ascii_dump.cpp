// Prints the folding of every byte from 0x80 to 0xFF, for the cp1252 check script: one line per
// byte, "HH<TAB>kept<TAB>dropped", each result as hexadecimal bytes (empty when none).
#include <cstdio>
#include <string>

#include "components/lexicons/zanFoldToAscii.h"

namespace {

std::string FoldDumpHex(const std::string& Text) {
  std::string out;
  char digits[3];
  for (unsigned char c : Text) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    out += digits;
  }
  return out;
}

}  // namespace

int main() {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string in(1, static_cast<char>(b));
    std::string kept, dropped;
    FoldToAscii(in, false, kept);
    FoldToAscii(in, true, dropped);
    std::printf("%02X\t%s\t%s\n", b, FoldDumpHex(kept).c_str(), FoldDumpHex(dropped).c_str());
  }
  return 0;
}
