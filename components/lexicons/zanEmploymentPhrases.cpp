/*
 * Three forward matchers over separate compiled lists (career-move phrases, employment phrases,
 * contact labels), each handing the text and position to the shared word walker with letters and
 * digits as the word boundary class.
 */
#include "components/lexicons/zanEmploymentPhrases.h"

#include "components/lexicons/CareerMovePhrases.lex.h"
#include "components/lexicons/ContactLabels.lex.h"
#include "components/lexicons/EmploymentPhrases.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchCareerMovePhrase(std::string_view Text, int& Pos) {
  return WordMatchForward(CareerMovePhrases, Text, Pos, IsLetterOrDigit);
}

int MatchEmploymentPhrase(std::string_view Text, int& Pos) {
  return WordMatchForward(EmploymentPhrases, Text, Pos, IsLetterOrDigit);
}

int MatchContactLabel(std::string_view Text, int& Pos) {
  return WordMatchForward(ContactLabels, Text, Pos, IsLetterOrDigit);
}
