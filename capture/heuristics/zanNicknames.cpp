#include "capture/heuristics/zanNicknames.h"

#include <algorithm>
#include <string>

#include "capture/heuristics/NicknamePairKeys.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchNicknamePair(std::string_view Text, int& Pos) {
  return WordMatchForward(NicknamePairKeys, Text, Pos, IsLetterOrDigit);
}

bool AreFirstNamesEquivalent(std::string_view A, std::string_view B, int& Kind) {
  Kind = 0;
  if (A.empty() || B.empty()) return false;
  const std::string a = LowerCase(A), b = LowerCase(B);
  if (a == b) return true;
  // '*' is the padding of the keys: a name that holds one would pass for a padded shorter
  // name ("bill*" for "bill"), so it is no nickname of anything.
  if (a.find('*') != std::string::npos || b.find('*') != std::string::npos) return false;

  // The key: each name padded with '*' to the longer length, the first name first.
  const size_t L = std::max(a.size(), b.size());
  std::string key;
  key.reserve(2 * L);
  key.append(a).append(L - a.size(), '*').append(b).append(L - b.size(), '*');
  int pos = 1;
  const int code = MatchNicknamePair(key, pos);
  // Only a table key that spans the whole key is a pair ("bill" and "williams" is none).
  if (code <= 0 || pos != static_cast<int>(key.size()) + 1) return false;
  Kind = code == 1 ? 1 : 2;
  return true;
}
