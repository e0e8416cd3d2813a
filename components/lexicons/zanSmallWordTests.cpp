#include "components/lexicons/zanSmallWordTests.h"

#include "components/lexicons/CompassDirections.lex.h"
#include "components/lexicons/DateOrTimeWords.lex.h"
#include "components/lexicons/FacilityWords.lex.h"
#include "components/lexicons/WordThe.lex.h"
#include "components/base/text/kvrWordMatcher.h"

// The two folding lists fold A-Z as the walker reads, so no lower-cased copy is made.
bool IsWordThe(std::string_view Word) { return WordMatchWhole(WordThe, Word) != 0; }

bool IsFacilityWord(std::string_view Word) { return WordMatchWhole(FacilityWords, Word) != 0; }

bool IsDateOrTimeWord(std::string_view Word) { return WordMatchWhole(DateOrTimeWords, Word) != 0; }

bool IsCompassDirection(std::string_view Word) {
  return WordMatchWhole(CompassDirections, Word) != 0;
}
