#pragma once
// The entries of a word list's data file ("entry<TAB>code" lines, '#' comments), as the
// generated matcher was built from them, for tests that walk a whole list.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wordlisttest {

struct TListEntry {
  std::string Text;
  int Code;
};

// The data folder beside the test folder of a source file, given as __FILE__ ("<folder>/data/").
// A compiler cache that rewrites paths relative to the build folder hands over a relative
// __FILE__; tests run inside their source folder, so such a path is looked for from the working
// folder upwards.
inline std::string DataFolderBeside(const char* sourceFile) {
  std::string here = sourceFile;
  here.erase(here.find_last_of('/') + 1);
  if (!here.empty() && here[0] != '/') {
    std::string rest = here;
    while (rest.rfind("../", 0) == 0 || rest.rfind("./", 0) == 0) rest.erase(0, rest.find('/') + 1);
    std::error_code ec, probe;
    for (std::filesystem::path dir = std::filesystem::current_path(ec); !ec && !dir.empty();
         dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / rest, probe)) {
        here = (dir / rest).string();
        break;
      }
      if (dir == dir.parent_path()) break;
    }
  }
  return here + "../data/";
}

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
