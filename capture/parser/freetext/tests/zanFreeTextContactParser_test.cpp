/*
 * Tests the free-text contact parser through its public and protected stages: text preparation,
 * static text checks, the channel, name, address and company scanners, the grouping of tokens into
 * contacts, and the report and statistics lines. TNamesParser replaces the extractor's names pass
 * with a fixed list of names and opens protected stages to the tests. Parse tests call SetText and
 * then Parse or ParseFragment on real text. Grouping tests instead call PrepareTokens, add tokens
 * by hand with AddName and AddAt, and then run one stage. The results are read back through token
 * views ("KIND", stretch of SourceText, token text) or through the finished contacts.
 */
#include "capture/parser/freetext/zanFreeTextContactParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"

namespace {

// A parser whose names pass gives the names a test names, at their first places in the
// prepared text after the name before, as the extractor's names pass would report them.
class TNamesParser : public TzanFreeTextContactParser {
public:
  // The names the overridden pass looks for, in order. A name not found after the end of the
  // previous hit is skipped.
  std::vector<std::string> Names;
  // Counts calls of RunNamesPass, so a test can show that a skip bit kept the pass from running at
  // all.
  int NamesPassRuns = 0;

  using TzanFreeTextContactParser::ExtendTokensOverSeparators;
  using TzanFreeTextContactParser::FinishContact;
  using TzanFreeTextContactParser::GroupTokens;
  using TzanFreeTextContactParser::RelabelCompanies;
  using TzanFreeTextContactParser::ScanZipAfterCity;

