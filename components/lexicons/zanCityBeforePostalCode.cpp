#include "components/lexicons/zanCityBeforePostalCode.h"

#include "components/base/text/kvrCharClass.h"

namespace {

// Where the leftward scan stands.
enum TCityScanState {
  csBeforeCode,       // just before the postal code
  csAfterCodeComma,   // after the one comma allowed before the code
  csRegionWord,       // inside a region word
  csRegionCapital,    // on a capital of a region word
  csBeforeRegion,     // on a blank before a region word
  csRegionStop,       // on a full stop before a region word
  csAfterCityComma,   // after the comma between city and region
  csCityWord,         // inside a city word
  csCityCapital,      // on a capital of a city word
  csBeforeCity,       // on a blank before a city word
  csCityStop,         // on a full stop before a city word
  csDone,             // the city's terminator has been read
};

}  // namespace

bool FindCityBeforePostalCode(std::string_view Text, int FromPos, int LowPos, int& CityStart,
                              int& CityEnd, int& RegionStart, int& RegionEnd) {
  if (LowPos < 1) LowPos = 1;
  TCityScanState state = csBeforeCode;
  for (int i = FromPos; i >= LowPos; --i) {
    const unsigned char c = CharAt(Text, i);
    const bool letter = IsLetter(c), upper = IsUpperLetter(c), blank = IsBlankChar(c);
    switch (state) {
      case csBeforeCode:
        if (c == ',') state = csAfterCodeComma;
        else if (letter) RegionEnd = i + 1, state = csRegionWord;
        else if (!blank) return false;
        break;
      case csAfterCodeComma:
        if (letter) RegionEnd = i + 1, state = csRegionWord;
        else if (!blank) return false;
        break;
      case csRegionWord:
        if (upper) state = csRegionCapital;
        else if (!letter) return false;
        break;
      case csRegionCapital:
        if (IsLowerLetter(c)) state = csRegionWord;
        else if (blank) RegionStart = i + 1, state = csBeforeRegion;
        else if (!upper) return false;
        break;
      case csBeforeRegion:
        if (letter) state = csRegionWord;
        else if (c == '.') state = csRegionStop;
        else if (c == ',') state = csAfterCityComma;
        else if (!blank) return false;
        break;
      case csRegionStop:
        if (upper) state = csRegionCapital;
        else return false;
        break;
      case csAfterCityComma:
        if (letter) CityEnd = i + 1, state = csCityWord;
        else if (!blank) return false;
        break;
      case csCityWord:
        if (upper) state = csCityCapital;
        else if (!letter) return false;
        break;
      case csCityCapital:
        if (IsLineEndChar(c)) CityStart = i + 1, state = csDone;
        else if (IsLowerLetter(c)) state = csCityWord;
        else if (blank) CityStart = i + 1, state = csBeforeCity;
        else if (!upper) return false;
        break;
      case csBeforeCity:
        if (letter) state = csCityWord;
        else if (c == '.') state = csCityStop;
        else if (IsLineEndChar(c) || c == ',') state = csDone;
        else if (!blank) return false;
        break;
      case csCityStop:
        if (upper) state = csCityCapital;
        else return false;
        break;
      case csDone:
        return true;
    }
    // The terminator is enough: a line break at LowPos itself still ends the city.
    if (state == csDone) return true;
  }
  return false;
}
