#include "exporter/targets/crm/Tova_Oncontact.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/crm/CountryIndexCodes.table.h"
#include "exporter/targets/crm/zanCountries.h"

// ---- Country codes ----

std::string CountryIndexToISOCode(int Index) {
  if (Index < 1 || Index > CountryIndexCount) return "";
  return std::string(CountryIndexCodes[Index][0]);
}

std::string CountryNameToISOCode(std::string_view Name) {
  if (Name.empty()) return "";
  // Only the capital forms of the name table matter here: the field is upper-cased first.
  const std::string text = Trim(UpperCase(Name));
  int pos = 1;
  const int index = MatchCountryName(text, pos);
  return index > 0 ? CountryIndexToISOCode(index) : "";
}

// ---- end of country codes ----
