/*
 * Builds sorted lookup tables for tag and attribute names from the lists in the header, plus an
 * entity table parsed at compile time, and implements the tokenizer on top of them. ParseNextPiece
 * calls ReadPiece until one returns true. ReadPiece looks at the bytes at FPos and hands off to
 * ReadText, ReadDelimited, ReadTag or ReadRawText. Each of these sets FKind, FText and the
 * attributes and moves FPos past what it read, and ReadPiece answers with the matching Show flag,
 * so pieces not asked for are read over. ReadTag leaves FRawTextTag set after a script or style
 * start tag, which makes the next ReadPiece take the element's contents first. DecodeReferences
 * turns references in text and attribute values into Windows-1252 bytes.
 */
#include "platform/htmltok.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "platform/codepage.h"
#include "platform/HtmlEntities.table.h"

namespace {

// ---- names ---------------------------------------------------------------------------------

#define VELMORA_HTML_NAME_ITEM(Id, Name) std::string_view(Name),
// Entry i holds the name of enum value i + 1, because the enums start with the unknown value.
constexpr std::string_view kTagNames[] = {VELMORA_HTML_TAGS(VELMORA_HTML_NAME_ITEM)};
constexpr std::string_view kAttribNames[] = {VELMORA_HTML_ATTRIBUTES(VELMORA_HTML_NAME_ITEM)};
#undef VELMORA_HTML_NAME_ITEM

static_assert(std::size(kTagNames) + 1 == HtmlTagCount);
static_assert(std::size(kAttribNames) + 1 == HtmlAttribCount);

template <size_t N>
constexpr bool IsSorted(const std::string_view (&names)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!(names[i - 1] < names[i])) return false;
  return true;
}
// Names are found by halving, so the lists stand in byte order.
static_assert(IsSorted(kTagNames), "VELMORA_HTML_TAGS must be sorted by name");
static_assert(IsSorted(kAttribNames), "VELMORA_HTML_ATTRIBUTES must be sorted by name");

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Index of Name (any letter case) in a sorted list of lower-case names, -1 when absent.
template <size_t N>
int FindName(const std::string_view (&names)[N], std::string_view name) {
  // A name longer than this buffer is reported absent; every listed name is shorter.
  char lower[24];
  if (name.empty() || name.size() > sizeof lower) return -1;
  for (size_t i = 0; i < name.size(); ++i) lower[i] = LowerAscii(name[i]);
  const std::string_view key(lower, name.size());
  const auto* end = names + N;
  const auto* it = std::lower_bound(names, end, key);
  return it != end && *it == key ? static_cast<int>(it - names) : -1;
}

// ---- entities ------------------------------------------------------------------------------

constexpr size_t kEntityCount = HtmlEntitiesCount;

// Entries of HtmlEntities start at row 1, so the check compares rows 1 and 2 first and runs
// through row kEntityCount.
constexpr bool EntitiesSorted() {
  for (size_t i = 2; i <= kEntityCount; ++i)
    if (!(HtmlEntities[i - 1][0] < HtmlEntities[i][0])) return false;
  return true;
}
static_assert(EntitiesSorted(), "the entity table must be sorted by name");

// Expects digits only: "38" gives 3 * 10 + 8 = 38.
constexpr char32_t ParseDecimal(std::string_view s) {
  char32_t v = 0;
  for (char c : s) v = v * 10 + static_cast<char32_t>(c - '0');
  return v;
}

struct TEntity {
  std::string_view Name;
  char32_t CodePoint;
};

// Row i + 1 of the raw table becomes entry i, with its second column turned into a number.
constexpr std::array<TEntity, kEntityCount> MakeEntities() {
  std::array<TEntity, kEntityCount> out{};
  for (size_t i = 0; i < kEntityCount; ++i)
    out[i] = {HtmlEntities[i + 1][0], ParseDecimal(HtmlEntities[i + 1][1])};
  return out;
}
constexpr std::array<TEntity, kEntityCount> kEntities = MakeEntities();

