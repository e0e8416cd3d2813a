/*
 * Names token kinds, keeps the tokens of one text in a list that maps every position to the number
 * of the token covering it, and supplies the parser base's result hand-over and step hook and the
 * label-and-value line routines. Add and Extend write the position index, and every lookup from
 * IndexAt to PrevTokenEnd reads only that index. Reset must therefore give the text length before
 * tokens are added, or Add points no position. ExtractExtraValues splits lines through
 * SplitLabelValue and stores them through AddExtraValue.
 */
#include "capture/parser/engine/zanContactParser.h"

#include <algorithm>
#include <array>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/extractor/ixoParser.h"
#include "components/records/zanPhoneFind.h"
#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// Indexed by kind code in ContactTokenKind order; code 19 prints "NONE" too, and codes from 32 up
// fall back to "NONE" in TokenKindName.
constexpr std::array<const char*, 32> kKindNames = {
    "NONE",          "NAME",          "NAME_MINOR",   "ADDRESS1",      "ADDRESS2",         "CITY",
    "STATE",         "ZIP",           "INTL_POSTAL",  "CITY_CLUSTER",  "COUNTRY",          "EMAIL",
    "URL",           "PHONE",         "TITLE",        "DEPARTMENT",    "COMPANY_MAJOR",    "COMPANY_MINOR",
    "COMPANY_POTENTIAL", "NONE",      "ENGLISH",      "LABEL",         "NOISE",            "HARD_BREAK",
    "SOFT_BREAK",    "META_CUE",      "VENUE_LABEL",  "VENUE_SOCIAL",  "VENUE_SMS",        "VENUE_BLOG",
    "VENUE_IM",      "VENUE_VOIP",
};

// Labels that name a field of the contact's own, as one text searched for the label.
constexpr std::string_view kOwnFieldLabels = "phone fax city state zip zipcode address website";

constexpr int32_t kStepsBetweenPumps = 256;

bool IsWordOrApostrophe(unsigned char c) { return IsLetterOrDigit(c) || c == '\''; }

}  // namespace

std::string TokenKindName(uint8_t Kind, int32_t SubKind) {
  if (Kind == ctkMetaCue && SubKind == MetaCueContact) return "META_CUE:CONTACT";
  return Kind < kKindNames.size() ? kKindNames[Kind] : "NONE";
}

std::string TokenName(const TzanContactToken& Token) { return TokenKindName(Token.Kind, Token.SubKind); }

bool IsDataTokenKind(uint8_t Kind) {
  return (Kind >= ctkName && Kind <= ctkUnassigned19) || (Kind >= ctkVenueSocial && Kind <= ctkVenueVoIP);
}

uint8_t VenueTokenKind(int VenueKind) {
  // 1 gives 27 (social) and 5 gives 31 (VoIP); 0, negatives and 6 upward give URL.
  return VenueKind >= 1 && VenueKind <= 5 ? static_cast<uint8_t>(ctkVenueSocial + VenueKind - 1) : static_cast<uint8_t>(ctkURL);
}

// ---- TzanContactTokenList ----

TzanContactTokenList::~TzanContactTokenList() { Clear(); }

void TzanContactTokenList::Clear() {
  // The list holds raw pointers, so each token is deleted before its entry goes; index numbers
  // left behind then name no token, and GetToken returns null for them.
  for (int i = 0; i < FTokens.Count(); ++i) delete FTokens.Objects(i);
  FTokens.Clear();
}

void TzanContactTokenList::Reset(int32_t Length) {
  // A negative length counts as 0; Length + 1 slots let positions 1 to Length index the vector
  // directly.
  FLength = std::max<int32_t>(Length, 0);
  FIndex.assign(static_cast<size_t>(FLength) + 1, 0);
  Clear();
}

TzanContactToken* TzanContactTokenList::Add(std::string_view Text, uint8_t Kind, int32_t Start, int32_t End,
                                            int32_t Link, int32_t SubKind) {
  auto token = std::make_unique<TzanContactToken>();
  token->Kind = Kind;
  token->Start = Start;
  token->End = End;
  token->Link = Link;
  token->SubKind = SubKind;
  TzanContactToken* added = token.get();
  FTokens.AddObject(Text, token.release());
  // Numbers start at 1, leaving 0 for uncovered; the span is clipped to 1..FLength and later
  // tokens overwrite earlier ones: a 4th token with Start 3, End 6 sets positions 3, 4 and 5 to 4.
  const int32_t number = FTokens.Count();
  const int32_t from = std::max<int32_t>(Start, 1);
  const int32_t to = std::min<int32_t>(End, FLength + 1);
  for (int32_t p = from; p < to; ++p) FIndex[static_cast<size_t>(p)] = number;
  return added;
}

