#include "components/records/zanPhoneFind.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <optional>
#include <vector>

#include "components/records/PhoneLabels.lex.h"
#include "components/records/zanPhoneFormat.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// The region a finder works on: the text cut at the limit, so that every read past the limit
// sees the end marker (CharAt gives 0, which is no letter, digit or separator).
std::string_view Region(std::string_view text, int limit) {
  if (limit < 0) limit = 0;
  if (static_cast<size_t>(limit) > text.size()) limit = static_cast<int>(text.size());
  return text.substr(0, static_cast<size_t>(limit));
}


bool IsDigitAt(std::string_view s, int pos) { return IsDigitChar(CharAt(s, pos)); }
bool IsWordAt(std::string_view s, int pos) { return IsLetterOrDigit(CharAt(s, pos)); }
bool IsSep(unsigned char c) { return c == ' ' || c == '-' || c == '.' || c == '~'; }
bool IsSepAt(std::string_view s, int pos) { return IsSep(CharAt(s, pos)); }
bool Is2To9At(std::string_view s, int pos) {
  const unsigned char c = CharAt(s, pos);
  return c >= '2' && c <= '9';
}
bool ThreeDigitsAt(std::string_view s, int pos) {
  return IsDigitAt(s, pos) && IsDigitAt(s, pos + 1) && IsDigitAt(s, pos + 2);
}
// Position pos is before the text or holds no digit.
bool NoDigitAt(std::string_view s, int pos) { return pos < 1 || !IsDigitAt(s, pos); }

// ---- number shapes ----------------------------------------------------------------------
//
// The shapes of the automaton finders are written in a small notation and compiled once into
// a tree that is matched as a set of possible positions (a bit mask relative to the candidate's
// first character), so that every alternative advances together, character by character, as
// an automaton would. Notation: d digit, N digit 1-9, e digit other than 1, f digit other than
// 3 or 8, A one of 2 3 7 8, S separator, _ space; <x|y> alternatives; ? after an atom makes it
// optional; any other character stands for itself.

enum TShapeNodeKind : uint8_t { snChar, snSeq, snAlt, snOpt };

struct TShapeNode {
  TShapeNodeKind Kind;
  char Ch;  // snChar: the notation character
  std::vector<int> Children;
};

using TPosMask = uint64_t;  // bit k: a path has read the characters start..start+k-1
constexpr int MaxShapeLength = 63;

class TShapeSet {
public:
  struct TShape {
    int Root;
    bool NeedsLabel;
  };

  void Add(std::string_view notation, bool needsLabel) {
    size_t i = 0;
    const int root = ParseAlt(notation, i);
    FShapes.push_back({root, needsLabel});
  }

  // Matches every shape at start. Valid ends are those whose next character passes endOk;
  // the smallest valid end wins (a shape that needs no label before one that does). reach is
  // the offset of the first character that no shape could read.
  template <class EndTest>
  bool Match(std::string_view s, int start, EndTest endOk, int& end, bool& needsLabel, int& reach) const {
    reach = 0;
    int best = 0;
    for (const TShape& shape : FShapes) {
      TPosMask ends = Walk(shape.Root, s, start, 1, reach);
      ends &= ~TPosMask(1);  // a shape reads at least one character
      while (ends != 0) {
        const int k = std::countr_zero(ends);
        ends &= ends - 1;
        const int e = start + k;
        if (!endOk(s, e)) continue;
        if (best == 0 || e < best || (e == best && needsLabel && !shape.NeedsLabel)) {
          best = e;
          needsLabel = shape.NeedsLabel;
        }
        break;
      }
    }
    end = best;
    return best != 0;
  }

private:
  bool Test(char n, unsigned char c) const {
    switch (n) {
      case 'd': return c >= '0' && c <= '9';
      case 'N': return c >= '1' && c <= '9';
      case 'e': return c >= '0' && c <= '9' && c != '1';
      case 'f': return c >= '0' && c <= '9' && c != '3' && c != '8';
      case 'A': return c == '2' || c == '3' || c == '7' || c == '8';
      case 'S': return IsSep(c);
      case '_': return c == ' ';
      default: return c == static_cast<unsigned char>(n);
    }
  }

