#include "components/contacts/zanNormalizeTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "components/base/text/zanCaseNormalize.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

using TTokens = std::vector<std::pair<std::string, int>>;

// Plain words are kind 0, the punctuation its own kind; "#X" is an initial X.
TTokens Parse(std::string_view text) {
  TTokens tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    int kind = 0;
    switch (c) {
      case ' ': kind = ntkSpace; break;
      case ',': kind = ntkComma; break;
      case '-': kind = ntkHyphen; break;
      case '.': kind = ntkPeriod; break;
      case '(': kind = ntkOpenParen; break;
      case ')': kind = ntkCloseParen; break;
      default: break;
    }
    if (kind != 0) {
      tokens.push_back({std::string(1, c), kind});
      ++i;
    } else if (c == '#') {
      tokens.push_back({std::string(1, text[i + 1]), ntkInitial});
      i += 2;
    } else {
      size_t j = i;
      while (j < text.size() && std::string_view(" ,-.()#").find(text[j]) == std::string_view::npos) ++j;
      tokens.push_back({std::string(text.substr(i, j - i)), 0});
      i = j;
    }
  }
  return tokens;
}

void Fill(TStringList& list, const TTokens& tokens) {
  for (const auto& [text, kind] : tokens) AddToken(list, text, kind);
}

TTokens Read(const TStringList& list) {
  TTokens tokens;
  for (int i = 0; i < list.Count(); ++i) tokens.push_back({list.Strings(i), TokenKind(list, i)});
  return tokens;
}

// The list written back in the notation of Parse.
std::string Show(const TStringList& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) s += (TokenKind(list, i) == ntkInitial ? "#" : "") + list.Strings(i);
  return s;
}

template <class TStep>
std::string RunStep(std::string_view text, TStep step) {
  TStringList list;
  Fill(list, Parse(text));
  step(list);
  return Show(list);
}

}  // namespace

TEST(NormalizeTokens, KindsBesideTheTexts) {
  TStringList list;
  AddToken(list, "Acme", 0);
  AddToken(list, " ", ntkSpace);
  InsertToken(list, 1, "Inc", 6);
  EXPECT_EQ(Read(list), (TTokens{{"Acme", 0}, {"Inc", 6}, {" ", ntkSpace}}));
  EXPECT_EQ(TokenKind(list, -1), ntkNone);
  EXPECT_EQ(TokenKind(list, 3), ntkNone);
  EXPECT_EQ(TokenText(list, 3), "");
  SetTokenKind(list, 0, ntkDeleted);
  SetTokenKind(list, 2, ntkDeleted);
  DeleteMarkedTokens(list);
  EXPECT_EQ(Read(list), (TTokens{{"Inc", 6}}));
  EXPECT_EQ(JoinTokenTexts(list), "Inc");
}

TEST(NormalizeTokens, DropSpaceBeforePunctuation) {
  const auto step = [](TStringList& l) { DropSpaceBeforePunctuation(l); };
  EXPECT_EQ(RunStep("Acme  , Inc .", step), "Acme, Inc.");
  EXPECT_EQ(RunStep("   ", step), " ");
  // Only before spaces, commas and periods.
  EXPECT_EQ(RunStep("Foo - Bar (x )", step), "Foo - Bar (x )");
  TStringList list;
  Fill(list, {{"Inc", 6}, {" ", ntkSpace}, {".", ntkInsertedPeriod}});
  DropSpaceBeforePunctuation(list);
  EXPECT_EQ(list.Count(), 3);
}

TEST(NormalizeTokens, MarkInitials) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"A B C Holdings", "#A #B #C Holdings"},
      {"J.K. Smith", "#J.#K. Smith"},
      {"Smith A B", "Smith #A #B"},
      // A letter followed by a space and a word is no initial; nor a letter before a letter word.
      {"A Widget Co", "A Widget Co"},
      {"A B Corp", "#A #B Corp"},
      {"A B Co X", "#A #B Co X"},
      // Two capitals make two initials; other two-letter words stay whole.
      {"JK Widgets", "#J#K Widgets"},
      {"Jk Widgets", "Jk Widgets"},
      {"J2 Widgets", "J2 Widgets"},
      {"x", "x"},
      {"5. Avenue", "5. Avenue"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RunStep(text, [](TStringList& l) { MarkInitials(l); }), expected) << text;
  // Only plain words are split.
  TStringList list;
  Fill(list, {{"NY", 7}});
  MarkInitials(list);
  EXPECT_EQ(Read(list), (TTokens{{"NY", 7}}));
}

