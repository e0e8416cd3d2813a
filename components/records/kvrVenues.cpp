/*
 * Keeps a person's contact venues (social, SMS, blog, IM, VOIP) as typed text entries in an owning
 * list, and recognises venues in free text: "Service: value" label lines, a type word in
 * parentheses, profile URLs, ten-digit SMS e-mail addresses and Skype call or chat addresses.
 * Matcher codes from the two lexicons become a VenueType through VenueTypeFromMatchCode, and a
 * VenueType becomes lower-case or display text through the two converters. The text recognisers
 * take Text and a Lowered copy indexed with the same 1-based positions: lexicon words are matched
 * in Lowered, while blanks, colons, parentheses and line breaks are read in Text. URL and e-mail
 * classification each go through one shared classifier, built on first use under a lock and
 * dropped by FreeVenueClassifiers, after which the next call builds it again.
 */
#include "components/records/kvrVenues.h"

#include <atomic>
#include <mutex>

#include "components/records/VenueServiceNames.lex.h"
#include "components/records/VenueTypeWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

// ---- TVenue and TVenueList --------------------------------------------------------------------

void TVenue::Assign(const TPersistent* Source) {
  // Only Kind and Text are copied; a source of any other class goes to the base class Assign.
  if (auto* venue = dynamic_cast<const TVenue*>(Source)) {
    Kind = venue->Kind;
    Text = venue->Text;
    return;
  }
  TPersistent::Assign(Source);
}

// An empty text for lvVenueNone and for any kind the converter does not list.
std::string TVenue::GetTypeText() const { return VenueTypeToText(Kind); }

// Nothing is checked here: an empty Text or lvVenueNone is stored as given, and the new index is
// returned.
int TVenueList::AddVenue(std::string_view Text, VenueType Kind) {
  return Add(std::make_unique<TVenue>(Text, Kind));
}

int TVenueList::Add(std::unique_ptr<TVenue> Venue) {
  // A null venue is not stored, and -1 lets callers tell this apart from an index.
  if (!Venue) return -1;
  FItems.push_back(std::move(Venue));
  return Count() - 1;
}

int TVenueList::AddVenueByTypeName(std::string_view Text, std::string_view TypeName) {
  // An unknown or blank type name still adds the venue, with kind lvVenueNone.
  return AddVenue(Text, VenueTypeFromName(TypeName));
}

// Null when the item is not a TVenue; the four accessors below then give an empty text, make no
// change or give lvVenueNone.
TVenue* TVenueList::GetVenue(int Index) const { return dynamic_cast<TVenue*>(GetItem(Index)); }

std::string TVenueList::GetText(int Index) const {
  const TVenue* venue = GetVenue(Index);
  return venue ? venue->Text : std::string();
}

void TVenueList::SetText(int Index, std::string_view Text) {
  if (TVenue* venue = GetVenue(Index)) venue->Text = Text;
}

VenueType TVenueList::GetKind(int Index) const {
  const TVenue* venue = GetVenue(Index);
  return venue ? venue->Kind : lvVenueNone;
}

void TVenueList::SetKind(int Index, VenueType Kind) {
  if (TVenue* venue = GetVenue(Index)) venue->Kind = Kind;
}

int TVenueList::FindKind(int Start, VenueType Kind, TVenue*& Venue) const {
  // A negative Start searches from the first item. FItems is read directly, not through the
  // virtual GetItem.
  for (int i = Start < 0 ? 0 : Start; i < Count(); ++i) {
    TVenue* venue = dynamic_cast<TVenue*>(FItems[i].get());
    if (venue && venue->Kind == Kind) {
      Venue = venue;
      return i;
    }
  }
  // On a miss Venue is nulled too, so callers may test either the index or the pointer.
  Venue = nullptr;
  return -1;
}

TVenue* TVenueList::FirstOfKind(VenueType Kind) const {
  // FindKind writes venue on both paths, so it needs no initial value.
  TVenue* venue;
  FindKind(0, Kind, venue);
  return venue;
}

