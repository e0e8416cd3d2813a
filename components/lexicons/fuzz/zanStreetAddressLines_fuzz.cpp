// Feeds random lines and texts to the street-line test, the field-label routines, the street
// suffix and designator prefixes and the state conversions, and checks what they promise
// whatever the input: nothing outside the text is read (the sanitizers watch that), the line
// comes back normalised, found spans lie inside the text and the limit, and a miss leaves the
// caller's position alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "components/lexicons/fuzz/LexiconScanInput.h"
#include "components/lexicons/zanFieldLabels.h"
#include "components/lexicons/zanStreetAddressLines.h"
#include "components/lexicons/zanStreetSuffixes.h"
#include "components/lexicons/zanUSStates.h"
#include "components/base/text/kvrCharClass.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckStreetLine(std::string_view text, int options) {
  std::string line(text);
  ParseStreetAddressLine(line, options);
  Require(line.size() <= text.size());
  Require(line.find('\t') == std::string::npos && line.find("  ") == std::string::npos);
  Require(line.empty() || line[0] != ' ');
}

void CheckLabels(std::string_view text, int start, int limit) {
  const int len = static_cast<int>(text.size());
  int labelStart = 0, labelEnd = 0, valueStart = 0, valueEnd = 0, code = 0;
  if (FindLabelledField(text, limit, start, labelStart, labelEnd, valueStart, valueEnd, code)) {
    const int last = limit == 0 || limit > len ? len : limit;
    Require(code >= 1 && code <= 10);
    Require(1 <= labelStart && labelStart < labelEnd && labelEnd <= valueStart);
    Require(valueStart < valueEnd && valueEnd <= last + 1);
    bool alnum = false;
    for (int i = valueStart; i < valueEnd; ++i) alnum = alnum || IsLetterOrDigit(CharAt(text, i));
    Require(alnum);
  }
  for (bool separator : {false, true}) {
    int pos = start;
    code = MatchFieldLabelAt(text, pos, separator);
    Require(code == 0 ? pos == start : code <= 10 && pos > start && pos <= len + 1);
    pos = start;
    code = MatchFieldLabelBefore(text, pos, separator);
    Require(code == 0 ? pos == start : code <= 10 && pos >= 0 && pos < start);
  }
}

void CheckPrefixes(std::string_view text) {
  const int suffix = MatchStreetSuffixPrefix(text.substr(0, 11));
  Require(suffix == 0 || (suffix >= 2 && suffix <= 10));
  Require(suffix == 0 || IsStreetSuffix(std::string(text.substr(0, suffix))) ||
          text.substr(0, suffix).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos);
  const int unit = MatchUnitDesignatorPrefix(text.substr(0, 18));
  Require(unit >= 0 && unit <= 17);
  const std::string code = StateNameToCode(text);
  Require(code.empty() || (code.size() == 2 && IsUSStateCode(code) &&
                           !StateCodeToName(code).empty()));
  const std::string name = StateCodeToName(text.substr(0, 2));
  Require(name.empty() || IsUSStateName(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<TLexiconScanInput> in = ReadLexiconScanInput(data, size);
  if (!in) return 0;
  const auto [text, len, start, limit] = *in;
  CheckStreetLine(text, data[0] & 1);
  CheckLabels(text, start, limit);
  CheckPrefixes(text);
  // Every position as the parsers' scans visit them.
  for (int i = 1; i <= len + 1; ++i) {
    int pos = i;
    MatchFieldLabelForward(text, pos);
    pos = i;
    MatchFieldLabelBackward(text, pos);
  }
  return 0;
}
