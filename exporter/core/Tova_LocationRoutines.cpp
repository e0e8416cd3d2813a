/*
 * Normalises address parts for export: states and provinces become codes or full names, a
 * recognised leading city word becomes a short form, and the United States, Canada, Mexico and the
 * United Kingdom become fixed country labels. The work is done by the shared recognisers, whose
 * text positions start at 1.
 */
#include "exporter/core/Tova_LocationRoutines.h"

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/text/zanCaseNormalize.h"
#include "components/base/text/zanContactStateScan.h"
#include "exporter/core/CityPrefixes.lex.h"

namespace {

// The row of the United Kingdom among the recogniser's countries.
constexpr int kUnitedKingdomRow = 106;

}  // namespace

bool StandardizeStateName(std::string_view text, bool fullName, std::string& result) {
  return ConvertStateText(text, fullName, result);
}

int MatchCityPrefix(std::string_view text, int& pos) {
  return WordMatchForward(CityPrefixes, text, pos, IsLetterOrDigit);
}

void ExpandCityPrefix(std::string_view city, bool properCase, unsigned options, std::string& result) {
  std::string text = properCase ? Trim(ProperCaseWords(city)) : Trim(city);
  // Example: a prefix word of n letters leaves after at n+1, on the space, so substr(n) keeps the
  // space and the rest; id 1 gives "St.", id 2 "Ft.", any other id the first letter and a dot.
  if ((options & cpoShortenPrefix) && !text.empty()) {
    int after = 1;
    const int id = MatchCityPrefix(text, after);
    if (id != 0 && CharAt(text, after) == ' ') {
      const std::string prefix = id == 1 ? "St." : id == 2 ? "Ft." : std::string(1, text[0]) + ".";
      text = prefix + text.substr(static_cast<size_t>(after - 1));
    }
  }
  result = text;
}

void NormalizeStateAndCountry(std::string_view state, std::string_view country, bool fullName,
                              std::string& stateResult, std::string& countryResult) {
  int pos = 1;
  // A country not recognised as one of these four is kept as given.
  switch (ScanCountryAfterComma(country, pos, static_cast<int>(country.size()))) {
    case srUnitedStates: countryResult = "USA"; break;
    case srCanada: countryResult = "Canada"; break;
    case kUnitedKingdomRow: countryResult = "UK"; break;
    case srMexico: countryResult = "Mexico"; break;
    default: countryResult = std::string(country);
  }
  pos = 1;
  const int index = MatchStateProvince(UpperCase(state), pos, false, true, true);
  // The recogniser's index ranges tell whose state it is: from 1 up to srFirstCanada the United
  // States, then Canada, then Mexico up to srFirstCountry; any other index, including 0 for no
  // match, belongs to no country.
  const char* own = index >= 1 && index < srFirstCanada               ? "USA"
                    : index >= srFirstCanada && index < srFirstMexico ? "Canada"
                    : index >= srFirstMexico && index < srFirstCountry ? "Mexico"
                                                                       : nullptr;
  // The state is standardised only when the country is empty or already agrees: a US state with
  // the country "Canada" keeps both as given, while an empty country takes the state's own.
  if (own != nullptr && (countryResult.empty() || countryResult == own)) {
    stateResult = fullName ? StateNameByIndex(index) : StateCodeByIndex(index);
    countryResult = own;
  } else {
    stateResult = std::string(state);
  }
}
