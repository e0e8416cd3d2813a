/*
 * Tests the field extractor TixoParser: the defaults of its settings objects, how SetAction runs a
 * parse or a reset and then drops back to none, the working texts Parse builds, and the phone,
 * email, URL and date passes over short texts. Most tests make a fresh parser, feed it through
 * InputText or Document, call Parse and read two kinds of output: Output holds single fields, and
 * OutputEx holds lists whose Objects carry an int (a kind, a score or a position). In ixootEx2
 * mode, OutputEx2's result lists are filled instead. Where the names pass runs, the test holds a
 * TScratchNameLibrary for as long as the parser parses. Helpers at the end are checked directly:
 * phone distribution, MaskRange, the progress step, position pairs and the name routines.
 */
#include "capture/parser/extractor/ixoParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoFieldScanners.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/records/zanContact.h"

namespace {

// Pins every constructor default, so changing any default fails here first; the dates, locations
// and CV passes start off, which is why ParseText turns dates on.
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
  // With tags assumed by default, a plain-text parse strips tags unless DocumentHasTags is
  // cleared, as the tag and date tests do.
  EXPECT_TRUE(p.DocumentHasTags && p.QuickEmailsParsing);
  EXPECT_EQ(p.OutputType, ixootEx);
  EXPECT_FALSE(p.ContactsEnabled || p.CallProcessMessages || p.DisableCityChecking || p.AllowDuplicates);
  EXPECT_EQ(p.MaxNames, 0);
  EXPECT_EQ(p.Action(), ixopaNone);
  EXPECT_EQ(p.DataSetZipcodes, nullptr);
  EXPECT_TRUE(p.InputText.empty());
  EXPECT_EQ(p.AlternatePellixFilename(), "");
}

// Each row is compared as a whole vector, so a mismatch prints all six weights or all twelve
// decrements at once.
TEST(FieldExtractor, NameWeightsAndDecrements) {
  TixoParser p;
  const TixoParserNameSettingsCoefficients& c = p.NameSettings().Coefficients();
  EXPECT_EQ(std::vector<int>({c.Pre, c.First, c.Middle, c.Last, c.Ancestor, c.Post}),
            std::vector<int>({20, 5, 2, 10, 1, 10}));
  const TixoParserNameSettingsDecrements& d = p.NameSettings().Decrements();
  EXPECT_EQ(std::vector<int>({d.NotCapitalized, d.Word, d.Time, d.Direction, d.Postal, d.Area, d.AreaState2,
                              d.AreaState, d.AreaCity, d.AreaCityState, d.AreaCounty, d.AreaCountry}),
            std::vector<int>({35, 45, 60, 60, 60, 30, 30, 35, 35, 60, 30, 45}));
  // The settings objects know their extractor.
  EXPECT_EQ(p.NameSettings().Parser(), &p);
  EXPECT_EQ(c.Parser(), &p);
  EXPECT_EQ(d.Parser(), &p);
}

// The initial-word setter and getter read and write the same flag as IgnoreWordWord1000; the test
// checks both directions.
TEST(FieldExtractor, TheInitialWordSettingIsTheWordSetting) {
  TixoParser p;
  p.NameSettings().SetIgnoreInitialWord1000(false);
  EXPECT_FALSE(p.NameSettings().IgnoreWordWord1000);
  p.NameSettings().IgnoreWordWord1000 = true;
  EXPECT_TRUE(p.NameSettings().IgnoreInitialWord1000());
}

// Constructing with an owner registers the parser as that owner's only component; the test keeps
// no pointer of its own to free.
TEST(FieldExtractor, BelongsToItsOwner) {
  TComponent owner;
  auto* p = new TixoParser(&owner);
  EXPECT_EQ(p->Owner(), &owner);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), p);
}

