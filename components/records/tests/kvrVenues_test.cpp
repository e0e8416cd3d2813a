/*
 * Tests venue handling: type words and display names, the matchers for type words and service
 * labels over lower-case text, the URL and e-mail classifiers behind a shared instance, the search
 * for "Label: value" lines, and the owning TVenueList. The matchers follow the same convention as
 * the name matchers: positions are 1-based and move past a hit. The shared classifiers are built
 * on first use and can be freed, after which the next call rebuilds them, including when several
 * threads make that first call at once.
 */
#include "components/records/kvrVenues.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "components/base/text/kvrStrUtils.h"

TEST(Venues, TypeWordsAndDisplayWords) {
  // Kind 6 lies past the last type and must give empty texts rather than fail; the TVenue
  // constructor stores the kind, so its type text agrees with VenueTypeToText.
  const struct {
    VenueType kind;
    const char* key;
    const char* display;
  } cases[] = {
      {lvVenueNone, "", ""},          {lvVenueSocial, "social", "Social"},
      {lvVenueSMS, "sms", "SMS"},     {lvVenueBlog, "blog", "Blog"},
      {lvVenueIM, "im", "IM"},        {lvVenueVOIP, "voip", "VOIP"},
      {static_cast<VenueType>(6), "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VenueTypeToText(c.kind), c.key) << int(c.kind);
    EXPECT_EQ(VenueTypeToDisplayText(c.kind), c.display) << int(c.kind);
    TVenue venue("x", c.kind);
    EXPECT_EQ(venue.GetTypeText(), c.key);
  }
}

TEST(Venues, TypeFromName) {
  const struct {
    // VenueTypeFromName trims control characters as well as blanks, ignores case, and accepts a
    // type word or service label only when no letter follows it; the rows show some service labels
    // mapping to a type and one mapping to none.
    const char* word;
    VenueType kind;
  } cases[] = {
      {"  Blog ", lvVenueBlog},
      {"IM", lvVenueIM},  // the matcher's code 3 is IM, not blog
      {"bloggers", lvVenueNone},  // "blog" is followed by a letter
      {"social network", lvVenueSocial},
      {"im handle", lvVenueIM},
      {"Linked In", lvVenueSocial},
      {"sms/text", lvVenueSMS},
      {"TEXT", lvVenueSMS},
      {"I.M.", lvVenueIM},
      {"Web Log", lvVenueBlog},
      {"weblog", lvVenueBlog},
      {"VoIP", lvVenueVOIP},
      {"skype", lvVenueNone},  // a service label, no type word
      {"", lvVenueNone},
      {"   ", lvVenueNone},
      {"\t\r\nmsn\x01", lvVenueIM},
      {"imx", lvVenueNone},
  };
  for (const auto& c : cases) EXPECT_EQ(VenueTypeFromName(c.word), c.kind) << c.word;
}

TEST(Venues, MatchersAndServiceLabels) {
  const struct {
    const char* text;
    int pos;
    int typeCode;     // MatchVenueTypeWord
    int serviceCode;  // MatchVenueServiceName
    int posAfterService;
  } cases[] = {
      {"skype", 1, 0, 5, 6},
      {"yahoo! im: x", 1, 0, 3, 10},
      {"yahoo im", 1, 0, 3, 9},
      {"my weblog", 1, 0, 4, 10},  // only a service label
      {"my blog", 1, 4, 4, 8},
      {"text sms rest", 1, 2, 2, 9},  // the longest entry wins
      {"facebook profile", 1, 1, 1, 17},
      {"facebook profiles", 1, 1, 1, 9},  // "profile" followed by a letter: the shorter entry
      {"twitter", 1, 0, 4, 8},
      {"im/yahoo", 1, 3, 3, 9},
      {"x skype", 3, 0, 5, 8},
      {"skyper", 1, 0, 0, 0},
      {"", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchVenueTypeWord(c.text, pos), c.typeCode) << c.text;
    pos = c.pos;
    EXPECT_EQ(MatchVenueServiceName(c.text, pos), c.serviceCode) << c.text;
    if (c.serviceCode) {
      EXPECT_EQ(pos, c.posAfterService) << c.text;
    }
    pos = c.pos;
    // kind starts as a value no row produces, so a miss can be seen to leave it alone.
    VenueType kind = lvVenueSMS;
    EXPECT_EQ(MatchVenueServiceAt(c.text, pos, kind), c.serviceCode != 0) << c.text;
    if (c.serviceCode) {
      EXPECT_EQ(kind, VenueTypeFromMatchCode(c.serviceCode));
      EXPECT_EQ(pos, c.posAfterService);
    } else {
      EXPECT_EQ(kind, lvVenueSMS);  // untouched on a miss
      EXPECT_EQ(pos, c.pos);
    }
  }
  // Code 3 maps to IM and code 4 to blog; an unknown code gives lvVenueNone.
  EXPECT_EQ(VenueTypeFromMatchCode(3), lvVenueIM);
  EXPECT_EQ(VenueTypeFromMatchCode(4), lvVenueBlog);
  EXPECT_EQ(VenueTypeFromMatchCode(9), lvVenueNone);
}

TEST(Venues, ClassifyURL) {
  const struct {
    const char* url;
    VenueType kind;
  } cases[] = {
      // Rule 1: the pattern alone decides.
      {"http://www.linkedin.com/in/jsmith", lvVenueSocial},
      {"HTTP://WWW.LinkedIn.com/pub/j-smith/1/2/3", lvVenueSocial},
      {"  www.youtube.com/user/someone  ", lvVenueSocial},
      {"www.facebook.com/pages/Acme/123", lvVenueSocial},
      {"en.wikipedia.org/wiki/User:Someone", lvVenueSocial},
      {"yelp.com/", lvVenueSocial},  // registered with rule 3, then rule 1
      {"groups.yahoo.com/group/widgets", lvVenueSocial},
      // Rule 2: "profile" somewhere behind the match.
      {"facebook.com?profile=1", lvVenueSocial},
      {"facebook.com", lvVenueNone},
      {"hi5.com/", lvVenueNone},
      {"hi5.com/friend/profile/x", lvVenueSocial},
      // Rule 3: a user name behind the address; the longer pattern wins at one position.
      {"www.facebook.com/jsmith", lvVenueSocial},
      {"www.facebook.com/", lvVenueNone},
      {"flickr.com/people/x", lvVenueSocial},
      {"flickr.com/people/", lvVenueNone},
      {"myspace.com/band", lvVenueSocial},
      {"vimeo.com/-x", lvVenueNone},
      // Rule 4: any host below the domain except the service's own "www" host.
      {"jsmith.ning.com", lvVenueSocial},
      {"www.ning.com", lvVenueNone},
      {"ning.com", lvVenueNone},
      {"-.ning.com", lvVenueNone},
      {"abc.ning.com/x", lvVenueSocial},
      {"wwwx.ning.com", lvVenueSocial},
      // The first match decides: the rule-4 Disqus pattern at 4 fails, rule 3 at 5 is not tried.
      {"www.disqus.com/jsmith", lvVenueNone},
      {"disqus.com/jsmith", lvVenueSocial},
      // "https://" stays, so the "www" exception no longer applies.
      {"https://www.ning.com", lvVenueSocial},
      {"https://www.blogspot.com", lvVenueBlog},
      // Rules 5 to 7: blogs.
      {"www.technorati.com/people/x", lvVenueBlog},
      {"twitter.com/jsmith", lvVenueBlog},
      {"http://twitter.com/", lvVenueNone},
      {"jsmith.blogspot.com", lvVenueBlog},
      {"www.blogspot.com", lvVenueNone},
      {"jsmith.wordpress.com/2009/01/", lvVenueBlog},
      {"jsmith.tumblr.com", lvVenueBlog},
      // Neither.
      {"www.example.com/in/jsmith", lvVenueNone},
      {"", lvVenueNone},
      {"http://", lvVenueNone},
  };
  // A privately built classifier must agree with the shared one behind ClassifyVenueURL.
  TVenueURLClassifier own;
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyVenueURL(c.url), c.kind) << c.url;
    EXPECT_EQ(own.Classify(c.url), c.kind) << c.url;
  }
}