// N counts from 0 among the venues of Kind: N = 0 asks for the first of that kind.
TVenue* TVenueList::GetNthOfKind(bool Create, VenueType Kind, int N) {
  if (N < 0) return nullptr;
  int seen = 0;
  for (const auto& item : FItems) {
    auto* venue = dynamic_cast<TVenue*>(item.get());
    // seen counts the matches; the pre-increment makes the (N+1)th match the first one with seen >
    // N.
    if (venue && venue->Kind == Kind && ++seen > N) return venue;
  }
  if (!Create) return nullptr;
  TVenue* last = nullptr;
  // Appends empty venues of Kind until there are N+1 of them: with one such venue and N = 2, seen
  // is 1, so the loop adds two and returns the second.
  for (; seen <= N; ++seen) last = GetVenue(AddVenue("", Kind));
  return last;
}

// ---- Type words -------------------------------------------------------------------------------

std::string VenueTypeToText(VenueType Kind) {
  switch (Kind) {
    case lvVenueSocial: return "social";
    case lvVenueSMS: return "sms";
    case lvVenueBlog: return "blog";
    case lvVenueIM: return "im";
    case lvVenueVOIP: return "voip";
    default: return std::string();
  }
}

std::string VenueTypeToDisplayText(VenueType Kind) {
  switch (Kind) {
    case lvVenueSocial: return "Social";
    case lvVenueSMS: return "SMS";
    case lvVenueBlog: return "Blog";
    case lvVenueIM: return "IM";
    case lvVenueVOIP: return "VOIP";
    default: return std::string();
  }
}

// Codes as the two venue lexicons give them; code 3 is IM and code 4 is Blog, an order unlike that
// of the text switches above.
VenueType VenueTypeFromMatchCode(int Code) {
  switch (Code) {
    case 1: return lvVenueSocial;
    case 2: return lvVenueSMS;
    case 3: return lvVenueIM;
    case 4: return lvVenueBlog;
    case 5: return lvVenueVOIP;
    default: return lvVenueNone;
  }
}

int MatchVenueTypeWord(std::string_view Text, int& Pos) {
  // The caller passes lower-case text, because the lexicon is read byte for byte; Pos moves on a
  // miss as well as on a hit.
  return WordMatchForward(VenueTypeWords, Text, Pos, IsLetterOrDigit);
}

int MatchVenueServiceName(std::string_view Text, int& Pos) {
  return WordMatchForward(VenueServiceNames, Text, Pos, IsLetterOrDigit);
}

// Trimming and lowering make the letter case and surrounding blanks of Word irrelevant. Where the
// match ends is never checked, so the entry found at the start decides whatever follows it.
VenueType VenueTypeFromName(std::string_view Word) {
  const std::string word = LowerCase(Trim(Word));
  if (word.empty()) return lvVenueNone;
  int pos = 1;
  return VenueTypeFromMatchCode(MatchVenueTypeWord(word, pos));
}

bool MatchVenueServiceAt(std::string_view Lowered, int& Pos, VenueType& Kind) {
  // The match runs on a copy, so a miss leaves the caller's Pos where it was and only a hit moves
  // it.
  int p = Pos;
  const int code = MatchVenueServiceName(Lowered, p);
  if (code == 0) return false;
  Pos = p;
  Kind = VenueTypeFromMatchCode(code);
  return true;
}

// ---- Recognisers of free text -----------------------------------------------------------------

bool IsLineBreakChar(unsigned char Ch) { return Ch == 13 || Ch == 10; }

namespace {

bool IsLineBreakAt(std::string_view s, int pos) { return IsLineBreakChar(CharAt(s, pos)); }

// To the next line break (or Limit), then past the line breaks, staying below Limit.
void SkipToLineAfter(std::string_view s, int& pos, int limit) {
  while (pos < limit && !IsLineBreakAt(s, pos)) ++pos;
  while (pos < limit && IsLineBreakAt(s, pos)) ++pos;
}

// True when positions 1 through pos are all blanks, counted from the start of the whole text
// rather than from the start of pos's line.
bool OnlyBlanksUpTo(std::string_view s, int pos) {
  int p = 1;
  SkipBlanksForward(s, p, pos);
  return p > pos;
}

}  // namespace

