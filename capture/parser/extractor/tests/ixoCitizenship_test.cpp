#include "capture/parser/extractor/ixoCitizenship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

struct TCitizenshipCase {
  const char* Text;
  const char* Citizenship;
};

TEST(FindCitizenship, StatusTokensWithTheirContext) {
  for (const TCitizenshipCase& c : std::vector<TCitizenshipCase>{
           // 125 (a space) + 200 (five characters or more), no context needed.
           {"Green card holder since 2010.", "green card"},
           // 175 ('-') + 200 ("currently on") + 100 ("visa" next): separators go.
           {"Currently on H-1B visa, transferable.", "h1b"},
           // A bare h1 scores 225 and is not taken; with "visa" after it, it is.
           {"I hold an h1 and more.", ""},
           {"I hold an h1 visa today.", "h1"},
           {"Visa status: H1 now", "h1"},
           // "he" is no token; nor is h1b written without a separator.
           {"he is here and h1b is there.", ""},
           {"Permanent resident of Canada.", "permanent resident"},
           {"I am a US citizen. ", "us citizen"},
           {"Citizen of the United States. ok", "citizen of the united states"},
           {"Status: TN-1 holder", "tn1"},
           // "on" is found inside words too: "person" before it.
           {"person b/2 x", "b2"},
           // A token that ends the text is not seen.
           {"currently on h1", ""},
           // "on" inside a word three words back counts as context.
           {"worked on project h1 then", "h1"},
           // A token that does not score is passed over for the next one.
           {"He has an h1 and a green card now.", "green card"},
       }) {
    std::string citizenship = "old";
    bool sponsorship = true;
    FindCitizenship(c.Text, citizenship, sponsorship);
    EXPECT_EQ(citizenship, c.Citizenship) << c.Text;
    EXPECT_FALSE(sponsorship) << c.Text;
  }
}

TEST(FindCitizenship, ScoreParts) {
  std::string k;
  int v = -1;
  EXPECT_EQ(FindStatusToken("on h-1b visa", k, v), 4);
  EXPECT_EQ(k, "h-1b");
  EXPECT_EQ(v, 175);
  EXPECT_EQ(FindStatusToken("a b 2 x", k, v), 3);
  EXPECT_EQ(v, 125);
  EXPECT_EQ(FindStatusToken("x tn1 y", k, v), 3);
  EXPECT_EQ(v, 225);
  EXPECT_EQ(FindStatusToken("x usa citizen y", k, v), 3);
  EXPECT_EQ(k, "usa citizen");
  EXPECT_EQ(FindStatusToken("he ho hx", k, v), 0);

  EXPECT_EQ(WordsBefore("my current visa status is h1", 27), "a status is");
  EXPECT_EQ(WordsBefore("currently on h1", 14), "currently on");
  EXPECT_EQ(WordsAfter("h1 visa sponsorship required now", 3), "visa sponsorship re");
  EXPECT_EQ(WordsAfter("h1 visa", 3), "visa");

  int s = 0;
  StatusContextScore("my visa status", s);
  EXPECT_EQ(s, 200);
  StatusContextScore("currently with", s);
  EXPECT_EQ(s, 300);
  StatusContextScore("nothing", s);
  EXPECT_EQ(s, 300);
  s = 0;
  VisaWordAfterScore(" visa", 1, s);
  EXPECT_EQ(s, 100);
  s = 0;
  VisaWordAfterScore(" a b visa", 1, s);
  EXPECT_EQ(s, 50);
  s = 0;
  VisaWordAfterScore(" a b c visa", 1, s);
  EXPECT_EQ(s, 0);
}

TEST(FindCitizenship, SponsorshipNeed) {
  struct TCase {
    const char* Text;
    bool Needed;
  };
  for (const TCase& c : std::vector<TCase>{
           {"I need visa sponsorship. Thanks", true},
           {"will require sponsorship\r\n", true},
           {"Needs sponsorship, soon", true},
           {"requires visa sponsorship!", false},  // the last character is not examined
           {"I need visa sponsorship", false},     // nothing after the words
           {"I need sponsorships now", false},
           {"kneed sponsorship now", false},
           {"need  sponsorship now", false},
       }) {
    bool needed = false;
    FindSponsorshipNeed(LowerCase(c.Text), needed);
    EXPECT_EQ(needed, c.Needed) << c.Text;
  }
}