// Overrides Parse and Reset so they only count calls; this lets the dispatch in SetAction be
// watched without running any pass.
class TCountingParser : public TixoParser {
public:
  void Parse() override {
    ++Parses;
    // Records the action while Parse runs, to show it is still ixopaParse at that point and falls
    // back to ixopaNone only afterwards.
    ActionDuringParse = Action();
    // Writing a reset from inside the parse is what the last part of ActionsRunAndReturnToNone
    // needs.
    if (ResetInside) SetAction(ixopaReset);
  }
  void Reset() override { ++Resets; }
  int Parses = 0;
  int Resets = 0;
  bool ResetInside = false;
  TixoParserAction ActionDuringParse = ixopaNone;
};

// Cancel and None on an idle parser run neither Parse nor Reset; the first two lines expect both
// counts to stay zero.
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
  // With ResetInside, one call gives Parses 1→2 and Resets 1→2: the parse runs once, the reset
  // once, and there is no second parse.
  p.SetAction(ixopaParse);
  EXPECT_EQ(p.Parses, 2);
  EXPECT_EQ(p.Resets, 2);
  EXPECT_EQ(p.Action(), ixopaNone);
}

// A parse of Text with every pass of this extractor on (dates too).
void ParseText(TixoParser& p, const std::string& Text) {
  p.ParserSettings().ParseDates = true;
  p.InputText = Text;
  p.Parse();
}

// An empty text leaves every list empty, the date and Relo/Travel at zero, the name empty and no
// contacts.
TEST(FieldExtractor, EmptyDocumentFindsNothing) {
  TixoParser p;
  ParseText(p, "");
  EXPECT_EQ(p.Output().Date, 0);
  EXPECT_EQ(p.Output().Relo, 0);
  EXPECT_EQ(p.Output().Travel, 0);
  const TixoParserOutputEx& x = p.OutputEx();
  for (const TStringList* list : {&x.Titles, &x.Emails, &x.Names, &x.Urls, &x.Phones, &x.Context, &x.Context2,
                                  &x.Dates, &x.PartialDates})
    EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(p.Output().Name.IsEmpty());
  EXPECT_EQ(p.Contacts().GetCount(), 0);
}

// Worked trace: the two lines become FullText with "\r\n" after each; LowerDocument lower-cases
// everything, tags included; LowerWorkText drops the tags and turns the line break into one space;
// in DocumentText the names pass collapses "Ph. D" (5 characters) to "PHD" (3).
TEST(FieldExtractor, WorkingTexts) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  p.Document().SetText("<b>Jane Roe</b>, Ph. D\nCall us");
  p.ParserSettings().ParseNames = true;
  p.Parse();
  // The document is the lines, each ended by a line break.
  EXPECT_EQ(p.FullText, "<b>Jane Roe</b>, Ph. D\r\nCall us\r\n");
  EXPECT_EQ(p.LowerDocument, "<b>jane roe</b>, ph. d\r\ncall us\r\n");
  EXPECT_EQ(p.LowerWorkText, "jane roe, ph. d call us");
  EXPECT_EQ(p.DocumentText, "Jane Roe, PHD Call us");
  // The dates pass is off in this test, so nothing is masked and MaskedText equals DocumentText.
  EXPECT_EQ(p.MaskedText, p.DocumentText);
  EXPECT_EQ(p.DecodedText, p.FullText);

  // Without the names pass the credential stays as written; without tags nothing is stripped.
  p.ParserSettings().ParseNames = false;
  p.DocumentHasTags = false;
  p.Parse();
  EXPECT_EQ(p.DocumentText, p.FullText);
  EXPECT_EQ(p.LowerWorkText, p.LowerDocument);

  // InputText wins over Document and is taken as its own lower case.
  p.InputText = "ABC";
  p.Parse();
  EXPECT_EQ(p.FullText, "ABC");
  EXPECT_EQ(p.LowerDocument, "ABC");
  EXPECT_EQ(p.LowerWorkText, "abc");
}

