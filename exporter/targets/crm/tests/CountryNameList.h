#pragma once
// The entries of the country-name list as its data file holds them, for the tests and the
// benchmark: each name with its index, in file order.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace countrytest {

struct TCountryEntry {
  std::string Name;
  int Index = 0;
};

// The data file is ASCII throughout, so its bytes are the names' own.
inline std::vector<TCountryEntry> ReadCountryNames(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<TCountryEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error("no index in line: " + line);
    entries.push_back({line.substr(0, tab), std::stoi(line.substr(tab + 1))});
  }
  return entries;
}

}  // namespace countrytest
