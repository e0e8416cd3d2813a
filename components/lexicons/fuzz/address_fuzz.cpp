// Feeds random texts, positions and limits to the postal-code finder, the city and state line
// and cell readers and the column-header classifier, and checks what they promise whatever
// the input: nothing outside the text is read (the sanitizers watch that), a found span lies
// in its region, and every part handed back is text of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/lexicons/zanCityStateZip.h"
#include "components/lexicons/zanColumnHeaders.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void CheckFind(const std::string& text, int from, int limit) {
  const int len = static_cast<int>(text.size());
  int start = -7, end = -7;
  if (FindStateAndZip(text, start, end, from, limit)) {
    const int l = limit == 0 || limit > len ? len : limit;
    Require(start >= from - 1 && start >= 6 && end > start + 4 && end <= l + 1);
    const int n = end - start;
    Require(n == 5 || n == 6 || n == 7 || n == 10);
  }
}

void CheckLine(const std::string& text, int lineStart, int limit) {
  TCityCluster cluster;
  int cityStart = -7, stateEnd = -7;
  if (ParseCityStateZipLine(text, cityStart, stateEnd, cluster, lineStart, limit)) {
    Require(cityStart >= lineStart && cityStart < stateEnd && stateEnd <= limit + 1);
    Require(!cluster.City.empty() && Contains(text, cluster.City));
    Require(!cluster.State.empty() && cluster.PostalCode.empty());
    Require(cluster.Country == "USA" || cluster.Country == "Canada" || cluster.Country == "Mexico");
  }
}

void CheckCell(const std::string& cell) {
  std::string city = "x", state = "x", zip = "x", country = "x";
  int restEnd = 0, cityEnd = 0;
  const bool found = SplitCityStateZipCell(cell, city, state, zip, country, restEnd, cityEnd);
  // "Mexico" may stand for its state; a country found after a code that is then not taken as
  // the cell's ZIP code stays filled without a find.
  const bool parts = !city.empty() || !state.empty() || !zip.empty();
  Require(found ? parts || country == "Mexico" : !parts);
  Require(city.empty() || Contains(cell, city));
  Require(zip.empty() || Contains(cell, zip) || zip.size() == 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  const int len = static_cast<int>(text.size());
  // Positions mostly inside the text, sometimes one past it.
  const int from = 1 + data[0] % (len + 2);
  const int limit = data[1] % (len + 2);
  const int lineStart = 1 + data[2] % (len + 2);
  CheckFind(text, from, limit);
  CheckFind(text, 1, 0);
  CheckLine(text, lineStart, len);
  CheckLine(text, 1, limit == 0 ? len : limit);
  CheckCell(text);
  const int code = ClassifyColumnHeader(text);
  Require(code >= 0 && code <= 27);
  // Cells of a row split at TABs.
  std::vector<std::string> cells(1);
  for (char c : text) {
    if (c == '\t')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  std::vector<int> codes;
  IsColumnHeaderRow(cells, codes);
  Require(codes.size() == cells.size());
  return 0;
}