bool FindVenueLabelLine(std::string_view Text, std::string_view Lowered, int& LabelPos,
                        int& LabelLen, VenueType& Kind, int From, int Limit) {
  // A Limit of 0 stands for the whole text.
  if (Limit == 0) Limit = static_cast<int>(Text.size());
  if (Limit <= From) return false;

  int i = From < 1 ? 1 : From;
  // At the start of the text or on a line break, the search begins at the first character of the
  // next line.
  if (From <= 1 || IsLineBreakAt(Text, From)) {
    while (i < Limit && IsLineBreakAt(Text, i)) ++i;
  } else if (!OnlyBlanksUpTo(Text, From)) {
    // Somewhere inside a line that already has text: the next line is the first candidate.
    SkipToLineAfter(Text, i, Limit);
  }
  // Only blanks before From: the line starting there is searched from From itself.

  while (i < Limit) {
    // Each round begins at a line's first character and passes the blanks that lead the line.
    SkipBlanksForward(Text, i, Limit);
    if (i > Limit) return false;
    int j = i;
    VenueType kind;
    // The service name is read in Lowered at the same position as in Text, and it must end before
    // Limit.
    if (MatchVenueServiceAt(Lowered, j, kind) && j < Limit) {
      SkipBlanksForward(Text, j, Limit);
      // Blanks may stand between the name and the colon, and a colon at Limit itself is not
      // accepted.
      if (j < Limit && CharAt(Text, j) == ':') {
        LabelPos = i;
        // LabelLen includes the colon: with a five-letter service name, "Skype: joe" gives
        // LabelPos 1 and LabelLen 6.
        LabelLen = j - i + 1;
        Kind = kind;
        return true;
      }
    }
    // With no label on this line, the search moves to the first character of the next line.
    SkipToLineAfter(Text, i, Limit);
  }
  return false;
}

bool FindVenueLabelValue(std::string_view Text, std::string_view Lowered, int& LabelPos,
                         int& Length, int& ValueStart, VenueType& Kind, int From, int Limit) {
  if (Limit == 0) Limit = static_cast<int>(Text.size());
  while (From < Limit) {
    int labelPos, labelLen;
    VenueType kind;
    // Each round searches from From, which moves past any label that turned out to have no value.
    if (!FindVenueLabelLine(Text, Lowered, labelPos, labelLen, kind, From, Limit)) return false;
    // v is the first character after the colon.
    int v = labelPos + labelLen;
    if (v > Limit) return false;
    SkipBlanksForward(Text, v, Limit);
    // A value of one character in the last position of the region is still a value.
    if (v > Limit) return false;
    // A label that ends its line has no value, so the search goes on from the line break, which
    // FindVenueLabelLine then passes.
    if (IsLineBreakAt(Text, v)) {
      From = v;
      continue;
    }
    // The value runs to the line break or to just past Limit, and its trailing blanks stay in it.
    int end = v;
    while (end <= Limit && !IsLineBreakAt(Text, end)) ++end;
    LabelPos = labelPos;
    Kind = kind;
    ValueStart = v;
    // Length covers label and value together. For "Skype: joe" followed by CR, LabelPos is 1,
    // ValueStart is 8 and end is 11, so Length is 10. The value alone is LabelPos + Length -
    // ValueStart = 3 characters.
    Length = end - labelPos;
    return true;
  }
  return false;
}

// Only SMS values change; values of other kinds are returned as they came, not even trimmed.
void StripSmsMailto(std::string& Value, VenueType Kind) {
  if (Kind != lvVenueSMS) return;
  if (StartsWithText("mailto:", Value, false)) Value.erase(0, 7);
  Value = Trim(Value);
}

bool MatchVenueTypeInParentheses(std::string_view Text, std::string_view Lowered, VenueType& Kind,
                                 int& Pos, int Limit) {
  // Kind is reset first, but a type word that is not followed by ')' leaves Kind set even though
  // the result is false.
  Kind = lvVenueNone;
  if (Limit == 0) Limit = static_cast<int>(Text.size());
  int p = Pos < 1 ? 1 : Pos;
  SkipBlanksForward(Text, p, Limit);
  if (p > Limit || CharAt(Text, p) != '(') return false;
  ++p;
  SkipBlanksForward(Text, p, Limit);
  if (p > Limit) return false;
  // Read in Lowered, which shares Text's positions; on a hit p moves past the word.
  const int code = MatchVenueTypeWord(Lowered, p);
  if (code == 0) return false;
  Kind = VenueTypeFromMatchCode(code);
  SkipBlanksForward(Text, p, Limit);
  if (p > Limit || CharAt(Text, p) != ')') return false;
  // Pos moves past the ')' only on success, and every failure leaves it untouched.
  Pos = p + 1;
  return true;
}

// ---- Profile-URL classification ---------------------------------------------------------------