  TPosMask Walk(int node, std::string_view s, int start, TPosMask in, int& reach) const {
    const TShapeNode& n = FNodes[static_cast<size_t>(node)];
    switch (n.Kind) {
      case snChar: {
        TPosMask out = 0;
        for (TPosMask m = in; m != 0; m &= m - 1) {
          const int k = std::countr_zero(m);
          if (k < MaxShapeLength && Test(n.Ch, CharAt(s, start + k))) {
            out |= TPosMask(1) << (k + 1);
            if (k + 1 > reach) reach = k + 1;
          }
        }
        return out;
      }
      case snSeq: {
        TPosMask m = in;
        for (int c : n.Children) {
          if (m == 0) break;
          m = Walk(c, s, start, m, reach);
        }
        return m;
      }
      case snAlt: {
        TPosMask out = 0;
        for (int c : n.Children) out |= Walk(c, s, start, in, reach);
        return out;
      }
      case snOpt:
        return in | Walk(n.Children[0], s, start, in, reach);
    }
    return 0;
  }

  int NewNode(TShapeNodeKind kind, char ch = 0) {
    FNodes.push_back({kind, ch, {}});
    return static_cast<int>(FNodes.size()) - 1;
  }
  int ParseAlt(std::string_view t, size_t& i) {
    const int alt = NewNode(snAlt);
    for (;;) {
      const int seq = ParseSeq(t, i);
      FNodes[static_cast<size_t>(alt)].Children.push_back(seq);
      if (i < t.size() && t[i] == '|') {
        ++i;
        continue;
      }
      return alt;
    }
  }
  int ParseSeq(std::string_view t, size_t& i) {
    const int seq = NewNode(snSeq);
    while (i < t.size() && t[i] != '|' && t[i] != '>') {
      int atom;
      if (t[i] == '<') {
        ++i;
        atom = ParseAlt(t, i);
        ++i;  // '>'
      } else {
        atom = NewNode(snChar, t[i++]);
      }
      if (i < t.size() && t[i] == '?') {
        ++i;
        const int opt = NewNode(snOpt);
        FNodes[static_cast<size_t>(opt)].Children.push_back(atom);
        atom = opt;
      }
      FNodes[static_cast<size_t>(seq)].Children.push_back(atom);
    }
    return seq;
  }

  std::vector<TShapeNode> FNodes;
  std::vector<TShape> FShapes;
};

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// Built on first use; afterwards only read, from any thread.
const TShapeSet& UKShapes() {
  static const TShapeSet shapes = [] {
    const std::string sub = "<ddddddd?d?|dddSdddd?|ddddSdddd?|ddSddSddd>";
    const std::string area = Cat({"<ddd?d?S", sub, "|dddd", sub, ">"});
    const std::string area1 = Cat({"<Nd?d?dS", sub, "|Nddd", sub, ">"});  // first digit 1-9
    const std::string shape3 = Cat({"(_?0_?)S?", area});
    const std::string shape4 = Cat({"(_?0ddd?d?)S?", sub});
    TShapeSet s;
    s.Add(Cat({"0<", area1, "|S", area, ">"}), false);
    s.Add(Cat({"0044S", area}), false);
    s.Add(shape3, false);
    s.Add(shape4, false);
    s.Add(Cat({"+_?44<", shape3, "|", shape4, "|S<", shape3, "|", shape4, "|0S?", area, "|", area1, ">>"}),
          false);
    return s;
  }();
  return shapes;
}