// The URL's object is its 1-based start: the opening 9 characters before "http" put it at 10. The
// phone is stored as digits only.
TEST(FieldExtractor, TagsStayWhenTheDocumentHasNone) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  p.DocumentHasTags = false;
  ParseText(p, "<a href=\"http://example.com/x\">site</a> call 555-234-5678");
  EXPECT_EQ(p.DocumentText.substr(0, 8), "<a href=");
  ASSERT_EQ(p.OutputEx().Urls.Count(), 1);
  EXPECT_EQ(p.OutputEx().Urls.Strings(0), "http://example.com/x");
  EXPECT_EQ(IntFromObject(p.OutputEx().Urls.Objects(0)), 10);
  EXPECT_EQ(p.Output().PhoneWork, "5552345678");
}

// Each phone entry is "digits=extension", with its kind in Objects; the context lines are numbered
// "phoneN=" by entry index.
TEST(FieldExtractor, PhonesWithExtensionsKindsAndContexts) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  ParseText(p, "Phone: 555-234-5678 ext 12\nFax 555-234-5679\n555-234-5678 ext 12");
  const TStringList& phones = p.OutputEx().Phones;
  ASSERT_EQ(phones.Count(), 3);
  EXPECT_EQ(phones.Strings(0), "5552345678=12");
  EXPECT_EQ(IntFromObject(phones.Objects(0)), pkWork);
  EXPECT_EQ(phones.Strings(1), "5552345679=");
  EXPECT_EQ(IntFromObject(phones.Objects(1)), pkFax);
  // The same number again is a line of its own.
  EXPECT_EQ(phones.Strings(2), "5552345678=12");
  const TStringList& context = p.OutputEx().Context;
  ASSERT_EQ(context.Count(), 3);
  EXPECT_EQ(context.Strings(0).substr(0, 7), "phone0=");
  EXPECT_EQ(context.Strings(2).substr(0, 7), "phone2=");
  // The label belongs to the number's span.
  EXPECT_NE(context.Strings(0).find(std::string(HitOpenMarker) + "Phone: 555-234-5678 ext 12" +
                                    std::string(HitCloseMarker)),
            std::string::npos);
  // The repeated number is a third entry in Phones but only one in SeenPhones, and as a second
  // work number it goes to PhoneOther.
  EXPECT_EQ(p.OutputEx().SeenPhones.Count(), 2);  // sorted, without duplicates
  EXPECT_EQ(p.Output().PhoneWork, "5552345678");
  EXPECT_EQ(p.Output().PhoneWorkExt, "12");
  EXPECT_EQ(p.Output().PhoneFax, "5552345679");
  EXPECT_EQ(p.Output().PhoneOther, "5552345678");
}

TEST(FieldExtractor, PhoneContextsStayOnTheNumberAfterACollapsedCredential) {
  const TScratchNameLibrary names;  // the names pass runs
  // "Ph.D." becomes "PHD" for the names pass, two characters shorter; the number's context is
  // cut from the text the phone finder read.
  TixoParser p;
  ParseText(p, "Jane Roe, Ph.D.\nPhone: 555-234-5678 today");
  EXPECT_EQ(p.DocumentText, "Jane Roe, PHD Phone: 555-234-5678 today");
  // The name's context is recorded before the number's, so the number's context comes second.
  ASSERT_EQ(p.OutputEx().Context.Count(), 2);  // the name's, then the number's
  EXPECT_EQ(p.OutputEx().Context.Strings(0).rfind("name0=", 0), 0u);
  EXPECT_NE(p.OutputEx().Context.Strings(1).find(std::string(HitOpenMarker) + "Phone: 555-234-5678" +
                                                 std::string(HitCloseMarker)),
            std::string::npos)
      << p.OutputEx().Context.Strings(1);
}

