#pragma once
// Country names to REA country keys for one login connection: the name's country index
// (MatchCountryName) and the key table of kvrISO3166, limited to the keys the connected
// database lists in country_info.

#include <array>
#include <string>
#include <string_view>

#include "exporter/targets/recruiting/REATypes.h"
#include "platform/classes.h"

class TREACountryFinder : public TComponent {
public:
  explicit TREACountryFinder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // Sets the key of every index whose code the database lists (in any letter case) to the
  // code in capitals; keys not listed stay as they were.
  void LoadKeys(const TREACountryNodeList& Countries);
  // The key of the country that Name names as a whole (blanks around it and letter case
  // aside); false, Key empty, when Name holds anything else or its country has no key.
  bool FindCountryCode(std::string_view Name, std::string& Key) const;

  // Index 0 is never set.
  const std::string& Keys(int Index) const { return FKeys.at(static_cast<size_t>(Index)); }

private:
  std::array<std::string, 236> FKeys;
};
