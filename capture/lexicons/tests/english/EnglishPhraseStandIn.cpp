// Stands in for the English-phrase matcher of the small word lists, which this test program
// does not link: the phrases these tests use, under the forward contract of every generated
// matcher (the longest phrase that no letter or digit follows; a miss skips the run of
// letters and digits at the position, or one character).
#include <string_view>

#include "components/base/kvrCharClass.h"

int MatchEnglishPhrase(std::string_view Text, int& Pos) {
  const int length = static_cast<int>(Text.size());
  if (Pos < 1 || Pos > length) return 0;
  static constexpr std::string_view kPhrases[] = {"You will", "you will", "We are", "is"};
  const std::string_view rest = Text.substr(static_cast<size_t>(Pos - 1));
  int best = 0;
  for (std::string_view phrase : kPhrases) {
    const int n = static_cast<int>(phrase.size());
    if (rest.substr(0, phrase.size()) == phrase && !IsLetterOrDigit(CharAt(Text, Pos + n)) && n > best)
      best = n;
  }
  if (best > 0) {
    Pos += best;
    return 1;
  }
  if (!IsLetterOrDigit(CharAt(Text, Pos))) {
    ++Pos;
    return 0;
  }
  while (Pos <= length && IsLetterOrDigit(CharAt(Text, Pos))) ++Pos;
  return 0;
}
