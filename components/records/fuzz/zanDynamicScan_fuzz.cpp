// The pattern scanner over arbitrary entries and text: the lines before the first empty line
// are entries (value = line number), the rest is the text. Every call must stay inside the
// text, move forward on a miss, and agree with a plain search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/zanDynamicScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find("\n\n");
  std::string_view head = input.substr(0, split == std::string_view::npos ? 0 : split);
  std::string_view text = split == std::string_view::npos ? input : input.substr(split + 2);

  TDynamicScanner scanner;
  std::vector<std::string_view> entries;
  for (size_t p = 0; p < head.size();) {
    size_t e = head.find('\n', p);
    if (e == std::string_view::npos) e = head.size();
    entries.push_back(head.substr(p, e - p));
    scanner.Add(entries.back(), static_cast<int32_t>(entries.size()));
    p = e + 1;
  }

  const int n = static_cast<int>(text.size());
  for (bool word : {false, true}) {
    for (int pos = 1; pos <= n;) {
      int before = pos;
      int32_t v = scanner.MatchAt(text, pos, word);
      if (pos <= before || pos > n + 1) std::abort();
      if (v > 0) {
        std::string_view hit = entries.at(static_cast<size_t>(v - 1));
        if (text.substr(static_cast<size_t>(before - 1), hit.size()) != hit) std::abort();
        if (static_cast<int>(hit.size()) != pos - before) std::abort();
      }
    }
  }
  int pos = 0, len = 0;
  int32_t value = 0;
  if (scanner.Find(text, pos, len, value)) {
    std::string_view hit = entries.at(static_cast<size_t>(value - 1));
    if (len != static_cast<int>(hit.size()) || text.substr(pos - 1, len) != hit) std::abort();
  }
  return 0;
}
