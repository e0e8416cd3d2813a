#include "capture/parser/extractor/ixoAddressPass.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <vector>

#include "components/lexicons/zanMonthStateNames.h"
#include "components/lexicons/zanSmallWordTests.h"
#include "components/lexicons/zanStreetSuffixes.h"
#include "components/lexicons/zanUSStates.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/ixoZipCodeDataSet.h"
#include "components/base/text/kvrStrUtils.h"

namespace {


bool AddressPassIsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool AddressPassIsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return AddressPassIsAsciiLetter(c) || AddressPassIsAsciiDigit(c); }

// The characters an address line may hold; every other one ends a segment.
bool IsAddressLineChar(char c) {
  if (IsAsciiAlnum(c)) return true;
  switch (c) {
    case ' ': case '\'': case '`': case '~': case '#': case '$': case '%': case '&': case '(': case ')':
    case '-': case '[': case ']': case '\\': case '/': case '.':
      return true;
    default:
      return false;
  }
}

// 1-based character, '\0' outside the text.
char AddressPassAt(std::string_view s, int i) { return i >= 1 && i <= Length(s) ? s[static_cast<size_t>(i - 1)] : '\0'; }

// The Score digits of a score-list entry, padded with '0' to five.
std::string PaddedScore(int Score) {
  std::string s = std::to_string(Score);
  if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
  return s;
}

// One segment of the window: its trimmed text, where it began (leading blanks included) and
// the position of the character that ended it.
struct TSegment {
  std::string Text;
  int Start = 0;
  int End = 0;
};

// A working copy of a window segment and the window slot (0 oldest .. 4 newest) it was cut
// from; -1 for a copy that holds nothing of the text.
struct TPiece {
  std::string Text;
  int Slot = -1;
};

struct TCandidate {
  std::string Address1, Address2, City, State, Zip, Country;
  int Score = 0;
  int Start = 0;
  int MaskEnd = 0;  // the position after the last character of the address
};

class TAddressScan {
public:
  TAddressScan(TixoZipCodeDataSet& Table, const std::string& Text) : FTable(Table), FText(Text) {}

  // The candidate of the window, false when it is rejected.
  bool Build(const std::array<TSegment, 5>& W, TCandidate& Out);

private:
  // Notes a field taken from Piece, so that the masked range reaches its end.
  void Took(const TPiece& Piece, const std::string& Field);
  int FieldEnd(int Slot, const std::string& Field) const;

  TixoZipCodeDataSet& FTable;
  const std::string& FText;
  const std::array<TSegment, 5>* FWindow = nullptr;
  int FLastSlot = -1;
  std::string FLastField;
};

void TAddressScan::Took(const TPiece& Piece, const std::string& Field) {
  if (Piece.Slot < 0 || Field.empty() || Piece.Slot < FLastSlot) return;
  FLastSlot = Piece.Slot;
  FLastField = Field;
}

int TAddressScan::FieldEnd(int Slot, const std::string& Field) const {
  const TSegment& seg = (*FWindow)[static_cast<size_t>(Slot)];
  const std::string raw = Copy(FText, seg.Start, seg.End - seg.Start);
  const int q = Pos(Field, raw);
  return q > 0 ? seg.Start + q - 1 + Length(Field) : seg.End;
}