  void Group() { GroupTokens(); }
  // Tokens for a grouping test: the text as prepared, then the tokens as given.
  void PrepareTokens(const std::string& Text) {
    // All three texts get the same string, so no folding or lowering can move positions. CharFlags
    // holds one zero per character plus one more.
    SourceText = WorkText = LowerText = Text;
    TextLength = static_cast<int>(Text.size());
    CharFlags.assign(static_cast<size_t>(TextLength) + 1, 0);
    // Everything is reset and both contact lists are cleared, so one parser can serve several
    // grouping cases in a row, as the fallback test does.
    ResetParse();
    Tokens.Reset(TextLength);
    Contacts().Clear();
    ixoParser()->Contacts().Clear();
  }
  // A NAME-kind token over the first occurrence of Text after From, linked to a new name.
  int AddName(const std::string& Text, uint8_t Kind = ctkName, size_t From = 0) {
    // Token positions are 1-based and End is exclusive: "Ann Lee" at offset 0 gives Start 1 and
    // End 8. The token links to the new name by its index in the extractor's list, which is
    // Count() - 1.
    const size_t at = WorkText.find(Text, From);
    TixoContact* entry = ixoParser()->Contacts().AddNew();
    entry->Name()->SetAsString(Text);
    const int start = static_cast<int>(at) + 1;
    Tokens.Add("", Kind, start, start + static_cast<int>(Text.size()), ixoParser()->Contacts().Count() - 1, 0);
    return start;
  }
  void AddAt(const std::string& Text, uint8_t Kind, size_t From = 0, int Link = 0) {
    const int start = static_cast<int>(WorkText.find(Text, From)) + 1;
    Tokens.Add(Text, Kind, start, start + static_cast<int>(Text.size()), Link, 0);
  }

protected:
  // Reports each name as the extractor would: a new contact, plus a position entry "start:end"
  // that is 1-based with an exclusive end. "Ann Lee" at offset 0 gives "1:8". Because from moves
  // past each hit, a repeated name maps to its successive occurrences.
  void RunNamesPass() override {
    ++NamesPassRuns;
    TixoParser& x = *ixoParser();
    size_t from = 0;
    for (const std::string& n : Names) {
      const size_t at = WorkText.find(n, from);
      if (at == std::string::npos) continue;
      TixoContact* c = x.Contacts().AddNew();
      c->Name()->SetAsString(n);
      x.OutputEx().NamePositions.Add(std::to_string(at + 1) + ":" + std::to_string(at + 1 + n.size()));
      from = at + n.size();
    }
  }
};

struct TTokenView {
  std::string Kind;
  std::string Text;  // the token's stretch of SourceText
  std::string Value; // the token's text
};

// Walks the tokens from position 1, and each next search starts at the End of the token just read.
// Text cuts SourceText at Start - 1 for End - Start characters, so Start 1 and End 8 give the
// first seven characters.
std::vector<TTokenView> TokensInOrder(const TzanFreeTextContactParser& P) {
  std::vector<TTokenView> out;
  int pos = 1;
  while (TzanContactToken* t = P.Tokens.NextToken(pos)) {
    out.push_back({TokenName(*t), P.SourceText.substr(static_cast<size_t>(t->Start - 1), static_cast<size_t>(t->End - t->Start)),
                   P.Tokens.GetTokenText(P.Tokens.IndexAt(pos) - 1)});
    pos = t->End;
  }
  return out;
}

// Counts through a full walk in text order, so only tokens that NextToken reaches are counted.
int CountKind(const TzanFreeTextContactParser& P, const std::string& Kind) {
  int n = 0;
  for (const auto& t : TokensInOrder(P)) n += t.Kind == Kind;
  return n;
}

// The pointer points into Tokens, so the caller must keep that vector alive while using it, as
// every caller here does with a local const vector.
const TTokenView* FindKind(const std::vector<TTokenView>& Tokens, const std::string& Kind) {
  for (const auto& t : Tokens)
    if (t.Kind == Kind) return &t;
  return nullptr;
}

// Tabs and '|' become line breaks, CRLF and LF both become '\r', and nested quote markers shrink
// to one. Lines holding only a quote marker and blanks become empty. Leading blank lines go, and a
// run of blank lines leaves one empty line.
TEST(FreeTextPrepareText, Table) {
  struct Case {
    std::string In, Out;
    int Lines;
  } cases[] = {
      {"a\tb|c", "a\rb\rc", 3},
      {"a\r\nb\nc\r", "a\rb\rc", 3},
      {"> > quoted\r\n>\r\n  >  \r\nnext", "> quoted\r\rnext", 3},
      {"\r\n\r\n  \r\nfirst\r\n\r\n\r\n\r\nsecond\r\n\r\n", "first\r\rsecond\r", 4},
      {"x", "x", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that PrepareText writes the count even for empty input, where the
    // expected count is 0.
    int lines = -1;
    EXPECT_EQ(TzanFreeTextContactParser::PrepareText(c.In, lines), c.Out) << c.In;
    EXPECT_EQ(lines, c.Lines) << c.In;
  }
}

// "n/a" counts with blanks around it and in capitals, and so do the longer phrases; a near miss
// such as "no available" does not. SameCompany ignores case, punctuation and runs of blanks or
// tabs, but a removed blank between words ("AcmeInc") makes a different company.
TEST(FreeTextParser, NotAvailableAndSameCompany) {
  for (const char* t : {"n/a", " N/A ", "Not Currently Available", "no company available"})
    EXPECT_TRUE(TzanFreeTextContactParser::IsNotAvailableText(t)) << t;
  for (const char* t : {"na", "no available", "Acme", "no available x"})
    EXPECT_FALSE(TzanFreeTextContactParser::IsNotAvailableText(t)) << t;
  EXPECT_TRUE(TzanFreeTextContactParser::SameCompany("  Acme,  Inc.", "ACME INC "));
  EXPECT_TRUE(TzanFreeTextContactParser::SameCompany("A.B.C\tCorp", "abc corp"));
  EXPECT_FALSE(TzanFreeTextContactParser::SameCompany("Acme Inc", "AcmeInc"));
}

// Eight blocks of three lines each give a soft break between every neighbouring pair, seven in
// all. Blocks of 1, 9, 2, 8, 1 and 9 lines give none.
TEST(FreeTextParser, RegularBlocksGiveSoftBreaksIrregularOnesNone) {
  std::string regular, irregular;
  for (int i = 0; i < 8; ++i) regular += "Line " + std::to_string(i) + "\nMore\nEnd\n\n";
  const int sizes[] = {1, 9, 2, 8, 1, 9};
  for (int size : sizes) {
    for (int l = 0; l < size; ++l) irregular += "Text\n";
    irregular += "\n";
  }
  TNamesParser p;
  p.SetText(regular);
  p.Parse();
  EXPECT_EQ(CountKind(p, "SOFT_BREAK"), 7);
  p.SetText(irregular);
  p.Parse();
  EXPECT_EQ(CountKind(p, "SOFT_BREAK"), 0);
}

// Four names at line starts leave list mode off. Six names turn it on, even with a phone after the
// first name. Bit 1 of DocumentFlags is then set, and the six names are split by five hard breaks.
TEST(FreeTextParser, ListModeNeedsFiveNamesAtLineStarts) {
  TNamesParser p;
  p.Names = {"Ann Lee", "Bob Ray", "Cy Dunn", "Di Fox"};
  p.SetText("Ann Lee\nBob Ray\nCy Dunn\nDi Fox\n");
  p.Parse();
  EXPECT_FALSE(p.ListMode);
  p.Names = {"Ann Lee", "Bob Ray", "Cy Dunn", "Di Fox", "Ed Gray", "Flo Hart"};
  p.SetText("Ann Lee 555-0101\nBob Ray\nCy Dunn\nDi Fox\nEd Gray\nFlo Hart\n");
  p.Parse();
  EXPECT_TRUE(p.ListMode);
  EXPECT_EQ(p.DocumentFlags & 1, 1);
  EXPECT_EQ(CountKind(p, "HARD_BREAK"), 5);
}

TEST(FreeTextParser, ChannelScanners) {
  TNamesParser p;
  p.SetText(
      "AIM: jdoe42\n"
      "E-mail: jane@example.com\n"
      "5551234567@vtext.com\n"
      "www.janeblog.com (blog)\n"
      "Phone: +44 20 7946 0958\n");
  p.Parse();
  const auto tokens = TokensInOrder(p);
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens[0].Kind, "VENUE_IM");
  // The clean-up stretches each token over the line break after it.
  EXPECT_EQ(tokens[0].Text, "AIM: jdoe42\r");
  EXPECT_EQ(tokens[0].Value, "jdoe42");
  const TTokenView* email = FindKind(tokens, "EMAIL");
  ASSERT_TRUE(email);
  EXPECT_EQ(email->Text, "E-mail: jane@example.com\r");
  EXPECT_EQ(email->Value, "jane@example.com");
  const TTokenView* sms = FindKind(tokens, "VENUE_SMS");
  ASSERT_TRUE(sms);
  EXPECT_EQ(sms->Value, "5551234567@vtext.com");
  const TTokenView* blog = FindKind(tokens, "VENUE_BLOG");
  ASSERT_TRUE(blog);
  // The value gains a scheme, but the stretch stays as written, with neither the "(blog)" after it
  // nor the line break.
  EXPECT_EQ(blog->Value, "http://www.janeblog.com");
  EXPECT_EQ(blog->Text, "www.janeblog.com");
  const TTokenView* phone = FindKind(tokens, "PHONE");
  ASSERT_TRUE(phone);
  // The phone's stretch is checked only by search, since it can also cover a label and a break.
  // The international number still yields exactly one PHONE token.
  EXPECT_NE(phone->Text.find("+44 20 7946 0958"), std::string::npos) << phone->Text;
  EXPECT_EQ(CountKind(p, "PHONE"), 1);
}

// Of the two labelled sites, only "acme.com/" yields a URL, and its trailing slash is dropped from
// the value. The labels themselves still give at least one LABEL token.
TEST(FreeTextParser, LabelledWebsiteField) {
  TNamesParser p;
  p.SetText("Website: acme.com/\nWebsite: acme.info\n");
  p.Parse();
  const auto tokens = TokensInOrder(p);
  std::vector<std::string> urls;
  for (const auto& t : tokens)
    if (t.Kind == "URL") urls.push_back(t.Value);
  EXPECT_EQ(urls, std::vector<std::string>{"http://acme.com"});
  EXPECT_GE(CountKind(p, "LABEL"), 1);
}

// "Dr." and ", PhD" go to the name's Pre and Post. The particle "de" stays in Last and leaves
// Middle empty. "Contact:" becomes a cue, and the name after it is NAME_MINOR; each name still
// ends in its own contact.
TEST(FreeTextParser, NamesTakeHonorificCredentialParticleAndCue) {
  TNamesParser p;
  p.Names = {"John Smith", "Maria de Souza", "Ann Lee"};
  p.SetText("Dr. John Smith, PhD\n\nMaria de Souza\n\nContact:\nAnn Lee\n");
  p.Parse();
  const auto tokens = TokensInOrder(p);
  std::vector<std::string> kinds;
  for (const auto& t : tokens) kinds.push_back(t.Kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"NAME", "NAME", "META_CUE:CONTACT", "NAME_MINOR"}));
  ASSERT_EQ(tokens.size(), 4u);
  // The first name token stretches over both line breaks of the blank line after it.
  EXPECT_EQ(tokens[0].Text, "Dr. John Smith, PhD\r\r");
  const TixoContactList& names = p.ixoParser()->Contacts();
  EXPECT_EQ(names.Items(0)->Name()->Pre, "Dr.");
  EXPECT_EQ(names.Items(0)->Name()->Post, "PhD");
  EXPECT_EQ(names.Items(1)->Name()->Last, "de Souza");
  EXPECT_EQ(names.Items(1)->Name()->Middle, "");
  EXPECT_EQ(tokens[2].Text, "Contact:\r");
  ASSERT_EQ(p.Contacts().Count(), 3);
  EXPECT_EQ(p.Contacts().Items(2)->Name.Last, "Lee");
}

