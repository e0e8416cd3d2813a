/*
 * Rewrites the parts of a name record in place. FormatNamePeriods adds or strips the period after
 * one-letter first and middle names and after a title abbreviation at the start of Pre.
 * SetNameCase lowers or raises every part through the record's ChangeParts, or hands the record to
 * SetNameProperCase, which gives each part its own proper-case routine.
 */
#include "capture/heuristics/zanNamePunctuation.h"

#include <algorithm>
#include <string>

#include "capture/heuristics/NameTitleAbbreviations.lex.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/text/zanCaseNormalize.h"

namespace {

// The code MatchTitleAbbreviation returns for an abbreviation written without its period; code 2,
// one that already has it, leaves Pre unchanged.
constexpr int taAlone = 1;

// A one-letter first or middle name: the period after it, added or taken away.
std::string FormatInitial(std::string part, bool addPeriods) {
  if (addPeriods) {
    if (part.size() == 1 && IsLetter(static_cast<unsigned char>(part[0]))) part += '.';
  } else if (part.size() == 2 && IsLetter(static_cast<unsigned char>(part[0])) && part[1] == '.') {
    part.pop_back();
  }
  return part;
}

}  // namespace

int MatchTitleAbbreviation(std::string_view Text, int& Pos) {
  return WordMatchForward(NameTitleAbbreviations, Text, Pos, IsLetterOrDigit);
}

void FormatNamePeriods(TixoParserName& Name, bool AddPeriods) {
  Name.Middle = FormatInitial(Name.Middle, AddPeriods);
  Name.First = FormatInitial(Name.First, AddPeriods);
  std::string pre = Name.Pre;
  if (AddPeriods) {
    // Only the start of the prefix is examined; its letters keep their case.
    int pos = 1;
    // Only the copy used for matching is lowered, and Pos ends right after the abbreviation, so
    // the period lands there in the text as written: "Dr Smith" becomes "Dr. Smith".
    if (MatchTitleAbbreviation(LowerCase(pre), pos) == taAlone) Insert(".", pre, pos);
  } else {
    pre.erase(std::remove(pre.begin(), pre.end(), '.'), pre.end());
  }
  Name.Pre = std::move(pre);
}

void SetNameProperCase(TixoParserName& Name) {
  Name.Pre = ProperCaseNamePrefix(Name.Pre);
  Name.First = ProperCaseFirstName(Name.First);
  Name.Middle = ProperCaseMiddleName(Name.Middle);
  Name.Last = ProperCaseLastName(Name.Last);
  Name.Ancestor = ProperCaseNameSuffix(Name.Ancestor);
  Name.Post = ProperCaseNameSuffix(Name.Post);
}

void SetNameCase(TixoParserName& Name, uint8_t Mode) {
  if (Mode != 1 && Mode != 2) {
    SetNameProperCase(Name);
    return;
  }
  Name.ChangeParts(Mode == 1 ? LowerCase : UpperCase);
}