const TShapeSet& AustralianShapes() {
  static const TShapeSet shapes = [] {
    const std::string eight = "ddddS?dddd";
    const std::string tail = "dddS?ddd";
    const std::string mobile = Cat({"4<S", eight, "|ddS", tail, ">"});
    const std::string shape4 = Cat({"(<A)|0A)|+?61A)|+?61SA)|+?61S0A)>S?", eight});
    const std::string shape5 = Cat({"(0)S?<AS", eight, "|", mobile, ">"});
    const std::string shape6 = "(0?4dddddS?ddd";
    const std::string after = Cat({"<AS", eight, "|0AS", eight, "|0?", mobile, "|", shape4, "|", shape5, "|",
                                   shape6, ">"});
    TShapeSet s;
    s.Add(Cat({"0AS", eight}), false);
    s.Add(Cat({"0", mobile}), false);
    s.Add(Cat({"1<3|8>00S", tail}), false);
    s.Add(shape4, false);
    s.Add(shape5, false);
    s.Add(shape6, false);
    s.Add(Cat({"<+61|+_61|0061><AS", eight, "|S", after, ">"}), false);
    s.Add(Cat({"61S", after}), false);
    s.Add(Cat({"A<dddS?dddd|S", eight, ">"}), true);
    s.Add(Cat({"4<dddS?dddd|ddS", tail, ">"}), true);
    s.Add("<5|9>dddS?dddd", true);
    s.Add("6eddS?dddd", true);
    s.Add("61<ddS?dddd|dSddd>", true);
    s.Add("1fddS?dddd", true);
    return s;
  }();
  return shapes;
}

// After an abandoned candidate: past the letters and digits from pos, and one character more.
int SkipAbandoned(std::string_view s, int pos) {
  while (IsWordAt(s, pos)) ++pos;
  return pos + 1;
}

// Steps back from q over the blanks, line break and ':' or '-' that may stand between a label
// and its number, each step only while q > floor. Read backwards a line break is LF before CR,
// so that a label ending the line above (CR LF, LF or CR alone) is found.
void StepBackToLabel(std::string_view s, int& q, int floor) {
  auto spaces = [&] {
    while (q > floor && CharAt(s, q) == ' ') --q;
  };
  spaces();
  if (q > floor && CharAt(s, q) == '\n') --q;
  if (q > floor && CharAt(s, q) == '\r') --q;
  spaces();
  if (q > floor && CharAt(s, q) == ':') --q;
  while (q > floor && CharAt(s, q) == '-') --q;
  spaces();
}

// A label after the number (end is where the number, extension included, ends): true with the
// kind set; with includeLabels end moves past the label. A label followed directly by ':'
// introduces the next number and is left alone.
void LabelAfter(std::string_view s, int& end, TzanPhoneNumber& phone, bool includeLabels) {
  const int limit = Length(s);
  int q = end;
  while (q < limit && CharAt(s, q) == ' ') ++q;
  while (q < limit && CharAt(s, q) == '(') ++q;
  const unsigned char c = CharAt(s, q);
  if (c == '\r' || c == '\n') return;
  const int code = MatchPhoneLabelAt(s, q);
  if (code > 0 && CharAt(s, q) != ':') {
    phone.PhoneType = PhoneLabelKind(code);
    if (includeLabels) end = q;
  }
}

// The common steps after an automaton accepted a shape from start to end. False when the
// shape needs a label before it and has none.
bool FinishNumber(std::string_view s, int& start, int& end, TzanPhoneNumber& phone, bool includeLabels,
                  bool needsLabel) {
  SkipPhoneExtension(s, end, Length(s));
  phone.Text = Copy(s, start, end - start);
  phone.PhoneType = 0;
  int q = start - 1;
  StepBackToLabel(s, q, 1);
  const int code = MatchPhoneLabelBackward(s, q);
  if (code > 0) {
    phone.PhoneType = PhoneLabelKind(code);
    if (includeLabels) start = q + 1;
    return true;
  }
  if (needsLabel) return false;
  LabelAfter(s, end, phone, includeLabels);
  return true;
}

}  // namespace

int MatchPhoneLabelAt(std::string_view text, int& pos) {
  return WordMatchForward(PhoneLabels, text, pos, IsLetterOrDigit);
}

int MatchPhoneLabelBackward(std::string_view text, int& pos) {
  return WordMatchBackward(PhoneLabelsBackward, text, pos, IsLetterOrDigit);
}

uint8_t PhoneLabelKind(int code) {
  static constexpr uint8_t kKinds[] = {0, 0, 6, 3, 2, 4, 1, 5};
  return code >= 1 && code <= 7 ? kKinds[code] : 0;
}

