#pragma once
// Types the REA target shares between its login connection, its export and its pages.

#include <memory>
#include <string>
#include <vector>

// One row of REA's country table country_info.
class TREACountryNode {
public:
  std::string CountryKey;   // country_key: the two-letter key an address stores
  std::string Country;      // country
  std::string LocalName;    // local_name
  std::string CountryCode;  // country_code
};

using TREACountryNodeList = std::vector<std::unique_ptr<TREACountryNode>>;
