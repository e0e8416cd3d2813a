/*
 * Whole-text lookup in the compiled place list; any nonzero code is true.
 */
#include "components/lexicons/zanPlaceNames.h"

#include "components/lexicons/PlaceNames.lex.h"
#include "components/base/text/kvrWordMatcher.h"

bool IsKnownPlaceName(std::string_view Text) { return WordMatchWhole(PlaceNames, Text) != 0; }