void SkipPhoneExtension(std::string_view text, int& pos, int limit) {
  const std::string_view s = Region(text, limit);
  limit = Length(s);
  int p = pos;
  if (p < 1) return;
  while (p < limit) {
    const unsigned char c = CharAt(s, p);
    if (c != ' ' && c != '(' && c != ',' && c != '~') break;
    ++p;
  }
  if (CharAt(s, p) == 'x') {
    ++p;
    if (CharAt(s, p) == 't') ++p;
    SkipBlanksForward(s, p, limit);
    if (p < limit && (CharAt(s, p) == '.' || CharAt(s, p) == ':')) ++p;
    SkipBlanksForward(s, p, limit);
    if (p >= limit) return;
  } else if (MatchExtensionKeyword(s, p) != 1) {
    return;
  }
  if (p < limit && CharAt(s, p) == ':') ++p;
  if (p < limit && CharAt(s, p) == ' ') ++p;
  const int digits = p;
  while (p <= limit && IsDigitAt(s, p)) ++p;
  if (p > digits) pos = p;
}

bool HasCountryPrefix(std::string_view numberText, std::string_view code) {
  if (code.empty()) return false;
  const int at = Pos(code, numberText);
  if (at == 0) return false;
  if (at == 1) return true;
  int q = at - 1;
  SkipBlanksBackward(numberText, q, 1);
  return q < 1 || CharAt(numberText, q) == '+';
}

namespace {

// ---- the finders as scans ----------------------------------------------------------------
//
// Each finder is a scan that moves forward through its region and stops at the first number it
// accepts. A scan advances one candidate (or one run of characters it passes over) per step, so
// that FindPhoneNumber can run the enabled finders side by side: it always advances the scan
// that lags behind and drops a scan as soon as nothing it could still find may start before the
// best number found so far. A call then reads little beyond the number it returns, and a caller
// that walks a text number by number reads it about once, whichever finders are on.

// The characters StepBackToLabel passes over, which may stand in any number between a label and
// its number.
bool IsLabelGapChar(unsigned char c) { return c == ' ' || c == '\r' || c == '\n' || c == ':' || c == '-'; }

int LongestPhoneLabel() {
  static const int longest = WordTrieLongestEntry(PhoneLabelsBackward);
  return longest;
}

class TPhoneScan {
public:
  explicit TPhoneScan(TzanPhoneNumber& phone) : Phone(phone) {}
  virtual ~TPhoneScan() = default;
  TPhoneScan(const TPhoneScan&) = delete;
  TPhoneScan& operator=(const TPhoneScan&) = delete;

  // Looks at the next candidate, or passes over characters that begin none; it may go on
  // passing over such characters while Front stays below until.
  virtual void Step(int until) = 0;
  bool Run() {
    while (!Done) Step(INT_MAX);
    return Found;
  }

  // Every candidate the scan has still to look at is detected at or after Front.
  int Front = 1;
  bool Done = false;
  bool Found = false;
  // Once done: the finder's pos; with a number, its start and end. Phone is written as the
  // finder goes (a rejected candidate may leave its text there).
  int Pos = 0, Start = 0, End = 0;
  TzanPhoneNumber& Phone;

protected:
  void Finish(bool found, int pos) {
    Done = true;
    Found = found;
    Pos = pos;
  }
};

// The automaton finders of the United Kingdom and Australia.
class TShapedScan final : public TPhoneScan {
public:
  using TEndTest = bool (*)(std::string_view, int);

  TShapedScan(const TShapeSet& shapes, bool anyDigitStarts, TEndTest endOk, std::string_view text, int pos,
              int limit, TzanPhoneNumber& phone, bool includeLabels)
      : TPhoneScan(phone),
        FShapes(shapes),
        FAnyDigitStarts(anyDigitStarts),
        FEndOk(endOk),
        FS(Region(text, limit)),
        FLast(Length(FS) + 1),
        FIncludeLabels(includeLabels) {
    Front = pos < 1 ? 1 : pos;
  }

