#include "capture/parser/titles/zanHtmlTextUtils.h"

#include <algorithm>
#include <span>

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

constexpr char CR = 13;


bool HtmlTextUtilsIsLetterByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool HtmlTextUtilsIsDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlnumByte(unsigned char c) { return HtmlTextUtilsIsLetterByte(c) || HtmlTextUtilsIsDigitByte(c); }
unsigned char HtmlTextUtilsLowerByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Whether Lit stands at the 0-based index I of S; the letters of Lit (written in lower case)
// match either case, every other character only itself.
bool LitAt(std::string_view S, size_t I, std::string_view Lit) {
  if (I > S.size() || S.size() - I < Lit.size()) return false;
  for (size_t k = 0; k < Lit.size(); ++k)
    if (HtmlTextUtilsLowerByte(static_cast<unsigned char>(S[I + k])) != static_cast<unsigned char>(Lit[k])) return false;
  return true;
}

// Lit exactly as written.
bool ExactAt(std::string_view S, size_t I, std::string_view Lit) {
  return I <= S.size() && S.size() - I >= Lit.size() && S.substr(I, Lit.size()) == Lit;
}

bool ByteIs(std::string_view S, size_t I, char C) { return I < S.size() && S[I] == C; }
bool ByteIn(std::string_view S, size_t I, char Lo, char Hi) { return I < S.size() && S[I] >= Lo && S[I] <= Hi; }
bool DigitAt(std::string_view S, size_t I) { return I < S.size() && HtmlTextUtilsIsDigitByte(static_cast<unsigned char>(S[I])); }
bool LetterAt(std::string_view S, size_t I) { return I < S.size() && HtmlTextUtilsIsLetterByte(static_cast<unsigned char>(S[I])); }

