// Feeds random texts to the case rewrites: nothing outside the text is read (the sanitizers
// watch that), no result is longer than its input, the place rewrite changes only letter case
// and blanks, and the name rewrites keep the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanCaseNormalize.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string words = NormalizeWordCase(text);
  Require(words.size() <= text.size());
  Require(words.empty() || (words.front() != ' ' && words.back() != ' '));
  const std::string place = ProperCaseWords(text);
  Require(LowerCase(place) == CollapseBlanks(LowerCase(text)));
  Require(ProperCaseNameWord(text).size() == text.size());
  Require(ProperCaseNameSuffix(text).size() == text.size());
  for (int i = 0; i <= static_cast<int>(text.size()) + 1; ++i) {
    int p = i;
    const int code = MatchFixedCaseWord(text, p);
    Require(code >= 0 && code <= 3);
    Require(i < 1 || i > static_cast<int>(text.size()) ? p == i : p > i);
    p = i;
    MatchMinorWord(text, p);
    Require(i < 1 || i > static_cast<int>(text.size()) ? p == i : p > i);
  }
  return 0;
}
