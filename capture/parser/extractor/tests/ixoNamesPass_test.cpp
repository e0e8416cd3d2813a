// The names pass of the field extractor over short texts with the real name database: the words
// it scans, the names it records and where, and the checks against the text around a name.
#include "capture/parser/extractor/ixoNamesPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/records/zanContact.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

class NamesPass : public ::testing::Test {
protected:
  // Runs the pass as the extractor's Parse does, with the working texts set to Text.
  void Run(const std::string& Text) {
    p.DocumentText = Text;
    p.LowerWorkText = LowerCase(Text);
    p.RecognizeNames(Text, p.LowerWorkText);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (int i = 0; i < p.OutputEx().Names.Count(); ++i) v.push_back(p.OutputEx().Names.Strings(i));
    return v;
  }
  std::vector<std::string> NamesOf(const std::string& Text) {
    p.Reset();
    Run(Text);
    return Names();
  }
  // The entries of the scan: text, start, end and separator.
  std::string Scan(const std::string& Text) {
    TixoNameWordList words;
    ScanNameWords(p, Text, words);
    std::string s;
    for (const TixoNameWord& w : words)
      s += "[" + w.Text + " " + std::to_string(w.Details.StartPos) + "-" + std::to_string(w.Details.EndPos) + " " +
           std::to_string(w.Details.Separator) + "]";
    return s;
  }
  TScratchNameLibrary library;
  TixoParser p;
};

TEST_F(NamesPass, TheWorkedExample) {
  // The scan and the candidate as worked out by hand.
  EXPECT_EQ(Scan("Contact John Smith, 555-1234"), "[John 9-13 0][Smith 14-19 4]");
  TixoNameWordList words;
  ScanNameWords(p, "Contact John Smith, 555-1234", words);
  FilterNameWords(p, words);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_TRUE(words[0].Details.IsFirst && words[1].Details.IsLast);
  Run("Contact John Smith, 555-1234");
  EXPECT_EQ(Names(), std::vector<std::string>{"John Smith"});
  ASSERT_EQ(p.OutputEx().NamePositions.Count(), 1);
  EXPECT_EQ(p.OutputEx().NamePositions.Strings(0), "9:19");

  // The same example with a name of the same shape, in outputs emptied first.
  p.Reset();
  Run("Contact Mary Jones, 555-1234");
  ASSERT_EQ(Names(), std::vector<std::string>{"Mary Jones"});
  const TixoParserOutputEx& x = p.OutputEx();
  ASSERT_EQ(x.NamePositions.Count(), 1);
  EXPECT_EQ(x.NamePositions.Strings(0), "9:19");
  EXPECT_GE(IntFromObject(x.Names.Objects(0)), 80);
  ASSERT_EQ(x.SeenNames.Count(), 1);
  EXPECT_EQ(IntFromObject(x.SeenNames.Objects(0)), 0);
  ASSERT_EQ(x.Context.Count(), 1);
  EXPECT_EQ(x.Context.Strings(0).rfind("name0=", 0), 0u);
  // The highlighted span runs to the character that ended the last word.
  EXPECT_NE(x.Context.Strings(0).find(std::string(HitOpenMarker) + "Mary Jones,"), std::string::npos);
  EXPECT_EQ(x.Context2.Strings(0).rfind("name0=", 0), 0u);
  ASSERT_EQ(p.Contacts().Count(), 1);
  const TixoContact* c = p.Contacts().Items(0);
  EXPECT_EQ(c->Name()->First, "Mary");
  EXPECT_EQ(c->Name()->Last, "Jones");
  EXPECT_EQ(c->NameStart, 9);
  EXPECT_EQ(c->NameEnd, 19);  // the end of the last word, as NamePositions has it
  EXPECT_EQ(c->Score, IntFromObject(x.Names.Objects(0)));
  EXPECT_EQ(c->JobTitle, "");
}

TEST_F(NamesPass, ResultObjectMode) {
  p.OutputType = ixootEx2;
  Run("Contact Mary Jones, 555-1234");
  const TixoResultNameList& r = p.OutputEx2().NameResults;
  ASSERT_EQ(r.GetCount(), 1);
  EXPECT_EQ(r.GetName(0)->Text, "Mary Jones");
  EXPECT_EQ(r.GetName(0)->Start, 9);
  EXPECT_EQ(r.GetName(0)->Length, 11);  // one more than the span
  EXPECT_EQ(p.OutputEx().Names.Count(), 0);
  EXPECT_EQ(p.OutputEx().SeenNames.Count(), 1);
  EXPECT_EQ(p.Contacts().Count(), 1);
}