  void Step(int until) override {
    int& p = Front;
    for (;;) {
      if (p >= FLast) {
        Finish(false, FLast);
        return;
      }
      const unsigned char c = CharAt(FS, p);
      if (c == '(' || c == '+' || (FAnyDigitStarts ? IsDigitChar(c) : c == '0')) break;
      p = IsLetterOrDigit(c) ? SkipAbandoned(FS, p) : p + 1;
      if (p >= until) return;
    }
    int e = 0, reach = 0;
    bool needsLabel = false;
    if (!FShapes.Match(FS, p, FEndOk, e, needsLabel, reach)) {
      p = SkipAbandoned(FS, p + reach);
      return;
    }
    int st = p;
    if (FinishNumber(FS, st, e, Phone, FIncludeLabels, needsLabel)) {
      Start = st;
      End = e;
      Finish(true, e);
      return;
    }
    p = e;  // a local number without a label: dropped, the scan goes on after it
  }

private:
  const TShapeSet& FShapes;
  const bool FAnyDigitStarts;
  const TEndTest FEndOk;
  const std::string_view FS;
  const int FLast;  // the end marker
  const bool FIncludeLabels;
};

bool UKEndOk(std::string_view s, int e) { return !IsWordAt(s, e); }
bool AustralianEndOk(std::string_view s, int e) { return !IsWordAt(s, e) && !(IsSepAt(s, e) && IsDigitAt(s, e + 1)); }

class TInternationalScan final : public TPhoneScan {
public:
  TInternationalScan(std::string_view text, int pos, int limit, TzanPhoneNumber& phone, bool includeLabels)
      : TPhoneScan(phone), FS(Region(text, limit)), FLast(Length(FS) + 1), FIncludeLabels(includeLabels) {
    Front = pos < 1 ? 1 : pos;
  }

  void Step(int until) override {
    int& p = Front;
    const std::string_view s = FS;
    for (;;) {
      if (p >= FLast) {
        Finish(false, FLast);
        return;
      }
      const unsigned char c = CharAt(s, p);
      if (c == '+') break;
      // After a letter or digit the next character is passed over unread.
      p = IsLetterOrDigit(c) ? SkipAbandoned(s, p + 2) : p + 1;
      if (p >= until) return;
    }
    if (CharAt(s, p + 1) == ' ') {
      p += 2;
      return;
    }
    const int first = p;
    int q = p + 1;
    const int codeLength = CountryCodeLengthAt(s, q);
    if (codeLength == 0) {
      p = SkipAbandoned(s, q);
      return;
    }
    q += codeLength;
    if (CharAt(s, q) == ' ') ++q;
    if (CharAt(s, q) == '(') {
      ++q;
      if (CharAt(s, q) == ' ') ++q;
      if (!IsDigitAt(s, q)) {
        p = SkipAbandoned(s, q);
        return;
      }
      while (IsDigitAt(s, q)) ++q;
      if (CharAt(s, q) == ' ') ++q;
      if (CharAt(s, q) != ')') {
        p = SkipAbandoned(s, q);
        return;
      }
      ++q;
      if (IsSepAt(s, q)) ++q;
    } else if (IsSepAt(s, q)) {
      ++q;
    } else {
      p = SkipAbandoned(s, q);
      return;
    }
    int digits = 0;
    for (;;) {
      if (IsDigitAt(s, q)) {
        ++digits;
        ++q;
      } else if (IsSepAt(s, q) && IsDigitAt(s, q + 1)) {
        ++q;
      } else {
        break;
      }
    }
    int e = q;
    if (digits < 6 || digits > 12) {
      p = e;  // too few or too many digits: dropped
      return;
    }
    int st = first;
    FinishNumber(s, st, e, Phone, FIncludeLabels, false);
    Start = st;
    End = e;
    Finish(true, e);
  }

private:
  const std::string_view FS;
  const int FLast;
  const bool FIncludeLabels;
};

// The search for the four-digit line number and what stands before it. Front is the next
// position that may hold a line-number group.
class TNorthAmericanScan final : public TPhoneScan {
public:
  TNorthAmericanScan(std::string_view text, int pos, int limit, TzanPhoneNumber& phone, bool includeLabels,
                     bool acceptBareDigits)
      : TPhoneScan(phone),
        FS(Region(text, limit)),
        FLimit(Length(FS)),
        FS0(pos),
        FIncludeLabels(includeLabels),
        FAcceptBareDigits(acceptBareDigits) {
    FPos = pos < 1 ? 1 : pos;
    Front = FPos + 4;
  }

