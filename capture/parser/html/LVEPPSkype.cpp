#include "capture/parser/html/LVEPPSkype.h"

#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// Skype's no-break space is UTF-8 encoded twice (C3 82 C2 A0); the clipboard layer decodes the
// "HTML Format" text once, so it reaches the pass as the Windows-1252 bytes C2 A0.
constexpr std::string_view kMarker("\xC2\xA0", 2);
constexpr int kMarkerLength = static_cast<int>(kMarker.size());

}  // namespace

bool HasSkypeSpan(std::string_view Text) { return Text.find("skype:span") != std::string_view::npos; }

bool RemoveSkypeMarkup(std::string_view Html, std::string& Text) {
  Text.clear();
  // Most pages lack the text: they are told apart without a lower-cased copy of the page.
  if (FindTextOpt("skype:span", Html, foIgnoreCase, 1, 0) == 0) {
    Text.assign(Html);
    return false;
  }
  const std::string lower = LowerCase(Html);
  if (!HasSkypeSpan(lower)) {
    Text.assign(Html);
    return false;
  }
  TLVESkypePreprocessor pass;
  return pass.Process(Html, lower, Text);
}

bool TLVESkypePreprocessor::Process(std::string_view Html, std::string_view Lower, std::string& Text) {
  Text.clear();
  const int len = static_cast<int>(Html.size());
  TzanStringReplacer replacer{std::string(Html)};
  int count = 0;
  int n = 1;
  // Each marker is looked at with the one after it: the stretch from the first through the
  // second goes when no '<' stands between them.
  while (n < len) {
    const int b = Pos(kMarker, Lower, n);
    if (b == 0) break;
    n += kMarkerLength;
    if (n > len) break;
    const int l = Pos("<", Lower, n);
    if (l == 0) break;
    const int e = Pos(kMarker, Lower, n);
    if (e == 0) break;
    if (e <= l) {
      replacer.AddReplacement(b, e - b + kMarkerLength, "");
      ++count;
    }
    n = e;
  }
  if (count == 0) return false;
  Text = replacer.GetResult();
  return true;
}