// In result-object mode the OutputEx lists stay empty, but the result lists, the single Output
// fields and the Seen lists are all filled.
TEST(FieldExtractor, ResultObjectModeFillsTheResultLists) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  p.OutputType = ixootEx2;
  ParseText(p, "Write to Jane@Example.com or jo@example.org; call 555-234-5678.");
  EXPECT_EQ(p.OutputEx().Emails.Count(), 0);
  EXPECT_EQ(p.OutputEx().Phones.Count(), 0);
  EXPECT_EQ(p.OutputEx().Context.Count(), 0);
  const TixoResultEmailList& emails = p.OutputEx2().EmailResults;
  ASSERT_EQ(emails.GetCount(), 2);
  EXPECT_EQ(emails.GetEmail(0)->Text, "jane@example.com");
  // Start is 1-based: "Write to " is 9 characters. Length 16 is the address as written, while Text
  // is lower-cased.
  EXPECT_EQ(emails.GetEmail(0)->Start, 10);
  EXPECT_EQ(emails.GetEmail(0)->Length, 16);
  EXPECT_EQ(p.Output().Email, "jane@example.com");
  EXPECT_EQ(p.Output().Email2, "jo@example.org");
  const TixoResultPhoneList& phones = p.OutputEx2().PhoneResults;
  ASSERT_EQ(phones.GetCount(), 1);
  EXPECT_EQ(phones.GetPhone(0)->Text, "5552345678=");
  // Worked: 9 + 16 + " or " (4) + 14 + "; call " (7) = 50 characters come before the number, so
  // Start is 51; Length 12 is "555-234-5678" with its dashes.
  EXPECT_EQ(phones.GetPhone(0)->Start, 51);
  EXPECT_EQ(phones.GetPhone(0)->Length, 12);
  EXPECT_EQ(phones.GetPhone(0)->PhoneType, pkWork);
  EXPECT_EQ(p.Output().PhoneWork, "5552345678");
  EXPECT_EQ(p.OutputEx().SeenEmails.Count(), 2);
  EXPECT_EQ(p.OutputEx().SeenPhones.Count(), 1);
}

// Neither number is found by the default search; LocationAU adds the Sydney form, and LocationUK,
// with AU still on, adds the London one as a second entry.
TEST(FieldExtractor, AustralianAndBritishSearches) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  const std::string text = "Sydney (02) 9876 5432, London 020 7946 0018";
  ParseText(p, text);
  EXPECT_EQ(p.OutputEx().Phones.Count(), 0);
  p.PhoneSettings().LocationAU = true;
  ParseText(p, text);
  ASSERT_EQ(p.OutputEx().Phones.Count(), 1);
  EXPECT_EQ(p.OutputEx().Phones.Strings(0), "0298765432=");
  p.PhoneSettings().LocationUK = true;
  ParseText(p, text);
  ASSERT_EQ(p.OutputEx().Phones.Count(), 2);
  EXPECT_EQ(p.OutputEx().Phones.Strings(1), "02079460018=");
}

// Distribution over the Output phone fields of entries placed in Phones by hand.
TixoParserOutput Distribute(const std::vector<std::pair<std::string, int>>& Entries) {
  TixoParser p;
  for (const auto& [entry, kind] : Entries) p.OutputEx().Phones.AddObject(entry, ObjectFromInt(kind));
  p.DistributePhones();
  TixoParserOutput o;
  const TixoParserOutput& r = p.Output();
  for (auto [to, from] : {std::pair{&o.PhoneHome, &r.PhoneHome}, {&o.PhoneWork, &r.PhoneWork},
                          {&o.PhoneWorkExt, &r.PhoneWorkExt}, {&o.PhoneCell, &r.PhoneCell},
                          {&o.PhonePager, &r.PhonePager}, {&o.PhoneMail, &r.PhoneMail},
                          {&o.PhoneFax, &r.PhoneFax}, {&o.PhoneOther, &r.PhoneOther}})
    *to = *from;
  return o;
}