TEST(NormalizeTokens, CommaRule) {
  const auto remove = [](TStringList& l) { ApplyCommaRule(ncRemove, l); };
  const auto space = [](TStringList& l) { ApplyCommaRule(ncSingleSpaceAfter, l); };
  EXPECT_EQ(RunStep("Acme, Widgets,Gadgets,", remove), "Acme Widgets Gadgets");
  EXPECT_EQ(RunStep("Acme,Widgets, Gadgets,", space), "Acme, Widgets, Gadgets,");
  EXPECT_EQ(RunStep("Acme,,X", space), "Acme, , X");
  EXPECT_EQ(RunStep("Acme, X", [](TStringList& l) { ApplyCommaRule(ncDoNothing, l); }), "Acme, X");
  // The comma before a moved article is not a comma of the name.
  TStringList list;
  Fill(list, {{"Acme", 0}, {",", ntkArticleComma}, {"The", 0}});
  ApplyCommaRule(ncRemove, list);
  ApplyCommaRule(ncSingleSpaceAfter, list);
  EXPECT_EQ(JoinTokenTexts(list), "Acme,The");
}

TEST(NormalizeTokens, HyphenRule) {
  const std::vector<std::tuple<int, const char*, const char*>> cases = {
      {ncPadWithSpace, "Foo-Bar", "Foo - Bar"},
      {ncPadWithSpace, "Foo  -Bar", "Foo - Bar"},
      {ncPadWithSpace, "-Bar", "- Bar"},
      {ncPadWithSpace, " -Bar", "- Bar"},
      {ncRemoveSpace, "Foo - Bar", "Foo-Bar"},
      {ncRemoveSpace, "Foo - Bar - Baz", "Foo-Bar-Baz"},
      {ncRemove, "Foo - Bar", "Foo Bar"},
      {ncRemove, "Foo--Bar", "Foo Bar"},
      // Nothing but spaces after the hyphen: left alone.
      {ncRemove, "Foo -", "Foo -"},
      {ncPadWithSpace, "Foo-  ", "Foo-  "},
      {ncAbbreviate, "Foo - Bar", "Foo - Bar"},
  };
  for (const auto& [choice, text, expected] : cases) {
    // clang 14 cannot capture a structured binding: the lambda captures a copy.
    const int rule = choice;
    EXPECT_EQ(RunStep(text, [rule](TStringList& l) { ApplyHyphenRule(rule, l); }), expected) << text << " " << choice;
  }
}

TEST(NormalizeTokens, AndWords) {
  constexpr int andKind = 34;
  TStringList list;
  Fill(list, {{"R", 0}, {"&", andKind}, {"D", 0}, {" ", ntkSpace}, {"and", andKind}, {" ", ntkSpace},
              {"Sales", 0}, {" ", ntkSpace}, {"and", andKind}});
  ConvertAndWords(ncConvertToAnd, list, andKind);
  // Spaces are supplied where none stood; a word with nothing after it stays.
  EXPECT_EQ(Read(list), (TTokens{{"R", 0}, {" ", ntkSpace}, {"and", andKind}, {" ", ntkSpace}, {"D", 0},
                                 {" ", ntkSpace}, {"and", andKind}, {" ", ntkSpace}, {"Sales", 0},
                                 {" ", ntkSpace}, {"and", andKind}}));
  ConvertAndWords(ncConvertToAmpersand, list, andKind);
  EXPECT_EQ(JoinTokenTexts(list), "R & D & Sales and");
  // Only tokens of the kind given.
  ConvertAndWords(ncConvertToAnd, list, 5);
  EXPECT_EQ(JoinTokenTexts(list), "R & D & Sales and");
}

TEST(NormalizeTokens, JoinTokensKeepsTheInitials) {
  TStringList list;
  Fill(list, Parse("#j.#k. smith #N#Y co"));
  EXPECT_EQ(JoinTokens(list, [](std::string& t) {
              for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            }),
            "j.k. SMITH NY CO");
  EXPECT_EQ(JoinTokens(list, nullptr), "j.k. smith NY co");
  // A case step that drops characters: the initials are found again in the shorter text.
  TStringList dotted;
  Fill(dotted, {{"i.b.m.", 0}, {" ", ntkSpace}, {"x", ntkInitial}, {" ", ntkSpace}, {"co", 0}});
  EXPECT_EQ(JoinTokens(dotted, [](std::string& t) {
              std::string r;
              for (char c : t)
                if (c != '.') r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
              t = r;
            }),
            "IBM x CO");
  // The proper-case step writes acronyms without their periods.
  TStringList proper;
  Fill(proper, Parse("v.p. #a #b widgets"));
  const std::string expected = NormalizeWordCase("v.p. a b widgets");
  const std::string joined = JoinTokens(proper, [](std::string& t) { t = NormalizeWordCase(t); });
  ASSERT_EQ(joined.size(), expected.size());
  EXPECT_EQ(joined.substr(joined.size() - 11), "a b Widgets");
  // A callback that empties the text.
  EXPECT_EQ(JoinTokens(list, [](std::string& t) { t.clear(); }), "");
}
