/*
 * Finds a sentence of prose by scanning non-blank positions with the English phrase matcher, then
 * widening the first hit forward and backward over the character sets below. A candidate that
 * lacks a closing '.', '!' or '?', or whose start neither reaches From nor follows a
 * sentence-breaking character, is dropped and the scan restarts at its end.
 */
#include "components/lexicons/zanEnglishSentence.h"

#include <algorithm>

#include "components/lexicons/zanEnglishPhrases.h"
#include "components/base/text/kvrCharClass.h"

namespace {

bool IsStopBeforeC(std::string_view Text, int P) {
  return CharAt(Text, P) == '.' && CharAt(Text, P + 1) == 'c';
}

bool IsForwardSentenceChar(std::string_view Text, int P) {
  const unsigned char c = CharAt(Text, P);
  return IsLetter(c) || IsBlankChar(c) || c == '\'' || c == '-' || c == ',' || IsStopBeforeC(Text, P);
}

bool IsBackwardSentenceChar(std::string_view Text, int P) {
  const unsigned char c = CharAt(Text, P);
  return IsLetter(c) || IsBlankChar(c) || c == '\'' || c == ',' || IsStopBeforeC(Text, P);
}

bool IsSentenceEnd(unsigned char c) { return c == '.' || c == '!' || c == '?'; }

bool MayStandBeforeSentence(unsigned char c) {
  return c == '.' || c == '!' || c == '?' || c == '(' || c == '\r';
}

}  // namespace

bool FindEnglishSentence(std::string_view Text, int& SentenceStart, int& SentenceEnd, int From,
                         int Limit) {
  const int length = static_cast<int>(Text.size());
  if (Limit == 0) Limit = length;
  // The search relies on the matcher moving the position, which it does only inside the text.
  Limit = std::min(Limit, length);
  if (From < 1) From = 1;
  while (true) {
    int P = From;
    int hit = 0;
    while (P < Limit && hit == 0) {
      if (IsBlankChar(CharAt(Text, P))) {
        ++P;
        continue;
      }
      const int mark = P;
      if (MatchEnglishPhrase(Text, P) > 0) hit = mark;
    }
    if (hit == 0) return false;

    SentenceStart = hit;
    SentenceEnd = hit + 1;
    while (SentenceEnd < Limit && IsForwardSentenceChar(Text, SentenceEnd)) ++SentenceEnd;
    if (IsSentenceEnd(CharAt(Text, SentenceEnd))) {
      ++SentenceEnd;
      while (SentenceStart > From && IsBackwardSentenceChar(Text, SentenceStart)) --SentenceStart;
      if (SentenceStart == From) return true;
      if (MayStandBeforeSentence(CharAt(Text, SentenceStart))) {
        ++SentenceStart;
        return true;
      }
    }
    // Rejected: search again from where the candidate ended.
    From = SentenceEnd;
    // P past Limit means the phrase scan itself ran over the span, so no later phrase can start
    // inside it.
    if (P > Limit) return false;
  }
}
