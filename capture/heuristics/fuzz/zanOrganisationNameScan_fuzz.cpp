// Feeds random texts and stretches to the organisation name scanner and the keyword matcher,
// and checks what they promise whatever the input: nothing outside the texts is read (the
// sanitizers watch that), every call returns (a pass that stood still would hang the run), a
// name found lies inside the text and ends within the stretch, and the keyword matcher moves
// its position on every call inside the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/heuristics/zanOrganisationKeywords.h"
#include "capture/heuristics/zanOrganisationNameScan.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckKeywords(std::string_view text) {
  const int len = static_cast<int>(text.size());
  for (int i = 0; i <= len + 2; ++i) {
    int pos = i;
    const int code = MatchOrganisationKeyword(text, pos);
    Require(code >= okNone && code <= okRegion);
    Require(i < 1 || i > len ? pos == i && code == 0 : pos > i && pos <= len + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  const int len = static_cast<int>(text.size());
  const std::string lower = LowerCase(text);
  // Stretches mostly inside the text, now and then reaching past either end.
  int from = 1 + (len > 0 ? data[0] % (len + 1) : 0);
  int limit = len - (len > 0 ? data[1] % (len + 1) : 0);
  if (data[2] & 1) from -= data[3] & 7;
  if (data[2] & 2) limit += data[3] & 7;

  int start = 0, end = 0;
  if (FindOrganisationName(text, lower, start, end, from, limit)) {
    Require(start >= 1 && start < end);
    Require(end <= std::min(limit, len) + 1);
  }
  // The runs on their own, from any position of the stretch.
  for (int p = 0; p <= len + 1; p += 1 + (data[2] >> 4)) {
    int e = -1, n = -1;
    if (ExtendOrgNameRight(text, p, e, limit, n)) Require(n > 0 && e > p - 3);
    else Require(n == 0 && e == -1);
    int s = -1;
    ExtendOrgNameLeft(text, p, s, from, data[3] >> 6);
    Require(s >= 0 && s <= (p < 0 ? 0 : p));
  }
  CheckKeywords(text);
  return 0;
}
