/*
 * Wraps the department lexicon in a forward matcher and searches a span word by word for the first
 * prefix or suffix entry, which is then widened over neighbouring letters and blanks into the
 * whole name.
 */
#include "components/lexicons/zanDepartmentWords.h"

#include <algorithm>

#include "components/lexicons/DepartmentWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

bool IsLetterOrBlank(unsigned char c) { return IsLetter(c) || IsBlankChar(c); }

}  // namespace

int MatchDepartmentWord(std::string_view Text, int& Position) {
  return WordMatchForward(DepartmentWords, Text, Position, IsLetterOrDigit);
}

bool FindDepartmentPhrase(std::string_view Text, int& PhraseStart, int& PhraseEnd, int From,
                          int Limit) {
  const int length = static_cast<int>(Text.size());
  if (Limit == 0) Limit = length;
  // The scan relies on the matcher moving the position, which it does only inside the text.
  Limit = std::min(Limit, length);
  if (From < 1) From = 1;
  int P = From;
  if (P >= Limit) return false;
  while (P <= Limit) {
    SkipBlanksForward(Text, P, Limit);
    const int mark = P;
    const int code = MatchDepartmentWord(Text, P);
    // Only an entry ending at or before Limit counts; other codes and entries running past it are
    // passed over.
    if ((code == dwPrefix || code == dwSuffix) && P <= Limit + 1) {
      PhraseStart = mark;
      while (PhraseStart > From && IsLetterOrBlank(CharAt(Text, PhraseStart - 1))) --PhraseStart;
      PhraseEnd = P;
      // A suffix already ends the name; only a prefix reaches forward.
      if (code == dwPrefix)
        while (PhraseEnd <= Limit && IsLetterOrBlank(CharAt(Text, PhraseEnd))) ++PhraseEnd;
      return true;
    }
  }
  return false;
}
