// Feeds random texts and positions to the backward state-name matcher: nothing outside the
// text is read (the sanitizers watch that), a hit is a whole form ending at the position, and
// a miss always moves the position back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "capture/parser/extractor/zanStateNameBackward.h"
#include "components/base/text/zanContactStateScan.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void Check(std::string_view text, int start) {
  const int len = static_cast<int>(text.size());
  int pos = start;
  const int row = MatchStateNameBackward(text, pos);
  const int p = start > len ? len : start;
  if (p < 1) {
    Require(row == 0 && pos == start);
  } else if (row != 0) {
    Require(row <= StateTableCount && pos >= 0 && pos < p);
    // The same form read forwards gives the same row.
    int forward = pos + 1;
    Require(MatchStateName(text.substr(0, static_cast<size_t>(p)), forward) == row && forward == p + 1);
  } else {
    Require(pos < start && pos >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  Check(text, static_cast<int>(static_cast<int8_t>(data[0])) + (data[1] & 0x80 ? static_cast<int>(text.size()) : 0));
  for (int i = 0; i <= static_cast<int>(text.size()) + 2; ++i) Check(text, i);
  return 0;
}
