/*
 * Forward matchers over three compiled lists: career moves, employment phrases and contact labels.
 * Each advances Pos and passes IsLetterOrDigit as the word-character test, the same call
 * MatchWordAfterName makes.
 */
#include "capture/lexicons/zanEmploymentPhrases.h"

#include "capture/lexicons/CareerMovePhrases.lex.h"
#include "capture/lexicons/ContactLabels.lex.h"
#include "capture/lexicons/EmploymentPhrases.lex.h"
#include "components/base/kvrCharClass.h"
#include "components/base/kvrWordMatcher.h"

int MatchCareerMovePhrase(std::string_view Text, int& Pos) {
  return WordMatchForward(CareerMovePhrases, Text, Pos, IsLetterOrDigit);
}

int MatchEmploymentPhrase(std::string_view Text, int& Pos) {
  return WordMatchForward(EmploymentPhrases, Text, Pos, IsLetterOrDigit);
}

int MatchContactLabel(std::string_view Text, int& Pos) {
  return WordMatchForward(ContactLabels, Text, Pos, IsLetterOrDigit);
}