// Eight repeats of a label make every record line NOISE, while six make none.
TEST(FreeTextParser, RepeatedLabelsBecomeNoiseFromSevenOn) {
  auto records = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Member since: 200" + std::to_string(i) + "\nNotes here\n";
    return s;
  };
  TNamesParser p;
  p.SetText(records(8));
  p.Parse();
  EXPECT_EQ(CountKind(p, "NOISE"), 8);
  p.SetText(records(6));
  p.Parse();
  EXPECT_EQ(CountKind(p, "NOISE"), 0);
  // Consecutive noise lines are one token.
  std::string joined;
  for (int i = 0; i < 8; ++i) joined += "Ref code: " + std::to_string(i) + "\n";
  p.SetText(joined);
  p.Parse();
  // Eight noise lines with no other line between them merge into a single token.
  EXPECT_EQ(CountKind(p, "NOISE"), 1);
}

// With ssNames set, no NAME token is made and the names pass never runs, yet the fragment still
// yields one contact, with an empty name. Clearing the bit lets the same text fill Last, and the
// fragment's Context stays empty.
TEST(FreeTextParser, FragmentWithoutNamesMakesNoNameAndAlwaysOneContact) {
  TNamesParser p;
  p.Names = {"Ann Lee"};
  p.ScannerSkips = ssNames;
  p.SetText("Ann Lee");
  p.ParseFragment();
  EXPECT_EQ(CountKind(p, "NAME"), 0);
  EXPECT_EQ(p.NamesPassRuns, 0);
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_TRUE(p.Contacts().Items(0)->Name.IsEmpty());
  p.ScannerSkips = 0;
  p.ParseFragment();
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Name.Last, "Lee");
  EXPECT_TRUE(p.Contacts().Items(0)->Context.empty());
}

