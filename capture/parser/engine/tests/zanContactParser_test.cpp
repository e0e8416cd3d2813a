/*
 * Unit tests for the contact parser's building blocks: token kind names, the token list and its
 * per-position index, the parser's extractor and message pumping, cancellation, and label/value
 * extraction. Most tests build a TzanContactTokenList by hand, add tokens over a span whose end is
 * exclusive, and then read the index back position by position. The label/value tests drive
 * SplitLabelValue, AddExtraValue and ExtractExtraValues with tables of lines and their expected
 * results.
 */
#include "capture/parser/engine/zanContactParser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/extractor/ixoParser.h"
#include "platform/mainthread.h"

namespace {

TEST(TokenKinds, NamesAndDataKinds) {
  // Only META_CUE shows its sub-kind. With sub-kind 0 it is plain META_CUE, and NAME ignores the
  // sub-kind.
  EXPECT_EQ(TokenKindName(ctkMetaCue, MetaCueContact), "META_CUE:CONTACT");
  EXPECT_EQ(TokenKindName(ctkMetaCue, 0), "META_CUE");
  EXPECT_EQ(TokenKindName(ctkUnassigned19, 0), "NONE");
  EXPECT_EQ(TokenKindName(40, 0), "NONE");
  EXPECT_EQ(TokenKindName(255, 1), "NONE");
  EXPECT_EQ(TokenKindName(ctkCompanyPotential, 0), "COMPANY_POTENTIAL");
  EXPECT_EQ(TokenKindName(ctkVenueVoIP, 0), "VENUE_VOIP");
  EXPECT_EQ(TokenKindName(ctkName, MetaCueContact), "NAME");
  TzanContactToken token;
  token.Kind = ctkCityCluster;
  EXPECT_EQ(TokenName(token), "CITY_CLUSTER");

  // The loop runs from 0 to 40 so that the edges of both data ranges, 1–19 and 27–31, and the
  // kinds just past them are all checked.
  for (int k = 0; k <= 40; ++k) {
    const bool data = (k >= 1 && k <= 19) || (k >= 27 && k <= 31);
    EXPECT_EQ(IsDataTokenKind(static_cast<uint8_t>(k)), data) << k;
  }
  const int venues[][2] = {{0, ctkURL}, {1, ctkVenueSocial}, {2, ctkVenueSMS}, {3, ctkVenueBlog},
                           {4, ctkVenueIM}, {5, ctkVenueVoIP}, {6, ctkURL}, {-1, ctkURL}};
  // Venue numbers 1 to 5 have their own kinds, while 0, 6 and -1 all fall back to ctkURL.
  for (const auto& v : venues) EXPECT_EQ(VenueTokenKind(v[0]), v[1]) << v[0];
}

TEST(TokenList, IndexAndWalks) {
  TzanContactTokenList list;
  list.Reset(10);
  // The span 3 to 6 is end-exclusive, so positions 3, 4 and 5 are email and position 6 stays none.
  TzanContactToken* email = list.Add("x@y", ctkEmail, 3, 6, 0, 0);
  for (int p = 3; p <= 5; ++p) EXPECT_EQ(list.KindAt(p), ctkEmail) << p;
  EXPECT_EQ(list.KindAt(6), ctkNone);
  // Inside a token, SkipAt gives the token's End (6). In a gap it gives the next position, so 7
  // gives 8.
  EXPECT_EQ(list.SkipAt(4), 6);
  EXPECT_EQ(list.SkipAt(7), 8);
  int32_t pos = 1;
  // From a gap, NextToken moves pos to the token's start. From inside a token, pos stays where it
  // is.
  EXPECT_EQ(list.NextToken(pos), email);
  EXPECT_EQ(pos, 3);
  pos = 4;
  EXPECT_EQ(list.NextToken(pos), email);
  EXPECT_EQ(pos, 4);
  pos = 7;
  EXPECT_EQ(list.NextToken(pos), nullptr);
  // With no token left, pos becomes Length + 1, which is 11 here.
  EXPECT_EQ(pos, 11);

  // A later token over covered positions takes them; the first keeps its End.
  TzanContactToken* phone = list.Add("555", ctkPhone, 5, 8, 2, 0);
  EXPECT_EQ(list.TokenAt(5), phone);
  EXPECT_EQ(list.TokenAt(4), email);
  EXPECT_EQ(email->End, 6);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetTokenText(1), "555");
  // GetToken numbers from zero, and the fifth argument of Add becomes Link.
  EXPECT_EQ(list.GetToken(1)->Link, 2);