constexpr size_t LongestEntityName() {
  size_t n = 0;
  for (const TEntity& e : kEntities) n = std::max(n, e.Name.size());
  return n;
}
// Lets DecodeReferences skip the table search for any run of letters too long to be an entity
// name.
constexpr size_t kLongestEntityName = LongestEntityName();

// ---- characters ----------------------------------------------------------------------------

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The Windows-1252 byte of a referenced character. References to 128-159 name the
// Windows-1252 characters of those bytes, as browsers read them.
char ByteOfReference(char32_t cp, bool numeric) {
  // Only numeric references take this path, so "&#150;" gives byte 150 while a named entity is
  // always mapped through Unicode.
  if (numeric && cp >= 0x80 && cp <= 0x9F) return static_cast<char>(cp);
  // Zero, values past Unicode and surrogate halves name no character and become '?'.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return '?';
  const int b = codepage::UnicodeToCp1252(cp);
  return b < 0 ? '?' : static_cast<char>(b);
}

// Whether A and B are equal with the letter case of ASCII letters ignored.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

THtmlTag HtmlTagFromName(std::string_view Name) {
  const int i = FindName(kTagNames, Name);
  return i < 0 ? tagUnknown : static_cast<THtmlTag>(i + 1);
}

THtmlAttrib HtmlAttribFromName(std::string_view Name) {
  const int i = FindName(kAttribNames, Name);
  return i < 0 ? attrUnknown : static_cast<THtmlAttrib>(i + 1);
}

std::string_view HtmlTagName(THtmlTag Tag) {
  // Unknown and out-of-range values both give an empty name rather than indexing outside the
  // table.
  return Tag > tagUnknown && Tag < HtmlTagCount ? kTagNames[Tag - 1] : std::string_view();
}

std::string_view HtmlAttribName(THtmlAttrib Attrib) {
  return Attrib > attrUnknown && Attrib < HtmlAttribCount ? kAttribNames[Attrib - 1]
                                                          : std::string_view();
}

// Binary search with a case-sensitive comparison; it depends on the sort order asserted above.
char32_t HtmlEntityCodePoint(std::string_view Name) {
  const auto it = std::lower_bound(kEntities.begin(), kEntities.end(), Name,
                                   [](const TEntity& e, std::string_view n) { return e.Name < n; });
  return it != kEntities.end() && it->Name == Name ? it->CodePoint : 0;
}

// ---- the tokenizer -------------------------------------------------------------------------

void THtmlTokenizer::SetSource(std::string_view Html) {
  // Offsets are held in int32_t, so a source that could not be addressed that way is refused
  // before anything changes.
  if (Html.size() >= static_cast<size_t>(INT32_MAX))
    throw EHtmlTokenizerError("The HTML text is too large");
  FSource.assign(Html.data(), Html.size());
  FPos = 0;
  FKind = pkNone;
  FAttrCount = 0;
  FText.clear();
  // Clears a pending script or style element from an earlier source, so the new walk starts with
  // ordinary markup.
  FRawTextTag = tagUnknown;
}

void THtmlTokenizer::SetSourceStream(TStream& Stream) {
  const int64_t position = Stream.Position();
  const int64_t left = Stream.Size() - position;
  if (left >= INT32_MAX) throw EHtmlTokenizerError("The HTML text is too large");
  // An empty remainder, or a position past the end, gives an empty source.
  if (left <= 0) {
    SetSource(std::string_view());
    return;
  }
  // A stream in memory is read in place.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&Stream)) {
    SetSource(std::string_view(memory->Memory() + position, static_cast<size_t>(left)));
    // Leaves the stream at its end, as the ReadBuffer path below does.
    Stream.Seek(0, soEnd);
    return;
  }
  std::string bytes(static_cast<size_t>(left), '\0');
  Stream.ReadBuffer(bytes.data(), left);
  SetSource(bytes);
}

// Looks only at the live FAttrCount entries; older ones in the reused vector are ignored.
int THtmlTokenizer::FindAttribute(THtmlAttrib Id) const {
  for (size_t i = 0; i < FAttrCount; ++i)
    if (FAttrs[i].Id == Id) return static_cast<int>(i);
  return -1;
}

