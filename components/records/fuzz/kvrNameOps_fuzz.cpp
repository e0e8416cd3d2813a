// The name split, join and scanning matchers over arbitrary text: nothing reads outside the
// text, the joined parts are no longer than the input allows, and every matcher call inside
// the text moves its position the right way and stays within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/records/kvrNameOps.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string pre, first, middle, last, post, ancestor;
  SplitPersonNameEx(text, size % 2 == 1, pre, first, middle, last, post, ancestor);
  const std::string joined = JoinPersonNameParts(pre, first, middle, last, post, ancestor);
  Require(joined.size() <= size + 6);

  std::string reordered(text);
  ReorderLastCommaFirst(reordered);
  Require(reordered.size() <= size + 1);

  const int length = static_cast<int>(size);
  for (int pos = 1; pos <= length;) {
    const int before = pos;
    MatchCredentialWordAt(text, pos);
    Require(pos > before && pos <= length + 1);
  }
  for (int pos = 1; pos <= length;) {
    const int before = pos;
    MatchHonorificWordAt(text, pos);
    Require(pos > before && pos <= length + 1);
  }
  for (int pos = length; pos >= 1;) {
    const int before = pos;
    MatchHonorificWordBackward(text, pos);
    Require(pos < before && pos >= 0);
  }
  IsCredentialWord(text);
  GetNameInitials(text);
  return 0;
}