  // Phone ends at 7, so 8 to 10 form one gap. GapEnd gives the gap's last position and GapStart
  // its first.
  EXPECT_EQ(list.GapEnd(8), 10);
  EXPECT_EQ(list.GapEnd(1), 2);
  EXPECT_EQ(list.GapStart(10), 8);
  EXPECT_EQ(list.GapStart(2), 1);
  // HasTokenIn's end is exclusive: (1, 3) looks at 1 and 2 only and misses email at 3.
  EXPECT_TRUE(list.HasTokenIn(1, 4));
  EXPECT_FALSE(list.HasTokenIn(1, 3));
  EXPECT_FALSE(list.HasTokenIn(8, 20));
}

TEST(TokenList, OutsideTheTextIsNoCharacterAndNoToken) {
  TzanContactTokenList list;
  list.Reset(5);
  // Writes to the index are clipped to positions 1 to 5.
  list.Add("all", ctkName, -3, 40, 0, 0);  // written only over the text
  EXPECT_EQ(list.KindAt(1), ctkName);
  EXPECT_EQ(list.KindAt(5), ctkName);
  for (int p : {-1, 0, 6, 1000}) {
    EXPECT_EQ(list.TokenAt(p), nullptr) << p;
    EXPECT_EQ(list.KindAt(p), ctkNone) << p;
  }
  // Only one token exists, so number 1 is already past the list.
  EXPECT_EQ(list.GetToken(-1), nullptr);
  EXPECT_EQ(list.GetToken(1), nullptr);
  EXPECT_EQ(list.GetTokenText(7), "");
  // An empty span points nothing.
  list.Add("none", ctkPhone, 4, 4, 0, 0);
  // The empty span writes no position, yet the token is still counted.
  EXPECT_EQ(list.KindAt(4), ctkName);
  EXPECT_EQ(list.Count(), 2);
  // Clear frees the tokens and leaves the index; Reset empties both.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Reset(3) both resizes the index and clears the leftover kinds.
  list.Reset(3);
  EXPECT_EQ(list.KindAt(1), ctkNone);
  EXPECT_EQ(list.Length(), 3);
}

TEST(TokenList, ExtendGrowsTheTokenItsNumberNames) {
  // Tokens: 1 = [2, 4), 2 = [4, 6) laid over by 3 = [5, 7), in a text of 12 characters.
  struct Case {
    const char* What;
    int32_t Number, NewEnd;
    int32_t Grown;     // the number whose token's End becomes NewEnd, 0 for none
    const char* Index; // the token number at positions 1 to 12 afterwards
  } cases[] = {
      {"over a gap", 3, 10, 3, "011233333000"},
      {"a token partly laid over", 2, 8, 2, "011232200000"},
      {"past the text", 3, 40, 3, "011233333333"},
      {"not beyond its end", 1, 3, 0, "011233000000"},
      {"no token", 0, 9, 0, "011233000000"},
      {"a number past the list", 4, 9, 0, "011233000000"},
  };
  for (const Case& c : cases) {
    TzanContactTokenList list;
    list.Reset(12);
    list.Add("a", ctkTitle, 2, 4, 0, 0);
    list.Add("b", ctkCompanyMajor, 4, 6, 0, 0);
    list.Add("c", ctkPhone, 5, 7, 0, 0);
    const int32_t ends[] = {4, 6, 7};
    // Extend writes the number from the old End up to NewEnd - 1, over gaps and other tokens
    // alike, clipped to the text. For example, token 2 grown from 6 to 8 takes 6 and 7 from token
    // 3, while 5 stays 3. A NewEnd not past End, or a number outside 1 to 3, changes nothing.
    list.Extend(c.Number, c.NewEnd);
    std::string index;
    // IndexAt gives the one-based token number, or 0 in a gap, turned into a digit here.
    for (int32_t p = 1; p <= 12; ++p) index += static_cast<char>('0' + list.IndexAt(p));
    EXPECT_EQ(index, c.Index) << c.What;
    for (int n = 1; n <= 3; ++n)
      EXPECT_EQ(list.GetToken(n - 1)->End, n == c.Grown ? c.NewEnd : ends[n - 1]) << c.What << " " << n;
  }
  // A token whose own positions a later one took grows by its number all the same.
  TzanContactTokenList list;
  list.Reset(8);
  list.Add("a", ctkTitle, 1, 3, 0, 0);
  list.Add("b", ctkPhone, 1, 3, 0, 0);
  list.Extend(1, 6);
  EXPECT_EQ(list.KindAt(2), ctkPhone);
  // Extend counts numbers from one but GetToken from zero, so token 1 is GetToken(0). Positions 1
  // and 2 stay phone, while 3 to 5 become token 1.
  EXPECT_EQ(list.TokenAt(4), list.GetToken(0));
  EXPECT_EQ(list.GetToken(0)->End, 6);
}

