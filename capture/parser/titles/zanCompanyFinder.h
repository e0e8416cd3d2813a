#pragma once
// The company finder: an organisation's name in running text found by its shape, a run of
// capitalised words with the connectors, abbreviations and legal suffixes company names carry
// ("Acme Widgets & Sons, Inc.", "University of Somewhere", "eWidget", "1-800-WIDGETS"),
// confirmed by the phrases around it ("worked for", "at the", "said", "announces", "'s").
//
// FindCompanyName reads the company a text begins with. TCompanyFinder searches around a
// person's name marked in a context text (between the highlight markers), knowing the
// person's title when one was found, with a fixed sequence of strategies from the most
// specific context to the most general; the first that yields a company wins.
//
// Texts are single-byte with 1-based positions; in context texts the character 7 is a line
// break. A finder serves one search; the lexicons are read-only, so searches may run on
// several threads at once. The character classes must be filled (InitFoundation).

#include <initializer_list>
#include <string>
#include <string_view>

class TCompanyFinder {
public:
  explicit TCompanyFinder(std::string_view Text) : FText(Text) {}

  // Inputs: the name's start (the position just before the opening marker, 0 when the marker
  // begins the text) and length (up to the position just after the closing marker; 0 for no
  // name), the title's span (0, 0 when none) and the
  // person's names (either may be empty).
  int NameStart = 0;
  int NameLength = 0;
  int TitlePosition = 0;
  int TitleLength = 0;
  std::string FirstName;
  std::string LastName;

  // Results of Run.
  bool Found = false;
  int CompanyStart = 0;
  int CompanyLength = 0;

  void Run();

  // The company that starts at From (spaces, an industry lead such as "software company" and a
  // possessive place name passed over), read up to To.
  bool ScanCompanyForward(int From, int To, int& Start, int& Length) const;
  // The company that ends at End, read backwards no further than Lower.
  bool ScanCompanyBackward(int End, int Lower, int& Start, int& Length) const;
  // Whether a span may stand as a company: not a place name, not "Company" or "Office" alone
  // at its end; a last word "As" is cut off. Start and Length may shrink.
  bool RejectCompanyRun(int Start, int& Length) const;

  // Supporting tests of the strategies.
  bool FindCompanyWordInRun(int Start, int& Length) const;
  bool IsCompanyRunConfirmed(int Start, int& Length) const;
  bool CompanyAfterPhrase(int From, int To, int& Start, int& Length) const;
  bool IsShortLowerGap(int From, int To) const;
  int SkipPossessiveBackward(int Pos) const;

private:
  bool Accept(int Start, int Length);
  // The position after the first phrase of one of Codes from From before the next '.' or line
  // break; 0 when there is none.
  int PhraseBeforeSentenceEnd(int From, int To, int (*Match)(std::string_view, int&),
                              std::initializer_list<int> Codes) const;
  int SkipIndustryLead(int Pos) const;
  bool FollowedByEnd(int Pos, bool AllowParen) const;
  bool FindPossessiveCompanyBeforeTitle(int Bound);
  bool FindCompanyAfterName(int From, int Limit);
  bool CompanyAfterDuty(int From, int Limit);
  bool FindCompanyAfterTitle(int From, int To);
  bool FindCompanyBetweenNameAndTitle(int AfterName);
  bool FindCompanyBeforeTitleByPhrase();
  bool FindCompanyBeforeName();
  bool FindCompanyAfterFirstName(int From, int To);

  std::string_view FText;
};

// The company the text begins with, as written; false and an empty text when there is none.
bool FindCompanyName(std::string_view Text, std::string& Company);
