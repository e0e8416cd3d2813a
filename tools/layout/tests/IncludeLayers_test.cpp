// Every quoted include of the tree against the layer order of its folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The layers, lowest first. A file may include headers of its own folder and of any folder
// on a lower line; folders on one line do not use each other. testing/ and tools/ stand
// beside them all: they may include anything, and anything may include testing/.
const std::vector<std::vector<std::string>> kLayers = {
    {"platform"},
    {"namedb", "components/base"},
    {"components/records", "components/lexicons"},
    {"components/contacts"},
    {"ui", "tovaconn", "crmwriter"},
    {"capture/heuristics", "capture/mapservices", "exporter/core"},
    {"capture/parser", "exporter/forms"},
    {"exporter/targets"},
    {"exporter/app"},
    {"capture/app"},
};

// The records and the lexicons share a line but the lexicons read the records' phone and
// name lists; the other way round is forbidden.
const std::vector<std::pair<std::string, std::string>> kAllowedAcross = {
    {"components/lexicons", "components/records"},
};

const std::vector<std::string> kBeside = {"testing", "tools"};

// What only one side uses: nothing outside the folder includes its headers.
const std::vector<std::string> kOneSide = {"capture"};

bool Under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

struct Place {
  std::string folder;
  std::size_t layer;
};

std::optional<Place> PlaceOf(const std::string& path) {
  for (std::size_t i = 0; i < kLayers.size(); ++i)
    for (const auto& folder : kLayers[i])
      if (Under(path, folder)) return Place{folder, i};
  return std::nullopt;
}

bool IsBeside(const std::string& path) {
  return std::any_of(kBeside.begin(), kBeside.end(),
                     [&](const std::string& f) { return Under(path, f); });
}

}  // namespace

// Why `include` may not stand in `file` (both relative to the top of the tree), or an empty
// text when it may.
std::string LayerViolation(const std::string& file, const std::string& include) {
  if (IsBeside(file) || IsBeside(include)) return {};
  const auto from = PlaceOf(file);
  const auto to = PlaceOf(include);
  if (!to) return {};  // a header of the build folder or of a library outside the layers
  if (!from) return "the file's folder is in no layer";
  for (const auto& side : kOneSide)
    if (Under(include, side) && !Under(file, side)) return "only " + side + "/ uses " + to->folder;
  if (from->folder == to->folder) return {};
  if (to->layer < from->layer) return {};
  for (const auto& [a, b] : kAllowedAcross)
    if (from->folder == a && to->folder == b) return {};
  if (to->layer == from->layer) return from->folder + " does not use " + to->folder;
  return from->folder + " sits below " + to->folder;
}

TEST(IncludeLayers, RulesOfTheLayerOrder) {
  struct Case {
    const char* file;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"components/contacts/zanNormalizer.cpp", "components/records/ixoParserTypes.h", true},
      {"components/records/zanContact.cpp", "components/contacts/CLS_Contact.h", false},
      {"components/base/text/kvrStrUtils.cpp", "capture/parser/engine/x.h", false},
      {"platform/registry.cpp", "ui/Alerts.h", false},
      {"platform/registry_test.cpp", "testing/support/os_test_helpers.h", true},
      {"exporter/core/a.cpp", "capture/parser/b.h", false},
      {"exporter/targets/files/a.cpp", "capture/heuristics/b.h", false},
      {"capture/parser/a.cpp", "exporter/forms/b.h", false},
      {"capture/app/export/XELT_TLB.cpp", "exporter/app/XELTProgram.h", true},
      {"exporter/app/a.cpp", "capture/app/b.h", false},
      {"components/lexicons/zanCountryNames.cpp", "components/records/zanPhoneFind.h", true},
      {"components/records/zanPhoneFind.cpp", "components/lexicons/zanCountryNames.h", false},
      {"ui/a.cpp", "crmwriter/b.h", false},
      {"testing/xeltfake/Fake.cpp", "exporter/app/XELTProgram.h", true},
      {"capture/app/a.cpp", "capture/app/b.h", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayerViolation(c.file, c.include).empty(), c.allowed)
        << c.file << " includes " << c.include;
}

TEST(IncludeLayers, EveryIncludeOfTheTreeKeepsTheOrder) {
  namespace fs = std::filesystem;
  const fs::path top = VELMORA_SOURCE_DIR;
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory()) {
      // Build folders and the repository itself hold no sources of the tree.
      if (name.rfind("build", 0) == 0 || name.front() == '.') it.disable_recursion_pending();
      continue;
    }
    const std::string ext = p.extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".c") continue;
    const std::string rel = fs::relative(p, top).generic_string();
    std::ifstream in(p);
    std::string line;
    int number = 0;
    ++files;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string why = LayerViolation(rel, m[1].str());
      EXPECT_TRUE(why.empty()) << rel << ":" << number << ": #include \"" << m[1].str()
                               << "\": " << why;
    }
  }
  EXPECT_GT(files, 1000u);
}
