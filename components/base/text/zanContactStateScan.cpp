#include "components/base/text/zanContactStateScan.h"

#include <algorithm>

#include "components/base/StateForms.lex.h"
#include "components/base/StateRows.table.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

static_assert(StateRowsCount == StateTableCount, "the state rows and the table size disagree");

namespace {

enum TStateColumn { scCode, scName };

// The country word of a state row, or empty for a country row or none.
std::string_view CountryOfState(int row) {
  if (row >= 1 && row < srFirstCanada) return "USA";
  if (row >= srFirstCanada && row < srFirstMexico) return "Canada";
  if (row >= srFirstMexico && row < srFirstCountry) return "Mexico";
  return {};
}

// The text up to limit: a form must end inside it, and the position after it counts as the
// end of the text, so nothing beyond the caller's region is read, not even for the boundary.
std::string_view RegionUpTo(std::string_view text, int limit) {
  return text.substr(0, static_cast<size_t>(std::clamp<long long>(limit, 0, static_cast<long long>(text.size()))));
}

// Blanks, one optional comma, blanks: the opening of the forward scans. False when nothing of
// the region is left; p is then the first character to match.
bool SkipToFieldForward(std::string_view text, int& p, int limit) {
  SkipBlanksForward(text, p, limit);
  if (p < limit && CharAt(text, p) == ',') {
    ++p;
    SkipBlanksForward(text, p, limit);
  }
  return p < limit;
}

// The same leftwards over a region whose lowest position is 1 (the view of the backward scan).
void SkipToFieldBackward(std::string_view region, int& p) {
  SkipBlanksBackward(region, p, 1);
  if (p > 0 && CharAt(region, p) == ',') {
    --p;
    SkipBlanksBackward(region, p, 1);
  }
}

// The backward twin of MatchStateName over the same forms. The capture parser's
// MatchStateNameBackward is the same walk; this unit cannot reach up into the parser, so it
// walks the shared table itself.
int MatchStateBackward(std::string_view text, int& pos) {
  return WordMatchBackward(StateFormsBackward, text, pos, IsLetterOrDigit, wmMissFromGivenPos);
}

}  // namespace

std::string StateCodeByIndex(int index) {
  if (index < 1 || index > StateTableCount) return {};
  return std::string(StateRows[index][scCode]);
}

std::string StateNameByIndex(int index) {
  if (index < 1 || index > StateTableCount) return {};
  return std::string(StateRows[index][scName]);
}

int MatchStateName(std::string_view text, int& pos) {
  return WordMatchForward(StateForms, text, pos, IsLetterOrDigit);
}

int MatchStateProvince(std::string_view text, int& pos, bool allowTerritories, bool allowCanada,
                       bool allowMexico) {
  const int row = MatchStateName(text, pos);
  if (row >= srFirstTerritory && row < srFirstCanada && !allowTerritories) return 0;
  if (row >= srFirstCanada && row < srFirstMexico && !allowCanada) return 0;
  if (row >= srFirstMexico && row < srFirstCountry && !allowMexico) return 0;
  if (row >= srFirstCountry) return 0;
  return row;
}

bool ConvertStateText(std::string_view text, bool asName, std::string& value) {
  if (text.empty()) return false;
  // Upper-cased first, so only the forms written in capitals can match.
  const std::string upper = UpperCase(text);
  int p = 1;
  SkipBlanks(upper, p);
  const int row = MatchStateProvince(upper, p, false, true, true);
  if (row == 0) return false;
  value = asName ? StateNameByIndex(row) : StateCodeByIndex(row);
  return true;
}

bool ScanStateAndCountry(std::string_view text, int& pos, int limit, std::string& stateCode,
                         std::string& country) {
  int p = pos;
  if (!SkipToFieldForward(text, p, limit)) return false;
  const int row = MatchStateName(RegionUpTo(text, limit), p);
  const std::string_view word = CountryOfState(row);
  if (word.empty()) return false;
  stateCode = StateCodeByIndex(row);
  country = word;
  pos = p;
  return true;
}

int ScanCountryAfterComma(std::string_view text, int& pos, int limit) {
  int p = pos;
  if (!SkipToFieldForward(text, p, limit)) return 0;
  const int row = MatchStateName(RegionUpTo(text, limit), p);
  if (row < srFirstCountry) return 0;
  pos = p;
  return row;
}

bool ScanCountryNameAfterComma(std::string_view text, int& pos, int limit, std::string& countryCode) {
  const int row = ScanCountryAfterComma(text, pos, limit);
  if (row == 0) return false;
  countryCode = StateCodeByIndex(row);
  return true;
}

bool ScanStateAndCountryBackward(std::string_view text, int& pos, int limit, std::string& stateCode,
                                 std::string& country) {
  // The region is the text after limit, seen through a view whose position 1 is limit + 1:
  // no match reaches below it, and its start counts as the start of the text.
  const int low = std::clamp(limit, 0, static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFFF)));
  const std::string_view region = text.substr(static_cast<size_t>(low));
  if (pos <= low) return false;
  int p = pos - low;
  SkipToFieldBackward(region, p);
  if (p <= 0) return false;
  const int row = MatchStateBackward(region, p);

  if (row == srUnitedStates || row == srCanada || row == srMexico) {
    // A country word: the state is looked for before it.
    const int beforeCountry = p;
    SkipToFieldBackward(region, p);
    // A country word that opens the region names no address, Mexico's included.
    if (p <= 0) return false;
    const int state = MatchStateBackward(region, p);
    const std::string_view word = CountryOfState(state);
    if (row == srMexico) {
      // Mexico may stand without its state.
      if (word == "Mexico") {
        stateCode = StateCodeByIndex(state);
        pos = p + low;
      } else {
        stateCode.clear();
        pos = beforeCountry + low;
      }
      country = "Mexico";
      return true;
    }
    const std::string_view wanted = row == srUnitedStates ? "USA" : "Canada";
    if (word != wanted) return false;
    stateCode = StateCodeByIndex(state);
    country = word;
    pos = p + low;
    return true;
  }

  const std::string_view word = CountryOfState(row);
  if (word.empty()) return false;
  stateCode = StateCodeByIndex(row);
  country = word;
  pos = p + low;
  return true;
}
