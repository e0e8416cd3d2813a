#pragma once
// The entries of a word list's data file ("entry<TAB>code" lines, '#' comments), as the
// generated matcher was built from them, for tests that walk a whole list.

#include <fstream>
#include <string>
#include <vector>

namespace wordlisttest {

struct TListEntry {
  std::string Text;
  int Code;
};

// An empty list when the file cannot be read (the caller checks that it got entries).
inline std::vector<TListEntry> ReadListEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<TListEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    entries.push_back({line.substr(0, tab), tab == std::string::npos ? 1 : std::stoi(line.substr(tab + 1))});
  }
  return entries;
}

}  // namespace wordlisttest
