#include "capture/parser/extractor/zanCredentialPunctuation.h"

#include "components/lexicons/zanPersonNameWords.h"

namespace {

bool CredentialPunctuationIsLetterByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
unsigned char LowerByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
char UpperByte(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// Where the recogniser of the five dotted credentials stands: at a word start, inside another
// word, or after a prefix of "ph.d", "r.n", "m.d", "d.d.s" or "d.m.d".
enum TDottedState {
  dsWordStart, dsInside, dsP, dsPh, dsR, dsM, dsD, dsPhDot, dsRDot, dsMDot, dsDDot, dsDDotD, dsDDotM,
  dsDDotDDot, dsDDotMDot
};

}  // namespace

void CompactDottedCredentials(std::string& Text) {
  const size_t n = Text.size();
  if (n < 3) return;
  TDottedState state = dsWordStart;
  size_t w = 0;  // the write position never overtakes the read position r
  for (size_t r = 0; r < n; ++r) {
    const char raw = Text[r];
    const unsigned char ch = LowerByte(static_cast<unsigned char>(raw));
    const bool letter = CredentialPunctuationIsLetterByte(ch);
    const bool wordEnd = r + 1 == n || !CredentialPunctuationIsLetterByte(static_cast<unsigned char>(Text[r + 1]));
    TDottedState next = dsInside;  // also after a removal and for anything not listed
    int periods = 0;               // the periods written before this letter that go
    switch (state) {
      case dsWordStart:
        next = ch == 'p' ? dsP : ch == 'r' ? dsR : ch == 'm' ? dsM : ch == 'd' ? dsD : letter ? dsInside : dsWordStart;
        break;
      case dsInside: next = letter ? dsInside : dsWordStart; break;
      case dsP: if (ch == 'h') next = dsPh; break;
      case dsPh: if (ch == '.') next = dsPhDot; break;
      case dsR: if (ch == '.') next = dsRDot; break;
      case dsM: if (ch == '.') next = dsMDot; break;
      case dsD: if (ch == '.') next = dsDDot; break;
      case dsPhDot:
      case dsMDot: if (ch == 'd' && wordEnd) periods = 1; break;
      case dsRDot: if (ch == 'n' && wordEnd) periods = 1; break;
      case dsDDot: next = ch == 'd' ? dsDDotD : ch == 'm' ? dsDDotM : dsInside; break;
      case dsDDotD: if (ch == '.') next = dsDDotDDot; break;
      case dsDDotM: if (ch == '.') next = dsDDotMDot; break;
      case dsDDotDDot: if (ch == 's' && wordEnd) periods = 2; break;
      case dsDDotMDot: if (ch == 'd' && wordEnd) periods = 2; break;
    }
    if (periods == 1) {
      --w;
    } else if (periods == 2) {
      // "X.Y." written: X stays, Y moves over the first period.
      Text[w - 3] = Text[w - 2];
      w -= 2;
    }
    Text[w++] = raw;
    state = next;
  }
  Text.resize(w);
}

std::string CollapseCredentialPunctuation(std::string_view Text, std::string_view MatchText) {
  if (Text.size() < 3) return std::string(Text);
  std::string out;
  out.reserve(Text.size());
  bool wordStart = true;
  size_t i = 0;
  while (i < Text.size()) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (!CredentialPunctuationIsLetterByte(c)) {
      out += static_cast<char>(c);
      wordStart = true;
      ++i;
      continue;
    }
    if (wordStart && i < MatchText.size()) {
      int pos = static_cast<int>(i) + 1;
      if (MatchCredentialAt(MatchText, pos) == 2 && static_cast<size_t>(pos) > i + 1) {
        // The matched credential by its letters alone, in capitals; a word start follows.
        const size_t end = static_cast<size_t>(pos) - 1;
        for (size_t k = i; k < end; ++k)
          if (CredentialPunctuationIsLetterByte(static_cast<unsigned char>(MatchText[k]))) out += UpperByte(static_cast<unsigned char>(MatchText[k]));
        i = end;
        continue;
      }
    }
    out += static_cast<char>(c);
    wordStart = false;
    ++i;
  }
  return out;
}
