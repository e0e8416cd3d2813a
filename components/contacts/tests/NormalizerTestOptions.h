#pragma once
// Options of a normaliser's settings component set by name in a test table, and the table
// run: each row names the options it sets (all others stay 0), the text and the result. Also
// the rendering of a token list the tokenizer tests compare, and a scheme that touches every
// field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/contacts/zanNormalizeTokens.h"

namespace NormalizerTest {

// The lines of a scheme's [Settings] that set one option of every group, so that each field
// shows whether it went through its normaliser.
inline constexpr const char* kEveryGroupSettings =
    "CompanyName.Case=Uppercase\r\n"
    "URL.Protocol=Add\r\n"
    "Name.Case=Uppercase\r\n"
    "StateProvince.Format=Abbreviate\r\n"
    "City.Case=Uppercase\r\n"
    "USPhone.Separator=Dot\r\n"
    "JobTitle.Case=Uppercase\r\n"
    "StreetLine.Multiple=CombineOnSingleLine\r\n";

// The tokens of a list as "[text]kind" items separated by spaces.
inline std::string DescribeTokens(const TStringList& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i)
    s += (i ? " " : "") + ("[" + list.Strings(i) + "]" + std::to_string(TokenKind(list, i)));
  return s;
}

struct TOption {
  const char* Name;  // the option's name in its group
  uint8_t Choice;
};
using TOptions = std::vector<TOption>;

template <class TSettings>
void SetOptions(TSettings& settings, const TOptions& options) {
  for (const TOption& o : options) {
    bool found = false;
    for (const auto& field : TSettings::Options)
      if (std::string_view(field.Name) == o.Name) {
        settings.*field.Field = o.Choice;
        found = true;
      }
    EXPECT_TRUE(found) << o.Name;
  }
}

struct TCase {
  TOptions Options;
  const char* Text;
  const char* Expected;
};

inline std::string Describe(const TCase& c) {
  std::string s = std::string("\"") + c.Text + "\" with";
  for (const TOption& o : c.Options) s += " " + std::string(o.Name) + "=" + std::to_string(o.Choice);
  return s;
}

// Every row through a fresh component: Normalize(settings, text) gives the result.
template <class TSettings, class TNormalize>
void ExpectNormalizedBy(const std::vector<TCase>& cases, TNormalize Normalize) {
  for (const TCase& c : cases) {
    TSettings settings;
    SetOptions(settings, c.Options);
    EXPECT_EQ(Normalize(settings, c.Text), c.Expected) << Describe(c);
  }
}

}  // namespace NormalizerTest
