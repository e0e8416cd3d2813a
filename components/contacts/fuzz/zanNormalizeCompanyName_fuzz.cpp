// The company-name normaliser and the normalisers' word matchers over outside text. The first
// bytes choose the 17 options (any byte, so also choices no scheme offers), the rest is the
// name. Nothing may raise; the tokens of a name must join to the name; a rewritten name has
// no blank at its edges and stays within a bound of its input; every matcher moves forward
// (backward) and stays in the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizeCompanyName.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"

namespace {

void CheckForward(int (*match)(std::string_view, int&), const std::string& text) {
  const int n = static_cast<int>(text.size());
  for (int pos = 1; pos <= n;) {
    const int before = pos;
    const int id = match(text, pos);
    if (id < 0 || id > 50 || pos <= before || pos > n + 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCompanyNameNormalizerSettings settings;
  size_t used = 0;
  for (const auto& option : TCompanyNameNormalizerSettings::Options) {
    if (used == size) break;
    // Mostly the choices the rules know, now and then any byte.
    const uint8_t b = data[used++];
    settings.*option.Field = b < 224 ? b % 37 : b;
  }
  const std::string text(reinterpret_cast<const char*>(data) + used, size - used);
  const std::string lower = LowerCase(text);

  for (auto* match : {MatchCompanyWordForward, MatchCityWord, MatchStreetToken, MatchJobTitleToken,
                      MatchJobTitleOrderToken, MatchJobTitleCaseWord})
    CheckForward(match, lower);
  for (int pos = static_cast<int>(lower.size()); pos >= 1;) {
    const int before = pos;
    const int id = MatchCompanyWordBackward(lower, pos);
    if (id < 0 || id > 30 || pos >= before || pos < 0) std::abort();
  }

  const std::string collapsed = CollapseBlanks(text);
  TNormalizeCompanyName worker;
  TStringList tokens;
  worker.Tokenize(collapsed, LowerCase(collapsed), tokens);
  if (JoinTokenTexts(tokens) != collapsed) std::abort();

  const std::string result = settings.NormalizeCompanyName(text);
  if (settings.IsEmpty()) {
    if (result != text) std::abort();
  } else {
    if (!result.empty() && (result.front() == ' ' || result.back() == ' ')) std::abort();
    // Spelled-out numbers grow the most: two digits give at most 13 letters.
    if (result.size() > 8 * collapsed.size() + 16) std::abort();
  }
  return 0;
}
