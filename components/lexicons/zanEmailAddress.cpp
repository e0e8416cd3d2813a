#include "components/lexicons/zanEmailAddress.h"

#include "components/base/text/kvrCharClass.h"

namespace {

bool IsLocalPartChar(unsigned char c) { return c == '+' || IsEmailLocalChar(c); }

}  // namespace

bool FindEmailAddress(std::string_view Text, int& AddressStart, int& AddressEnd, int From,
                      int Limit) {
  const int length = static_cast<int>(Text.size());
  if (Limit > length) Limit = length;  // nothing beyond the text can hold an '@'
  int P = From < 1 ? 1 : From;
  while (P <= Limit) {
    while (P <= Limit && CharAt(Text, P) != '@') ++P;
    if (P > Limit) return false;

    // The local part runs left from the '@', bounded by the start of the text, not by From.
    AddressStart = P;
    while (AddressStart - 1 >= 1 && IsLocalPartChar(CharAt(Text, AddressStart - 1))) --AddressStart;
    while (AddressStart < P && CharAt(Text, AddressStart) == '+') ++AddressStart;
    if (AddressStart == P) {
      ++P;
      continue;
    }

    int E = P;
    while (E + 1 <= Limit && IsHostNameChar(CharAt(Text, E + 1))) ++E;
    if (E - P < 4) {
      P = E + 1;
      continue;
    }
    if (CharAt(Text, E) == '.' && IsLetter(CharAt(Text, E - 1))) --E;

    // Nothing glued to the end (only possible where the domain ran up to Limit), and a final
    // label of two to four letters.
    bool ok = !IsLetterOrDigit(CharAt(Text, E + 1)) && IsLetter(CharAt(Text, E)) &&
              IsLetter(CharAt(Text, E - 1));
    if (ok) {
      const unsigned char c2 = CharAt(Text, E - 2), c3 = CharAt(Text, E - 3);
      ok = c2 == '.' || (IsLetter(c2) && c3 == '.') ||
           (IsLetter(c2) && IsLetter(c3) && CharAt(Text, E - 4) == '.');
    }
    if (ok) {
      AddressEnd = E + 1;
      return true;
    }
    P = E;
  }
  return false;
}
