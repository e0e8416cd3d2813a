// Feeds random clipboard texts to the reading of the HTML clipboard format and the line-end
// repair, and random positions to the token index: nothing outside a text is read (the
// sanitizers watch that), a fragment is a piece of its text, an address comes from a line that
// names it, and repaired line ends are all CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/parser/engine/LVEClipboard.h"
#include "capture/parser/engine/LVEHTMLContentData.h"
#include "capture/parser/engine/zanContactParser.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckTokens(std::string_view text) {
  TzanContactTokenList list;
  const int len = static_cast<int>(text.size() % 64);
  list.Reset(len);
  for (size_t i = 0; i + 2 < text.size() && i < 24; i += 3) {
    const int start = static_cast<int8_t>(text[i]) % 80;
    const int end = start + static_cast<uint8_t>(text[i + 1]) % 20;
    list.Add(text.substr(i, 3), static_cast<uint8_t>(text[i + 2]) % 34, start, end, 0, 0);
  }
  for (int p = -3; p <= len + 3; ++p) {
    const TzanContactToken* t = list.TokenAt(p);
    Require(!t || (p >= 1 && p <= len && t->Start <= p && p < t->End));
    int32_t q = p;
    list.NextToken(q);
    Require(q >= p);
    Require(list.PrevTokenEnd(p, p & 3) < (p < 1 ? 1 : p));
    int32_t r = p;
    list.FindKindPair(r, ctkNone, ctkName);
    list.GapEnd(p);
    list.GapStart(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fragment;
  if (ExtractFragment(text, fragment)) Require(text.find(fragment) != std::string::npos);
  std::string address;
  if (ExtractSourceURL(text, address)) Require(!address.empty() && text.find(address) != std::string::npos);
  THTMLContentData content;
  content.Parse(text);
  Require(content.Fragment.size() <= text.size());

  const std::string fixed = MakeCRLFLineEnds(text);
  for (size_t i = 0; i < fixed.size(); ++i) {
    if (fixed[i] == '\r') Require(i + 1 < fixed.size() && fixed[i + 1] == '\n');
    if (fixed[i] == '\n') Require(i > 0 && fixed[i - 1] == '\r');
  }
  CheckTokens(text);
  return 0;
}