bool TAddressScan::Build(const std::array<TSegment, 5>& W, TCandidate& Out) {
  FWindow = &W;
  FLastSlot = -1;
  FLastField.clear();
  TPiece A{W[0].Text, 0}, B{W[1].Text, 1}, C{W[2].Text, 2}, D{W[3].Text, 3}, E{W[4].Text, 4};
  TCandidate c;
  c.Address1 = A.Text;
  c.Start = W[0].Start;

  // What stands before the street line on its segment: a phone's closing bracket, a company
  // form, "located at", a copyright line.
  if (const int p = Pos(")", c.Address1); p > 0) {
    c.Address1 = Trim(Copy(c.Address1, p + 1, INT_MAX));
    c.Start += p;
  }
  auto cutAfter = [&](std::string_view Marker) {
    const int p = Pos(Marker, c.Address1);
    if (p > 1 && p < Length(c.Address1)) {
      c.Address1 = Trim(Copy(c.Address1, p + Length(Marker), 200));
      c.Start += p + Length(Marker) - 1;
    }
  };
  cutAfter(" inc.");
  cutAfter("located at ");
  cutAfter("all rights reserved.");

  // A unit designator on the street line is its second line: the window moves on by one.
  if (const int u = FindUnitDesignator(c.Address1); u > 2) {
    const std::string unit = Copy(c.Address1, u, INT_MAX);
    c.Address1 = Trim(Copy(c.Address1, 1, u - 1));
    E = D;
    D = C;
    C = B;
    B = {unit, A.Slot};
    A.Text = c.Address1;
  }
  if (!HasLetter(c.Address1) || CountAlnumWords(c.Address1) > 7) return false;
  if (FindStreetSuffixWord(c.Address1) > 0) c.Score += 2;
  if (HasCompassWord(c.Address1)) c.Score += 2;
  if (!HasDigit(c.Address1)) return false;
  c.Score += 1;
  Took(A, c.Address1);

  // Second line, or the city.
  if (FindUnitDesignator(B.Text) > 0 || HasDigit(Copy(B.Text, 1, 10))) {
    c.Address2 = B.Text;
    c.Score += 2;
    if (HasDigit(c.Address2)) c.Score += 1;
    Took(B, c.Address2);
  } else {
    E = D;
    D = C;
    C = B;
    B = {};
  }

  // Where the state begins: in the city segment (which is then split) or in the next one.
  int s = FindStateCodeWord(C.Text);
  auto splitCity = [&] {
    E = D;
    D = {Copy(C.Text, s, INT_MAX), C.Slot};
    C.Text = Trim(Copy(C.Text, 1, s - 1));
  };
  if (s > 0) {
    splitCity();
  } else {
    s = FindStateCodeWord(D.Text);
    if (s == 0) {
      s = FindStateNameStart(C.Text);
      if (s > 0) splitCity();
    }
  }
  // The state began its segment: the segment before it is the city, and when that holds a
  // number, the part up to its last digit is the second line.
  if (s > 0 && C.Text.empty()) {
    C = B;
    B = A;
    A = {};
    if (HasDigit(C.Text)) {
      int last = Length(C.Text);
      while (last > 0 && !AddressPassIsAsciiDigit(AddressPassAt(C.Text, last))) --last;
      A = B;
      B = {Trim(Copy(C.Text, 1, last)), C.Slot};
      C.Text = Trim(Copy(C.Text, last + 1, INT_MAX));
      c.Address2 = B.Text;
      Took(B, c.Address2);
    }
  }
  c.City = C.Text;
  if (CountAlnumWords(c.Address2) > 6 || !HasLetter(c.City) || CountAlnumWords(c.City) > 5) return false;
  Took(C, c.City);

  // The state: a code, then a full name.
  if (const int code = FindStateCodeWord(D.Text); code > 0) {
    c.State = Copy(D.Text, code, 2);
    D.Text = Trim(Copy(D.Text, code + 2, 100));
    c.Score += 2;
    Took(D, c.State);
  }
  if (const int L = MatchUSStateNamePrefix(D.Text); L > 0) {
    c.State = Copy(D.Text, 1, L);
    D.Text = Trim(Copy(D.Text, L + 1, 100));
    c.Score += 4;
    Took(D, c.State);
  }
  if (!HasLetter(c.State) || CountAlnumWords(c.State) > 2) return false;

  // The ZIP code: what follows the state, or the next segment.
  size_t lead = 0;
  while (lead < D.Text.size() && (D.Text[lead] == ' ' || D.Text[lead] == '-' || D.Text[lead] == '.')) ++lead;
  D.Text.erase(0, lead);
  if (D.Text.empty()) D = E;
  if (SameText(Copy(D.Text, 1, 3), "usa")) {
    D.Text = Trim(Copy(D.Text, 4, INT_MAX));
    if (AddressPassAt(D.Text, 1) == ',') D.Text = Trim(Copy(D.Text, 2, INT_MAX));
  }
  int k = 0;
  while (k < Length(D.Text)) {
    ++k;
    if (k == 7) break;
    const char next = AddressPassAt(D.Text, k + 1);
    if (k >= 5 && (next == ' ' || next == '-' || next == '.')) break;
  }
  c.Zip = Trim(Copy(D.Text, 1, k));
  // Only a code with a letter or digit is one; the "-" segments that push the last lines
  // through the window are no ZIP code.
  if (!HasLetter(c.Zip) && !HasDigit(c.Zip)) c.Zip.clear();
  Took(D, c.Zip);

  CheckZipCode(FTable, c.Zip, c.Country, c.Score, c.City, c.State);
  if (c.Score <= 5) return false;
  if (c.Address1.empty()) {
    c.Address1 = c.Address2;
    c.Address2.clear();
  }
  c.MaskEnd = FLastSlot >= 0 ? FieldEnd(FLastSlot, FLastField) : c.Start + Length(c.Address1);
  Out = std::move(c);
  return true;
}