TEST(PhoneDistribution, Table) {
  // Two home numbers and a filled work number: the third home number is in no field.
  TixoParserOutput o = Distribute({{"1=", pkWork}, {"2=", pkHome}, {"3=", pkHome}, {"4=", pkHome}});
  EXPECT_EQ(o.PhoneWork, "1");
  EXPECT_EQ(o.PhoneHome, "2");
  EXPECT_EQ(o.PhoneOther, "");
  // A second home number goes to the empty work field with its extension.
  o = Distribute({{"2=", pkHome}, {"3=9", pkHome}});
  EXPECT_EQ(o.PhoneWork, "3");
  EXPECT_EQ(o.PhoneWorkExt, "9");
  // Work numbers after the first overwrite PhoneOther; the last one wins.
  o = Distribute({{"1=", pkWork}, {"2=", pkWork}, {"3=", pkWork}});
  EXPECT_EQ(o.PhoneOther, "3");
  // One number of each single kind fills its own field; "4", the second pager number, ends up in
  // PhoneOther.
  o = Distribute({{"1=", pkCell}, {"2=", pkCell}, {"3=", pkPager}, {"4=", pkPager}, {"5=", pkVoiceMail},
                  {"6=", pkFax}});
  EXPECT_EQ(o.PhoneCell, "1");
  EXPECT_EQ(o.PhonePager, "3");
  EXPECT_EQ(o.PhoneMail, "5");
  EXPECT_EQ(o.PhoneFax, "6");
  EXPECT_EQ(o.PhoneOther, "4");
  // Work and fax: both rows.
  o = Distribute({{"7=1", pkWorkAndFax}});
  EXPECT_EQ(o.PhoneWork, "7");
  EXPECT_EQ(o.PhoneWorkExt, "1");
  EXPECT_EQ(o.PhoneFax, "7");
  // Unclassified numbers take the first empty field in their order, then are dropped.
  o = Distribute({{"a=", 0}, {"b=", 0}, {"c=", 0}, {"d=", 0}, {"e=", 0}, {"f=", 0}, {"g=", 0}});
  EXPECT_EQ(o.PhoneHome, "a");
  EXPECT_EQ(o.PhoneWork, "b");
  EXPECT_EQ(o.PhoneOther, "c");
  EXPECT_EQ(o.PhoneCell, "d");
  EXPECT_EQ(o.PhonePager, "e");
  EXPECT_EQ(o.PhoneFax, "f");
  EXPECT_EQ(o.PhoneMail, "");
}

// The entity "&#64;" is decoded to "@" before the search, and the second address differs only in
// case, so it is dropped as a duplicate.
TEST(FieldExtractor, EmailsLowerCasedOnceEach) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  ParseText(p, "Mail Jane.Roe@Example.COM. Or jane.roe@example.com, or bo&#64;example.org");
  const TStringList& emails = p.OutputEx().Emails;
  ASSERT_EQ(emails.Count(), 2);
  EXPECT_EQ(emails.Strings(0), "jane.roe@example.com");
  EXPECT_EQ(emails.Strings(1), "bo@example.org");
  EXPECT_EQ(p.Output().Email, "jane.roe@example.com");
  EXPECT_EQ(p.Output().Email2, "bo@example.org");
  const TStringList& context = p.OutputEx().Context;
  ASSERT_EQ(context.Count(), 2);
  // The address as written stands between the markers, without the full stop after it.
  EXPECT_EQ(context.Strings(0), "email0=Mail  " + std::string(HitOpenMarker) + "Jane.Roe@Example.COM" +
                                    std::string(HitCloseMarker) + " . Or jane.roe@example.com, or bo@example.org");
  EXPECT_EQ(p.OutputEx().Context2.Strings(1).substr(0, 7), "email1=");

  // With duplicates allowed, the case-variant repeat becomes a third entry, while SeenEmails still
  // counts two distinct addresses.
  p.AllowDuplicates = true;
  ParseText(p, "Mail Jane.Roe@Example.COM. Or jane.roe@example.com, or bo&#64;example.org");
  EXPECT_EQ(p.OutputEx().Emails.Count(), 3);
  EXPECT_EQ(p.OutputEx().SeenEmails.Count(), 2);
}