bool THtmlTokenizer::ParseNextPiece() {
  while (static_cast<size_t>(FPos) < FSource.size()) {
    if (ReadPiece()) return true;
  }
  // Reached once FPos is at the end; the piece state is cleared so PieceKind reports pkNone.
  FKind = pkNone;
  FAttrCount = 0;
  FText.clear();
  return false;
}

bool THtmlTokenizer::StartsMarkup(size_t At) const {
  // '<' followed by a letter, "/" and a letter, '!' or '?'; any other '<' is text.
  const size_t n = FSource.size();
  // A '<' in the last byte has nothing after it and is text.
  if (At + 1 >= n || FSource[At] != '<') return false;
  const char c = FSource[At + 1];
  if (IsAsciiLetter(c) || c == '!' || c == '?') return true;
  // "</" counts only before a letter, so "</ " and "</>" stay text.
  return c == '/' && At + 2 < n && IsAsciiLetter(FSource[At + 2]);
}

// Reads one piece at FPos; true when it is to be shown.
bool THtmlTokenizer::ReadPiece() {
  // Raw contents are read before anything else, whatever the flags. Only when they are empty does
  // the same call go on to read the end tag that follows.
  if (FRawTextTag != tagUnknown) {
    ReadRawText();
    if (FKind == pkScript) return ShowScripts;
  }
  const size_t at = static_cast<size_t>(FPos);
  // Raw contents may have run to the end of the source.
  if (at >= FSource.size()) return false;
  if (!StartsMarkup(at)) {
    ReadText();
    return ShowText;
  }
  const char c = FSource[at + 1];
  if (c == '!') {
    std::string_view rest(FSource);
    rest.remove_prefix(at);
    // Markup beginning "<!" that is neither a comment nor CDATA is a declaration ending at the
    // first '>'.
    if (rest.starts_with("<!--")) {
      ReadDelimited(pkComment, at + 4, "-->");
      return ShowComments;
    }
    if (rest.starts_with("<![CDATA[")) {
      ReadDelimited(pkCData, at + 9, "]]>");
      return ShowCData;
    }
    ReadDelimited(pkDeclaration, at + 2, ">");
    return ShowDeclarations;
  }
  if (c == '?') {
    ReadDelimited(pkProcessingInstruction, at + 2, ">");
    return ShowProcessingInstructions;
  }
  // A tag cut off by the end of the source has moved FPos to the end, so the outer loop stops.
  if (!ReadTag()) return false;
  return FTagKind == tkEnd ? ShowEndTags : ShowStartTags;
}

void THtmlTokenizer::ReadText() {
  const size_t start = static_cast<size_t>(FPos);
  // Example: "a < b<p>" gives the text "a < b", and the walk stops at "<p" because that starts
  // markup.
  size_t i = start + 1;  // the first character is text even when it is a '<'
  for (;;) {
    const void* hit = std::memchr(FSource.data() + i, '<', FSource.size() - i);
    if (!hit) {
      i = FSource.size();
      break;
    }
    i = static_cast<size_t>(static_cast<const char*>(hit) - FSource.data());
    if (StartsMarkup(i)) break;
    ++i;
  }
  FKind = pkText;
  FAttrCount = 0;
  DecodeReferences(std::string_view(FSource).substr(start, i - start), FText, false);
  FPos = static_cast<int32_t>(i);
}

void THtmlTokenizer::ReadDelimited(THtmlPieceKind Kind, size_t ContentStart, std::string_view Close) {
  // Markup cut off by the end of the source runs to the end.
  const size_t close = FSource.find(Close, ContentStart);
  // There is no nesting: the first closing sequence after the content start ends the piece.
  const size_t contentEnd = close == std::string::npos ? FSource.size() : close;
  FKind = Kind;
  FAttrCount = 0;
  FText.assign(FSource, ContentStart, contentEnd - ContentStart);
  FPos = static_cast<int32_t>(close == std::string::npos ? FSource.size() : close + Close.size());
}

