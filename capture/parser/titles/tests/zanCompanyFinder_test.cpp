/*
 * Tests the company finder and the search for a title and a company around a marked name. The
 * Company helper runs FindCompanyName over a whole text, and the backward test drives
 * TCompanyFinder from the end of the text down to position 1. The near-name tests build contexts
 * with the highlight markers around "John Smith". They check each found title or company against
 * the 1-based span it reports in that context. The score tests pin the weights that decide between
 * a title before the name and one after it.
 */
#include "capture/parser/titles/zanCompanyFinder.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "capture/parser/titles/zanTitleCompanyFinder.h"

namespace {

std::string Company(const std::string& Text) {
  std::string company;
  return FindCompanyName(Text, company) ? company : "<none>";
}

TEST(CompanyName, ByShape) {
  const std::pair<const char*, const char*> cases[] = {
      {"Acme Widgets, Inc. announced", "Acme Widgets, Inc."},
      {"Acme Widgets announced", "Acme Widgets"},
      {"University of Somewhere Press", "University of Somewhere Press"},
      {"Boston's Acme Corp", "Acme Corp"},
      {"eWidget Inc", "eWidget Inc"},
      {"1-800-WIDGETS", "1-800-WIDGETS"},
      {"the company", "<none>"},
      {"Boston", "<none>"},
      {"Company", "<none>"},
      {"Acme As", "Acme"},
      {"Acme Office X", "<none>"},
      {"Smith and Sons Ltd", "Smith and Sons Ltd"},
      {"A&B Holdings, LLC.", "A&B Holdings, LLC."},
      {"", "<none>"},
  };
  for (const auto& [text, company] : cases) EXPECT_EQ(Company(text), company) << text;
}

TEST(CompanyName, ReadBackwards) {
  struct TCase {
    const char* Text;
    const char* Company;
  } cases[] = {
      {"worked at Acme Widgets", "Acme Widgets"},
      {"at Acme, Inc.", "Acme, Inc."},
      {"met Smith and Sons", "Smith and Sons"},
      {"Smith and Sons", "Sons"},  // the word at the lower bound has no space before it
      {"Acme", "<none>"},  // no space before the word at the lower bound
      {"met the eWidget", "eWidget"},
      {"met the widgets", "<none>"},
  };
  for (const TCase& c : cases) {
    const std::string text = c.Text;
    TCompanyFinder finder(text);
    int start = 0, len = 0;
    // The scan runs from the text's length down to the lower bound 1. Start is 1-based, so start -
    // 1 is the index substr needs.
    const bool found = finder.ScanCompanyBackward(static_cast<int>(text.size()), 1, start, len);
    EXPECT_EQ(found ? text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(len)) : "<none>", c.Company)
        << c.Text;
  }
}

TEST(CompanyName, ShortLowerGap) {
  const std::string text = "Acme Holdings subsidiary Beta Inc.";
  TCompanyFinder finder(text);
  // Positions are 1-based. In this text, 14 is the space after "Holdings" and 26 is the "B" of
  // "Beta", so the gap covers " subsidiary ". Position 18 falls inside "subsidiary".
  EXPECT_TRUE(finder.IsShortLowerGap(14, 26));
  EXPECT_FALSE(finder.IsShortLowerGap(14, 18));
  const std::string in = "Acme Holdings in Beta";
  // Here 14 is again the space after "Holdings" and 18 is the "B" of "Beta", so the gap is " in ",
  // which must not count.
  EXPECT_FALSE(TCompanyFinder(in).IsShortLowerGap(14, 18 + 0));
}

// The context the names pass hands over: the name between the highlight markers.
std::string Context(const std::string& Before, const std::string& Name, const std::string& After) {
  return Before + std::string(HitOpenMarker) + Name + std::string(HitCloseMarker) + After;
}

// Name only labels failures. An empty Title or Company means the search must report nothing found
// for it.
struct TNearCase {
  const char* Name;
  std::string Context;
  const char* Title;
  const char* Company;
};