TEST(FreeTextGrouping, NamesSplitContactsAndSoftBreaksDropUntilTheNextName) {
  TNamesParser p;
  const std::string text = "Ann Lee\rann@x.com\r\rstray@x.com\rBob Ray\rbob@x.com";
  p.PrepareTokens(text);
  p.AddName("Ann Lee");
  p.AddAt("ann@x.com", ctkEmail);
  // Positions 19 to 20 cover the second '\r' of "\r\r". The stray address after that break is
  // dropped until "Bob Ray" opens the next contact, and Ann's Context ends at the first '\r'.
  p.Tokens.Add("", ctkSoftBreak, 19, 20, 0, 0);
  p.AddAt("stray@x.com", ctkEmail);
  p.AddName("Bob Ray");
  p.AddAt("bob@x.com", ctkEmail);
  p.Group();
  ASSERT_EQ(p.Contacts().Count(), 2);
  EXPECT_EQ(p.Contacts().Items(0)->Email, "ann@x.com");
  EXPECT_EQ(p.Contacts().Items(0)->Context, "Ann Lee\rann@x.com\r");
  EXPECT_EQ(p.Contacts().Items(1)->Email, "bob@x.com");
  EXPECT_EQ(p.Contacts().Items(1)->Name.Last, "Ray");
}

// A company token before a name joins that person's contact, not a contact of its own. With
// PeopleOnly set, two companies and no person give no contact at all.
TEST(FreeTextGrouping, CompanyHeadThenPersonMergeAndPeopleOnly) {
  TNamesParser p;
  p.PrepareTokens("Acme Corp\rAnn Lee\r555 1234");
  p.AddAt("Acme Corp", ctkCompanyMajor);
  p.AddName("Ann Lee");
  p.Group();
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Company, "Acme Corp");
  EXPECT_EQ(p.Contacts().Items(0)->Name.Last, "Lee");

  p.PeopleOnly = true;
  p.PrepareTokens("Acme Corp\rBeta Inc\r");
  p.AddAt("Acme Corp", ctkCompanyMajor);
  p.AddAt("Beta Inc", ctkCompanyMajor);
  p.Group();
  EXPECT_EQ(p.Contacts().Count(), 0);
}

// A ZIP before the street line keeps that line out of Address1. A personal address beats "info@".
// The ZIP 02134 gives the state "MA", and the company "n/a" leaves Company empty.
TEST(FreeTextGrouping, ZipBlocksLaterAddressAndBetterEmailWins) {
  TNamesParser p;
  p.PrepareTokens("Jane Doe\r02134\r1 Main St\rinfo@x.com\rjdoe@x.com\rn/a");
  p.AddName("Jane Doe");
  p.AddAt("02134", ctkZip);
  p.AddAt("1 Main St", ctkAddress1);
  p.AddAt("info@x.com", ctkEmail);
  p.AddAt("jdoe@x.com", ctkEmail);
  p.AddAt("n/a", ctkCompanyMinor);
  p.Group();
  ASSERT_EQ(p.Contacts().Count(), 1);
  const TzanContact& c = *p.Contacts().Items(0);
  EXPECT_EQ(c.Address1, "");
  EXPECT_EQ(c.Email, "jdoe@x.com");
  EXPECT_EQ(c.State, "MA");
  EXPECT_EQ(c.Company, "");
}

