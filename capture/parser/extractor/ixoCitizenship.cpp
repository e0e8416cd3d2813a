/*
 * Reads work status and mobility from free text: whether visa sponsorship is needed, which status
 * token the text claims (visa classes, permanent residence, green card, US or Canadian
 * citizenship), and whether relocation and travel are welcomed or declined. Every scanner uses
 * 1-based positions through At, which gives '\0' outside the text, so look-backs at position 1 and
 * look-aheads past the end need no bounds tests. FindCitizenship lower-cases the text, because the
 * sponsorship and token machines compare lower-case letters only. It then takes tokens one by one,
 * adds points from the words around each and accepts the first whose total passes 250.
 * FindReloTravel reads a window of about ten words on each side of every trigger word and sets
 * each flag to 1, -1 or 0.
 */
#include "capture/parser/extractor/ixoCitizenship.h"

#include <algorithm>
#include <initializer_list>

#include "components/base/text/kvrStrUtils.h"

namespace {

char At(std::string_view s, int i) { return i >= 1 && i <= Length(s) ? s[static_cast<size_t>(i - 1)] : '\0'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool IsSeparator(char c) { return c == '-' || c == '/' || c == ' '; }

// Whether Phrase stands in S from position I on, wholly inside S.
bool At(std::string_view S, int I, std::string_view Phrase) {
  return I >= 1 && I - 1 + Length(Phrase) <= Length(S) && S.substr(static_cast<size_t>(I - 1), Phrase.size()) == Phrase;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view Word, std::string_view Entry) {
  if (Word.size() != Entry.size()) return false;
  for (size_t i = 0; i < Word.size(); ++i)
    if (Lower(Word[i]) != Entry[i]) return false;
  return true;
}

// The start of the first (Last false) or last whole word of Words in Text, letters compared in
// lower case. Starts are tried from 1 to Length - 1; the end of the text ends a word.
int FindWholeWord(std::string_view Text, std::initializer_list<std::string_view> Words, bool Last) {
  int found = 0;
  // A one-letter word in the last position is never tried, since starts stop at Length - 1.
  for (int i = 1; i <= Length(Text) - 1; ++i) {
    if (!IsAsciiLetter(At(Text, i)) || IsAsciiLetter(At(Text, i - 1))) continue;
    int e = i;
    while (IsAsciiLetter(At(Text, e))) ++e;
    const std::string_view word = Text.substr(static_cast<size_t>(i - 1), static_cast<size_t>(e - i));
    for (std::string_view w : Words)
      if (SameLetters(word, w)) {
        if (!Last) return i;
        found = i;
        break;
      }
    i = e - 1;
  }
  return found;
}

}  // namespace

// ---- Citizenship ----

void FindSponsorshipNeed(std::string_view T, bool& Flag) {
  // Over lower-case text the machine reads a word starting 'need' (1) or 'require' (6), an
  // optional 's' (3), a blank (4), 'visa s' or 's' (5), 'ponsorship', then a non-letter (100).
  // Example: 'needs visa sponsorship now' passes 1, 2, 3, 4, 5, 100 and sets Flag at the blank.
  // The last character is never read, and Flag is only ever set.
  int state = 0;
  for (int i = 1; i <= Length(T) - 1; ++i) {
    const char c = At(T, i);
    switch (state) {
      case 0:
        if (IsAsciiLetter(c) && !IsAsciiLetter(At(T, i - 1))) state = c == 'n' ? 1 : c == 'r' ? 6 : 0;
        break;
      case 1:
        if (At(T, i, "eed")) {
          state = 2;
          i += 2;
        } else {
          state = 0;
        }
        break;
      case 6:
        if (At(T, i, "equire")) {
          state = 2;
          i += 5;
        } else {
          state = 0;
        }
        break;
      case 2: state = c == 's' ? 3 : c == ' ' ? 4 : 0; break;
      case 3: state = c == ' ' ? 4 : 0; break;
      case 4:
        if (At(T, i, "visa s")) {
          state = 5;
          i += 5;
        } else {
          state = c == 's' ? 5 : 0;
        }
        break;
      case 5:
        if (At(T, i, "ponsorship")) {
          state = 100;
          i += 9;
        } else {
          state = 0;
        }
        break;
      case 100:
        if (!IsAsciiLetter(c)) {
          Flag = true;
          return;
        }
        state = 0;
        break;
    }
  }
}

// At each alphanumeric word start V is reset and the machine reads b, j, f or m with 1 or 2, h1,
// h-1b, o1, tn1, wt, p3 (one separator allowed), or a residence or citizenship phrase. State 100
// needs a following non-alphanumeric; K is then the token and V its base: 175 with '-' or '/', 125
// with a blank, else 225. Example: 'h-1b.' gives K 'h-1b' and V 175.
int FindStatusToken(std::string_view T, std::string& K, int& V) {
  int state = 0;
  int start = 0;
  // The phrase at I; on a match the position moves to its last character.
  auto phrase = [&](int& I, std::string_view P) {
    if (!At(T, I, P)) return false;
    I += Length(P) - 1;
    return true;
  };
  for (int i = 1; i <= Length(T) - 1; ++i) {
    const char c = At(T, i);
    switch (state) {
      case 0:
        if (!IsAsciiAlnum(c) || IsAsciiAlnum(At(T, i - 1))) break;
        V = 0;
        start = i;
        switch (c) {
          case 'b': case 'j': case 'f': case 'm': state = 1; break;
          case 'h': state = 3; break;
          case 'o': state = 6; break;
          case 't': state = 8; break;
          case 'w': state = 11; break;
          case 'p': state = 13; break;
          case 'g': state = 16; break;
          case 'u': state = 17; break;
          case 'c': state = 18; break;
          default: break;
        }
        break;
      case 1: state = c == '1' || c == '2' ? 100 : IsSeparator(c) ? 2 : 0; break;
      case 2: state = c == '1' || c == '2' ? 100 : 0; break;
      case 3: state = c == '1' ? 100 : IsSeparator(c) ? 4 : 0; break;
      case 4: state = c == '1' ? 5 : 0; break;
      case 5: state = c == 'b' ? 100 : 0; break;
      case 6: state = c == '1' ? 100 : IsSeparator(c) ? 7 : 0; break;
      case 7: state = c == '1' ? 100 : 0; break;
      case 8: state = c == 'n' ? 9 : 0; break;
      case 9: state = c == '1' ? 100 : IsSeparator(c) ? 10 : 0; break;
      case 10: state = c == '1' ? 100 : 0; break;
      case 11: state = c == 't' ? 100 : IsSeparator(c) ? 12 : 0; break;
      case 12: state = c == 't' ? 100 : 0; break;
      case 13: state = c == '3' ? 100 : c == 'e' ? 15 : IsSeparator(c) ? 14 : 0; break;
      case 14: state = c == '3' ? 100 : 0; break;
      case 15: state = phrase(i, "rmanent resident") ? 100 : 0; break;
      case 16: state = phrase(i, "reen card") ? 100 : 0; break;
      case 17:
        state = phrase(i, "s citizen") || phrase(i, "sa citizen") || phrase(i, "nited states citizen") ? 100 : 0;
        break;
      case 18:
        if (phrase(i, "itizen of ")) state = 19;
        else state = phrase(i, "anadian citizen") ? 100 : 0;
        break;
      case 19:
        state = phrase(i, "usa") || phrase(i, "us") || phrase(i, "the united states") || phrase(i, "united states") ||
                        phrase(i, "canada")
                    ? 100
                    : 0;
        break;
      case 100:
        if (IsAsciiAlnum(c)) {
          state = 0;
          break;
        }
        K = std::string(T.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start)));
        V = K.find('-') != std::string::npos || K.find('/') != std::string::npos ? 175
            : K.find(' ') != std::string::npos                                    ? 125
                                                                                  : 225;
        return start;
    }
  }
  return 0;
}