// The number Count characters at I spell; 0 when they are not all digits (or run out), so the
// range test of the form rejects them.
int NumberAt(std::string_view S, size_t I, size_t Count) {
  if (I > S.size() || S.size() - I < Count) return 0;
  int v = 0;
  for (size_t k = 0; k < Count; ++k) {
    const unsigned char c = static_cast<unsigned char>(S[I + k]);
    if (!HtmlTextUtilsIsDigitByte(c)) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool TextCode(int v) { return v == 10 || v == 13 || v >= 32; }

// A decoded entity: the character and how many characters of the text it covers.
struct TEntity {
  bool Found = false;
  char Char = 0;
  size_t Length = 0;
  bool Write = true;  // false: the entity is consumed without output
};

TEntity Hit(int Char, size_t Length) { return TEntity{true, static_cast<char>(Char), Length, true}; }

// Followed by an optional ';'.
TEntity HitOptSemicolon(std::string_view S, size_t I, size_t Length, int Char) {
  return Hit(Char, ByteIs(S, I + Length, ';') ? Length + 1 : Length);
}

struct TNamedEntity {
  std::string_view Text;
  int Char;
};

const TNamedEntity kCommonNamed[] = {{"&amp;", '&'}, {"&reg;", 174}, {"&yen;", 165}, {"&uml;", 168},
                                     {"&not;", 172}, {"&shy;", 173}, {"&deg;", 176}};
const std::string_view kAccentWords[] = {"acute", "grave", "tilde", "cedil", "slash"};

// The forms both strippers share at their head: "&lt;", "&gt;" and the three numeric forms of
// two or three digits.
TEntity DecodeLeadingForms(std::string_view S, size_t I) {
  if (LitAt(S, I, "&lt;")) return Hit('<', 4);
  if (LitAt(S, I, "&gt;")) return Hit('>', 4);
  if (DigitAt(S, I + 1) && DigitAt(S, I + 2) && ByteIs(S, I + 3, ';')) {
    const int v = NumberAt(S, I + 1, 2);
    if (TextCode(v)) return Hit(v, 4);
  }
  if (ByteIs(S, I + 1, '1') && ByteIs(S, I + 4, ';')) {
    const int v = NumberAt(S, I + 1, 3);
    if (v >= 100 && v <= 255) return Hit(v, 5);
  }
  if (ByteIs(S, I + 1, '#') && DigitAt(S, I + 2) && DigitAt(S, I + 3) && ByteIs(S, I + 4, ';')) {
    const int v = NumberAt(S, I + 2, 2);
    if (TextCode(v)) return Hit(v, 5);
  }
  for (const TNamedEntity& e : kCommonNamed)
    if (LitAt(S, I, e.Text)) return Hit(e.Char, e.Text.size());
  return {};
}

// "&" + letter + "uml;".
TEntity DecodeUmlaut(std::string_view S, size_t I) {
  if (LetterAt(S, I + 1) && LitAt(S, I + 2, "uml;")) return Hit(S[I + 1], 6);
  return {};
}

// "&#8211" to "&#8222": dashes and typographic quotes as their ASCII look-alikes; the context
// stripper requires the ';'.
TEntity DecodeTypographic(std::string_view S, size_t I, bool SemicolonRequired) {
  auto hit = [&](int Char) {
    if (ByteIs(S, I + 6, ';')) return Hit(Char, 7);
    return SemicolonRequired ? TEntity{} : Hit(Char, 6);
  };
  if (ExactAt(S, I, "&#821")) {
    const char d = I + 5 < S.size() ? S[I + 5] : 0;
    if (d == '1' || d == '2' || d == '3' || d == '5') return hit('-');
    if (d >= '6' && d <= '9') return hit('\'');
  }
  if (ExactAt(S, I, "&#822") && ByteIn(S, I + 5, '0', '2')) return hit('"');
  return {};
}

// "&" + letter + an accent word in small letters + ';'.
TEntity DecodeAccent(std::string_view S, size_t I) {
  if (!LetterAt(S, I + 1)) return {};
  for (std::string_view w : kAccentWords)
    if (ExactAt(S, I + 2, w) && ByteIs(S, I + 2 + w.size(), ';')) return Hit(S[I + 1], 2 + w.size() + 1);
  return {};
}

// The document stripper's entities, S[I] being '&'.
TEntity DecodeDocumentEntity(std::string_view S, size_t I) {
  if (TEntity e = DecodeLeadingForms(S, I); e.Found) return e;
  if (LitAt(S, I, "&quot;")) return Hit('"', 6);
  if (LitAt(S, I, "&nbsp;")) return Hit(' ', 6);
  if (LitAt(S, I, "&copy;")) return Hit(169, 6);
  if (LitAt(S, I, "&bull;")) return Hit(149, 6);
  if (TEntity e = DecodeUmlaut(S, I); e.Found) return e;
  if (ByteIs(S, I + 1, '#') && DigitAt(S, I + 2) && ByteIs(S, I + 5, ';')) {
    const int v = NumberAt(S, I + 2, 3);
    if (v == 10 || v == 13 || (v >= 32 && v <= 255)) return Hit(v, 6);
  }
  if (TEntity e = DecodeTypographic(S, I, false); e.Found) return e;
  if (LetterAt(S, I + 1) && LitAt(S, I + 2, "circ")) return HitOptSemicolon(S, I, 6, S[I + 1]);
  static const TNamedEntity kPunctuation[] = {
      {"&mdash", '-'}, {"&pound", 163}, {"&laquo", 171}, {"&raquo", 187}, {"&rsquo", '\''}};
  for (const TNamedEntity& e : kPunctuation)
    if (LitAt(S, I, e.Text)) return HitOptSemicolon(S, I, e.Text.size(), e.Char);
  return DecodeAccent(S, I);
}

// The context stripper's entities; PrevIsSpace tells whether the output ends with a space.
TEntity DecodeContextEntity(std::string_view S, size_t I, bool PrevIsSpace) {
  if (TEntity e = DecodeLeadingForms(S, I); e.Found) return e;
  if (LitAt(S, I, "&quot;")) return Hit('"', 6);
  if (LitAt(S, I, "&copy;")) return Hit(169, 6);
  if (TEntity e = DecodeUmlaut(S, I); e.Found) return e;
  if (ExactAt(S, I, "&#1") && ByteIs(S, I + 5, ';')) {
    const int v = NumberAt(S, I + 2, 3);
    if (v >= 100 && v <= 255) return Hit(v == 160 ? ' ' : v, 6);
  }
  if (LitAt(S, I, "&nbsp;")) {
    TEntity e = Hit(' ', 6);
    e.Write = !PrevIsSpace;
    return e;
  }
  if (TEntity e = DecodeTypographic(S, I, true); e.Found) return e;
  return DecodeAccent(S, I);
}

bool IsStripWhite(unsigned char c) { return c == 13 || c == 10 || c == ' ' || c == 9 || c == '|'; }

bool EndsWithSpace(const std::string& s) { return !s.empty() && s.back() == ' '; }
// A blank after the text, unless it is empty or ends in one already.
void AddBlankOnce(std::string& s) {
  if (!s.empty() && !EndsWithSpace(s)) s += ' ';
}
// Inside a tag: true for the '>' that ends it, which leaves a blank in Out.
bool EndsTag(unsigned char c, std::string& Out) {
  if (c != '>') return false;
  AddBlankOnce(Out);
  return true;
}

// What a recognised tag does.
enum TTagAction { taNone, taSkip, taBreak, taDoubleBreak };

// One row of a stripper's tag table: a literal tag (letters in either case) or one of the
// forms that need more than a literal.
enum TTagMatch {
  tmLiteral,
  tmParagraphWithAttributes,  // "<p " and anything up to the next '>', no '<' before it
  tmHeadingEnd,               // "</h" digit ">"
  tmSelfClosingBreak,         // "<br", a blank, anything up to the next '>', a '/' before it
  tmLinkEnd,                  // "</a>": a line break unless the character before the '<' is '>'
};

struct TTagForm {
  std::string_view Text;
  TTagAction Action;
  TTagMatch Match = tmLiteral;
};

// The length of the tag of Form at I, 0 when it does not stand there; Action may be changed by
// the form.
size_t MatchTagForm(std::string_view S, size_t I, const TTagForm& Form, TTagAction& Action) {
  Action = Form.Action;
  switch (Form.Match) {
    case tmLiteral:
      return LitAt(S, I, Form.Text) ? Form.Text.size() : 0;
    case tmParagraphWithAttributes: {
      if (!LitAt(S, I, "<p ")) return 0;
      const size_t close = S.find_first_of("<>", I + 3);
      return close != std::string_view::npos && S[close] == '>' ? close - I + 1 : 0;
    }
    case tmHeadingEnd:
      return LitAt(S, I, "</h") && DigitAt(S, I + 3) && ByteIs(S, I + 4, '>') ? 5 : 0;
    case tmSelfClosingBreak: {
      if (!LitAt(S, I, "<br ")) return 0;
      const size_t close = S.find('>', I + 4);
      return close != std::string_view::npos && S[close - 1] == '/' ? close - I + 1 : 0;
    }
    case tmLinkEnd:
      if (!LitAt(S, I, "</a>")) return 0;
      if (I > 0 && S[I - 1] == '>') Action = taSkip;  // the link held only a tag (an image)
      return 4;
  }
  return 0;
}

// The first row of Forms that matches at I: its action and the length of the tag it covers.
TTagAction TagAt(std::string_view S, size_t I, std::span<const TTagForm> Forms, size_t& Length) {
  for (const TTagForm& f : Forms) {
    TTagAction action = taNone;
    if (const size_t n = MatchTagForm(S, I, f, action)) {
      Length = n;
      return action;
    }
  }
  return taNone;
}

// The document stripper's tag tests at '<' (after the script and style tests), in their order.
const TTagForm kDocumentTags[] = {
    {"<p>", taBreak},      {"", taBreak, tmParagraphWithAttributes},
    {"<b>", taSkip},       {"<i>", taSkip},     {"<u>", taSkip},     {"<s>", taSkip},
    {"</b>", taSkip},      {"</i>", taSkip},    {"</u>", taSkip},    {"</s>", taSkip},
    {"<tt>", taSkip},      {"<br>", taBreak},   {"<br/>", taBreak},  {"</p>", taBreak},
    {"</a>", taSkip},      {"<li>", taBreak},   {"</tr>", taBreak},  {"</td>", taBreak},
    // A header cell ends as a data cell does, so that the labels of a table's header row do
    // not run together.
    {"</th>", taBreak},    {"", taBreak, tmHeadingEnd},
    {"</li>", taBreak},    {"</tt>", taSkip},   {"<big>", taSkip},   {"<sub>", taSkip},
    {"<sup>", taSkip},     {"</div>", taBreak}, {"<br />", taBreak},
    {"", taBreak, tmSelfClosingBreak},
    {"</big>", taSkip},    {"</sub>", taSkip},  {"</sup>", taSkip},  {"</font>", taSkip},
    {"<small>", taSkip},   {"</title>", taBreak}, {"</small>", taSkip}, {"<strike>", taSkip},
    {"</strike>", taSkip}, {"</option>", taBreak}, {"<center>", taBreak}};

// The context stripper's tag tests (after the script and style tests), in their order.
const TTagForm kContextTags[] = {
    {"<p>", taDoubleBreak}, {"<b>", taSkip},     {"<i>", taSkip},     {"<u>", taSkip},
    {"<s>", taSkip},        {"</b>", taSkip},    {"</i>", taSkip},    {"</u>", taSkip},
    {"</s>", taSkip},       {"<tt>", taSkip},    {"<br>", taBreak},   {"</p>", taDoubleBreak},
    {"", taBreak, tmLinkEnd},
    {"<li>", taBreak},      {"</tr>", taBreak},  {"", taBreak, tmHeadingEnd},
    {"</li>", taBreak},     {"</tt>", taSkip},   {"<big>", taSkip},   {"<sub>", taSkip},
    {"<sup>", taSkip},      {"</div>", taBreak}, {"<br />", taBreak},
    {"", taBreak, tmSelfClosingBreak},
    {"</big>", taSkip},     {"</sub>", taSkip},  {"</sup>", taSkip},  {"</font>", taSkip},
    {"<small>", taSkip},    {"</title>", taBreak}, {"</small>", taSkip}, {"<strike>", taSkip},
    {"</strike>", taSkip},  {"</option>", taBreak}, {"<center>", taBreak}};

void WriteBreaks(std::string& Out, TTagAction Action) {
  if (Action == taBreak) Out += CR;
  if (Action == taDoubleBreak) Out.append(2, CR);
}

// Whether the '<' at I opens a tag: a letter, '/', '!' or '?' follows it. A '<' before a blank,
// a digit or anything else is text ("3 < 5"), so what follows it is kept.
bool OpensTag(std::string_view S, size_t I) {
  return LetterAt(S, I + 1) || ByteIs(S, I + 1, '/') || ByteIs(S, I + 1, '!') || ByteIs(S, I + 1, '?');
}

// At a '<' of the text S (I its index): a tag of Forms writes its line breaks and is passed, a
// '<' that opens no tag is written as text; true for any other tag, whose inside comes next
// (I is then past the '<').
bool PassTagAt(std::string_view S, size_t& I, std::span<const TTagForm> Forms, std::string& Out) {
  size_t length = 0;
  const TTagAction action = TagAt(S, I, Forms, length);
  if (action == taNone && !OpensTag(S, I)) {
    Out += '<';
    ++I;
    return false;
  }
  if (action == taNone) {
    ++I;
    return true;
  }
  WriteBreaks(Out, action);
  I += length;
  return false;
}

bool HoldsTagBrackets(const std::string& s) {
  return s.find('<') != std::string::npos && s.find('>') != std::string::npos;
}

std::string WithContextBreaks(std::string s) {
  for (char& c : s)
    if (c == 13 || c == 10) c = ContextLineBreak;
  return s;
}

// The walk over context text that stops at a block of line breaks: a line break counts one up,
// a space nothing, any other character one down (never below 0).
void CountBreak(int& N, unsigned char c) {
  if (c == 13 || c == 10) ++N;
  else if (c != ' ' && N > 0) --N;
}

}  // namespace

std::string StripHtmlTags(std::string_view Text) {
  const size_t n = Text.size();
  std::string out;
  out.reserve(n);
  enum { Normal, InTag, InRaw } state = Normal;
  std::string_view rawName;
  bool pending = false;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (state == InTag) {
      if (EndsTag(c, out)) state = Normal;
      ++i;
      continue;
    }
    if (state == InRaw) {
      // The closing tag, with at least two characters after its name; its '>' ends it as any tag.
      if (c == '<' && ByteIs(Text, i + 1, '/') && LitAt(Text, i + 2, rawName) && n - (i + 2 + rawName.size()) >= 2)
        state = InTag;
      ++i;
      continue;
    }
    if (IsStripWhite(c)) {
      if (!out.empty() && !EndsWithSpace(out)) pending = true;
      ++i;
      continue;
    }
    if (pending) AddBlankOnce(out);
    pending = false;
    if (c == '<') {
      if (LitAt(Text, i, "<script") && i + 7 < n) {
        state = InRaw;
        rawName = "script";
        pending = true;
        i += 7;
        continue;
      }
      if (LitAt(Text, i, "<style") && i + 6 < n) {
        state = InRaw;
        rawName = "style";
        pending = true;
        i += 6;
        continue;
      }
      if (PassTagAt(Text, i, kDocumentTags, out)) state = InTag;
      continue;
    }
    if (c == '&' && n - i - 1 >= 3) {
      const TEntity e = DecodeDocumentEntity(Text, i);
      if (e.Found) {
        out += e.Char;
        i += e.Length;
        continue;
      }
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

std::string StripTagsForContext(std::string_view Text) {
  if (Text.empty()) return {};
  std::string t(Text);
  for (char& c : t)
    if (static_cast<unsigned char>(c) == 160) c = ' ';
  const size_t n = t.size();

  // Tags.
  std::string out;
  out.reserve(n);
  enum { Normal, InTag, InRaw } state = Normal;
  std::string_view rawName;
  int tags = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (state == InRaw) {
      if (c == '<' && ByteIs(t, i + 1, '/') && LitAt(t, i + 2, rawName)) {
        state = InTag;
        i += 2 + rawName.size();
      } else {
        ++i;
      }
      continue;
    }
    if (state == InTag) {
      if (EndsTag(c, out)) state = Normal;
      ++i;
      continue;
    }
    if (IsStripWhite(c)) {
      AddBlankOnce(out);
      ++i;
      continue;
    }
    if (c == '>' && tags == 0) {
      // The text began inside a tag.
      out.clear();
      ++i;
      continue;
    }
    if (c == '<') {
      ++tags;
      if (LitAt(t, i, "<script") || LitAt(t, i, "<style")) {
        rawName = LitAt(t, i, "<script") ? "script" : "style";
        out += ' ';
        state = InRaw;
        i += 1 + rawName.size();
        continue;
      }
      // A '<' that opens no tag is counted all the same: a '>' after it is text, not the end of
      // a tag the text began in.
      if (PassTagAt(t, i, kContextTags, out)) state = InTag;
      continue;
    }
    out += static_cast<char>(c);
    ++i;
  }

  // Entities and doubled spaces.
  std::string result;
  result.reserve(out.size());
  const size_t m = out.size();
  i = 0;
  while (i < m) {
    const char c = out[i];
    if (c == ' ' && EndsWithSpace(result)) {
      ++i;
      continue;
    }
    if (c == '&' && m - i - 1 >= 3) {
      const TEntity e = DecodeContextEntity(out, i, EndsWithSpace(result));
      if (e.Found) {
        if (e.Write) result += e.Char;
        i += e.Length;
        continue;
      }
    }
    result += c;
    ++i;
  }
  return result;
}

std::string BuildHitContext(std::string_view Text, int From, int To, int Width) {
  const int W = std::max(Width, 100);
  const int H = W / 2;
  const std::string value = std::string(HitOpenMarker) + Copy(Text, From, To - From + 1) + std::string(HitCloseMarker);

  const int start = std::max(1, From - 5 * W);
  std::string before = Copy(Text, start, From - start);
  if (HoldsTagBrackets(before)) before = StripTagsForContext(before);
  const int lb = Length(before);
  int b = std::max(1, lb - W);
  int n = 0;
  for (int i = lb; i >= b; --i) {
    CountBreak(n, CharAt(before, i));
    if (n == 4) {
      b = i + 4;
      break;
    }
  }

  std::string after = Copy(Text, To + 1, 5 * W);
  if (HoldsTagBrackets(after)) after = StripTagsForContext(after);
  if (lb - b > H) b = std::max(1, lb - H);
  int count = std::min(2 * (W - (lb - b)), Length(after));
  n = 0;
  for (int j = 1; j <= count; ++j) {
    CountBreak(n, CharAt(after, j));
    if (n == 5) {
      count = j - 5;
      break;
    }
  }
  if ((lb - b) + count > W) {
    if (lb - b > H) b = std::max(1, lb - H);
    if ((lb - b) + count > W && count > H) count = H;
  }
  return WithContextBreaks(Copy(before, b, lb) + " " + value + " " + Copy(after, 1, count));
}

std::string BuildDefaultHitContext(std::string_view Text, int From, int To) {
  return BuildHitContext(Text, From, To, 200);
}

std::string BuildTrailingContext(std::string_view Text, int /*Unused*/, int From, int Width) {
  const int W = std::max(Width, 100);
  std::string t = Copy(Text, From, 5 * W);
  if (HoldsTagBrackets(t)) t = StripTagsForContext(t);
  return WithContextBreaks(Copy(t, 1, W / 2));
}

std::string BuildDefaultTrailingContext(std::string_view Text, int Unused, int From) {
  return BuildTrailingContext(Text, Unused, From, 200);
}

std::string TrimToLetters(std::string_view Text) {
  size_t first = 0;
  while (first < Text.size() && !HtmlTextUtilsIsLetterByte(static_cast<unsigned char>(Text[first]))) ++first;
  if (first == Text.size()) return {};
  size_t last = Text.size() - 1;
  while (!HtmlTextUtilsIsLetterByte(static_cast<unsigned char>(Text[last]))) --last;
  return std::string(Text.substr(first, last - first + 1));
}

bool IsAsciiDigit(unsigned char C) { return HtmlTextUtilsIsDigitByte(C); }

bool IsAsciiLetter(unsigned char C) { return HtmlTextUtilsIsLetterByte(C); }

std::string ProperCaseHyphenated(std::string_view Text) {
  std::string out(Text);
  char prev = '-';
  for (char& c : out) {
    if (prev == '-') {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
    prev = c;
  }
  return out;
}

bool HasNoUpperCase(std::string_view Text) {
  return std::none_of(Text.begin(), Text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool HasNoLowerCase(std::string_view Text) {
  return std::none_of(Text.begin(), Text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsProperCaseName(std::string_view Name) {
  std::string word(Name);
  if (Name.find(' ') != std::string_view::npos) word = Trim(Name.substr(static_cast<size_t>(ReversePos(" ", Name))));
  if (HasNoLowerCase(word)) return true;
  // The word in proper case: a capital first, small letters after it.
  std::string proper = word;
  if (proper[0] >= 'a' && proper[0] <= 'z') proper[0] = static_cast<char>(proper[0] - 32);
  for (size_t k = 1; k < proper.size(); ++k)
    if (proper[k] >= 'A' && proper[k] <= 'Z') proper[k] = static_cast<char>(proper[k] + 32);
  if (word == proper) return true;
  if (word.size() < 4) return false;
  // A name prefix lets the first Count characters differ from proper case.
  auto allows = [&](size_t Count) { return word.compare(Count, std::string::npos, proper, Count) == 0; };
  if (word.size() >= 5 && word.compare(0, 4, "DeLa") == 0) return allows(5);
  if (proper[0] == 'O' && word[1] != proper[1]) return allows(2);
  for (std::string_view prefix : {"Mc", "O'", "D'", "De", "Di", "Du", "La"})
    if (proper.compare(0, 2, prefix) == 0 && word[2] != proper[2]) return allows(3);
  for (std::string_view prefix : {"Mac", "Van"})
    if (proper.compare(0, 3, prefix) == 0 && word[3] != proper[3]) return allows(4);
  return false;
}

int ReversePos(std::string_view Needle, std::string_view Text) {
  const int n = Length(Text);
  const int k = Length(Needle);
  if (k == 0 || n == 0) return n + 1;
  for (int e = n; e >= k; --e)
    if (Text.compare(static_cast<size_t>(e - k), static_cast<size_t>(k), Needle) == 0) return e;
  return n + 1;
}

bool FindStateZipPair(std::string_view Text, std::string& State, std::string& Zip) {
  State.clear();
  Zip.clear();
  const std::string padded = " " + std::string(Text) + " ";
  const int len = Length(padded);
  bool found = false;
  for (int p = 4; p < len - 4; ++p) {
    bool digits = true;
    for (int k = 0; k < 5 && digits; ++k) digits = HtmlTextUtilsIsDigitByte(CharAt(padded, p + k));
    if (!digits || IsAlnumByte(CharAt(padded, p + 5)) || IsAlnumByte(CharAt(padded, p - 1)) ||
        !HtmlTextUtilsIsLetterByte(CharAt(padded, p - 3)) || !HtmlTextUtilsIsLetterByte(CharAt(padded, p - 2)))
      continue;
    State = Copy(padded, p - 3, 2);
    Zip = Copy(padded, p, 5);
    found = true;
  }
  return found;
}