TEST(FreeTextGrouping, FallbackAndDuplicateAndContextWindow) {
  TNamesParser p;
  p.PrepareTokens("Call 555-1234\r1 Main St\rthe end");
  // With no name, this phone record and its token give a fallback contact. Its Context runs from
  // "Call" through "1 Main St" but leaves out "the end".
  p.PhoneRecords.push_back({"555-1234", 0});
  p.AddAt("555-1234", ctkPhone);
  p.AddAt("1 Main St", ctkAddress1);
  p.Group();
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Context, "Call 555-1234\r1 Main St");
  EXPECT_EQ(p.Contacts().Items(0)->GetPhoneText(0), "555-1234");

  const std::string text = "Ann Lee\rann@x.com\rAnn Lee\rann@x.com and more text";
  p.PrepareTokens(text);
  p.AddName("Ann Lee");
  p.AddAt("ann@x.com", ctkEmail);
  p.AddName("Ann Lee", ctkName, 10);
  p.AddAt("ann@x.com", ctkEmail, 20);
  // The two identical name-and-email groups give one contact, whose Context runs from the second
  // name to the end of the text.
  p.Group();
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Context, "Ann Lee\rann@x.com and more text");

  p.PrepareTokens(std::string(20, 'x'));
  // The contact covers positions 10 and 11, since End is exclusive. ContextPre is then positions 1
  // to 9 and ContextPost positions 12 to 20, nine characters each.
  p.FinishContact(std::make_unique<TzanContact>(), 10, 12);
  EXPECT_EQ(p.Contacts().Items(0)->ContextPre, std::string(9, 'x'));
  EXPECT_EQ(p.Contacts().Items(0)->ContextPost, std::string(9, 'x'));
}

// Report lines appear only after ReportEnabled is set. Each is "---KIND---" plus its stretch, and
// text that no token covers is reported as NONE.
TEST(FreeTextParser, ReportOnlyWhenEnabled) {
  TNamesParser p;
  p.SetText("Write to jane@example.com [now]\n");
  p.Parse();
  EXPECT_EQ(p.ReportLines.Count(), 0);
  p.ReportEnabled = true;
  p.Parse();
  ASSERT_GE(p.ReportLines.Count(), 3);
  EXPECT_EQ(p.ReportLines.Strings(0), "---NONE---Write to ");
  EXPECT_EQ(p.ReportLines.Strings(1), "---EMAIL---jane@example.com");
  EXPECT_EQ(p.ReportLines.Strings(2), "---NONE--- [now]");
}

// Scanners read WorkText with the accents folded, while SourceText keeps the original single-byte
// letters at the same positions.
TEST(FreeTextParser, AccentedTextIsScannedFoldedButKeptAccented) {
  TNamesParser p;
  p.SetText("Jos\xe9 M\xfcller\nJos\xe9@example.com\n");
  p.Parse();
  EXPECT_EQ(p.WorkText.substr(0, 11), "Jose Muller");
  EXPECT_EQ(p.SourceText.substr(0, 11), "Jos\xe9 M\xfcller");
}

}  // namespace

namespace {

// The address tokens of a parse as "KIND=text", a city cluster as its four parts joined by '/',
// a state with its country when it links to one.
std::vector<std::string> AddressTokens(const TzanFreeTextContactParser& P) {
  std::vector<std::string> out;
  int pos = 1;
  while (TzanContactToken* t = P.Tokens.NextToken(pos)) {
    const std::string text = P.Tokens.GetTokenText(P.Tokens.IndexAt(pos) - 1);
    switch (t->Kind) {
      case ctkAddress1:
      case ctkAddress2:
      case ctkCity:
      case ctkZip:
      case ctkCountry: out.push_back(TokenName(*t) + "=" + text); break;
      case ctkState: {
        std::string country;
        // A state's Link counts countries from 1 and 0 means none. Link 1 therefore reads
        // Countries[0], as in "STATE=MA/USA".
        if (t->Link > 0 && t->Link <= static_cast<int>(P.Countries.size()))
          country = "/" + P.Countries[static_cast<size_t>(t->Link - 1)];
        out.push_back("STATE=" + text + country);
        break;
      }
      case ctkCityCluster: {
        // A city cluster's Link is a plain 0-based index, and at() throws if it lies outside
        // CityClusters.
        const TCityCluster& c = P.CityClusters.at(static_cast<size_t>(t->Link));
        out.push_back("CITY_CLUSTER=" + c.City + "/" + c.State + "/" + c.PostalCode + "/" + c.Country);
        break;
      }
      default: break;
    }
    pos = t->End;
  }
  return out;
}

// Only the kinds, in text order, for tests that check the labels of a whole parse.
std::vector<std::string> KindsOf(const TzanFreeTextContactParser& P) {
  std::vector<std::string> out;
  for (const auto& t : TokensInOrder(P)) out.push_back(t.Kind);
  return out;
}

}  // namespace