// The quick search skips addresses inside comments and tag attributes but keeps a mailto link;
// turning it off finds all three.
TEST(FieldExtractor, QuickEmailsSkipTagsButNotAnchors) {
  TixoParser p;
  p.DocumentHasTags = true;
  const std::string html =
      "<!-- old@example.com --><span title=\"tag@example.com\">x</span>"
      "<a href=\"mailto:link@example.com\">mail</a>";
  ParseText(p, html);
  ASSERT_EQ(p.OutputEx().Emails.Count(), 1);
  EXPECT_EQ(p.OutputEx().Emails.Strings(0), "link@example.com");
  p.QuickEmailsParsing = false;
  ParseText(p, html);
  EXPECT_EQ(p.OutputEx().Emails.Count(), 3);
}

// One row of the date table: the input text, the full dates expected in M/D/YYYY form without
// leading zeros, and the partial dates expected as written.
struct TDateCase {
  const char* Text;
  std::vector<std::string> Dates;
  std::vector<std::string> Partial;
};

// The rows pin the accepted forms: two-digit years and impossible days or months give nothing, two
// spaces before the year are accepted but three leave only the partial date, and a date stuck to a
// letter on either side is refused.
TEST(FieldExtractor, DatesTable) {
  const TScratchNameLibrary names;  // the names pass runs
  const TDateCase cases[] = {
      {"On 12/25/2003 we met", {"12/25/2003"}, {}},
      {"1-5-2004 x", {"1/5/2004"}, {}},
      {"12/25/03 13/01/2004 02/30/2004 x", {}, {}},
      {"Born February 3, 2005.", {"2/3/2005"}, {}},
      {"jan 5, 2003 and more", {"1/5/2003"}, {}},
      {"January 05 2003 then", {"1/5/2003"}, {}},
      {"dec 31,  2003 then", {"12/31/2003"}, {}},
      {"dec 31,   2003 then", {}, {"dec 31"}},
      {"Seen jan 5 and later", {}, {"jan 5"}},
      {"from jan 5 12 on and on", {}, {"jan 5", "jan 5 12"}},
      {"call jan 5", {}, {}},
      {"sep 9 1900 and more", {}, {"sep 9"}},
      {"12/25/2003x y", {}, {}},
      {"x12/25/2003 y", {}, {}},
      {"May 4, 2010 x", {"5/4/2010"}, {}},
  };
  for (const TDateCase& c : cases) {
    TixoParser p;
    p.DocumentHasTags = false;  // the separators as written
    ParseText(p, c.Text);
    std::vector<std::string> dates, partial;
    for (int i = 0; i < p.OutputEx().Dates.Count(); ++i) dates.push_back(p.OutputEx().Dates.Strings(i));
    for (int i = 0; i < p.OutputEx().PartialDates.Count(); ++i)
      partial.push_back(p.OutputEx().PartialDates.Strings(i));
    EXPECT_EQ(dates, c.Dates) << c.Text;
    EXPECT_EQ(partial, c.Partial) << c.Text;
  }
}

// The full date's object and Output().Date both hold the same day number. Masking puts \x01 over
// each character of a found date, full or partial: 10 for "12/25/2003", 5 for "jan 5".
TEST(FieldExtractor, DatesCarryTheirDayNumberAndMaskTheText) {
  TixoParser p;
  ParseText(p, "On 12/25/2003, then jan 5 and more");
  ASSERT_EQ(p.OutputEx().Dates.Count(), 1);
  EXPECT_EQ(IntFromObject(p.OutputEx().Dates.Objects(0)), 37980);
  EXPECT_EQ(p.Output().Date, 37980);
  EXPECT_EQ(p.MaskedText, "On \x01\x01\x01\x01\x01\x01\x01\x01\x01\x01, then \x01\x01\x01\x01\x01 and more");
  // With the dates pass off nothing is masked.
  p.ParserSettings().ParseDates = false;
  p.Parse();
  EXPECT_EQ(p.MaskedText, p.DocumentText);
  EXPECT_EQ(p.Output().Date, 0);
}