// The output record of a candidate: a two-letter state is the code and its name the state, a
// longer one the name with its code.
std::unique_ptr<TixoParserAddress> MakeAddress(const TCandidate& c) {
  auto a = std::make_unique<TixoParserAddress>();
  a->Score = c.Score;
  a->Address1 = c.Address1;
  a->Address2 = c.Address2;
  a->Country = c.Country;
  a->City = c.City;
  a->Zip = c.Zip;
  if (c.State.size() == 2) {
    a->State2 = c.State;
    a->State = StateCodeToName(c.State);
  } else {
    a->State = c.State;
    a->State2 = StateNameToCode(c.State);
  }
  return a;
}

}  // namespace

// ---- Word tests ----

int CountAlnumWords(std::string_view Text) {
  int n = 0;
  bool in = false;
  for (char ch : Text) {
    const bool w = IsAsciiAlnum(ch);
    if (w && !in) ++n;
    in = w;
  }
  return n;
}

bool HasLetter(std::string_view Text) { return std::any_of(Text.begin(), Text.end(), AddressPassIsAsciiLetter); }

bool HasDigit(std::string_view Text) { return std::any_of(Text.begin(), Text.end(), AddressPassIsAsciiDigit); }

int FindStateCodeWord(std::string_view Text) {
  const std::string s = LowerCase(Text);
  const int n = Length(s);
  for (int i = 1; i <= n; ++i) {
    if (!AddressPassIsAsciiLetter(AddressPassAt(s, i)) || AddressPassIsAsciiLetter(AddressPassAt(s, i - 1))) continue;
    int j = i;
    while (AddressPassIsAsciiLetter(AddressPassAt(s, j))) ++j;
    if (j - i == 2 && IsUSStateCode(std::string_view(s).substr(static_cast<size_t>(i - 1), 2))) return i;
    i = j;
  }
  return 0;
}

int FindStateNameStart(std::string_view Text) {
  const std::string s = LowerCase(Text);
  for (int i = 1; i <= Length(s); ++i)
    if (AddressPassIsAsciiLetter(AddressPassAt(s, i)) && !AddressPassIsAsciiLetter(AddressPassAt(s, i - 1)) && MatchUSStateNamePrefix(Copy(s, i, 20)) > 0) return i;
  return 0;
}

int FindUnitDesignator(std::string_view Text) {
  for (int i = 1; i <= Length(Text); ++i) {
    const char ch = AddressPassAt(Text, i);
    if (AddressPassIsAsciiLetter(AddressPassAt(Text, i - 1)) || !(AddressPassIsAsciiLetter(ch) || ch == '#')) continue;
    if (MatchUnitDesignatorPrefix(Copy(Text, i, 18)) != 0) return i;
  }
  return 0;
}