TEST(Venues, ClassifyEmail) {
  const struct {
    const char* address;
    VenueType kind;
  } cases[] = {
      {"6175551234@vtext.com", lvVenueSMS},
      {" 6175551234 @ TMOMAIL.NET ", lvVenueSMS},
      {"617555123@vtext.com", lvVenueNone},    // nine digits
      {"61755512345@vtext.com", lvVenueNone},  // eleven digits
      {"617555123a@vtext.com", lvVenueNone},
      {"6175551234@", lvVenueNone},
      {"6175551234@  ", lvVenueNone},
      {"@vtext.com", lvVenueNone},
      {"6175551234", lvVenueNone},
      {"", lvVenueNone},
      {"6175551234@a@b", lvVenueSMS},  // the first "@" splits
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyVenueEmail(c.address), c.kind) << c.address;
}

TEST(Venues, SharedClassifiersComeBackAfterBeingFreed) {
  // Freeing first makes this test independent of whether earlier tests already built the shared
  // classifiers.
  FreeVenueClassifiers();
  EXPECT_EQ(ClassifyVenueURL("twitter.com/x"), lvVenueBlog);
  FreeVenueClassifiers();
  FreeVenueClassifiers();  // twice is harmless
  EXPECT_EQ(ClassifyVenueEmail("1234567890@x"), lvVenueSMS);
  EXPECT_EQ(ClassifyVenueURL("twitter.com/x"), lvVenueBlog);
}