namespace {

// What a pattern's match must meet, and what the URL then is.
enum TURLRule : int32_t {
  urSocial = 1,            // always social
  urSocialProfile = 2,     // social when "profile" follows the match
  urSocialName = 3,        // social when a user name (letter or digit) follows
  urSocialSubdomain = 4,   // social below the domain, but not on its own "www" host
  urBlog = 5,              // always a blog
  urBlogName = 6,          // a blog when a user name follows
  urBlogSubdomain = 7,     // a blog below the domain, but not on its own "www" host
};

struct TURLPattern {
  const char* Pattern;
  TURLRule Rule;
};

// Hosts and paths under which the social networks, micro-blogs, media-sharing and blog services
// that our users meet serve their member pages, assembled from the public addresses of those
// services' profile pages (host as the service writes it, without "www."). A pattern that
// starts with a dot stands for every host below that domain. Registering a pattern again
// replaces its rule, so the later entry counts.
constexpr TURLPattern SocialPatterns[] = {
    {"linkedin.com/in/", urSocial},
    {"linkedin.com/profile", urSocial},
    {"linkedin.com/pub/", urSocial},
    {"spoke.com/info/", urSocial},
    {"bebo.com/profile", urSocial},
    {"studivz.net/profile", urSocial},
    {"orkut.com/profile", urSocial},
    {"howweconnect.com/profiles/", urSocial},
    {"plaxo.com/add_me", urSocial},
    {"plaxo.com/profile/showpublic/", urSocial},
    {"12seconds.tv/channel/", urSocial},
    {".photobucket.com/home/", urSocial},
    {"blogtv.com/people/", urSocial},
    {"brightkite.com/people/", urSocial},
    {"cocomment.com/comments/", urSocial},
    {".wikipedia.org/wiki/user:", urSocial},
    {"deezer.com/user/", urSocial},
    {"digg.com/users/", urSocial},
    {"diigo.com/user/", urSocial},
    {"doctoc.com/profile/", urSocial},
    {"empressr.com/user.aspx?=", urSocial},
    {"facebook.com/pages/", urSocial},
    {"foursquare.com/user/", urSocial},
    {"gnolia.com/people/", urSocial},
    {"groups.google.com/group/", urSocial},
    {"groups.yahoo.com/group/", urSocial},
    {"hashtags.org/account/twitter/", urSocial},
    {"hashtags.org/people/twitter/", urSocial},
    {"hubdub.com/users/", urSocial},
    {"iminta.com/people/", urSocial},
    {"intensedebate.com/people/", urSocial},
    {"kyte.tv/ch/", urSocial},
    {"last.fm/user/", urSocial},
    {"mixx.com/users/", urSocial},
    {".presently.com/users/", urSocial},
    {"odeo.com/users/", urSocial},
    {"pandora.com/people/", urSocial},
    {"ping.fm/user/", urSocial},
    {"plurk.com/user/", urSocial},
    {"profilactic.com/profile/", urSocial},
    {"profiles.yahoo.com/u/", urSocial},
    {"reddit.com/users/", urSocial},
    {"reddit.com/user/", urSocial},
    {"revver.com/u/", urSocial},
    {"stumbleupon.com/stumbler/", urSocial},
    {"support.js-kit.com/people/", urSocial},
    {"tripit.com/people/", urSocial},
    {"twitpic.com/photos/", urSocial},
    {"twitturly.com/user/", urSocial},
    {"upcoming.yahoo.com/user/", urSocial},
    {"viddler.com/explore/", urSocial},
    {"wordie.org/people/profile/", urSocial},
    {"yelp.com/", urSocialName},
    {"yelp.com/", urSocial},
    {"youtube.com/user/", urSocial},
    {"zvents.com/user/show/", urSocial},
    {"linkedin.com/in/", urSocial},

    {"facebook.com", urSocialProfile},
    {"hi5.com/", urSocialProfile},

    {"youmeo.com/", urSocialName},
    {"profiles.friendster.com/", urSocialName},
    {"cyworld.com/", urSocialName},
    {"flickr.com/people/", urSocialName},
    {"flickr.com/", urSocialName},
    {"profile.myspace.com/", urSocialName},
    {"myspace.com/", urSocialName},
    {"bebo.com/", urSocialName},
    {"blip.fm/", urSocialName},
    {"blogtalkradio.com/", urSocialName},
    {"dailymotion.com/", urSocialName},
    {"disqus.com/", urSocialName},
    {"docs.thinkfree.com/", urSocialName},
    {"identi.ca/", urSocialName},
    {"jiwa.fm/", urSocialName},
    {"justin.tv/", urSocialName},
    {"kwippy.com/", urSocialName},
    {"kwiry.com/", urSocialName},
    {"kyte.tv/", urSocialName},
    {"life2front.com/", urSocialName},
    {"lifestream.fm/", urSocialName},
    {"new.seesmic.com/", urSocialName},
    {"openmicroblogger.com/", urSocialName},
    {"orkut.com/", urSocialName},
    {"photrade.com/", urSocialName},
    {"qik.com/", urSocialName},
    {"scribd.com/", urSocialName},
    {"slideshare.net/", urSocialName},
    {"socializr.com/", urSocialName},
    {"twemes.com/", urSocialName},
    {"twitxr.com/", urSocialName},
    {"ustream.tv/", urSocialName},
    {"vimeo.com/", urSocialName},
    {"zooomr.com/", urSocialName},
    {"facebook.com/", urSocialName},
    {"linkedin.com/", urSocialName},
    {"tungle.me/", urSocialName},
    {"google.com/profiles/", urSocialName},

    {".skyrock.com", urSocialSubdomain},
    {".magnify.net", urSocialSubdomain},
    {".crowdvine.com", urSocialSubdomain},
    {".ning.com", urSocialSubdomain},
    {".wetpaint.com", urSocialSubdomain},
    {".wikia.com", urSocialSubdomain},
    {".wikispaces.com", urSocialSubdomain},
    {".disqus.com", urSocialSubdomain},
    {".blip.tv", urSocialSubdomain},
    {".jaiku.com", urSocialSubdomain},
    {".newsvine.com", urSocialSubdomain},
    {".smugmug.com", urSocialSubdomain},
};

// Rules 5 to 7 are the blog counterparts of rules 1, 3 and 4.
constexpr TURLPattern BlogPatterns[] = {
    {"blogcatalog.com/user/", urBlog},
    {"blogged.com/profile/", urBlog},
    {"mybloglog.com/buzz/members/", urBlog},
    {"tangler.com/people/id/", urBlog},
    {"technorati.com/people/", urBlog},
    {"xing.com/profile/", urBlog},
    {"blogger.com/profile/", urBlog},
    {"wordpress.com/support/profile/", urBlog},

    {"twitter.com/", urBlogName},

    {".tumblr.com", urBlogSubdomain},
    {".yonkly.com", urBlogSubdomain},
    {".blogspot.com", urBlogSubdomain},
    {".wordpress.com/", urBlogSubdomain},
};

// Rules 4 and 7: a host below the domain, but not the service's own "www" host.
bool IsSubdomainMatch(std::string_view s, int p) {
  // p is where the pattern's leading dot matched, and the byte before it must belong to a host
  // label. A match of ".tumblr.com" at position 4 passes when a three-letter host such as "joe"
  // precedes it, and is refused when the text starts with "www".
  return p > 1 && IsLetterOrDigit(CharAt(s, p - 1)) && !(p == 4 && s.starts_with("www"));
}

}  // namespace