  void Step(int until) override {
    const std::string_view s = FS;
    const int limit = FLimit;
    if (!FInGroups) {
      if (FPos + 4 > limit) {
        Finish(false, FPos);
        return;
      }
      FInGroups = true;
      Front = FPos + 4;
    }
    int g, first = 0;
    bool bare = false;
    for (;;) {
      g = Front;
      if (g + 3 > limit) {
        Finish(false, g);
        return;
      }
      const bool group = IsDigitAt(s, g) && IsDigitAt(s, g + 1) && IsDigitAt(s, g + 2) &&
                         IsDigitAt(s, g + 3) && !IsDigitAt(s, g + 4);
      if (group) {
        const unsigned char c1 = CharAt(s, g - 1), c2 = CharAt(s, g - 2), c3 = CharAt(s, g - 3);
        if (IsSep(c1) && ThreeDigitsAt(s, g - 4) && Is2To9At(s, g - 4) && NoDigitAt(s, g - 5)) {
          first = g - 4;
        } else if (((c2 == ' ' && c1 == '-') || (c2 == '-' && c1 == ' ')) && ThreeDigitsAt(s, g - 5) &&
                   Is2To9At(s, g - 5) && NoDigitAt(s, g - 6)) {
          first = g - 5;
        } else if (c3 == ' ' && c2 == '-' && c1 == ' ' && ThreeDigitsAt(s, g - 6) && Is2To9At(s, g - 6) &&
                   NoDigitAt(s, g - 7)) {
          first = g - 6;
        } else if (g > 3 && ThreeDigitsAt(s, g - 3) && Is2To9At(s, g - 3) &&
                   (NoDigitAt(s, g - 4) ||
                    (g > 6 && ThreeDigitsAt(s, g - 6) && Is2To9At(s, g - 6) && NoDigitAt(s, g - 7)) ||
                    (g > 7 && ThreeDigitsAt(s, g - 6) && Is2To9At(s, g - 6) && CharAt(s, g - 7) == '1' &&
                     NoDigitAt(s, g - 8)))) {
          first = g - 3;
          bare = true;
        }
        if (first != 0) break;
        Front += 3;  // no exchange before the group: on from its last digit
      } else {
        ++Front;
      }
      if (Front >= until) return;
    }
    if (FAcceptBareDigits) bare = false;

    // The area code before the exchange, with its parentheses.
    int st = first;
    int q = first - 1;
    while (q > 1 && CharAt(s, q) == ' ') --q;
    {
      const unsigned char c = CharAt(s, q);
      if (IsSep(c) || c == '/' || c == '\\') --q;
    }
    while (q > 1 && CharAt(s, q) == ' ') --q;
    if (CharAt(s, q) == ')' && q > 4 && CharAt(s, q - 4) == '(') --q;
    if (q > 2 && ThreeDigitsAt(s, q - 2) && Is2To9At(s, q - 2)) {
      st = q - 2;
      if (q > 3 && CharAt(s, q + 1) == ')' && CharAt(s, q - 3) == '(') st = q - 3;
    }

    int e = g + 4;
    SkipPhoneExtension(s, e, limit);
    FormatUSPhoneDashed(Copy(s, st, e - st), 0, Phone.Text);
    Phone.PhoneType = 0;

    // A label before the number; a leading 1 or +1 is passed over but never part of it.
    q = st - 1;
    bool prefix = false;
    const unsigned char c = CharAt(s, q);
    if (q > 1 && CharAt(s, q - 1) == '1' &&
        (c == '-' || c == '.' || c == '/' || c == '(' || c == ' ' || c == '~')) {
      q -= 2;
      prefix = true;
    } else if (q >= 1 && c == '1') {
      q -= 1;
      prefix = true;
    }
    if (prefix && q > 1 && CharAt(s, q) == '+') --q;
    StepBackToLabel(s, q, FS0);
    const int code = MatchPhoneLabelBackward(s, q);
    bool labelled = false;
    if (code > 0) {
      labelled = true;
      Phone.PhoneType = PhoneLabelKind(code);
      if (FIncludeLabels) st = q + 1;
    } else if (!bare) {
      LabelAfter(s, e, Phone, FIncludeLabels);
    }
    FPos = e;
    if (bare && !labelled) {
      // A bare run of digits needs a label before it: the search starts again after it.
      FInGroups = false;
      Front = FPos + 4;
      return;
    }
    Start = st;
    End = e;
    Finish(true, e);
  }