struct TReloCase {
  const char* Text;
  int Relo;
  int Travel;
};

TEST(FindReloTravel, WillingnessAroundTheWords) {
  for (const TReloCase& c : std::vector<TReloCase>{
           {"Willing to relocate and travel", 1, 1},
           {"I am not willing to relocate.", -1, 0},
           {"Relocation assistance was offered.", 0, 0},
           {"I am willing to travel.", 0, 1},
           {"I am willing to go travelling.", 0, 0},
           // One window for both words: its negation answers both.
           {"Open to relocation. Travel: no.", -1, -1},
           {"", 0, 0},
       }) {
    int relo = 7, travel = 7;
    FindReloTravel(c.Text, relo, travel);
    EXPECT_EQ(relo, c.Relo) << c.Text;
    EXPECT_EQ(travel, c.Travel) << c.Text;
  }
}

TEST(FindReloTravel, WordsAndWindow) {
  EXPECT_EQ(FindReloTravelTrigger("we relocated; will relo soon"), 20);
  EXPECT_EQ(HasRelocationWord("relo and relocation"), 10);
  EXPECT_EQ(HasTravelWord("travelling"), 0);
  EXPECT_EQ(HasNegationWord("not now, no"), 10);
  EXPECT_EQ(HasWillingWord("ok"), 1);
  const std::string text = "a b c d e f g h i j k l relocate 1 2 m n o p q r s t u v w x";
  // Ten words back (the tenth from its last letter), ten words on (the tenth up to four
  // characters after its first letter).
  EXPECT_EQ(ReloTravelWindow(text, text.find("relocate") + 1), "c d e f g h i j k l relocate 1 2 m n o p q r s t u v w");
  EXPECT_EQ(ReloTravelWindow("relocate now", 1), "relocate now");
}

// The passes through Parse, over LowerDocument.
TEST(FindReloTravel, ThroughTheExtractor) {
  TixoParser p;
  p.ParserSettings().ParseNames = false;
  p.Document().Add("Summary");
  p.Document().Add(std::string(1200, 'x'));
  p.Document().Add("Willing to relocate. I need visa sponsorship.");
  p.Document().Add("Currently on H-1B visa.");
  p.Parse();
  EXPECT_EQ(p.Output().Relo, 1);
  EXPECT_TRUE(p.Output().SponsorshipRequired);
  EXPECT_EQ(p.Output().Citizenship, "h1b");
  // A résumé's wishes count only in its first 1000 characters.
  p.DocumentType = ixodtResume;
  p.Parse();
  EXPECT_EQ(p.Output().Relo, 0);
  EXPECT_EQ(p.Output().Citizenship, "h1b");
  // Switched off, the outputs stay empty.
  p.DocumentType = ixodtUnknown;
  p.ParserSettings().ParseReloTravel = p.ParserSettings().ParseCitizenship = false;
  p.Parse();
  EXPECT_EQ(p.Output().Relo, 0);
  EXPECT_EQ(p.Output().Citizenship, "");
  EXPECT_FALSE(p.Output().SponsorshipRequired);
}

}  // namespace

namespace {

// Texts of many tokens or triggers are read once, not once per token.
TEST(FindCitizenship, ManyTokensStayLinear) {
  std::string tokens;
  for (int i = 0; i < 40000; ++i) tokens += "b1 ";
  std::string citizenship;
  bool sponsorship = false;
  FindCitizenship(tokens + "x", citizenship, sponsorship);
  EXPECT_EQ(citizenship, "");
  std::string triggers;
  for (int i = 0; i < 40000; ++i) triggers += "relo ";
  int relo = 0, travel = 0;
  FindReloTravel(triggers, relo, travel);
  EXPECT_EQ(relo, 0);
}

}  // namespace