TEST(FieldExtractor, WebAddressesGiveUrlAndUrl2) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  ParseText(p, "Visit www.example.com, WWW.EXAMPLE.COM, and https://example.org/jobs now");
  const TStringList& urls = p.OutputEx().Urls;
  ASSERT_EQ(urls.Count(), 2);
  EXPECT_EQ(p.Output().Url, "www.example.com");
  EXPECT_EQ(p.Output().Url2, "https://example.org/jobs");
  EXPECT_EQ(IntFromObject(urls.Objects(0)), 7);
  EXPECT_EQ(IntFromObject(urls.Objects(1)), 45);
}

// With the email, URL and phone passes off, their lists and fields stay empty, while the dates
// pass, still on, finds its one date.
TEST(FieldExtractor, PassesOffFindNothing) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  TixoParserParserSettings& s = p.ParserSettings();
  s.ParseEmails = s.ParseUrls = s.ParsePhones = false;
  ParseText(p, "jane@example.com www.example.com 555-234-5678 12/25/2003 ");
  EXPECT_EQ(p.OutputEx().Emails.Count() + p.OutputEx().Urls.Count() + p.OutputEx().Phones.Count(), 0);
  EXPECT_EQ(p.Output().Email + p.Output().Url + p.Output().PhoneWork, "");
  EXPECT_EQ(p.OutputEx().Dates.Count(), 1);
}

// Besides what the parse found, an address, Relo, sponsorship, a name and three contacts are added
// by hand, so the test shows Reset clears these too.
TEST(FieldExtractor, ResetEmptiesOutputsAndKeepsSettings) {
  const TScratchNameLibrary names;  // the names pass runs
  TixoParser p;
  p.AllowDuplicates = true;
  ParseText(p, "jane@example.com www.example.com 555-234-5678 12/25/2003 jan 5 and more");
  p.OutputEx().AddAddress(std::make_unique<TixoParserAddress>());
  p.Output().Address.Score = 7;
  p.Output().Address.City = "Austin";
  p.Output().Relo = 1;
  p.Output().SponsorshipRequired = true;
  p.Output().Name.SetAsString("Jane Roe");
  p.Contacts().AddNew();
  p.LocationContacts().AddNew();
  p.CVContacts().AddNew();
  const std::string masked = p.MaskedText;
  p.SetAction(ixopaReset);
  const TixoParserOutput& o = p.Output();
  EXPECT_EQ(o.Email + o.Url + o.PhoneWork + o.Address.City + o.Title + o.Citizenship, "");
  EXPECT_EQ(o.Date, 0);
  EXPECT_EQ(o.Relo, 0);
  EXPECT_FALSE(o.SponsorshipRequired);
  EXPECT_TRUE(o.Name.IsEmpty());
  EXPECT_EQ(o.Address.Score, 7);  // the score stays
  const TixoParserOutputEx& x = p.OutputEx();
  for (const TStringList* list : {&x.Emails, &x.Urls, &x.Phones, &x.Context, &x.Context2, &x.Dates,
                                  &x.PartialDates, &x.SeenEmails, &x.SeenPhones, &x.Addresses()})
    EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(p.Contacts().GetCount(), 0);
  EXPECT_EQ(p.LocationContacts().GetCount(), 0);
  EXPECT_EQ(p.CVContacts().GetCount(), 0);
  // Settings and working texts stay.
  EXPECT_TRUE(p.AllowDuplicates);
  EXPECT_TRUE(p.ParserSettings().ParseDates);
  EXPECT_EQ(p.MaskedText, masked);
}