// Counts word ends back from A - 1; the third one sets the start, so the result holds the two
// nearest words plus the last letter of the third. Example: 'a bc de fg h1' with A = 11 gives 'c
// de fg'.
std::string WordsBefore(std::string_view T, int A) {
  int from = 1;
  int words = 0;
  for (int j = A - 1; j >= 1; --j) {
    if (IsAsciiLetter(At(T, j)) && !IsAsciiLetter(At(T, j + 1)) && ++words == 3) {
      from = j;
      break;
    }
  }
  return Trim(Copy(T, from, A - from));
}

// Counts word starts from P and stops two letters into the third; the copy begins at P + 1, so the
// character at P is left out.
std::string WordsAfter(std::string_view T, int P) {
  int to = Length(T);
  int words = 0;
  for (int j = std::max(P, 1); j <= Length(T); ++j) {
    if (IsAsciiLetter(At(T, j)) && !IsAsciiLetter(At(T, j - 1)) && ++words == 3) {
      to = std::min(j + 1, Length(T));
      break;
    }
  }
  return Trim(Copy(T, P + 1, to - P));
}

// Only the first listed phrase found adds points, so 'visa status' gains 200, not 300; matches are
// plain substrings, not whole words.
void StatusContextScore(std::string_view S, int& V) {
  struct TPhrase {
    std::string_view Text;
    int Points;
  };
  static constexpr TPhrase kPhrases[] = {
      {"visa status", 200},     {"currently on", 200}, {"visa type", 200}, {"citizenship status", 200},
      {"residency status", 200}, {"residence status", 200}, {"status", 100}, {"currently with", 100},
      {"on", 100}};
  for (const TPhrase& p : kPhrases)
    if (S.find(p.Text) != std::string_view::npos) {
      V += p.Points;
      return;
    }
}