TEST(TitleAndCompany, NearAName) {
  const TNearCase cases[] = {
      {"title and company after the name", Context("", "John Smith", ", Vice President of Sales at Acme Widgets Inc."),
       "Vice President of Sales", "Acme Widgets Inc"},
      {"officer of a company", Context("", "John Smith", ", CEO of Acme Corp."), "CEO", "Acme Corp"},
      {"possessive company before the title", Context("Yesterday Acme Corp's CEO ", "John Smith", " said"), "CEO",
       "Acme Corp"},
      {"possessive company at the very start", Context("Acme Corp's CEO ", "John Smith", " said"), "CEO", "Corp"},
      {"written by", Context("Sales Manager Written by ", "John Smith", ", Senior Editor"), "Senior Editor", ""},
      {"contact label", Context("Contact: Sales Manager ", "John Smith", ""), "", ""},
      {"without the label", Context("Sales Manager ", "John Smith", ""), "Sales Manager", ""},
      {"single capitals word after a comma", Context("", "John Smith", ", ACME.\x07"), "", "ACME"},
      {"single inner-capital word", Context("", "John Smith", ", WidgetWorks.\x07"), "", "WidgetWorks"},
      {"single plain word", Context("", "John Smith", ", Acme.\x07"), "", ""},
      {"single word over its web address", Context("", "John Smith", ", Acme\x07www.acme.com\x07"), "", "Acme"},
      {"announcement", Context("Today Acme Corp has appointed ", "John Smith", ""), "", "Acme Corp"},
      {"headline announcement", Context("Today Acme Corp Announces ", "John Smith", ""), "", "Acme Corp"},
      {"employment phrase after the first name",
       Context("", "John Smith", ". Later John has joined Beta Corp."), "", "Beta Corp"},
      {"subsidiary ends the sentence", Context("", "John Smith", ", Director at Acme Holdings subsidiary Beta Inc."),
       "Director", "Beta Inc"},
  };
  // Every case uses the same FirstName and LastName. The "employment phrase" case depends on the
  // later "John" in its text.
  for (const TNearCase& c : cases) {
    TTitleCompanyIn in;
    in.Context = c.Context;
    in.FirstName = "John";
    in.LastName = "Smith";
    TTitleCompanyOut out;
    FindTitleAndCompanyNearName(in, out);
    EXPECT_EQ(out.Title, c.Title) << c.Name;
    EXPECT_EQ(out.Company, c.Company) << c.Name;
    EXPECT_EQ(out.TitleFound, !std::string(c.Title).empty()) << c.Name;
    EXPECT_EQ(out.CompanyFound, !std::string(c.Company).empty()) << c.Name;
    // The reported span must reproduce the title exactly in the marked context. For companies this
    // also fixes the length: "Acme Widgets Inc." in the context yields "Acme Widgets Inc", with
    // the period left outside the span.
    if (out.TitleFound) {
      EXPECT_EQ(c.Context.substr(static_cast<size_t>(out.TitlePosition - 1), static_cast<size_t>(out.TitleLength)),
                c.Title)
          << c.Name;
    }
    if (out.CompanyFound) {
      EXPECT_EQ(c.Context.substr(static_cast<size_t>(out.CompanyPosition - 1), static_cast<size_t>(out.CompanyLength)),
                c.Company)
          << c.Name;
    }
  }
}

// With no markers, the whole context counts as text after the name. The title is then found at
// position 1, and no company is reported even though "at Acme Corp" follows.
TEST(TitleAndCompany, WithoutMarkersTheWholeTextIsAfterTheName) {
  TTitleCompanyIn in;
  in.Context = "Sales Manager at Acme Corp";
  TTitleCompanyOut out;
  FindTitleAndCompanyNearName(in, out);
  EXPECT_EQ(out.Title, "Sales Manager");
  EXPECT_EQ(out.TitlePosition, 1);
  EXPECT_FALSE(out.CompanyFound);
}

TEST(TitleAndCompany, EqualScoresGoToTheTitleAfterTheName) {
  // Before: " " scores 49 + 90; after: eleven spaces score 39 + 100.
  TTitleCompanyIn in;
  // With eleven spaces both sides total 139 (49 + 90 before, 39 + 100 after), and the tie goes to
  // "Director". One more space lowers the score after the name, so "Chairman" wins.
  in.Context = Context("Chairman ", "John Smith", std::string(11, ' ') + "Director");
  TTitleCompanyOut out;
  FindTitleAndCompanyNearName(in, out);
  EXPECT_EQ(out.Title, "Director");
  in.Context = Context("Chairman ", "John Smith", std::string(12, ' ') + "Director");
  FindTitleAndCompanyNearName(in, out);
  EXPECT_EQ(out.Title, "Chairman");
}

TEST(TitleAndCompany, KindAndShortForm) {
  TTitleCompanyIn in;
  in.Context = Context("", "John Smith", ", Chief Executive Officer");
  TTitleCompanyOut out;
  FindTitleAndCompanyNearName(in, out);
  // The long form is returned as written, with its short form "CEO" beside it and kind 0.
  EXPECT_EQ(out.Title, "Chief Executive Officer");
  EXPECT_EQ(out.TitleShort, "CEO");
  EXPECT_EQ(out.TitleKind, 0);
  in.Context = Context("", "John Smith", ", Mayor");
  FindTitleAndCompanyNearName(in, out);
  EXPECT_EQ(out.Title, "Mayor");
  EXPECT_EQ(out.TitleKind, tkPublicOffice);
  // "Colonel" alone is no title: the lexicon gives it only the rank and worker-noun classes.
  in.Context = Context("", "John Smith", ", Admiral");
  FindTitleAndCompanyNearName(in, out);
  EXPECT_EQ(out.Title, "Admiral");
  EXPECT_EQ(out.TitleKind, tkMilitaryRank);
}

TEST(TitleAndCompany, Scores) {
  // These values are the separator weights behind the tie test above. A separator containing " and
  // " scores strongly negative.
  EXPECT_EQ(ScoreTitleToName(" "), 49);
  EXPECT_EQ(ScoreTitleToName(", "), 73);
  EXPECT_EQ(ScoreTitleToName(" and "), -107);
  EXPECT_EQ(ScoreNameToTitle(", "), 98);
  EXPECT_EQ(ScoreNameToTitle(" has been appointed "), 110);
  EXPECT_EQ(ScoreNameToTitle(" \"x "), -4 - 2 - 150);
  // IsAsPenalty gives -100 for the "is" and "is our" contexts shown here and 0 for "Meet our".
  // PossessivePenalty gives -100 when "'s" stands at the start or after a space, and 0 for " at
  // Acme's".
  EXPECT_EQ(IsAsPenalty("The new chairman is"), -100);
  EXPECT_EQ(IsAsPenalty("He is our"), -100);
  EXPECT_EQ(IsAsPenalty("Meet our"), 0);
  EXPECT_EQ(PossessivePenalty("'s assistant"), -100);
  EXPECT_EQ(PossessivePenalty(" 's"), -100);
  EXPECT_EQ(PossessivePenalty(" at Acme's"), 0);
}

}  // namespace