// A cancel when idle changes nothing; after a parse through the action, the action is back to
// none, and a later cancel keeps the outputs.
TEST(FieldExtractor, ParseThroughTheActionAndCancelWhenIdle) {
  TixoParser p;
  p.InputText = "jane@example.com";
  p.SetAction(ixopaCancel);
  EXPECT_EQ(p.OutputEx().Emails.Count(), 0);
  p.SetAction(ixopaParse);
  EXPECT_EQ(p.Action(), ixopaNone);
  EXPECT_EQ(p.Output().Email, "jane@example.com");
  p.SetAction(ixopaCancel);
  EXPECT_EQ(p.Output().Email, "jane@example.com");
}

TEST(FieldExtractor, AddressesAreOwnedAndListed) {
  TixoParser p;
  auto a = std::make_unique<TixoParserAddress>();
  a->Address1 = "1 Main St";
  a->City = "Austin";
  a->State = "Texas";
  a->Zip = "78701";
  a->Country = "USA";
  p.OutputEx().AddAddress(std::move(a));
  ASSERT_EQ(p.OutputEx().Addresses().Count(), 1);
  // The listed string joins the address fields with '|'; the fields not set here show as empty
  // slots after "1 Main St" and after "USA".
  EXPECT_EQ(p.OutputEx().Addresses().Strings(0), "1 Main St||Austin|Texas|78701|USA|");
  EXPECT_EQ(p.OutputEx().GetAddress(0)->City, "Austin");
}

// MaskRange(Start, Count, Char) treats Start as 1-based and clips to the text: (2,3) masks
// characters 2–4; (-1,3) covers -1..1, so only character 1; (5,10) stops at 6. A count of zero or
// less, or a start past the end, masks nothing.
TEST(FieldExtractor, MaskRangeIsClipped) {
  TixoParser p;
  const struct {
    int Start, Count;
    const char* Masked;
  } cases[] = {
      {2, 3, "a\x02\x02\x02" "ef"}, {-1, 3, "\x02" "bcdef"}, {5, 10, "abcd\x02\x02"},
      {3, 0, "abcdef"},              {4, -2, "abcdef"},        {7, 1, "abcdef"},
  };
  for (const auto& c : cases) {
    p.MaskedText = "abcdef";
    p.MaskRange(c.Start, c.Count, 2);
    EXPECT_EQ(p.MaskedText, c.Masked) << c.Start << "," << c.Count;
  }
}

// The handler is called on every step, whether or not CallProcessMessages is set, and is passed
// the parser itself as Sender.
TEST(FieldExtractor, ProgressStepCallsTheHandler) {
  TixoParser p;
  int calls = 0;
  TixoParser* seen = nullptr;
  p.OnProgress = [&](TixoParser* Sender) {
    ++calls;
    seen = Sender;
  };
  p.ProgressStep();
  p.CallProcessMessages = true;
  p.ProgressStep();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen, &p);
}

TEST(ParsePositionPair, Table) {
  const struct {
    const char* Text;
    int A, B;
  } cases[] = {{"12:34", 12, 34}, {"7", 0, 7}, {"x:5", 0, 5}, {"5:", 5, 0}, {"1:2:3", 1, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    int a = -1, b = -1;
    ParsePositionPair(c.Text, a, b);
    EXPECT_EQ(a, c.A) << c.Text;
    EXPECT_EQ(b, c.B) << c.Text;
  }
}

// The splits drop the full stops after "Dr" and "Q", and JoinFullName leaves out the empty middle
// name without a double space.
TEST(NameRoutines, ForwardToTheNameSplits) {
  std::string pre, first, middle, last, post, ancestor, suffix, text;
  SplitNameParts("Dr. John Q. Smith Jr. PhD", pre, first, middle, last, post, ancestor);
  EXPECT_EQ(pre + "|" + first + "|" + middle + "|" + last, "Dr|John|Q|Smith");
  SplitFullName("John Smith PhD", pre, first, middle, last, suffix);
  EXPECT_EQ(first + "|" + last + "|" + suffix, "John|Smith|PhD");
  JoinFullName("Dr", "Ann", "", "Lee", "MD", text);
  EXPECT_EQ(text, "Dr Ann Lee MD");
}

}  // namespace
