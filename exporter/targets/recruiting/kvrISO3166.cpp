/*
 * Looks up country-key table entries by zero-based position, returning the one-based index and its
 * code.
 */
#include "exporter/targets/recruiting/kvrISO3166.h"

#include "exporter/targets/recruiting/CountryKeyMap.table.h"

bool GetCountryKeyMapEntry(int I, int& Index, std::string& Code) {
  if (I < 0 || I >= CountryKeyMapCount) return false;
  Index = I + 1;
  Code = std::string(CountryKeyMap[Index][0]);
  return true;
}