TEST(FreeTextAddresses, PostalCodeLines) {
  using V = std::vector<std::string>;
  struct Case {
    const char* Text;
    V Tokens;
  } cases[] = {
      // Company words and a house number before the street, a suite after the comma.
      {"Acme Widgets 100 Main St, Suite 200\nBoston, MA 02134\n",
       {"ADDRESS1=100 Main St", "ADDRESS2=Suite 200", "CITY=Boston", "STATE=MA/USA", "ZIP=02134"}},
      // A dash before the code and no state: no address.
      {"Invoice\nReference number - 02134\n", {}},
      // A street type between the number and the city keeps the city to its last word.
      {"12 Oak Street Springfield, IL 62701\n",
       {"ADDRESS1=12 Oak Street", "CITY=Springfield", "STATE=IL/USA", "ZIP=62701"}},
      // The state after the code, then the country.
      {"Sales office\nHanover 03755 NH, USA\n", {"CITY=Hanover", "ZIP=03755", "STATE=NH/USA", "COUNTRY=USA"}},
      // A Canadian code without its inner space.
      {"Head office\n455 Bay Street\nToronto, ON M5G2C2\n",
       {"ADDRESS1=455 Bay Street", "CITY=Toronto", "STATE=ON/Canada", "ZIP=M5G 2C2"}},
      // "Mexico" after a city names the country and no state.
      {"Av. Revolucion 1234\nTijuana, Mexico 22000\n", {"CITY=Tijuana", "STATE=/Mexico", "ZIP=22000"}},
      // "Mexico" with nothing before it is no state at all.
      {"Mexico 22000\n", {"CITY=Mexico", "ZIP=22000"}},
      // British postcodes: town and county, or a county alone.
      {"14 Mill Lane\nCanterbury, Kent CT1 2AB\n",
       {"ADDRESS1=14 Mill Lane", "CITY_CLUSTER=Canterbury/Kent/CT1 2AB/United Kingdom"}},
      {"PO Box 12\nKent CT1 2AB\n", {"ADDRESS1=PO Box 12", "CITY_CLUSTER=Kent//CT1 2AB/United Kingdom"}},
      // Finnish and Swiss codes.
      {"Mannerheimintie 12 B\nFIN-00100 Helsinki\n",
       {"ADDRESS1=Mannerheimintie 12 B", "CITY_CLUSTER=Helsinki/FIN/FIN-00100/Finland"}},
      {"Lindqvist AG\nZurich, ZH CH-8001\n", {"CITY=Zurich", "STATE=ZH", "ZIP=CH-8001"}},
      // A city and a state alone on their line.
      {"Visit us\nSpringfield, IL\n", {"CITY_CLUSTER=Springfield/IL//USA"}},
  };
  // Each case gets a fresh parser, so no names or list mode carry over from the case before.
  for (const Case& c : cases) {
    TNamesParser p;
    p.SetText(c.Text);
    p.Parse();
    EXPECT_EQ(AddressTokens(p), c.Tokens) << c.Text;
  }
}

// The country word with a city before it gives the country Mexico, and the state stays empty.
TEST(FreeTextAddresses, MexicoWithoutStateKeepsTheStateEmpty) {
  TNamesParser p;
  p.Names = {"Maria Lopez"};
  p.SetText("Maria Lopez\nAv. Revolucion 1234\nTijuana, Mexico 22000\n");
  p.Parse();
  ASSERT_EQ(p.Contacts().Count(), 1);
  const TzanContact& c = *p.Contacts().Items(0);
  EXPECT_EQ(c.City, "Tijuana");
  EXPECT_EQ(c.Country, "Mexico");
  // Not the US state the ZIP-code table would give 22000.
  EXPECT_EQ(c.State, "");
}