TVenueURLClassifier::TVenueURLClassifier() {
  // The order matters: blog patterns are registered second, so a pattern listed in both tables
  // keeps its blog rule.
  AddSocialPatterns();
  AddBlogPatterns();
}

void TVenueURLClassifier::AddSocialPatterns() {
  for (const TURLPattern& p : SocialPatterns) FScanner.Add(p.Pattern, p.Rule);
}

void TVenueURLClassifier::AddBlogPatterns() {
  for (const TURLPattern& p : BlogPatterns) FScanner.Add(p.Pattern, p.Rule);
}

VenueType TVenueURLClassifier::Classify(std::string_view URL) const {
  std::string_view rest = URL;
  if (StartsWithText("http://", rest, false)) rest.remove_prefix(7);
  const std::string s = LowerCase(Trim(rest));

  int p, len;
  int32_t rule;
  // p and len give the position and length of the match in s; no match means no venue.
  if (!FScanner.Find(s, p, len, rule)) return lvVenueNone;
  // Only the first match counts: a rule that fails there is not tried further on.
  const int e = p + len;
  switch (rule) {
    case urSocial: return lvVenueSocial;
    // "profile" may stand anywhere from e onwards, not only right after the match.
    case urSocialProfile: return Pos("profile", s, e) > 0 ? lvVenueSocial : lvVenueNone;
    // A letter or digit right after the match starts a user name: after "vimeo.com/" a letter
    // counts, but a '?' does not.
    case urSocialName: return IsLetterOrDigit(CharAt(s, e)) ? lvVenueSocial : lvVenueNone;
    case urSocialSubdomain: return IsSubdomainMatch(s, p) ? lvVenueSocial : lvVenueNone;
    case urBlog: return lvVenueBlog;
    case urBlogName: return IsLetterOrDigit(CharAt(s, e)) ? lvVenueBlog : lvVenueNone;
    case urBlogSubdomain: return IsSubdomainMatch(s, p) ? lvVenueBlog : lvVenueNone;
    default: return lvVenueNone;
  }
}

