#pragma once
// A person's job title and employer, read from the context text around the person's name (the
// name between the highlight markers of zanHtmlTextUtils). One title is looked for before the
// name and one after it with the job-title robot; each is scored by the words that link it to
// the name ("John Smith, CEO", "has been appointed", "Director John Smith") and the better one
// is kept; the company finder then searches around the name and that title.
//
// Texts are single-byte with 1-based positions; the character 7 is a line break. Each call
// works on its own copies, so calls may run on several threads at once. The character classes
// must be filled (InitFoundation).

#include <cstdint>
#include <string>
#include <string_view>

// Flags of TTitleCompanyOut::TitleKind (the names pass writes "p" and "m" for them).
constexpr int tkPublicOffice = 2;  // a public office ("Mayor", "Senator")
constexpr int tkMilitaryRank = 4;  // a military rank ("Colonel")

struct TTitleCompanyIn {
  std::string Context;  // with the highlight markers around the name
  std::string FirstName;
  std::string LastName;
  std::int32_t Reserved = 0;  // not read
};

struct TTitleCompanyOut {
  bool TitleFound = false;
  std::string Title;       // in the case NormalizeWordCase gives
  std::string TitleShort;  // officer titles in their short forms ("VP of Sales")
  std::int32_t TitlePosition = 0;
  std::int32_t TitleLength = 0;
  std::int32_t Reserved1 = 0;
  bool CompanyFound = false;
  std::string Company;
  std::int32_t CompanyPosition = 0;
  std::int32_t CompanyLength = 0;
  std::int32_t Reserved2 = 0;
  int TitleKind = 0;  // tkPublicOffice, tkMilitaryRank
};

// Clears Out and fills it from the context of In. Positions are those of the context text.
void FindTitleAndCompanyNearName(const TTitleCompanyIn& In, TTitleCompanyOut& Out);

// The linking scores of a title candidate: the text between the title and the name when the
// title comes first, and between the name and the title when it follows.
int ScoreTitleToName(std::string_view Text);
int ScoreNameToTitle(std::string_view Text);
// -100 when the text before a title ends in "is" or "as" ("... is Director John Smith" speaks
// of someone else), or its second-to-last token is "is"; else 0.
int IsAsPenalty(std::string_view Text);
// -100 when the text after a title begins with "'s" ("CEO's assistant"); else 0.
int PossessivePenalty(std::string_view Text);
