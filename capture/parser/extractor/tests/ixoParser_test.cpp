#include "capture/parser/extractor/ixoParser.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldExtractor, Defaults) {
  TixoParser p;
  const TixoParserNameSettings& n = p.NameSettings();
  EXPECT_EQ(n.RecognitionThreshold, 80);
  EXPECT_EQ(n.ThresholdAreaIgnoreFrequencyFirst, 10000);
  EXPECT_EQ(n.ThresholdAreaIgnoreFrequencyLast, 25000);
  EXPECT_EQ(n.ThresholdWordSmallFrequency, 50);
  EXPECT_TRUE(n.IgnoreWordWord1000 && n.IgnoreWord100);
  EXPECT_FALSE(n.IgnoreAllUpper || n.IgnoreAllLower || n.IgnoreIncomplete || n.AllowDuplicates);
  const TixoParserParserSettings& s = p.ParserSettings();
  EXPECT_TRUE(s.ParseNames && s.ParseAddress && s.ParseTitles && s.ParseNameTitles && s.ParseNamePhones &&
              s.ParseNameEmails && s.ParseEmails && s.ParseUrls && s.ParsePhones && s.ParseReloTravel &&
              s.ParseCitizenship);
  EXPECT_FALSE(s.ParseLocations || s.ParseCV || s.ParseDates);
  EXPECT_FALSE(p.PhoneSettings().LocationAU || p.PhoneSettings().LocationUK);
  EXPECT_EQ(p.DocumentType, ixodtUnknown);
  EXPECT_TRUE(p.DocumentHasTags && p.QuickEmailsParsing);
  EXPECT_EQ(p.OutputType, ixootEx);
  EXPECT_FALSE(p.ContactsEnabled || p.CallProcessMessages || p.DisableCityChecking || p.AllowDuplicates);
  EXPECT_EQ(p.MaxNames, 0);
  EXPECT_EQ(p.Action(), ixopaNone);
}

TEST(FieldExtractor, TheInitialWordSettingIsTheWordSetting) {
  TixoParser p;
  p.NameSettings().SetIgnoreInitialWord1000(false);
  EXPECT_FALSE(p.NameSettings().IgnoreWordWord1000);
  p.NameSettings().IgnoreWordWord1000 = true;
  EXPECT_TRUE(p.NameSettings().IgnoreInitialWord1000());
}

class TCountingParser : public TixoParser {
public:
  void Parse() override {
    ++Parses;
    ActionDuringParse = Action();
    if (ResetInside) SetAction(ixopaReset);
  }
  void Reset() override { ++Resets; }
  int Parses = 0;
  int Resets = 0;
  bool ResetInside = false;
  TixoParserAction ActionDuringParse = ixopaNone;
};

TEST(FieldExtractor, ActionsRunAndReturnToNone) {
  TCountingParser p;
  p.SetAction(ixopaCancel);
  p.SetAction(ixopaNone);
  EXPECT_EQ(p.Parses + p.Resets, 0);
  p.SetAction(ixopaParse);
  EXPECT_EQ(p.Parses, 1);
  EXPECT_EQ(p.ActionDuringParse, ixopaParse);
  EXPECT_EQ(p.Action(), ixopaNone);
  p.SetAction(ixopaReset);
  EXPECT_EQ(p.Resets, 1);
  // A reset written during the parse cancels and resets; the parse is not run again.
  p.ResetInside = true;
  p.SetAction(ixopaParse);
  EXPECT_EQ(p.Parses, 2);
  EXPECT_EQ(p.Resets, 2);
  EXPECT_EQ(p.Action(), ixopaNone);
}

}  // namespace
