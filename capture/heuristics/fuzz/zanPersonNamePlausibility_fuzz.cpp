// Feeds random texts, spans and name records to the person-name test and the matchers around
// it, and checks what they promise whatever the input: nothing outside the texts is read (the
// sanitizers watch that), the name record changes only by the "O'" join, and the matchers
// leave their positions where their contracts say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/heuristics/zanPersonNamePlausibility.h"
#include "capture/heuristics/zanWordsAfterName.h"
#include "capture/heuristics/zanWordsBeforeName.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

// The name parts are cut from the text, so that they agree with it as the parser's would.
std::string Part(std::string_view text, uint8_t from, uint8_t length) {
  if (text.empty()) return {};
  const size_t at = from % text.size();
  return std::string(text.substr(at, length % 8));
}

void CheckMatchers(std::string_view text) {
  const int len = static_cast<int>(text.size());
  for (int i = 0; i <= len + 2; ++i) {
    int pos = i;
    const int after = MatchWordAfterName(text, pos);
    Require(after >= 0 && after <= 3);
    Require(i < 1 || i > len ? pos == i && after == 0 : pos > i && pos <= len + 1);
    pos = i;
    const int before = MatchWordBeforeName(text, pos);
    Require(before >= 0 && before <= 2);
    Require(i < 1 || len == 0 ? pos == i && before == 0 : pos >= 0 && pos < (i > len ? len : i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 16), size - 16);
  const int len = static_cast<int>(text.size());
  const std::string lower = LowerCase(text);
  // Spans mostly inside the text, now and then around or beyond it.
  const int start = static_cast<int>(static_cast<int8_t>(data[0])) + (data[1] & 0x80 ? len : 0);
  const int spanLen = static_cast<int>(static_cast<int8_t>(data[2])) & (data[1] & 0x40 ? 0xFF : 0x3F);

  TixoParserName name;
  name.Pre = Part(text, data[3], data[4] & 3);
  name.First = Part(text, data[5], data[6]);
  name.Middle = Part(text, data[7], data[8] & 3);
  name.Last = data[9] & 1 ? std::string("O") : Part(text, data[10], data[11]);
  name.Post = Part(text, data[12], data[13] & 3);
  name.Ancestor = Part(text, data[14], data[15]);
  const std::string pre = name.Pre, first = name.First, middle = name.Middle, last = name.Last,
                    post = name.Post, ancestor = name.Ancestor;

  // The lower-case copy is now and then shorter than the text.
  const std::string_view lowerView = data[1] & 0x20 ? std::string_view(lower).substr(0, len / 2)
                                                    : std::string_view(lower);
  IsPlausiblePersonName(name, text, lowerView, start, spanLen, data[1] & 1);
  Require(name.Pre == pre && name.First == first && name.Middle == middle && name.Post == post);
  if (name.Last != last)
    Require(last == "O" && !ancestor.empty() && name.Last == "O'" + ancestor && name.Ancestor.empty());
  else
    Require(name.Ancestor == ancestor);

  HasCommaAfterFirstWord(text, start, start + spanLen);
  int pos = 1;
  const int state = MatchStateOrProvinceName(lower, pos);
  Require(state == 0 || state == 1);
  CheckMatchers(text);
  return 0;
}