void TzanContactTokenList::Extend(int32_t Number, int32_t NewEnd) {
  // Number is 1-based; only a later end applies, so moving End 6 to NewEnd 9 points positions 6, 7
  // and 8 at the token.
  TzanContactToken* token = GetToken(Number - 1);
  if (!token || NewEnd <= token->End) return;
  const int32_t from = std::max<int32_t>(token->End, 1);
  const int32_t to = std::min<int32_t>(NewEnd, FLength + 1);
  for (int32_t p = from; p < to; ++p) FIndex[static_cast<size_t>(p)] = Number;
  token->End = NewEnd;
}

TzanContactToken* TzanContactTokenList::GetToken(int Index) const {
  return Index >= 0 && Index < FTokens.Count() ? static_cast<TzanContactToken*>(FTokens.Objects(Index)) : nullptr;
}

std::string TzanContactTokenList::GetTokenText(int Index) const {
  return Index >= 0 && Index < FTokens.Count() ? FTokens.Strings(Index) : std::string();
}

void TzanContactTokenList::SetTokenText(int Index, std::string_view Text) {
  if (Index >= 0 && Index < FTokens.Count()) FTokens.SetStrings(Index, Text);
}

int32_t TzanContactTokenList::IndexAt(int32_t Position) const {
  return Position >= 1 && Position <= FLength ? FIndex[static_cast<size_t>(Position)] : 0;
}

TzanContactToken* TzanContactTokenList::TokenAt(int32_t Position) const {
  const int32_t n = IndexAt(Position);
  return n > 0 ? GetToken(n - 1) : nullptr;
}

uint8_t TzanContactTokenList::KindAt(int32_t Position) const {
  const TzanContactToken* token = TokenAt(Position);
  return token ? token->Kind : static_cast<uint8_t>(ctkNone);
}

int32_t TzanContactTokenList::SkipAt(int32_t Position) const {
  const TzanContactToken* token = TokenAt(Position);
  return token ? token->End : Position + 1;
}

TzanContactToken* TzanContactTokenList::NextToken(int32_t& Position) const {
  // A Position inside a token stays put and returns that token; past the last token it ends at
  // FLength + 1 with null.
  if (Position < 1) Position = 1;
  while (Position <= FLength && IndexAt(Position) == 0) ++Position;
  return TokenAt(Position);
}

int32_t TzanContactTokenList::GapEnd(int32_t Position) const {
  while (Position < FLength && IndexAt(Position + 1) == 0) ++Position;
  return Position;
}

int32_t TzanContactTokenList::GapStart(int32_t Position) const {
  while (Position > 1 && IndexAt(Position - 1) == 0) --Position;
  return Position;
}

bool TzanContactTokenList::HasTokenIn(int32_t From, int32_t To) const {
  for (int32_t p = std::max<int32_t>(From, 1); p < To && p <= FLength; ++p)
    if (FIndex[static_cast<size_t>(p)] != 0) return true;
  return false;
}

bool TzanContactTokenList::FindKindPair(int32_t& Position, uint8_t KindA, uint8_t KindB) const {
  // A gap counts as a span of kind NONE. With NAME over 1..4, a gap at 5 and PHONE over 6..9, the
  // pairs compared are NAME, NONE and then NONE, PHONE, so NAME, PHONE matches only when the two
  // touch. A hit leaves Position on the B span's first position; a miss leaves it at FLength + 1,
  // or unchanged when it starts at FLength or later.
  if (Position >= FLength) return false;
  int32_t entry = IndexAt(Position);
  uint8_t kind = KindAt(Position);
  while (Position < FLength) {
    // Positions before the text are uncovered like the gap they lead into.
    int32_t p = std::max<int32_t>(Position + 1, 1);
    while (p <= FLength && IndexAt(p) == entry) ++p;
    if (p > FLength) {
      Position = p;
      return false;
    }
    Position = p;
    const uint8_t next = KindAt(p);
    if (kind == KindA && next == KindB) return true;
    entry = IndexAt(p);
    kind = next;
  }
  return false;
}

int32_t TzanContactTokenList::PrevTokenEnd(int32_t Position, int AllowedGap) const {
  // Only from inside a token may a gap be crossed; from a gap the result is the previous token's
  // last position. With a token at 10..12, a gap at 7..9 and a token ending at 6, starting at 10
  // gives 6 with AllowedGap 3, but 9, the gap's end, with AllowedGap 2.
  if (Position <= 1) return 0;
  const int32_t t = IndexAt(Position);
  int allowance = t != 0 ? AllowedGap : 0;
  int32_t remembered = 0;
  for (int32_t p = std::min<int32_t>(Position - 1, FLength + 1); p >= 1; --p) {
    const int32_t e = IndexAt(p);
    if (e == t) continue;
    if (t == 0 || e != 0) return p;
    if (remembered == 0) remembered = p;
    if (--allowance < 0) return remembered;
  }
  return remembered;
}