TEST(Venues, FirstUseFromManyThreads) {
  // Eight threads make the first call after a free at the same time; each writes only its own
  // element of a vector sized beforehand, so the results need no lock.
  FreeVenueClassifiers();
  std::vector<std::thread> threads;
  std::vector<int> results(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&results, t] {
      // Ten times the URL kind plus the e-mail kind packs both answers into one int, which is
      // lvVenueSocial*10 + lvVenueSMS when both are right.
      results[t] = ClassifyVenueURL("jsmith.ning.com") * 10 + ClassifyVenueEmail("1234567890@x");
    });
  for (std::thread& t : threads) t.join();
  for (int r : results) EXPECT_EQ(r, lvVenueSocial * 10 + lvVenueSMS);
}

namespace {

// Outputs of FindVenueLabelValue; labelPos plus length marks the end of the value, which is how
// FindValue cuts the value out.
struct LabelValue {
  bool found;
  int labelPos, length, valueStart;
  VenueType kind;
  std::string value;
};

LabelValue FindValue(const std::string& text, int from = 1, int limit = 0) {
  // The finder is given both the text and a lower-cased copy of it; the positions it reports refer
  // to both.
  const std::string lowered = LowerCase(text);
  LabelValue r{};
  r.found = FindVenueLabelValue(text, lowered, r.labelPos, r.length, r.valueStart, r.kind, from,
                                limit);
  // Worked example: "Skype: a" gives labelPos 1 and valueStart 8, so a length of 8 makes the copy
  // one character long.
  if (r.found) r.value = Copy(text, r.valueStart, r.labelPos + r.length - r.valueStart);
  return r;
}

}  // namespace

