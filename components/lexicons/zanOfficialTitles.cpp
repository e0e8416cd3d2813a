/*
 * Classifies a title by stepping the official-title matcher along an upper-cased copy until a
 * civil office or military rank turns up, and normalises one by stepping the officer-title matcher
 * along a lower-cased copy and appending each piece. Both loops end only because every forward
 * match moves the position, either on a hit or by the miss step. kCanonicalOfficerTitles is
 * indexed by the officer list's kind numbers and must stay in step with it.
 */
#include "components/lexicons/zanOfficialTitles.h"

#include <array>

#include "components/lexicons/OfficerTitles.lex.h"
#include "components/lexicons/OfficialTitles.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Index = officer-title kind; the kinds of data/OfficerTitles.txt.
constexpr std::array<std::string_view, 20> kCanonicalOfficerTitles = {
    "",  // 0: no entry
    "CEO",  // 1
    "CFO",  // 2
    "COO",  // 3
    "CIO",  // 4
    "CTO",  // 5
    "CSO",  // 6
    "VP",  // 7
    "and",  // 8
    "Executive",  // 9
    "Executive VP",  // 10
    "Senior VP",  // 11
    "Chairman",  // 12
    "Senior",  // 13
    "Junior",  // 14
    "Manager",  // 15
    "President",  // 16
    "Account",  // 17
    "Director",  // 18
    " ",  // 19
};

}  // namespace

int MatchOfficialTitle(std::string_view Text, int& Pos) {
  return WordMatchForward(OfficialTitles, Text, Pos, IsLetterOrDigit);
}

int ClassifyOfficialTitle(std::string_view Title) {
  const std::string upper = UpperCase(Title);
  const int len = static_cast<int>(upper.size());
  int pos = 1;
  // Kinds 3 and 4 and misses keep the scan going, so a word such as "GENERAL" before a civil
  // office does not stop it.
  while (pos <= len) {
    switch (MatchOfficialTitle(upper, pos)) {
      case okCivilOffice: return otCivilOfficial;
      case okMilitaryRank: return otMilitaryRank;
      default: break;
    }
  }
  return 0;
}

std::string_view CanonicalOfficerTitle(int Kind) {
  if (Kind < 1 || Kind >= static_cast<int>(kCanonicalOfficerTitles.size())) return {};
  return kCanonicalOfficerTitles[static_cast<size_t>(Kind)];
}

void MatchOfficerTitle(std::string_view LowerText, std::string_view Text, int& Pos,
                       std::string& Piece) {
  const int from = Pos;
  // Matching reads the lower-cased copy, but a miss is copied from Text, so unlisted words keep
  // their case.
  const int kind = WordMatchForward(OfficerTitles, LowerText, Pos, IsLetterOrDigit);
  if (kind != 0)
    Piece = CanonicalOfficerTitle(kind);
  else if (Pos != from)
    Piece = Copy(Text, from, Pos - from);
}

std::string NormalizeOfficerTitle(std::string_view Title) {
  const std::string lower = LowerCase(Title);
  const int len = static_cast<int>(lower.size());
  std::string result;
  std::string piece;
  int pos = 1;
  while (pos <= len) {
    MatchOfficerTitle(lower, Title, pos, piece);
    result += piece;
  }
  return result;
}