// ---- TzanContactParser ----

TzanContactParser::TzanContactParser()
    : FContacts(std::make_unique<TzanContactList>()), FOwnParser(std::make_unique<TixoParser>()) {
  FixoParser = FOwnParser.get();
}

TzanContactParser::~TzanContactParser() = default;

void TzanContactParser::Parse() {}

std::unique_ptr<TzanContactList> TzanContactParser::ExtractContacts() {
  // The fresh list keeps Contacts() valid; references taken before the call refer to the
  // handed-over list.
  auto result = std::move(FContacts);
  FContacts = std::make_unique<TzanContactList>();
  return result;
}

void TzanContactParser::SetixoParser(TixoParser* Value) { FixoParser = Value ? Value : FOwnParser.get(); }

void TzanContactParser::Step() {
  // Checked on every call, even with pumping off.
  if (FCancelFlag && FCancelFlag->load(std::memory_order_relaxed)) throw ECaptureCancelled("Capture cancelled");
  if (!CallProcessMessages) return;
  if (++FStepCount > kStepsBetweenPumps) {
    ProcessPendingMessages();
    FStepCount = 0;
  }
}

// ---- Label and value lines ----

bool HasMoreWordsThan(std::string_view Text, int N) {
  int words = 0;
  bool inWord = false;
  for (unsigned char c : Text) {
    if (IsWordOrApostrophe(c)) {
      // Returns as soon as word N + 1 begins; any other character splits words, so "P.O. Box" has
      // three.
      if (!inWord && ++words > N) return true;
      inWord = true;
    } else {
      inWord = false;
    }
  }
  return false;
}

bool SplitLabelValue(std::string_view Line, std::string& Label, std::string& Value) {
  Label.clear();
  Value.clear();
  const std::string line = Trim(Line);
  int u = Pos("p:/", line);
  if (u == 0) u = Pos("ps:/", line);
  int c = Pos(":", line);
  // The first colon belongs to a web address's scheme.
  if (u > 0 && u < c) return false;
  if (c == 0) c = Pos("=", line);
  if (c == 0) return false;
  Label = Trim(Copy(line, 1, c - 1));
  Value = Trim(CopyAfter(line, c));
  return !Label.empty() && !Value.empty() && !HasMoreWordsThan(Label, 3) && !HasMoreWordsThan(Value, 7);
}

bool AddExtraValue(TzanContact& Contact, const std::string& Label, const std::string& Value) {
  // A value already held as a venue or as the website, title, department or company is not stored
  // again.
  for (int i = 0; i < Contact.VenueList.Count(); ++i)
    if (SameText(Value, Contact.VenueList.GetText(i))) return false;
  for (const std::string* field : {&Contact.Website, &Contact.JobTitle, &Contact.Department, &Contact.Company})
    if (SameText(Value, *field)) return false;
  // The lowered label is sought as a substring of the list text, so "zip" matches, as does any
  // part of a listed word such as "one".
  if (Pos(LowerCase(Label), kOwnFieldLabels) > 0) return false;
  TzanPhoneNumber phone;
  if (ParsePhoneNumber(Value, phone)) return false;
  Contact.DynamicFields.SetValue(Label, Value);
  return true;
}

int ExtractExtraValues(TzanContact& Contact, std::string_view Text, int LinePosition, int StartPosition) {
  const int length = static_cast<int>(Text.size());
  // end becomes the first CR or LF at or after LinePosition, or length + 1; the region stops just
  // before it.
  int end = std::max(LinePosition, 1);
  while (end <= length && Text[static_cast<size_t>(end - 1)] != '\r' && Text[static_cast<size_t>(end - 1)] != '\n')
    ++end;
  const int from = std::max(StartPosition, 1);
  const std::string region = Copy(Text, from, end - from);
  if (region.empty()) return 0;
  int added = 0;
  size_t at = 0;
  // CR LF counts as one break: "A: 1\r\nB: 2" gives the lines "A: 1" and "B: 2".
  while (at <= region.size()) {
    size_t stop = region.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = region.size();
    std::string label, value;
    if (SplitLabelValue(std::string_view(region).substr(at, stop - at), label, value) &&
        AddExtraValue(Contact, label, value))
      ++added;
    if (stop >= region.size()) break;
    at = stop + 1;
    if (region[stop] == '\r' && at < region.size() && region[at] == '\n') ++at;
  }
  return added;
}