void THtmlTokenizer::ReadRawText() {
  // The contents run to the element's own end tag: "</", the name, then a space, '/', '>' or
  // the end of the source. Without one they run to the end.
  const std::string_view name = HtmlTagName(FRawTextTag);
  // Cleared first, so the following call reads the end tag as an ordinary tag.
  FRawTextTag = tagUnknown;
  const std::string_view src(FSource);
  const size_t start = static_cast<size_t>(FPos);
  size_t i = start;
  for (;;) {
    i = src.find("</", i);
    if (i == std::string_view::npos) {
      i = src.size();
      break;
    }
    const size_t after = i + 2 + name.size();
    // The name matches without regard to case. With "if(a</b)x</SCRIPT >", "</b" is passed over
    // and the contents are "if(a</b)x".
    if (after <= src.size() && SameNoCase(src.substr(i + 2, name.size()), name) &&
        (after == src.size() || IsSpace(src[after]) || src[after] == '/' || src[after] == '>'))
      break;
    i += 2;
  }
  // Empty contents give no piece; FPos is unchanged, and ReadPiece goes on with the end tag.
  if (i == start) {
    FKind = pkNone;
    return;
  }
  FKind = pkScript;
  FAttrCount = 0;
  FText.assign(src.substr(start, i - start));
  FPos = static_cast<int32_t>(i);
}

// Reads the tag at FPos (StartsMarkup holds). False when the source ends inside it: the rest
// is then read over, as browsers drop such a tag.
bool THtmlTokenizer::ReadTag() {
  const std::string_view src(FSource);
  const size_t n = src.size();
  size_t i = static_cast<size_t>(FPos) + 1;
  FTagKind = tkStart;
  // StartsMarkup has guaranteed a byte after the '<', so this index is inside the source.
  if (src[i] == '/') {
    FTagKind = tkEnd;
    ++i;
  }
  const size_t nameStart = i;
  while (i < n && !IsSpace(src[i]) && src[i] != '/' && src[i] != '>') ++i;
  FTagName.assign(src.substr(nameStart, i - nameStart));
  for (char& ch : FTagName) ch = LowerAscii(ch);
  FTagId = HtmlTagFromName(FTagName);
  FAttrCount = 0;

  bool closed = false;
  bool selfClosing = false;
  while (i < n) {
    while (i < n && IsSpace(src[i])) ++i;
    if (i >= n) break;
    if (src[i] == '>') {
      ++i;
      closed = true;
      break;
    }
    // A '/' not directly followed by '>' is skipped, as in "<a / href=x>".
    if (src[i] == '/') {
      ++i;
      if (i < n && src[i] == '>') {
        ++i;
        closed = selfClosing = true;
        break;
      }
      continue;
    }
    // An attribute: a name (a leading '=' belongs to it), then an optional value.
    const size_t attrStart = i;
    // The first byte always joins the name, so "<a =x>" has an attribute named "=x".
    ++i;
    while (i < n && !IsSpace(src[i]) && src[i] != '/' && src[i] != '>' && src[i] != '=') ++i;
    std::string_view attrName = src.substr(attrStart, i - attrStart);
    size_t j = i;
    while (j < n && IsSpace(src[j])) ++j;
    std::string_view rawValue;
    bool hasValue = false;
    if (j < n && src[j] == '=') {
      ++j;
      while (j < n && IsSpace(src[j])) ++j;
      // '=' at the end of the source leaves the tag unclosed.
      if (j >= n) {
        i = j;
        break;
      }
      hasValue = true;
      if (src[j] == '"' || src[j] == '\'') {
        const size_t close = src.find(src[j], j + 1);
        // An unclosed quote runs to the end of the source, and the tag is dropped.
        if (close == std::string_view::npos) {
          i = n;
          break;
        }
        rawValue = src.substr(j + 1, close - j - 1);
        i = close + 1;
      } else {
        const size_t valueStart = j;
        while (j < n && !IsSpace(src[j]) && src[j] != '>') ++j;
        rawValue = src.substr(valueStart, j - valueStart);
        i = j;
      }
    }
    // End-tag attributes are still scanned so that the closing '>' is found.
    if (FTagKind == tkEnd) continue;  // end tags carry no attributes
    // The vector only grows; its entries and their strings are reused by later tags.
    if (FAttrCount == FAttrs.size()) FAttrs.emplace_back();
    THtmlAttribute& a = FAttrs[FAttrCount++];
    a.Name.assign(attrName);
    for (char& ch : a.Name) ch = LowerAscii(ch);
    a.Id = HtmlAttribFromName(a.Name);
    if (hasValue)
      DecodeReferences(rawValue, a.Value, true);
    else
      a.Value.clear();
  }
  FPos = static_cast<int32_t>(i);
  if (!closed) {
    FAttrCount = 0;
    FPos = static_cast<int32_t>(n);
    return false;
  }
  FKind = pkTag;
  FText.clear();
  // "<br/>" becomes an empty-element tag, while "</br/>" stays an end tag.
  if (selfClosing && FTagKind == tkStart) FTagKind = tkEmptyElement;
  // Only a real start tag opens raw contents; "<script/>" does not.
  if (FTagKind == tkStart && (FTagId == tagScript || FTagId == tagStyle)) FRawTextTag = FTagId;
  return true;
}