// With no postal code, the lines after a name still give street, suite, city and state, and these
// reach that person's contact.
TEST(FreeTextAddresses, BlockAfterANameWithoutPostalCode) {
  TNamesParser p;
  p.Names = {"John Smith"};
  p.SetText("John Smith\n100 Main St\nSuite 5\nSpringfield IL\n(217) 555-0100\n");
  p.Parse();
  EXPECT_EQ(AddressTokens(p),
            (std::vector<std::string>{"ADDRESS1=100 Main St", "ADDRESS2=Suite 5", "CITY=Springfield", "STATE=IL"}));
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Name.Last, "Smith");
  EXPECT_EQ(p.Contacts().Items(0)->Address2, "Suite 5");
  EXPECT_EQ(p.Contacts().Items(0)->State, "IL");
}

// The state and code three blanks after the city give a ZIP token; thirty blanks put them too far
// away, and no ZIP is made.
TEST(FreeTextAddresses, ZipAfterCityOnlyCloseBy) {
  for (const auto& [gap, found] : {std::pair<std::string, bool>{"   IL 62701", true},
                                   {std::string(30, ' ') + "IL 62701", false}}) {
    TNamesParser p;
    const std::string text = "City: Springfield" + gap + "\n";
    p.PrepareTokens(text);
    p.AddAt("Springfield", ctkCity);
    p.ScanZipAfterCity();
    EXPECT_EQ(CountKind(p, "ZIP"), found ? 1 : 0) << text;
  }
}

// The title and the company line become tokens in order, and the company value loses its final
// period. The department line gives no token among the first three, yet it fills the contact's
// Department.
TEST(FreeTextCompanies, NameTitleCompanyAndDepartment) {
  TNamesParser p;
  p.Names = {"Jane Doe"};
  p.SetText("Jane Doe\nVice President\nMarketing Department\nAcme Corp.\n100 Main St\nBoston, MA 02134\n");
  p.Parse();
  const auto tokens = TokensInOrder(p);
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].Kind, "NAME");
  EXPECT_EQ(tokens[1].Kind, "TITLE");
  EXPECT_EQ(tokens[1].Value, "Vice President");
  EXPECT_EQ(tokens[2].Kind, "COMPANY_MINOR");
  EXPECT_EQ(tokens[2].Value, "Acme Corp");
  ASSERT_EQ(p.Contacts().Count(), 1);
  const TzanContact& c = *p.Contacts().Items(0);
  EXPECT_EQ(c.JobTitle, "Vice President");
  EXPECT_EQ(c.Company, "Acme Corp");
  EXPECT_EQ(c.Department, "Marketing Department");
  EXPECT_EQ(c.Address1, "100 Main St");
}

// The same organisation line heads a contact at the start of the text. It becomes a potential
// company between a name and that person's phone, and heads a contact again before a contact
// label.
TEST(FreeTextCompanies, OrganisationRoles) {
  // At the start of the text an organisation heads a contact.
  TNamesParser p;
  p.SetText("Brightline Software Inc\n(650) 555-0142\n");
  p.Parse();
  EXPECT_EQ(CountKind(p, "COMPANY_MAJOR"), 1);
  // Between a name and that person's phone it is the person's company.
  p.Names = {"Jane Doe"};
  p.SetText("Jane Doe\nBrightline Software Inc\n(650) 555-0142\n");
  p.Parse();
  EXPECT_EQ(KindsOf(p), (std::vector<std::string>{"NAME", "COMPANY_POTENTIAL", "PHONE"}));
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->Company, "Brightline Software Inc");
  // Before a contact label and a name it heads that person's contact again.
  p.Names = {"Jane Doe", "Bob Ray"};
  p.SetText("Jane Doe\n(650) 555-0142\n\nBrightline Software Inc\nContact: Bob Ray\n");
  p.Parse();
  EXPECT_EQ(CountKind(p, "COMPANY_MAJOR"), 1);
  ASSERT_EQ(p.Contacts().Count(), 2);
  EXPECT_EQ(p.Contacts().Items(1)->Name.Last, "Ray");
  EXPECT_EQ(p.Contacts().Items(1)->Company, "Brightline Software Inc");
}

// Only capitalised words directly before the street line count as the company name. A line of only
// lower-case words gives none.
TEST(FreeTextCompanies, CompanyLinesBeforeAddresses) {
  struct Case {
    const char* Text;
    std::vector<std::string> Companies;
  } cases[] = {
      {"Keller Hardware\n1800 Main Street\nKettering, OH 45429\n", {"Keller Hardware"}},
      // Lower-case words before the company name are dropped; lower-case words alone are none.
      {"ask for directions at Keller Hardware\n1800 Main Street\nKettering, OH 45429\n", {"Keller Hardware"}},
      {"see you there\n1800 Main Street\nKettering, OH 45429\n", {}},
  };
  for (const Case& c : cases) {
    TNamesParser p;
    p.SetText(c.Text);
    p.Parse();
    std::vector<std::string> companies;
    for (const auto& t : TokensInOrder(p))
      if (t.Kind == "COMPANY_MAJOR") companies.push_back(t.Value);
    EXPECT_EQ(companies, c.Companies) << c.Text;
  }
}

