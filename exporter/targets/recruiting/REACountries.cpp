/*
 * Builds the finder's key table from the database's country list and looks names up in it. Until
 * LoadKeys has run, every key is empty, so FindCountryCode returns false.
 */
#include "exporter/targets/recruiting/REACountries.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/crm/zanCountries.h"
#include "exporter/targets/recruiting/kvrISO3166.h"

void TREACountryFinder::LoadKeys(const TREACountryNodeList& Countries) {
  TStringList known;
  known.SetCaseSensitive(false);
  known.SetSorted(true);
  for (const auto& node : Countries)
    if (node) known.Add(node->CountryKey);
  int index = 0;
  std::string code;
  int at = 0;
  // Every map entry whose code the database lists, in any letter case, fills its slot. Indexes
  // outside the table are skipped.
  for (int i = 0; GetCountryKeyMapEntry(i, index, code); ++i)
    if (known.Find(code, at) && index >= 0 && index < static_cast<int>(FKeys.size())) FKeys[index] = code;
}

bool TREACountryFinder::FindCountryCode(std::string_view Name, std::string& Key) const {
  Key.clear();
  // Trimmed and upper-cased so that blanks around the name and letter case do not matter. pos is
  // 1-based and ends just past the matched part.
  const std::string text = UpperCase(Trim(Name));
  int pos = 1;
  const int index = MatchCountryName(text, pos);
  // The name must cover the whole text: "PARIS, FRANCE" or "FRANCE, PARIS" name no key.
  if (index < 1 || index > CountryIndexCount || pos <= Length(text)) return false;
  Key = FKeys[static_cast<size_t>(index)];
  return !Key.empty();
}
