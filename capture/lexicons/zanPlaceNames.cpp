/*
 * True when all of Text is a place-name entry; any nonzero code counts.
 */
#include "capture/lexicons/zanPlaceNames.h"

#include "capture/lexicons/PlaceNames.lex.h"
#include "components/base/kvrWordMatcher.h"

bool IsKnownPlaceName(std::string_view Text) { return WordMatchWhole(PlaceNames, Text) != 0; }