void VisaWordAfterScore(std::string_view T, int P, int& V) {
  // A 'visa' among the first three letter runs from P adds 100, 75 or 50 by its index; the fourth
  // run adds nothing.
  static constexpr int kPoints[] = {100, 75, 50, 0};
  int words = 0;
  int j = std::max(P, 1);
  while (j <= Length(T) && words < 4) {
    if (!IsAsciiLetter(At(T, j))) {
      ++j;
      continue;
    }
    const int start = j;
    while (IsAsciiLetter(At(T, j))) ++j;
    if (T.substr(static_cast<size_t>(start - 1), static_cast<size_t>(j - start)) == "visa") V += kPoints[words];
    ++words;
  }
}

void FindCitizenship(std::string_view Text, std::string& Citizenship, bool& SponsorshipRequired) {
  SponsorshipRequired = false;
  const std::string lower = LowerCase(Text);
  FindSponsorshipNeed(lower, SponsorshipRequired);
  Citizenship.clear();
  // The search goes on in the text from the token's second character on, read as a text of
  // its own (a view, so that a text of many tokens is not copied over and over).
  std::string_view t = lower;
  std::string k;
  int v = 0;
  int a = FindStatusToken(t, k, v);
  while (a > 0 && Citizenship.empty()) {
    const int after = a + Length(k);
    StatusContextScore(LowerCase(WordsBefore(t, a)), v);
    StatusContextScore(LowerCase(WordsAfter(t, after)), v);
    VisaWordAfterScore(t, after, v);
    if (Length(k) >= 5) v += 200;
    // Example: 'currently on h1 now' scores 225 plus 200 for 'currently on' before it, 425, and is
    // taken; a bare 'h-1b' has only 175. Phrases of five or more characters gain 200 on a base of
    // at least 125, so they always pass.
    if (v > 250) {
      // 'h-1b' is reported as 'h1b'.
      if (Length(k) < 5) std::erase_if(k, IsSeparator);
      Citizenship = k;
      break;
    }
    // Later tokens take their words before from this shortened view only.
    t.remove_prefix(std::min(t.size(), static_cast<size_t>(a + 1)));
    a = FindStatusToken(t, k, v);
  }
}

// ---- Relocation and travel ----

int FindReloTravelTrigger(std::string_view Text) {
  return FindWholeWord(Text, {"relo", "relocate", "relocating", "relocatio", "relocation", "travel", "traveling"},
                       false);
}

int HasRelocationWord(std::string_view Text) {
  return FindWholeWord(Text, {"relo", "relocate", "relocating", "relocatio", "relocation"}, true);
}

int HasTravelWord(std::string_view Text) { return FindWholeWord(Text, {"travel", "traveling"}, true); }

int HasNegationWord(std::string_view Text) { return FindWholeWord(Text, {"no", "not", "opposed"}, true); }

int HasWillingWord(std::string_view Text) {
  return FindWholeWord(Text, {"looking", "ok", "open", "ready", "will", "willing", "willingness"}, true);
}

// Reaches back ten word ends and forward to the tenth word, the trigger counted as the first, plus
// four characters, inclusive.
std::string ReloTravelWindow(std::string_view Text, int A) {
  int from = 1;
  int words = 0;
  for (int j = A - 1; j >= 1; --j)
    if (IsAsciiLetter(At(Text, j)) && !IsAsciiLetter(At(Text, j + 1)) && ++words == 10) {
      from = j;
      break;
    }
  int to = Length(Text);
  words = 1;  // the trigger word
  for (int j = A + 1; j <= Length(Text); ++j)
    if (IsAsciiLetter(At(Text, j)) && !IsAsciiLetter(At(Text, j - 1)) && ++words == 10) {
      to = std::min(j + 4, Length(Text));
      break;
    }
  return Copy(Text, from, to - from + 1);
}

// Each window sets a flag to 1 for its word, turns flags at 1 to -1 on a negation word, and back
// to 0 without a willing word; -1 is kept. Example: 'open to relocation' leaves Relo 1 and Travel
// 0.
void FindReloTravel(std::string_view Text, int& Relo, int& Travel) {
  Relo = 0;
  Travel = 0;
  std::string_view text = Text;
  int a = FindReloTravelTrigger(text);
  while (a > 0 && (Relo == 0 || Travel == 0)) {
    const std::string w = ReloTravelWindow(text, a);
    if (HasRelocationWord(w)) Relo = 1;
    if (HasTravelWord(w)) Travel = 1;
    if (HasNegationWord(w)) {
      if (Relo == 1) Relo = -1;
      if (Travel == 1) Travel = -1;
    }
    if (!HasWillingWord(w)) {
      if (Relo == 1) Relo = 0;
      if (Travel == 1) Travel = 0;
    }
    if (Relo != 0 && Travel != 0) break;
    // Drops the trigger's first four letters, the length of the shortest trigger, so the same
    // start is not found again.
    text.remove_prefix(std::min(text.size(), static_cast<size_t>(a + 3)));
    a = FindReloTravelTrigger(text);
  }
}
