// Feeds random texts, starts and limits to the labelled-name, loose-name and label-run
// searches and checks what they promise whatever the input: nothing outside the text is read
// (the sanitizers watch that), every span found lies inside the text and the limit, and the
// name parts are words of the text inside the name's span.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "components/lexicons/fuzz/LexiconScanInput.h"
#include "components/lexicons/zanLabelledNames.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

// Part is empty or stands in Text between From and To (excluded).
void RequireInside(std::string_view text, const std::string& part, int from, int to) {
  if (part.empty()) return;
  const size_t at = text.find(part, static_cast<size_t>(from - 1));
  Require(at != std::string_view::npos && static_cast<int>(at + part.size()) <= to);
}

void CheckNames(std::string_view text, int start, int limit) {
  const int len = static_cast<int>(text.size());
  const int last = limit == 0 || limit > len ? len : limit;
  TixoParserName name;
  name.Ancestor = "Jr";
  int nameStart = 0, nameEnd = 0;
  if (FindLabelledName(text, limit, start, name, nameStart, nameEnd)) {
    Require(1 <= nameStart && nameStart < nameEnd && nameEnd <= last + 1);
    Require(!name.First.empty() && !name.Last.empty() && IsUpperLetter(name.First[0]));
    RequireInside(text, name.First, nameStart, nameEnd);
    RequireInside(text, name.Middle, nameStart, nameEnd);
    RequireInside(text, name.Last, nameStart, nameEnd);
    Require(name.Pre.empty() && name.Post.empty() && name.Ancestor == "Jr");
  }
  name.Clear();
  if (FindLooseName(text, limit, start, name, nameStart, nameEnd)) {
    Require(1 <= nameStart && nameStart < nameEnd && nameEnd <= last + 1);
    int pos = 1;
    Require(MatchGivenName(name.First, pos) == 1 && pos == static_cast<int>(name.First.size()) + 1);
    Require(name.Last.size() >= 2 && IsUpperLetter(name.Last[0]));
    for (char c : name.Last) Require(IsLetter(static_cast<unsigned char>(c)));
    Require(text.substr(static_cast<size_t>(nameStart - 1), name.First.size()) == name.First);
    RequireInside(text, name.Middle, nameStart, nameEnd);
    RequireInside(text, name.Last, nameStart, nameEnd);
  }
  int runStart = 0, colonPos = 0, lineEnd = 0;
  if (FindNameWordRun(text, limit, start, runStart, colonPos, lineEnd)) {
    Require(1 <= runStart && runStart < colonPos && colonPos < lineEnd && lineEnd < last);
    Require(colonPos - runStart <= 31 && CharAt(text, colonPos) == ':');
    Require(IsLetter(CharAt(text, runStart)) && IsLineEndChar(CharAt(text, lineEnd)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<TLexiconScanInput> in = ReadLexiconScanInput(data, size);
  if (!in) return 0;
  const auto [text, len, start, limit] = *in;
  CheckNames(text, start, limit);
  CheckNames(text, 1, 0);
  // Every position as the parsers' scans visit them.
  for (int i = 1; i <= len + 1; ++i) {
    int pos = i;
    const int label = MatchNameLabel(text, pos);
    Require(label >= 0 && label <= 4 && (i > len ? pos == i : pos > i));
    pos = i;
    const int given = MatchGivenName(text, pos);
    Require(given >= 0 && given <= 1 && (i > len ? pos == i : pos > i));
  }
  return 0;
}
