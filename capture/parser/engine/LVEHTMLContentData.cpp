/*
 * Takes the HTML clipboard text apart with Pos and Copy, which count from 1 and return 0 for not
 * found. Parse falls back to an empty source address and to the whole text as the fragment.
 */
#include "capture/parser/engine/LVEHTMLContentData.h"

#include "components/base/text/kvrStrUtils.h"

namespace {

constexpr std::string_view kStartMarker = "<!--StartFragment-->";
constexpr std::string_view kEndMarker = "<!--EndFragment-->";
constexpr int kHeaderLinesRead = 10;

}  // namespace

bool ExtractSourceURL(std::string_view Text, std::string& Address) {
  Address.clear();
  const int start = Pos(kStartMarker, Text);
  if (start == 0) return false;
  // start - 1 turns the 1-based position into the count of bytes before the marker: a marker at
  // position 101 leaves a 100-byte header.
  const std::string_view header = Text.substr(0, static_cast<size_t>(start - 1));
  size_t at = 0;
  // At most ten lines are read; at <= header.size() lets an empty last line be read too.
  for (int line = 0; line < kHeaderLinesRead && at <= header.size(); ++line) {
    size_t end = header.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = header.size();
    std::string text(header.substr(at, end - at));
    if (CutPrefix("SourceURL:", text, false)) {
      text = Trim(text);
      // The first "SourceURL:" line decides: an address not starting with "http" ends the search
      // with false.
      if (!StartsWithText("http", text, false)) return false;
      Address = text;
      return true;
    }
    if (end >= header.size()) break;
    // CR LF is one line break.
    at = end + 1;
    if (header[end] == '\r' && at < header.size() && header[at] == '\n') ++at;
  }
  return false;
}

bool ExtractFragment(std::string_view Text, std::string& Fragment) {
  Fragment.clear();
  const int s = Pos(kStartMarker, Text);
  if (s == 0) return false;
  const int e = LastPosUpTo(kEndMarker, Text, -1);
  const int from = s + static_cast<int>(kStartMarker.size());
  // Markers that touch give e == from, an empty fragment and true.
  if (e == 0 || e < from) return false;
  Fragment = Copy(Text, from, e - from);
  return true;
}

void THTMLContentData::Parse(std::string_view Text) {
  if (!ExtractSourceURL(Text, SourceURL)) SourceURL.clear();
  // Without markers the fragment is the whole text, header lines included.
  if (!ExtractFragment(Text, Fragment)) Fragment.assign(Text);
}