TEST(Venues, LabelValues) {
  const struct {
    const char* text;
    int from;
    int limit;
    bool found;
    int labelPos;
    VenueType kind;
    const char* value;
  } cases[] = {
      {"Skype:   my.handle\r\nnext", 1, 0, true, 1, lvVenueVOIP, "my.handle"},
      {"Skype:\r\nAIM: jsmith99", 1, 0, true, 9, lvVenueIM, "jsmith99"},
      {"Skype:   \r\nTwitter : @js ", 1, 0, true, 12, lvVenueBlog, "@js "},  // not trimmed
      {"Call me on Skype: x", 1, 0, false, 0, lvVenueNone, ""},
      {"  \tYahoo! IM: js\n", 1, 0, true, 4, lvVenueIM, "js"},
      {"Name\nSkype: a\nMSN: b", 1, 0, true, 6, lvVenueVOIP, "a"},
      // Resuming behind a colon goes on with the next line.
      {"Skype: AIM: x\nMSN: y", 7, 0, true, 15, lvVenueIM, "y"},
      {"Skype: a", 1, 0, true, 1, lvVenueVOIP, "a"},  // a one-character value at the end
      {"Skype: ab\nMSN: c", 1, 9, true, 1, lvVenueVOIP, "ab"},
      {"Skype: abc", 1, 9, true, 1, lvVenueVOIP, "ab"},  // the value runs through Limit
      {"Skype: abc", 1, 6, false, 0, lvVenueNone, ""},
      {"Skype :", 1, 0, false, 0, lvVenueNone, ""},
      {"Skyper: x", 1, 0, false, 0, lvVenueNone, ""},
      {"sms text: 555", 1, 0, true, 1, lvVenueSMS, "555"},
      {"", 1, 0, false, 0, lvVenueNone, ""},
      {"\r\n\r\n", 1, 0, false, 0, lvVenueNone, ""},
  };
  for (const auto& c : cases) {
    LabelValue r = FindValue(c.text, c.from, c.limit);
    EXPECT_EQ(r.found, c.found) << c.text;
    // The position fields mean nothing when no label is found, so only found rows are checked
    // further.
    if (!c.found || !r.found) continue;
    EXPECT_EQ(r.labelPos, c.labelPos) << c.text;
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
}

TEST(Venues, LabelLineCoversLabelBlanksAndColon) {
  const std::string text = "x\n Yahoo IM  : js";
  int labelPos = 0, labelLen = 0;
  VenueType kind = lvVenueNone;
  // The label line runs from the Y at 4 through the colon: "Yahoo IM  :" is 11 characters, the
  // blanks before the colon included.
  ASSERT_TRUE(FindVenueLabelLine(text, LowerCase(text), labelPos, labelLen, kind, 1, 0));
  EXPECT_EQ(labelPos, 4);
  EXPECT_EQ(labelLen, 11);
  EXPECT_EQ(kind, lvVenueIM);
  // Limit at or before From finds nothing.
  EXPECT_FALSE(FindVenueLabelLine(text, LowerCase(text), labelPos, labelLen, kind, 5, 5));
}

TEST(Venues, StripSmsMailto) {
  // For SMS the "mailto:" prefix is removed regardless of case, and the value is trimmed even when
  // there is no prefix; for another kind the value stays as given.
  std::string value = "MailTo: 5551234567@vtext.com ";
  StripSmsMailto(value, lvVenueSMS);
  EXPECT_EQ(value, "5551234567@vtext.com");
  value = "mailto:x";
  StripSmsMailto(value, lvVenueIM);
  EXPECT_EQ(value, "mailto:x");
  value = "  x  ";
  StripSmsMailto(value, lvVenueSMS);
  EXPECT_EQ(value, "x");
}

TEST(Venues, TypeInParentheses) {
  const struct {
    const char* text;
    int pos;
    int limit;
    bool result;
    VenueType kind;
    int posAfter;
  } cases[] = {
      {" ( Blog ) ", 1, 0, true, lvVenueBlog, 10},
      {"(blog", 1, 0, false, lvVenueBlog, 1},  // the kind stands
      {"(im)", 1, 0, true, lvVenueIM, 5},
      {"url (SMS)", 4, 0, true, lvVenueSMS, 10},
      {"(blogs)", 1, 0, false, lvVenueNone, 1},
      {"x(blog)", 1, 0, false, lvVenueNone, 1},
      {"(blog)", 1, 5, false, lvVenueBlog, 1},  // ")" beyond Limit
      {"(\tvoip\t)", 1, 0, true, lvVenueVOIP, 9},
      {"", 1, 0, false, lvVenueNone, 1},
  };
  for (const auto& c : cases) {
    const std::string lowered = LowerCase(c.text);
    VenueType kind = lvVenueSocial;
    int pos = c.pos;
    EXPECT_EQ(MatchVenueTypeInParentheses(c.text, lowered, kind, pos, c.limit), c.result) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(pos, c.result ? c.posAfter : c.pos) << c.text;
  }
}

TEST(Venues, SkypeAddress) {
  const struct {
    const char* text;
    bool result;
    const char* address;
  } cases[] = {
      {"skype:name?call", true, "name?call"},
      {"Skype: name?chat ", true, "name?chat"},
      {"skype:name", false, ""},
      {"skype:?call", false, ""},
      {"name?chat", true, "name?chat"},
      {"  name?chat  ", true, "name?chat"},
      {"?chat", false, ""},
      {"name?chatter", false, ""},
      {"name.?chat", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string address = "old";
    EXPECT_EQ(ExtractSkypeAddress(c.text, address), c.result) << c.text;
    EXPECT_EQ(address, c.address) << c.text;
  }
}

TEST(Venues, ListOperations) {
  TVenueList list;
  EXPECT_EQ(list.AddVenue("@js", lvVenueBlog), 0);
  EXPECT_EQ(list.AddVenue("js99", lvVenueIM), 1);
  EXPECT_EQ(list.Add(std::make_unique<TVenue>("js99", lvVenueIM)), 2);  // duplicates allowed
  // A null venue is refused with -1 and not stored, so the next index is still 3.
  EXPECT_EQ(list.Add(nullptr), -1);
  // AddVenueByTypeName trims the type name " SMS " and reads it into the kind.
  EXPECT_EQ(list.AddVenueByTypeName("555", " SMS "), 3);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetKind(3), lvVenueSMS);
  EXPECT_EQ(list.GetText(0), "@js");
  EXPECT_THROW(list.GetVenue(4), EListError);
  EXPECT_THROW(list.GetText(-1), EListError);

  TVenue* venue = nullptr;
  // FindKind searches from the given index onward, that index included, and reports the hit
  // through venue; on a miss it returns -1 and sets venue to null, and a start past the end counts
  // as a miss.
  EXPECT_EQ(list.FindKind(0, lvVenueIM, venue), 1);
  EXPECT_EQ(venue, list.GetVenue(1));
  EXPECT_EQ(list.FindKind(2, lvVenueIM, venue), 2);
  EXPECT_EQ(list.FindKind(3, lvVenueIM, venue), -1);
  EXPECT_EQ(venue, nullptr);
  EXPECT_EQ(list.FindKind(10, lvVenueBlog, venue), -1);
  EXPECT_EQ(list.FirstOfKind(lvVenueSMS), list.GetVenue(3));
  EXPECT_EQ(list.FirstOfKind(lvVenueVOIP), nullptr);

  list.SetKind(0, lvVenueSocial);
  list.SetText(0, "fb");
  EXPECT_EQ(list.GetKind(0), lvVenueSocial);
  EXPECT_EQ(list.GetText(0), "fb");

  // A copy is deep and keeps the order.
  TVenueList copy;
  // Assign empties the destination first, so "gone" does not survive, and then copies each venue
  // into a new object.
  copy.AddVenue("gone", lvVenueVOIP);
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_NE(copy.GetVenue(0), list.GetVenue(0));
  EXPECT_EQ(copy.GetText(0), "fb");
  EXPECT_EQ(copy.GetKind(2), lvVenueIM);
  list.Clear();
  EXPECT_EQ(copy.GetText(1), "js99");
}

TEST(Venues, NthOfKind) {
  TVenueList list;
  // With create set, enough empty venues of the kind are appended for the requested 0-based
  // occurrence to exist: an empty list asked for IM 2 gains three. Later, with one blog already
  // present, asking for blog 1 adds just one more, at index 4. A negative occurrence returns null
  // and adds nothing.
  EXPECT_EQ(list.GetNthOfKind(false, lvVenueIM, 0), nullptr);
  TVenue* third = list.GetNthOfKind(true, lvVenueIM, 2);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(third, list.GetVenue(2));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetKind(i), lvVenueIM);
    EXPECT_EQ(list.GetText(i), "");
  }
  list.AddVenue("b", lvVenueBlog);
  EXPECT_EQ(list.GetNthOfKind(true, lvVenueIM, 1), list.GetVenue(1));
  EXPECT_EQ(list.GetNthOfKind(true, lvVenueBlog, 0), list.GetVenue(3));
  TVenue* second = list.GetNthOfKind(true, lvVenueBlog, 1);
  EXPECT_EQ(second, list.GetVenue(4));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.GetNthOfKind(true, lvVenueBlog, -1), nullptr);
  EXPECT_EQ(list.Count(), 5);
}

TEST(Venues, AssignCopiesKindAndText) {
  // Assign accepts only another TVenue; any other type throws EConvertError, in either direction
  // with a list.
  TVenue a("x", lvVenueBlog), b;
  b.Assign(&a);
  EXPECT_EQ(b.Kind, lvVenueBlog);
  EXPECT_EQ(b.Text, "x");
  TVenueList list;
  EXPECT_THROW(b.Assign(&list), EConvertError);
  EXPECT_THROW(list.Assign(&a), EConvertError);
}