TEST_F(NamesPass, NamesInTexts) {
  const struct {
    const char* Text;
    std::vector<std::string> Names;
  } cases[] = {
      {"", {}},
      {"and the contact building", {}},
      {"Peter Walker and Mary Jones", {"Peter Walker", "Mary Jones"}},
      {"Call Peter Walker", {"Peter Walker"}},
      {"Peter Walker's office", {"Peter Walker"}},
      {"Regards,\r\nMary Jones", {"Mary Jones"}},  // at the very end of the text
      {"April Jones", {}},
      {"Walker, Peter", {"Peter Walker"}},
      // The candidate one word later scores more than 20 above the one with the honorific.
      {"Dr. Mary Jones, PhD", {"Mary Jones PhD"}},
      {"in the Smith Building", {}},
      {"the Peter Walker", {}},  // "the" before a name
      {"Peter Walker Hall", {}},  // a facility named after a person
      {"Anna van Berg", {"Anna van Berg"}},
      {"Bob Smith, Mark Jones and John Brown", {"Bob Smith", "Mark Jones", "John Brown"}},
      {"Mary Lane, Austin, TX 78701", {}},  // a street suffix as the last name, a state and ZIP after it
      {"Mary Lane, Chicago", {"Mary Lane"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.Text), c.Names) << c.Text;
}

TEST_F(NamesPass, WordScan) {
  const struct {
    const char* Text;
    const char* Words;
  } cases[] = {
      {"Anna van Berg", "[Anna 1-5 0][van Berg 6-14 0]"},
      {"Piet van Berg", "[van Berg 6-14 0]"},  // "piet" is an English word
      {"St John", "[St 1-3 0][John 4-8 0]"},
      {"de la Cruz.", "[de la Cruz 1-11 1]"},
      {"Smith-", "[Smith 1-7 0]"},
      {"O'Brien's", "[O'Brien 1-10 4]"},
      {"Mary, Jones. Lee; Kim", "[Mary 1-5 3][Jones 7-12 1][Lee 14-17 4][Kim 19-22 0]"},
      {"John Smith and Mary", "[John 1-5 0][Smith 6-11 4][Mary 16-20 0]"},
      // "in" and "the" are no words of the English list; "Building" is.
      {"in the Smith Building", "[in 1-3 0][the 4-7 0][Smith 8-13 4]"},
      {"Smith Building", ""},  // a lone word before an ordinary one goes
      // A city before a state code: with the city test the city goes and the scan resumes after
      // the code; without it only the "T" is passed over.
      {"Anna Denver, CO now", "[Anna 1-5 4][now 17-20 0]"},
      {"Jan Smith", "[Smith 5-10 0]"},  // "Jan" is a month
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.Text), c.Words) << c.Text;
  p.DisableCityChecking = true;
  EXPECT_EQ(Scan("Anna Denver, CO now"), "[Anna 1-5 0][Denver 6-12 3][O 15-16 0][now 17-20 0]");
}

TEST_F(NamesPass, AWordOfAHundredLettersIsGivenUp) {
  const std::string run(120, 'a');
  // 99 letters fill the buffer, the 100th gives the word up, the 101st starts a new word.
  EXPECT_EQ(Scan(run), "[" + std::string(20, 'a') + " 101-121 0]");
}

TEST_F(NamesPass, DuplicatesAreRecordedOnceUnlessASettingAllowsThem) {
  const std::string text = "Mary Jones; MARY JONES; Mary Jones";
  EXPECT_EQ(NamesOf(text), (std::vector<std::string>{"Mary Jones"}));
  EXPECT_EQ(p.Contacts().Count(), 1);
  p.AllowDuplicates = true;
  EXPECT_EQ(NamesOf(text), (std::vector<std::string>{"Mary Jones", "MARY JONES", "Mary Jones"}));
  p.AllowDuplicates = false;
  p.NameSettings().AllowDuplicates = true;
  EXPECT_EQ(NamesOf(text), (std::vector<std::string>{"Mary Jones", "MARY JONES", "Mary Jones"}));
  // Names recorded by an earlier pass over the same outputs count as seen.
  p.NameSettings().AllowDuplicates = false;
  p.Reset();
  Run("Mary Jones");
  Run("Peter Walker; Mary Jones");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mary Jones", "Peter Walker"}));
}

TEST_F(NamesPass, MaxNamesEndsTheResultObjectPass) {
  p.OutputType = ixootEx2;
  p.MaxNames = 2;
  Run("Peter Walker; Mary Jones; Anna Berg; Bob Brown");
  EXPECT_EQ(p.OutputEx2().NameResults.GetCount(), 2);
}

TEST_F(NamesPass, TheExtractorsParseRunsThePass) {
  p.InputText = "Regards,\r\nJane Q. Roe, Ph.D.\r\nDirector";
  p.DocumentHasTags = false;
  p.Parse();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Jane Q Roe PHD"}));
  EXPECT_EQ(p.Output().Name.First, "Jane");
  EXPECT_EQ(p.Output().Name.Last, "Roe");
  // A résumé's owner is looked for in its first 200 characters only.
  p.DocumentType = ixodtResume;
  p.InputText = std::string(150, '.') + " Mary Jones\r\n" + std::string(60, '.') + " John Smith";
  p.Parse();
  EXPECT_EQ(Names(), std::vector<std::string>{"Mary Jones"});
}

}  // namespace