  // How many characters other than label gaps may stand between a number's start (its label
  // included) and the line-number group it is found by: the exchange and its separators (6),
  // the area code with its parentheses and separator (6), a leading 1 or +1 (3), and a label.
  static int MaxLeadLength() { return 15 + LongestPhoneLabel(); }

private:
  const std::string_view FS;
  const int FLimit;
  const int FS0;  // pos at entry: labels are looked for only after it
  const bool FIncludeLabels;
  const bool FAcceptBareDigits;
  int FPos;               // where the current search started
  bool FInGroups = false;  // the group search of the current search has begun
};

// A finder run on its own: its results as the finder functions hand them out.
bool RunScan(TPhoneScan& scan, int& pos, int& start, int& end) {
  const bool found = scan.Run();
  pos = scan.Pos;
  if (found) {
    start = scan.Start;
    end = scan.End;
  }
  return found;
}

}  // namespace

bool FindNorthAmericanPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                            TzanPhoneNumber& phone, bool includeLabels, bool acceptBareDigits) {
  TNorthAmericanScan scan(text, pos, limit, phone, includeLabels, acceptBareDigits);
  return RunScan(scan, pos, start, end);
}

bool FindUKPhone(std::string_view text, int& pos, int limit, int& start, int& end, TzanPhoneNumber& phone,
                 bool includeLabels) {
  TShapedScan scan(UKShapes(), false, UKEndOk, text, pos, limit, phone, includeLabels);
  return RunScan(scan, pos, start, end);
}

bool FindAustralianPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                         TzanPhoneNumber& phone, bool includeLabels) {
  TShapedScan scan(AustralianShapes(), true, AustralianEndOk, text, pos, limit, phone, includeLabels);
  return RunScan(scan, pos, start, end);
}

bool FindInternationalPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                            TzanPhoneNumber& phone, bool includeLabels) {
  TInternationalScan scan(text, pos, limit, phone, includeLabels);
  return RunScan(scan, pos, start, end);
}

bool FindPhoneNumber(std::string_view text, int& pos, int limit, int& start, int& end,
                     TzanPhoneNumber& phone, int flags) {
  const bool labels = (flags & pnIncludeLabels) != 0;
  const std::string_view s = Region(text, limit);
  const int last = Length(s) + 1;

  // The enabled finders in their order of preference: on a tie the earlier one wins.
  TzanPhoneNumber phones[4];
  std::optional<TShapedScan> australian, uk;
  std::optional<TInternationalScan> international;
  if (flags & pnAustralia)
    australian.emplace(AustralianShapes(), true, AustralianEndOk, text, pos, limit, phones[0], labels);
  if (flags & pnUK) uk.emplace(UKShapes(), false, UKEndOk, text, pos, limit, phones[1], labels);
  if (flags & pnInternational) international.emplace(text, pos, limit, phones[2], labels);
  TNorthAmericanScan northAmerican(text, pos, limit, phones[3], labels, false);
  struct TRunner {
    TPhoneScan* Scan;
    const char* Prefix;  // the country prefix a number needs unless its flag waives it
    bool Active;
  } runners[4] = {
      {australian ? &*australian : nullptr, (flags & pnAUWithoutPrefix) ? nullptr : "61", australian.has_value()},
      {uk ? &*uk : nullptr, (flags & pnUKWithoutPrefix) ? nullptr : "44", uk.has_value()},
      {international ? &*international : nullptr, nullptr, international.has_value()},
      {&northAmerican, nullptr, true},
  };

  // Once a number is known, a scan may stop where anything it could still find starts after
  // it. The automata find a number at its first character, with at most a label and the
  // characters of a label gap before it; so a character other than those, a label's length
  // after the best start, bounds every later find. The North American search finds a number
  // at its line-number group, which at most MaxLeadLength characters other than label gaps
  // precede (spaces may stand between the parts); a gap of more than that many does.
  int winner = -1, best = 0;
  int shapedStop = INT_MAX, northAmericanStop = INT_MAX;
  auto setStops = [&] {
    shapedStop = northAmericanStop = INT_MAX;
    for (int q = best + LongestPhoneLabel(); q < last; ++q)
      if (q >= 1 && !IsLabelGapChar(CharAt(s, q))) {
        shapedStop = q + 1;
        break;
      }
    int others = 0;
    const int lead = TNorthAmericanScan::MaxLeadLength();
    for (int q = best + 1; q < last; ++q)
      if (!IsLabelGapChar(CharAt(s, q)) && ++others > lead) {
        northAmericanStop = q + 1;
        break;
      }
  };
  auto stopOf = [&](int i) { return winner < 0 ? INT_MAX : i == 3 ? northAmericanStop : shapedStop; };
  for (;;) {
    // The scan that lags behind goes on, until it catches up with the next one.
    TRunner* next = nullptr;
    int until = INT_MAX;
    for (int i = 0; i < 4; ++i) {
      TRunner& r = runners[i];
      if (!r.Active) continue;
      if (r.Scan->Front >= stopOf(i)) {
        r.Active = false;
        continue;
      }
      if (!next || r.Scan->Front < next->Scan->Front) {
        if (next) until = std::min(until, next->Scan->Front);
        next = &r;
      } else {
        until = std::min(until, r.Scan->Front);
      }
    }
    if (!next) break;
    next->Scan->Step(std::min(until, stopOf(static_cast<int>(next - runners))));
    if (!next->Scan->Done) continue;
    // Each finder reports only its first number; one without the prefix it needs drops out.
    next->Active = false;
    if (!next->Scan->Found || (next->Prefix && !HasCountryPrefix(next->Scan->Phone.Text, next->Prefix)))
      continue;
    const int i = static_cast<int>(next - runners);
    if (winner < 0 || next->Scan->Start < best || (next->Scan->Start == best && i < winner)) {
      winner = i;
      best = next->Scan->Start;
      if (std::any_of(runners, runners + 4, [](const TRunner& r) { return r.Active; })) setStops();
    }
  }
  if (winner < 0) {
    pos = last;
    return false;
  }
  const TPhoneScan& w = *runners[winner].Scan;
  pos = w.Pos;
  start = w.Start;
  end = w.End;
  phone = std::move(phones[winner]);
  return true;
}

