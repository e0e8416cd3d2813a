// The URL, person-name, state, city and US phone normalisers over outside text. The first
// bytes choose the options of all five (any byte, so also choices no scheme offers), the rest
// is the text each of them gets. Nothing may raise; the phone tokens must join to the text; a
// phone text outside the taken digit counts comes back as it is, and the phone rules never
// drop or reorder a character other than digits, blanks, "+", "-", ".", "(" and ")"; a
// keyword stays in its text; every result stays within a bound of its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/records/ixoParserTypes.h"
#include "components/contacts/zanNormalize.h"
#include "components/contacts/zanNormalizeSettings.h"

namespace {

template <class TSettings>
void TakeOptions(TSettings& settings, const uint8_t* data, size_t size, size_t& used) {
  for (const auto& option : TSettings::Options) {
    if (used == size) return;
    // Mostly the choices the rules know, now and then any byte.
    const uint8_t b = data[used++];
    settings.*option.Field = b < 224 ? b % 37 : b;
  }
}

bool IsPhonePunctuation(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' || c == '(' || c == ')';
}

// The characters the phone rules never touch, in order. The keyword letters are among them.
std::string Untouched(const std::string& text) {
  std::string s;
  for (char c : text)
    if (!IsPhonePunctuation(c)) s += c;
  return s;
}

int DigitsBeforeExtension(const TStringList& tokens) {
  int n = 0;
  for (int i = 0; i < tokens.Count() && TokenKind(tokens, i) != ptkExtension; ++i)
    if (TokenKind(tokens, i) == ptkDigit) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TURLNormalizer url;
  TNameNormalizer name;
  TStateProvinceNormalizerSettings state;
  TCityNormalizer city;
  TPhoneNormalizer phone;
  size_t used = 0;
  TakeOptions(url, data, size, used);
  TakeOptions(name, data, size, used);
  TakeOptions(state, data, size, used);
  TakeOptions(city, data, size, used);
  TakeOptions(phone, data, size, used);
  const std::string text(reinterpret_cast<const char*>(data) + used, size - used);

  for (int pos = 1; pos <= static_cast<int>(text.size()); ++pos) {
    int length = -1;
    const bool found = MatchPhoneExtensionKeyword(text, pos, length);
    if (found ? (length < 1 || length > 4 || pos + length > static_cast<int>(text.size())) : length != 0)
      std::abort();
  }
  TStringList tokens;
  TPhoneNormalizer::Tokenize(text, tokens);
  if (JoinTokenTexts(tokens) != text) std::abort();
  const int digits = DigitsBeforeExtension(tokens);
  const std::string phoned = phone.Normalize(text);
  if (digits != 7 && digits != 8 && digits != 10 && digits != 11) {
    if (phoned != text) std::abort();
  } else if (Untouched(phoned) != Untouched(text) || phoned.size() > text.size() + 12) {
    std::abort();
  }

  const std::string web = url.Normalize(text);
  // At most "http://", "www." and a trailing "/" are added.
  if (url.IsEmpty() ? web != text : web.size() > text.size() + 12) std::abort();

  const std::string person = name.NormalizeText(text);
  if (person.size() > 2 * text.size() + 8) std::abort();
  TixoParserName parts;
  parts.SetAsString(text);
  name.Normalize(parts);

  if (state.Normalize(text).size() > text.size() + 32) std::abort();

  const std::string place = city.Normalize(text);
  if (!place.empty() && (place.front() == ' ' || place.back() == ' ')) std::abort();
  if (place.size() > 5 * text.size()) std::abort();
  return 0;
}