// Copies Raw to Out with its character and entity references resolved. A reference is "&#"
// and decimal digits, "&#x" and hex digits, or '&' and the name of an entity, each with an
// optional ';'. In an attribute value a name without ';' before '=' stays as it is, so that
// the query of a web address ("?id=1&lang=en") keeps its parameters. Anything else that
// starts with '&' is text.
void THtmlTokenizer::DecodeReferences(std::string_view Raw, std::string& Out, bool InAttribute) const {
  Out.clear();
  const size_t n = Raw.size();
  size_t i = 0;
  while (i < n) {
    const void* amp = std::memchr(Raw.data() + i, '&', n - i);
    const size_t at = amp ? static_cast<size_t>(static_cast<const char*>(amp) - Raw.data()) : n;
    // Copies each run of bytes before the next '&' in one step.
    Out.append(Raw.data() + i, at - i);
    if (at >= n) break;
    i = at + 1;
    if (i < n && Raw[i] == '#') {
      size_t j = i + 1;
      const bool hex = j < n && (Raw[j] == 'x' || Raw[j] == 'X');
      if (hex) ++j;
      const size_t digitsStart = j;
      char32_t cp = 0;
      bool tooLarge = false;
      while (j < n && (hex ? HexValue(Raw[j]) >= 0 : IsAsciiDigit(Raw[j]))) {
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(hex ? HexValue(Raw[j]) : Raw[j] - '0');
        // Clamping just above the limit keeps char32_t from wrapping on long digit runs:
        // "&#99999999;" yields '?'.
        if (cp > 0x10FFFF) {
          tooLarge = true;
          cp = 0x110000;
        }
        ++j;
      }
      // "&#;" and "&#x" without digits leave the '&' as text, and what follows it is copied as
      // ordinary bytes.
      if (j == digitsStart) {
        Out += '&';
        continue;
      }
      if (j < n && Raw[j] == ';') ++j;
      Out += tooLarge ? '?' : ByteOfReference(cp, true);
      i = j;
      continue;
    }
    size_t j = i;
    while (j < n && IsAsciiAlnum(Raw[j])) ++j;
    const std::string_view name = Raw.substr(i, j - i);
    const bool semicolon = j < n && Raw[j] == ';';
    const char32_t cp = name.size() <= kLongestEntityName ? HtmlEntityCodePoint(name) : 0;
    // Inside an attribute, a name followed directly by '=' stays as written even when it is an
    // entity.
    if (cp == 0 || (InAttribute && !semicolon && j < n && Raw[j] == '=')) {
      Out += '&';
      continue;
    }
    Out += ByteOfReference(cp, false);
    i = semicolon ? j + 1 : j;
  }
}