// Called alone on hand-made tokens: a potential company after a title becomes DEPARTMENT, and the
// next one becomes COMPANY_MAJOR.
TEST(FreeTextCompanies, RelabellingTurnsADepartmentAfterATitle) {
  TNamesParser p;
  p.PrepareTokens("Director\rMarketing Department\rAcme Corp\r");
  p.AddAt("Director", ctkTitle);
  p.AddAt("Marketing Department", ctkCompanyPotential);
  p.AddAt("Acme Corp", ctkCompanyPotential);
  p.RelabelCompanies();
  EXPECT_EQ(KindsOf(p), (std::vector<std::string>{"TITLE", "DEPARTMENT", "COMPANY_MAJOR"}));
}

// Eight alternating name and firm lines form a regular list. "Gamma Works" has no company word, so
// only interpolation can make it a company head.
TEST(FreeTextCompanies, InterpolationFillsTheCompanyOfARegularList) {
  TNamesParser p;
  const char* people[] = {"Ann Lee", "Bob Ray", "Cy Dunn", "Di Fox", "Ed Gray", "Flo Hart", "Gus Ives", "Hal Judd"};
  const char* firms[] = {"Acme Inc", "Beta LLC", "Gamma Works", "Delta Corp", "Eta Inc", "Zeta LLC", "Theta Inc",
                         "Iota Corp"};
  std::string text;
  for (int i = 0; i < 8; ++i) {
    p.Names.push_back(people[i]);
    text += std::string(people[i]) + "\n" + firms[i] + "\n";
  }
  // StatsLines are filled only with ReportEnabled set. The test reads their first line and
  // searches for the interpolation heading.
  p.ReportEnabled = true;
  p.SetText(text);
  p.Parse();
  std::vector<std::string> heads;
  for (const auto& t : TokensInOrder(p))
    if (t.Kind == "COMPANY_MAJOR") heads.push_back(t.Value);
  // "Gamma Works" has no company word; the list's pattern makes it the third person's company.
  EXPECT_NE(std::find(heads.begin(), heads.end(), "Gamma Works"), heads.end());
  bool interpolated = false;
  for (int i = 0; i < p.StatsLines.Count(); ++i) interpolated |= p.StatsLines.Strings(i) == "After Interpolation:";
  EXPECT_TRUE(interpolated);
  EXPECT_EQ(p.StatsLines.Strings(0), "Stats for NAME");
}

// A following separator of blanks, a comma, a colon, a semicolon or a line break stretches Foo to
// Bar's start. Any other character in between, such as the 'x', stops the stretch.
TEST(FreeTextCompanies, CleanUpStretchesTokensOverSeparators) {
  struct Case {
    const char* Text;
    bool Stretched;
  } cases[] = {{"Foo, \rBar", true}, {"Foo:\r;Bar", true}, {"Foo, x\rBar", false}};
  for (const Case& c : cases) {
    TNamesParser p;
    p.PrepareTokens(c.Text);
    p.AddAt("Foo", ctkTitle);
    p.AddAt("Bar", ctkTitle, 3);
    p.ExtendTokensOverSeparators();
    // Position 1 is Foo's start. Its End equals Bar's 1-based start only when the stretch
    // happened.
    const TzanContactToken* foo = p.Tokens.TokenAt(1);
    ASSERT_TRUE(foo);
    EXPECT_EQ(foo->End == static_cast<int>(std::string(c.Text).find("Bar")) + 1, c.Stretched) << c.Text;
  }
}

// Without the names pass, a fragment that is a whole title fills JobTitle. Adding ssTitles leaves
// JobTitle empty as well.
TEST(FreeTextCompanies, FragmentTitlesAnywhereAndTheirSkipBit) {
  TNamesParser p;
  p.SetText("Senior Sales Manager");
  p.ScannerSkips = ssNames;
  p.ParseFragment();
  ASSERT_EQ(p.Contacts().Count(), 1);
  EXPECT_EQ(p.Contacts().Items(0)->JobTitle, "Senior Sales Manager");
  p.ScannerSkips = ssNames | ssTitles;
  p.ParseFragment();
  EXPECT_EQ(p.Contacts().Items(0)->JobTitle, "");
}