TEST(TokenList, KindPairsMustTouch) {
  TzanContactTokenList list;
  list.Reset(12);
  list.Add("a", ctkName, 1, 3, 0, 0);
  list.Add("b", ctkTitle, 3, 5, 0, 0);
  list.Add("c", ctkCompanyMajor, 6, 8, 0, 0);
  int32_t pos = 1;
  EXPECT_TRUE(list.FindKindPair(pos, ctkName, ctkTitle));
  EXPECT_EQ(pos, 3);
  // A gap between TITLE and COMPANY_MAJOR breaks the pair.
  pos = 1;
  EXPECT_FALSE(list.FindKindPair(pos, ctkTitle, ctkCompanyMajor));
  // A gap followed by a token is a pair of kind 0 and that kind.
  pos = 3;
  // From 3, the gap at 5 stands for kind 0 and COMPANY_MAJOR starts at 6.
  EXPECT_TRUE(list.FindKindPair(pos, ctkNone, ctkCompanyMajor));
  EXPECT_EQ(pos, 6);
  pos = 12;
  EXPECT_FALSE(list.FindKindPair(pos, ctkNone, ctkName));
  pos = 0;
  // Position 0 lies before the text and reads as kind 0, so NAME at 1 pairs with it.
  EXPECT_TRUE(list.FindKindPair(pos, ctkNone, ctkName));
  EXPECT_EQ(pos, 1);
}

TEST(TokenList, PreviousTokenEnd) {
  TzanContactTokenList list;
  list.Reset(20);
  list.Add("a", ctkName, 2, 5, 0, 0);    // 2..4
  list.Add("b", ctkTitle, 5, 7, 0, 0);   // 5..6
  list.Add("c", ctkEmail, 10, 12, 0, 0); // 10..11
  // Nothing lies before position 1, which gives 0.
  EXPECT_EQ(list.PrevTokenEnd(1, 5), 0);
  EXPECT_EQ(list.PrevTokenEnd(6, 0), 4);   // the token just before
  EXPECT_EQ(list.PrevTokenEnd(9, 0), 6);   // from a gap: the first covered position
  // From a token across a gap: within the allowance the gap is passed, else its first position.
  EXPECT_EQ(list.PrevTokenEnd(11, 3), 6);
  EXPECT_EQ(list.PrevTokenEnd(11, 2), 9);
  EXPECT_EQ(list.PrevTokenEnd(11, 0), 9);
  // Reaching the text's start: what was remembered.
  EXPECT_EQ(list.PrevTokenEnd(3, 0), 1);
  // Reading back from past the text, the first covered position found is c's last, 11.
  EXPECT_EQ(list.PrevTokenEnd(1000, 0), 11);
}

TEST(ContactParser, ResultsAndTheExtractorInUse) {
  TzanContactParser parser;
  EXPECT_TRUE(parser.CallProcessMessages);
  TixoParser* own = parser.ixoParser();
  ASSERT_NE(own, nullptr);
  TixoParser shared;
  parser.SetixoParser(&shared);
  EXPECT_EQ(parser.ixoParser(), &shared);
  // Null sets the extractor back to the parser's own one.
  parser.SetixoParser(nullptr);
  EXPECT_EQ(parser.ixoParser(), own);

  parser.Contacts().AddNew()->Name.Last = "Lee";
  // ExtractContacts hands over the parsed list and leaves the parser's list empty.
  auto taken = parser.ExtractContacts();
  ASSERT_EQ(taken->GetCount(), 1);
  EXPECT_EQ(parser.Contacts().GetCount(), 0);
}

TEST(ContactParser, EveryTwoHundredFiftySeventhStepPumps) {
  TzanContactParser parser;
  int ran = 0;
  auto postOne = [&] { mainthread::Post([&] { ++ran; }); };
  postOne();
  // Steps are counted across calls, so only the 257th and 514th calls run the pending post.
  for (int i = 1; i <= 256; ++i) parser.Step();
  EXPECT_EQ(ran, 0);
  parser.Step();  // 257th
  EXPECT_EQ(ran, 1);
  postOne();
  for (int i = 258; i <= 513; ++i) parser.Step();
  EXPECT_EQ(ran, 1);
  parser.Step();  // 514th
  EXPECT_EQ(ran, 2);

  TzanContactParser quiet;
  quiet.CallProcessMessages = false;
  postOne();
  for (int i = 0; i < 1000; ++i) quiet.Step();
  EXPECT_EQ(ran, 2);
  // The post still waiting is run here, while ran still exists, because its closure holds ran by
  // reference.
  mainthread::ProcessPending();
}