// ---- SMS e-mail classification ----------------------------------------------------------------

VenueType TVenueEmailClassifier::Classify(std::string_view Address) const {
  // The first '@' splits the local part from the domain.
  const size_t at = Address.find('@');
  if (at == std::string_view::npos) return lvVenueNone;
  const std::string local = LowerCase(Trim(Address.substr(0, at)));
  const std::string domain = LowerCase(Trim(Address.substr(at + 1)));
  // Only a local part of exactly ten digits with a non-empty domain is an SMS address: 5551234567
  // qualifies, but 555-123-4567 fails the digit test.
  if (local.empty() || domain.empty() || local.size() != 10) return lvVenueNone;
  for (char c : local)
    if (c < '0' || c > '9') return lvVenueNone;
  return lvVenueSMS;
}

// ---- The shared classifiers -------------------------------------------------------------------

namespace {

// The owners hold the instances; the atomic pointers let classification skip the lock once
// the instance exists.
std::mutex ClassifierLock;
std::unique_ptr<TVenueURLClassifier> URLClassifierOwner;
std::unique_ptr<TVenueEmailClassifier> EmailClassifierOwner;
std::atomic<const TVenueURLClassifier*> SharedURLClassifier{nullptr};
std::atomic<const TVenueEmailClassifier*> SharedEmailClassifier{nullptr};

template <class T>
const T& Shared(std::atomic<const T*>& shared, std::unique_ptr<T>& owner) {
  // Once published, the instance is read without the lock; the acquire load pairs with the release
  // store below, so the built object is seen whole.
  if (const T* instance = shared.load(std::memory_order_acquire)) return *instance;
  std::lock_guard<std::mutex> lock(ClassifierLock);
  // The owner is checked again under the lock, because another thread may have built the instance
  // between the load and the lock.
  if (!owner) owner = std::make_unique<T>();
  shared.store(owner.get(), std::memory_order_release);
  return *owner;
}

}  // namespace

VenueType ClassifyVenueURL(std::string_view URL) {
  return Shared(SharedURLClassifier, URLClassifierOwner).Classify(URL);
}

VenueType ClassifyVenueEmail(std::string_view Address) {
  return Shared(SharedEmailClassifier, EmailClassifierOwner).Classify(Address);
}

void FreeVenueClassifiers() {
  std::lock_guard<std::mutex> lock(ClassifierLock);
  // The pointers are cleared before the owners free the instances, so a call that starts
  // afterwards takes the lock and builds new ones instead of finding a freed pointer.
  SharedURLClassifier.store(nullptr, std::memory_order_release);
  SharedEmailClassifier.store(nullptr, std::memory_order_release);
  URLClassifierOwner.reset();
  EmailClassifierOwner.reset();
}

// ---- Skype addresses --------------------------------------------------------------------------

bool ExtractSkypeAddress(std::string_view Text, std::string& Address) {
  // Address is emptied first, so a false result always leaves it empty.
  Address.clear();
  if (StartsWithText("skype:", Text, false)) {
    std::string rest = Trim(Text.substr(6));
    // A call or chat address carries its verb: "name?call"; a bare "skype:name" is no address.
    if (Pos("?", rest) < 2) return false;
    Address = std::move(rest);
    return true;
  }
  std::string text = Trim(Text);
  const int p = Pos("?chat", text);
  // The first "?chat" must end the trimmed text and follow a letter or digit: in "joe?chat" p is 4
  // and the size is 8, so p + 4 equals the size. The whole text, "?chat" included, becomes the
  // Address.
  if (p < 2 || p + 4 != static_cast<int>(text.size()) || !IsLetterOrDigit(CharAt(text, p - 1)))
    return false;
  Address = std::move(text);
  return true;
}