namespace {

using TFinder = bool (*)(std::string_view, int&, int, int&, int&, TzanPhoneNumber&, bool);

bool FindNextPhone(TFinder finder, std::string_view code, std::string_view text, bool acceptWithoutPrefix,
                   int& start, int& length, std::string& numberText, uint8_t& kind, int from, int limit) {
  numberText.clear();
  const int len = Length(text);
  if (limit < 1 || limit > len) limit = len;
  if (from < 1) from = 1;
  auto opens = [&](int i) {
    const unsigned char c = CharAt(text, i);
    return IsDigitChar(c) || c == '+' || c == '(';
  };
  while (from < limit && !opens(from)) ++from;
  while (from <= limit) {
    int p = from, st = 0, e = 0;
    TzanPhoneNumber phone;
    if (finder(text, p, limit, st, e, phone, true) && (acceptWithoutPrefix || HasCountryPrefix(phone.Text, code))) {
      start = st;
      length = e - st;
      numberText = phone.Text;
      kind = phone.PhoneType;
      return true;
    }
    from = p > from ? p : from + 1;
    while (from < limit && opens(from)) ++from;
    while (from < limit && !opens(from)) ++from;
  }
  return false;
}

}  // namespace

bool FindNextAustralianPhone(std::string_view text, bool acceptWithoutPrefix, int& start, int& length,
                             std::string& numberText, uint8_t& kind, int from, int limit) {
  return FindNextPhone(FindAustralianPhone, "61", text, acceptWithoutPrefix, start, length, numberText, kind,
                       from, limit);
}

bool FindNextUKPhone(std::string_view text, bool acceptWithoutPrefix, int& start, int& length,
                     std::string& numberText, uint8_t& kind, int from, int limit) {
  return FindNextPhone(FindUKPhone, "44", text, acceptWithoutPrefix, start, length, numberText, kind, from,
                       limit);
}

bool ParsePhoneNumber(std::string_view text, TzanPhoneNumber& phone) {
  const std::string lower = LowerCase(text);
  int pos = 1, start = 0, end = 0;
  return FindNorthAmericanPhone(lower, pos, Length(lower), start, end, phone, true, false);
}