TEST(ContactParser, ASetCancelFlagEndsTheParseAtItsNextStep) {
  TzanContactParser parser;
  std::atomic<bool> cancelled{false};
  parser.SetCancelFlag(&cancelled);
  EXPECT_NO_THROW(parser.Step());
  cancelled = true;
  // The flag is checked on every Step. Clearing it with null lets later steps run again.
  EXPECT_THROW(parser.Step(), ECaptureCancelled);
  parser.SetCancelFlag(nullptr);
  EXPECT_NO_THROW(parser.Step());
}

TEST(LabelValue, WordCount) {
  EXPECT_FALSE(HasMoreWordsThan("", 0));
  EXPECT_TRUE(HasMoreWordsThan("a", 0));
  // The apostrophes stay inside words but the hyphen splits, giving three words.
  EXPECT_FALSE(HasMoreWordsThan("O'Brien's  co-op", 3));  // O'Brien's, co, op
  EXPECT_TRUE(HasMoreWordsThan("O'Brien's  co-op", 2));
  EXPECT_FALSE(HasMoreWordsThan(" -- ... ", 0));
}

struct SplitCase {
  const char* line;
  bool ok;
  const char* label;
  const char* value;
};

TEST(LabelValue, Split) {
  const SplitCase cases[] = {
      {"Skype: jane.doe", true, "Skype", "jane.doe"},
      {"  Home page: http://example.com/me ", true, "Home page", "http://example.com/me"},
      {"http://example.com: x", false, "", ""},
      {"https://example.com/a:b", false, "", ""},
      {"Member ID = 12345", true, "Member ID", "12345"},
      {"a=b: c", true, "a=b", "c"},
      {"Twitter:", false, "Twitter", ""},
      {"One two three four: value", false, "One two three four", "value"},
      {"Note: one two three four five six seven", true, "Note", "one two three four five six seven"},
      {"Note: one two three four five six seven eight", false, "Note", "one two three four five six seven eight"},
      {"no separator here", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string label, value;
    EXPECT_EQ(SplitLabelValue(c.line, label, value), c.ok) << c.line;
    EXPECT_EQ(label, c.label) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(LabelValue, ExtraValuesRefuseWhatTheContactHasOrNames) {
  TzanContact contact;
  contact.Company = "Acme";
  contact.VenueList.AddVenue("jdoe", VenueType(1));
  // A value equal to the company or to a venue text, ignoring case, is refused, and so are labels
  // naming contact fields. "member" updates the existing "Member" instead of adding a second one,
  // so only two fields result.
  EXPECT_TRUE(AddExtraValue(contact, "Zip Code", "12345"));
  EXPECT_FALSE(AddExtraValue(contact, "Zip Code", "(212) 555-1234"));
  for (const char* label : {"zip", "fax", "e", "Website", "ADDRESS"})
    EXPECT_FALSE(AddExtraValue(contact, label, "value")) << label;
  EXPECT_FALSE(AddExtraValue(contact, "Employer", "ACME"));
  EXPECT_FALSE(AddExtraValue(contact, "Handle", "JDOE"));
  EXPECT_TRUE(AddExtraValue(contact, "Member", "gold"));
  EXPECT_TRUE(AddExtraValue(contact, "member", "silver"));
  EXPECT_EQ(contact.DynamicFields.Count(), 2);
  EXPECT_EQ(contact.DynamicFields.GetValue("Member"), "silver");
  EXPECT_EQ(contact.DynamicFields.GetNameByIndex(0), "Zip Code");
}

TEST(LabelValue, ExtraValuesOfAContactsText) {
  TzanContact contact;
  const std::string text = "Jane Doe\r\nMember: gold\nBadge = 7\rTwitter: jdoe";
  // CRLF, LF and CR each end a line. "Jane Doe" has no separator and adds nothing, so three values
  // are added.
  EXPECT_EQ(ExtractExtraValues(contact, text, static_cast<int>(text.size()) - 3, 1), 3);
  EXPECT_EQ(contact.DynamicFields.GetValue("Twitter"), "jdoe");
  EXPECT_EQ(contact.DynamicFields.GetValue("Badge"), "7");

  // The region ends with the line of the line position.
  TzanContact part;
  EXPECT_EQ(ExtractExtraValues(part, text, 12, 11), 1);
  EXPECT_EQ(part.DynamicFields.GetValue("Member"), "gold");
  EXPECT_EQ(part.DynamicFields.Count(), 1);
  EXPECT_EQ(ExtractExtraValues(part, text, 1, 500), 0);
  // Empty text adds nothing.
  EXPECT_EQ(ExtractExtraValues(part, "", 1, 1), 0);
}

}  // namespace
