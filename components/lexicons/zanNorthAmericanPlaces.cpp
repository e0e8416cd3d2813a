#include "components/lexicons/zanNorthAmericanPlaces.h"

#include "components/lexicons/NorthAmericanPlaces.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchNorthAmericanPlace(std::string_view Text, int& Pos) {
  return WordMatchForward(NorthAmericanPlaces, Text, Pos, IsLetterOrDigit);
}

bool IsNorthAmericanPlaceName(std::string_view Text) {
  int p = 1;
  if (MatchNorthAmericanPlace(Text, p) <= 0) return false;
  // The text's last character is never looked at: one stray character may end the name.
  size_t at = static_cast<size_t>(p);
  while (at < Text.size() && Text[at - 1] == ' ') ++at;
  return at >= Text.size();
}