int FindStreetSuffixWord(std::string_view Text) {
  const std::string s = LowerCase(Text);
  for (int i = 1; i <= Length(s); ++i) {
    if (!AddressPassIsAsciiLetter(AddressPassAt(s, i)) || AddressPassIsAsciiLetter(AddressPassAt(s, i - 1))) continue;
    const int L = MatchStreetSuffixPrefix(Copy(s, i, 11));
    if (L > 0 && !AddressPassIsAsciiLetter(AddressPassAt(s, i + L))) return i;
  }
  return 0;
}

bool HasCompassWord(std::string_view Text) {
  const std::string s = LowerCase(Text);
  size_t i = 0;
  while (i < s.size()) {
    if (!AddressPassIsAsciiLetter(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && AddressPassIsAsciiLetter(s[j])) ++j;
    if (IsCompassDirection(std::string_view(s).substr(i, j - i))) return true;
    i = j;
  }
  return false;
}

void CheckZipCode(TixoZipCodeDataSet& Table, const std::string& Zip, std::string& Country, int& Score,
                  const std::string& City, std::string& State) {
  if (Zip.size() == 7 && Zip[3] == ' ' && std::count(Zip.begin(), Zip.end(), ' ') == 1) {
    Country = "Canada";
    Score += 1;
    return;
  }
  if (Zip.size() != 5 || !std::all_of(Zip.begin(), Zip.end(), AddressPassIsAsciiDigit)) return;
  if (!Table.Locate(kZipCodeField, Zip)) return;
  Country = "USA";
  const std::string state = Table.FieldText(kZipStateField);
  if (SameText(state, State)) Score += 2;
  if (SameText(state, StateNameToCode(State))) Score += 2;
  State = state;
  if (SameText(Table.FieldText(kZipCityField), City)) Score += 4;
  Score += 10;
}

// ---- The pass ----

void ExtractPostalAddresses(TixoParser& Parser) {
  TixoZipCodeDataSet& table = *Parser.DataSetZipcodes;
  // Four "-" segments push the last real segments through the window.
  const std::string text = Parser.MaskedText + "\r-\r-\r-\r-\r";
  TAddressScan scan(table, text);
  std::array<TSegment, 5> window{};
  std::vector<TCandidate> found;
  std::vector<std::pair<std::string, size_t>> scores;  // padded score, candidate

  std::string segment;
  int segmentStart = 0;
  for (int i = 1; i <= Length(text); ++i) {
    const char ch = text[static_cast<size_t>(i - 1)];
    if (IsAddressLineChar(ch)) {
      if (segment.empty()) segmentStart = i;
      segment += ch;
      continue;
    }
    std::string trimmed = Trim(segment);
    segment.clear();
    if (trimmed.empty()) continue;
    std::rotate(window.begin(), window.begin() + 1, window.end());
    window[4] = {std::move(trimmed), segmentStart, i};
    TCandidate c;
    if (!scan.Build(window, c)) continue;
    scores.emplace_back(PaddedScore(c.Score), found.size());
    found.push_back(std::move(c));
    const TCandidate& kept = found.back();
    Parser.MaskRange(kept.Start, kept.MaskEnd - kept.Start, 2);
  }
  if (scores.empty()) return;

  // Lowest score first; among equal scores the one found first comes last, so that it is the
  // one Output.Address reports.
  std::sort(scores.begin(), scores.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second > y.second;
  });
  Parser.Output().Address.ClearTexts();
  {
    const std::unique_ptr<TixoParserAddress> best = MakeAddress(found[scores.back().second]);
    TixoParserAddress& out = Parser.Output().Address;
    out.Score = best->Score;
    out.Address1 = best->Address1;
    out.Address2 = best->Address2;
    out.Country = best->Country;
    out.City = best->City;
    out.Zip = best->Zip;
    out.State = best->State;
    out.State2 = best->State2;
  }
  for (const auto& entry : scores) Parser.OutputEx().AddAddress(MakeAddress(found[entry.second]));
}
