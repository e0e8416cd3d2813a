/*
 * Finds a company name in FText from the spans of a person's name and an optional title, using
 * 1-based positions throughout. Run tries strategies in a fixed order: a possessive before the
 * title, phrases after the name, text after the title, the gap between name and title, phrases
 * before the title or name, and phrases after the first name. The first strategy that calls Accept
 * wins, setting Found, CompanyStart and CompanyLength. Most strategies rest on two readers, a
 * forward and a backward scan over capitalised words, and every run they return passes
 * RejectCompanyRun, which refuses place names and keyword-only runs. FindCompanyName uses only the
 * forward scan, from the text's start.
 */
#include "capture/parser/titles/zanCompanyFinder.h"

#include <algorithm>

#include "components/lexicons/zanCompanyTerms.h"
#include "components/lexicons/zanEmploymentPhrases.h"
#include "components/lexicons/zanNorthAmericanPlaces.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {


// ASCII-only classes: bytes above 127 count as neither letter nor digit, so an accented letter
// ends a word.
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }
// Context texts carry their line breaks as 7; plain texts may still hold CR or LF.
bool IsBreak(unsigned char c) { return c == 7 || c == 10 || c == 13; }

// Employment-phrase codes.
constexpr int epComma = 10;
constexpr int epSlash = 20;
// MatchEmploymentPhrase returns these codes; epSpace and epCurrently are stepped over when looking
// after a name.
constexpr int epSpace = 40;
constexpr int epLineBreak = 50;
constexpr int epLegalSuffix = 60;
constexpr int epCompanyWord = 70;
constexpr int epInstitution = 80;
constexpr int epCurrently = 100;
constexpr int epEmployment = 110;
constexpr int epEmploymentThe = 120;
constexpr int epAt = 130;
constexpr int epAtThe = 140;
constexpr int epFrom = 150;
constexpr int epFromThe = 160;
constexpr int epSaid = 170;
constexpr int epIs = 180;
constexpr int epIsA = 190;
constexpr int epIsThe = 200;
// epParentOf and epBased after a found company make the company that follows them the result.
constexpr int epParentOf = 210;
constexpr int epAndIts = 220;
constexpr int epAnnounces = 230;
constexpr int epBased = 240;
constexpr int epInChargeOf = 250;
constexpr int epInitial = 260;
constexpr int epCapital = 270;

}  // namespace

// ---- Reading a company ----

int TCompanyFinder::SkipIndustryLead(int Pos) const {
  // "Fortune 500 company", "software firm": the description before a company name.
  int p = Pos;
  // Only an industry term of code 10 or 30 followed by one of code 20 is a lead; otherwise Pos
  // comes back unchanged, and on success the position past the blanks after the second term.
  const int code = MatchIndustryTerm(FText, p);
  if (code != 10 && code != 30) return Pos;
  SkipBlanks(FText, p);
  if (MatchIndustryTerm(FText, p) != 20) return Pos;
  SkipBlanks(FText, p);
  return p;
}

bool TCompanyFinder::ScanCompanyForward(int From, int To, int& Start, int& Len) const {
  const std::string_view t = FText;
  // To is clamped to the text, so a caller may pass any large bound.
  To = std::min(To, Length(t));
  auto at = [&](int i) { return CharAt(t, i); };
  int pos = From;
  SkipBlanksForward(t, pos, To);
  pos = SkipIndustryLead(pos);
  {
    // A company named after a place's "'s" ("Boston's Acme Corp") starts after it.
    int p = pos;
    if (MatchNorthAmericanPlace(t, p) && at(p) == '\'' && at(p + 1) == 's') pos = p + 2;
  }
  SkipBlanksForward(t, pos, To);
  if (pos > To) return false;

  // State machine over the characters: InWord reads a word, Between crosses the gap to the next
  // word, Apostrophe tests "'s", Suffix tests what follows a comma, Number reads a leading number.
  // end always holds the last character accepted, so joiners crossed in Between are dropped unless
  // a later word follows.
  enum { Before, InWord, Between, Apostrophe, Suffix, Number, Stop };
  int state = Before;
  int capitals = 0, wordLength = 0, words = 0, lettersAfterDigits = 0;
  bool andOfAllowed = true;
  int start = 0, end = 0;

  {
    const unsigned char c = at(pos);
    int p = pos;
    // "St. " before a capital counts as the first word; pos jumps to that capital and no capital
    // is counted yet.
    if (c == 'S' && at(pos + 1) == 't' && at(pos + 2) == '.' && at(pos + 3) == ' ' && IsUpper(at(pos + 4))) {
      start = pos;
      pos += 4;
      words = 1;
      state = InWord;
    } else if (MatchCompanyConnector(t, p) == 30) {
      start = pos;
      pos = p;
      capitals = 1;
      wordLength = 1;
      words = 1;
      state = InWord;
    } else if (IsUpper(c)) {
      start = pos;
      capitals = 1;
      wordLength = 1;
      words = 1;
      ++pos;
      state = InWord;
    } else if (c == '1' && at(pos + 2) == '8' && at(pos + 3) == '0' && at(pos + 4) == '0' && IsUpper(at(pos + 6)) &&
               pos + 7 < To) {
      // A vanity telephone name: "1-800-WIDGETS".
      start = pos;
      // With "1-800-WIDGETS" pos moves five ahead to the second '-', which InWord treats as a word
      // gap; the characters at pos + 1 and pos + 5 are not tested.
      pos += 5;
      words = 1;
      wordLength = 5;
      andOfAllowed = false;
      state = InWord;
    } else if (c >= '1' && c <= '9') {
      start = pos;
      words = 1;
      wordLength = 1;
      ++pos;
      // A name starting with a digit must have letters after the digits before a space, as in
      // "42nd Street"; anything else ends the scan with failure.
      state = Number;
    } else if ((c == 'e' || c == 'i') && IsUpper(at(pos + 1))) {
      // "eWidget", "iWidget".
      start = pos;
      words = 1;
      wordLength = 1;
      ++pos;
      state = InWord;
    } else {
      return false;
    }
  }

  while (pos <= To && state != Stop) {
    const unsigned char c = at(pos);
    switch (state) {
      case InWord:
        // A space ends a word only once a capital has been seen; a hyphen always does.
        if ((c == ' ' && capitals > 0) || c == '-') {
          end = pos - 1;
          state = Between;
          ++pos;
        } else if (c == '\'') {
          end = pos - 1;
          state = Apostrophe;
          ++pos;
        } else if (c == '.' && wordLength == 1 && capitals == 1) {
          end = pos;  // an initial: "J."
          state = Between;
          ++pos;
        } else if (c == ',' && capitals > 0) {
          end = pos - 1;
          state = Suffix;
          ++pos;
        } else if (IsLower(c) || IsDigit(c) || c == '!' || c == '&' || c == '/') {
          ++wordLength;
          ++pos;
        } else if (IsUpper(c)) {
          ++capitals;
          ++wordLength;
          ++pos;
        } else if (c == '.' && (t.substr(static_cast<size_t>(pos - 1), 4) == ".com" ||
                                t.substr(static_cast<size_t>(pos - 1), 4) == ".net" ||
                                t.substr(static_cast<size_t>(pos - 1), 4) == ".org")) {
          wordLength += 4;
          pos += 4;
        } else if (c == '.' && at(pos + 1) == ' ' && IsLower(at(pos + 2))) {
          ++wordLength;
          ++pos;
        } else {
          // capitals is never reset, so the whole scan fails only when no capital has been seen
          // since it began.
          if (capitals == 0) return false;
          end = pos - 1;
          state = Stop;
        }
        break;
      case Between:
        if (c == 'S' && at(pos + 1) == 't' && at(pos + 2) == '.' && at(pos + 3) == ' ' && IsUpper(at(pos + 4))) {
          ++words;
          wordLength = 0;
          pos += 4;
          state = InWord;
        } else if (IsUpper(c) && !(c == 'A' && at(pos + 1) == 's' && at(pos + 2) == ' ')) {
          ++words;
          wordLength = 1;
          ++pos;
          state = InWord;
        } else if (andOfAllowed && IsLower(c)) {
          // "and " is crossed only while fewer than 3 words are read, "of " while fewer than 4,
          // and "a " only before a capital.
          if (t.substr(static_cast<size_t>(pos - 1), 4) == "and " && words < 3) pos += 4;
          else if (c == 'a' && at(pos + 1) == ' ' && IsUpper(at(pos + 2))) pos += 2;
          else if (t.substr(static_cast<size_t>(pos - 1), 3) == "of " && words < 4) pos += 3;
          else state = Stop;
        } else if ((c == '.' && at(pos + 1) == 'N') || c == ' ' || c == '&' || IsDigit(c)) {
          ++pos;
        } else {
          state = Stop;
        }
        break;
      case Apostrophe: {
        // "Macy's Stores" goes on; "ACME'S", or a place after the "'s", ends the name.
        int p = pos + 2;
        // pos is just after the apostrophe: "'s " continues only when the letter before the
        // apostrophe is not a capital and no place name starts after the space.
        if (c == 's' && at(pos + 1) == ' ' && !IsUpper(at(pos - 2)) && !MatchNorthAmericanPlace(t, p)) {
          pos += 2;
          state = Between;
        } else {
          state = Stop;
        }
        break;
      }
      case Suffix: {
        int p = pos;
        const int code = MatchEmploymentPhrase(t, p);
        // After the comma: blanks are crossed, a legal suffix or initial extends end through it,
        // and a code-270 word followed by '.' takes the period too; anything else stops with end
        // before the comma.
        if (code == epSpace) {
          pos = p;
        } else if (code == epLegalSuffix || code == epInitial) {
          end = p - 1;
          pos = p;
        } else if (code == epCapital && at(p) == '.') {
          end = p;
          pos = p + 1;
        } else {
          state = Stop;
        }
        break;
      }
      case Number:
        if (IsAlpha(c)) {
          ++lettersAfterDigits;
          ++pos;
        } else if (c == ' ' && lettersAfterDigits > 0) {
          end = pos - 1;
          state = Between;
          ++pos;
        } else if (IsDigit(c)) {
          ++pos;
        } else {
          return false;
        }
        break;
      default: break;
    }
  }
  // Running past To inside a word or number takes the run up to To.
  if (pos > To && (state == InWord || state == Number)) end = To;
  if (end >= start && at(end) == ',') --end;
  if (end < start) return false;
  Start = start;
  Len = end - start + 1;
  // RejectCompanyRun may also shorten Len.
  return RejectCompanyRun(Start, Len);
}

bool TCompanyFinder::ScanCompanyBackward(int End, int Lower, int& Start, int& Len) const {
  const std::string_view t = FText;
  auto at = [&](int i) { return CharAt(t, i); };
  // Lower is kept at 1 or more and End within the text.
  Lower = std::max(Lower, 1);
  End = std::min(End, Length(t));
  int p = End;
  while (p >= Lower && at(p) == ' ') --p;
  const int end = p;
  if (p < Lower) return false;

  // An abbreviation's period: a capital after a space, or "Co", "Inc", "Ltd" after a space.
  auto abbreviationBeforeDot = [&](int Dot) {
    if (IsUpper(at(Dot - 1)) && at(Dot - 2) == ' ') return true;
    if (Copy(t, Dot - 2, 2) == "Co" && at(Dot - 3) == ' ') return true;
    const std::string three = Copy(t, Dot - 3, 3);
    return (three == "Inc" || three == "Ltd") && at(Dot - 4) == ' ';
  };

  int periods = 0;
  int start = 0;
  int wordEnd = 0;
  const unsigned char first = at(p);
  if (IsAlnum(first)) {
    wordEnd = p;
  } else if (first == '.' && abbreviationBeforeDot(p)) {
    ++periods;
    wordEnd = p;
    --p;
  } else {
    return false;
  }
  enum { InWord, Between, Stop };
  int state = InWord;
  while (state != Stop) {
    const unsigned char c = p >= Lower ? at(p) : 0;
    if (state == InWord) {
      if (p >= Lower && (IsAlnum(c) || c == '-')) {
        --p;
        continue;
      }
      // A word is taken only when a space inside the range stands before it and it starts with a
      // capital, or with 'e' or 'i' and a capital; start moves to each word so taken.
      const int ws = p + 1;  // the word is ws .. wordEnd
      const bool spaceBefore = p >= Lower && c == ' ';
      const unsigned char w0 = at(ws);
      const bool shaped = IsUpper(w0) || (wordEnd - ws + 1 >= 2 && (w0 == 'e' || w0 == 'i') && IsUpper(at(ws + 1)));
      if (spaceBefore && shaped) {
        start = ws;
        state = Between;
      } else {
        state = Stop;
      }
      continue;
    }
    // Between words.
    if (p < Lower) break;
    // " and" or " of" ending at p is crossed as a joiner.
    if (p - 3 >= Lower && t.substr(static_cast<size_t>(p - 4), 4) == " and") {
      p -= 4;
    } else if (p - 2 >= Lower && t.substr(static_cast<size_t>(p - 3), 3) == " of") {
      p -= 3;
    } else if (IsAlnum(c)) {
      wordEnd = p;
      state = InWord;
    } else if (c == ',' && periods > 0) {
      --periods;
      --p;
    } else if (c == ' ' || c == '&') {
      --p;
    } else {
      state = Stop;
    }
  }
  // start is still 0 when no word was taken.
  if (start == 0) return false;
  Start = start;
  Len = end - start + 1;
  return RejectCompanyRun(Start, Len);
}

bool TCompanyFinder::RejectCompanyRun(int Start, int& Len) const {
  const std::string_view t = FText;
  // Runs shorter than two characters, runs not starting with a letter or digit, and runs that are
  // exactly a place name are refused.
  if (Len < 2 || !IsAlnum(CharAt(t, Start))) return false;
  const int last = Start + Len - 1;
  if (IsNorthAmericanPlaceName(Copy(t, Start, Len))) return false;
  // The words are read up to the span's end, so that a keyword there ends on a boundary.
  const std::string_view span = t.substr(0, static_cast<size_t>(std::min(last, Length(t))));
  // A word is the last one when only spaces follow it up to the span's final character.
  auto isLast = [&](int AfterWord) {
    for (int i = AfterWord; i < last; ++i)
      if (CharAt(t, i) != ' ') return false;
    return true;
  };
  int p = Start;
  bool firstWord = true;
  while (p <= last) {
    const int wordStart = p;
    const int code = MatchCompanyKeyword(span, p);
    // Moves on by one character when no keyword matched, so the walk always progresses.
    if (p <= wordStart) p = wordStart + 1;
    if (code != 0 && isLast(p)) {
      // A code-10 keyword that is the run's only word, or a code-20 keyword as the last word,
      // refuses the run.
      if ((code == 10 && firstWord) || code == 20) return false;
      if (code == 30 && !firstWord) {
        // A code-30 keyword ending a longer run is cut off with the character before it: a keyword
        // at 11 in a run from 1 leaves 1..9.
        Len = wordStart - 2 - Start + 1;
        return Len > 0;
      }
    }
    // firstWord clears once a word starting with a letter or digit has been passed.
    if (IsAlnum(CharAt(t, wordStart))) firstWord = false;
  }
  return true;
}

// ---- Supporting tests ----

bool TCompanyFinder::FindCompanyWordInRun(int Start, int& Len) const {
  // Shortens Len to end at the last company word or legal suffix inside the run; fails when there
  // is none, leaving Len as it was.
  const std::string_view run = FText.substr(0, static_cast<size_t>(std::min(Start + Len - 1, Length(FText))));
  int p = Start;
  int lastEnd = 0;
  while (p <= Length(run)) {
    const int before = p;
    const int code = MatchEmploymentPhrase(run, p);
    if (code == epCompanyWord || code == epLegalSuffix) lastEnd = p - 1;
    if (p <= before) p = before + 1;
  }
  if (lastEnd == 0) return false;
  Len = lastEnd - Start + 1;
  return true;
}

bool TCompanyFinder::IsCompanyRunConfirmed(int Start, int& Len) const {
  const std::string_view t = FText;
  const std::string word = Copy(t, Start, Len);
  // A run of several words needs a company word; a single word is judged by its shape or by a web
  // address below it.
  if (word.find(' ') != std::string::npos) return FindCompanyWordInRun(Start, Len);
  const int n = Length(word);
  if (n >= 3) {
    // "QRS", "QR&S": capitals, an '&' allowed after the second.
    bool capitals = true;
    for (int i = 0; i < n && capitals; ++i) {
      const unsigned char c = static_cast<unsigned char>(word[static_cast<size_t>(i)]);
      capitals = IsUpper(c) || (c == '&' && i >= 2);
    }
    if (capitals) return true;
    // "WidgetWorks": one inner capital.
    int i = 1;
    if (IsUpper(static_cast<unsigned char>(word[0]))) {
      int lowers = 0;
      while (i < n && IsLower(static_cast<unsigned char>(word[static_cast<size_t>(i)]))) ++i, ++lowers;
      if (lowers > 0 && i < n && IsUpper(static_cast<unsigned char>(word[static_cast<size_t>(i)]))) {
        ++i;
        while (i < n && IsLower(static_cast<unsigned char>(word[static_cast<size_t>(i)]))) ++i;
        if (i == n) return true;
      }
    }
  }
  // A web address under the word on the next line: "Acme" over "www.acme.com".
  int p = Start + Len;
  while (CharAt(t, p) == ' ') ++p;
  if (IsBreak(CharAt(t, p))) ++p;
  const int lineStart = p;
  while (p <= Length(t) && !IsBreak(CharAt(t, p))) ++p;
  // The address line must end in a line break inside the text, so a last line with no break fails.
  if (p > Length(t)) return false;
  std::string line = Copy(t, lineStart, p - lineStart);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() < 9) return false;
  size_t com = std::string::npos;
  if (line.ends_with(".com")) com = line.size() - 4;
  else if (line.ends_with(".com/")) com = line.size() - 5;
  if (com == std::string::npos) return false;
  const size_t dot = com == 0 ? std::string::npos : line.rfind('.', com - 1);
  const std::string label = UpperCase(line.substr(dot == std::string::npos ? 0 : dot + 1, com - (dot == std::string::npos ? 0 : dot + 1)));
  return !word.empty() && label.find(UpperCase(word)) != std::string::npos;
}

bool TCompanyFinder::CompanyAfterPhrase(int From, int To, int& Start, int& Len) const {
  const std::string_view t = FText;
  int p = From;
  SkipBlanksForward(t, p, To);
  // An industry lead at p is read as part of the company.
  if (SkipIndustryLead(p) != p) return ScanCompanyForward(p, To, Start, Len);
  // "office of" before the sentence or line ends.
  if (const int r = PhraseBeforeSentenceEnd(p, To, MatchIndustryTerm, {40})) return ScanCompanyForward(r, To, Start, Len);
  if (!ScanCompanyForward(p, To, Start, Len)) return false;
  // A single word is left to the caller's tests of its shape ("John Smith, ACME.").
  if (Copy(t, Start, Len).find(' ') == std::string::npos) return true;
  int r = Start;
  // A run opened by a code-30 connector is taken as it is.
  if (MatchCompanyConnector(t, r) == 30) return true;
  // A later company word with nothing but spaces after it.
  const int last = Start + Len - 1;
  const std::string_view span = t.substr(0, static_cast<size_t>(last));
  for (int q = Start; q <= last;) {
    int e = q;
    const int code = MatchCompanyConnector(span, e);
    // Otherwise a code-10 connector after the first word, with only spaces behind it to the end of
    // the run, confirms it; without one the run is refused.
    if (code == 10 && q > Start) {
      bool spacesOnly = true;
      for (int i = e; i < last; ++i) spacesOnly = spacesOnly && CharAt(t, i) == ' ';
      if (spacesOnly) return true;
    }
    q = std::max(e, q + 1);
  }
  return false;
}

bool TCompanyFinder::IsShortLowerGap(int From, int To) const {
  const std::string_view t = FText;
  // True when the gap starts with a space and holds one or two lower-case words, not "in", the
  // last ending at most two before To. In " subsidiary " before a company at To, "subsidiary" ends
  // at To - 2.
  if (To - From <= 4) return false;
  if (CharAt(t, From) != ' ') return false;
  // One lower-case word, not "in", ended by a space or ','; its last character at most two
  // before To.
  auto word = [&](int S, int& Last, unsigned char& Ender) {
    int i = S;
    while (IsLower(CharAt(t, i))) ++i;
    if (i == S) return false;
    Ender = CharAt(t, i);
    if (Ender != ' ' && Ender != ',') return false;
    if (t.substr(static_cast<size_t>(S - 1), static_cast<size_t>(i - S)) == "in") return false;
    Last = i - 1;
    return true;
  };
  int last = 0;
  unsigned char ender = 0;
  if (!word(From + 1, last, ender)) return false;
  if (To - last <= 2) return true;
  if (ender != ' ') return false;
  if (!word(last + 2, last, ender)) return false;
  return To - last <= 2;
}

int TCompanyFinder::SkipPossessiveBackward(int Pos) const {
  const std::string_view t = FText;
  int p = Pos;
  while (p >= 1 && CharAt(t, p) == ' ') --p;
  // Returns the position just before "'s" or "s'", or Pos unchanged when neither ends the text
  // before it.
  if (CharAt(t, p) == 's' && CharAt(t, p - 1) == '\'') return p - 2;
  if (CharAt(t, p) == '\'' && CharAt(t, p - 1) == 's') return p - 1;
  return Pos;
}

// ---- The strategies ----

int TCompanyFinder::PhraseBeforeSentenceEnd(int From, int To, int (*Match)(std::string_view, int&),
                                            std::initializer_list<int> Codes) const {
  // Walks from From to To and returns the position after the first phrase whose code is listed; a
  // '.' or line break first, or no such phrase, gives 0, which is never a valid position.
  for (int q = From; q <= To;) {
    const unsigned char c = CharAt(FText, q);
    if (c == '.' || IsBreak(c)) return 0;
    int r = q;
    const int code = Match(FText, r);
    if (code != 0 && std::find(Codes.begin(), Codes.end(), code) != Codes.end()) return r;
    q = std::max(r, q + 1);
  }
  return 0;
}

// Always returns true so strategies can end with "scan(...) && Accept(...)".
bool TCompanyFinder::Accept(int Start, int Len) {
  Found = true;
  CompanyStart = Start;
  CompanyLength = Len;
  return true;
}

// After spaces: '.', a line break, ';' (or '(' when allowed).
bool TCompanyFinder::FollowedByEnd(int Pos, bool AllowParen) const {
  int p = Pos;
  while (CharAt(FText, p) == ' ') ++p;
  const unsigned char c = CharAt(FText, p);
  return c == '.' || IsBreak(c) || c == ';' || (AllowParen && c == '(');
}

bool TCompanyFinder::FindPossessiveCompanyBeforeTitle(int Bound) {
  const std::string_view t = FText;
  int p = TitlePosition - 1;
  while (p >= 1 && CharAt(t, p) == ' ') --p;
  const unsigned char s = CharAt(t, p);
  const unsigned char mark = CharAt(t, p - 1);
  // The character before the title must be 's' or 'S' preceded by an apostrophe or space, and far
  // enough past Bound for a company to fit; the backward scan starts before that mark.
  if ((s != 's' && s != 'S') || (mark != '\'' && mark != ' ') || p - 1 < Bound + 2) return false;
  int start = 0, len = 0;
  return ScanCompanyBackward(p - 2, Bound, start, len) && Accept(start, len);
}

// "is in charge of Acme", or "is responsible for sales at Acme".
bool TCompanyFinder::CompanyAfterDuty(int From, int Limit) {
  int start = 0, len = 0;
  if (ScanCompanyForward(From, Limit, start, len)) return Accept(start, len);
  // Without a company right after the duty phrase, an "at" before the sentence ends leads to one.
  const int r = PhraseBeforeSentenceEnd(From, Limit, MatchEmploymentPhrase, {epAt});
  return r > 0 && ScanCompanyForward(r, Limit, start, len) && Accept(start, len);
}

bool TCompanyFinder::FindCompanyAfterName(int From, int Limit) {
  const std::string_view t = FText;
  int p = From;
  int code = 0;
  for (;;) {
    if (p > Limit) return false;
    code = MatchEmploymentPhrase(t, p);
    // Blanks and "currently" phrases are stepped over until another phrase, or none, decides the
    // case.
    if (code != epSpace && code != epCurrently) break;
  }
  int start = 0, len = 0;
  switch (code) {
    case epComma:
    case epLineBreak:
      // After a comma or line break the test is stricter: more than two characters, followed by an
      // end mark, and confirmed by its shape.
      if (CompanyAfterPhrase(p, Limit, start, len) && len > 2 && FollowedByEnd(start + len, false) &&
          IsCompanyRunConfirmed(start, len))
        return Accept(start, len);
      break;
    case epEmployment:
    case epEmploymentThe:
    case epAt:
    case epFrom:
    case epFromThe:
      if (ScanCompanyForward(p, Limit, start, len)) return Accept(start, len);
      break;
    case epInChargeOf:
      if (CompanyAfterDuty(p, Limit)) return true;
      break;
    default: break;
  }
  // "University of Somewhere" anywhere after the name.
  for (int q = From; q <= Limit;) {
    int r = q;
    if (MatchEmploymentPhrase(t, r) == epInstitution && ScanCompanyForward(q, Limit, start, len))
      return Accept(start, len);
    q = std::max(r, q + 1);
  }
  return false;
}

bool TCompanyFinder::FindCompanyAfterTitle(int From, int To) {
  const std::string_view t = FText;
  int p = From;
  int code = 0;
  const int phraseStart = [&] {
    while (CharAt(t, p) == ' ') ++p;
    return p;
  }();
  code = MatchEmploymentPhrase(t, p);
  int start = 0, len = 0;
  bool taken = false;
  if (code == epComma) {
    int q = p;
    while (CharAt(t, q) == ' ') ++q;
    int r = q;
    // A comma followed by an employment phrase reads the company after it; otherwise one line
    // break may be crossed, and a run of 3 or more must be followed by an end mark or '(', or by a
    // comma with a company word inside, to which it is shortened.
    if (MatchEmploymentPhrase(t, r) == epEmployment) {
      taken = ScanCompanyForward(r, To, start, len);
    } else {
      if (IsBreak(CharAt(t, q))) ++q;
      if (ScanCompanyForward(q, To, start, len) && len >= 3) {
        int a = start + len;
        while (CharAt(t, a) == ' ') ++a;
        taken = FollowedByEnd(start + len, true) || (CharAt(t, a) == ',' && FindCompanyWordInRun(start, len));
      }
    }
  } else if (code == epSlash || code == epLineBreak) {
    // After a slash or line break the run must also end the line or sentence and pass the shape
    // test.
    taken = ScanCompanyForward(p, To, start, len) && len >= 3 && FollowedByEnd(start + len, true) &&
            IsCompanyRunConfirmed(start, len);
  } else if (code == epAt || code == epFrom || code == epFromThe || code == epAtThe) {
    taken = code == epAtThe ? CompanyAfterPhrase(p, To, start, len) : ScanCompanyForward(p, To, start, len);
    if (taken) {
      // "at Acme Holdings subsidiary Beta Inc.": the company that ends the sentence.
      int dot = start + len;
      while (dot <= To && CharAt(t, dot) != '.' && !IsBreak(CharAt(t, dot))) ++dot;
      int s2 = 0, l2 = 0;
      // A second company ending the sentence replaces the first when only one or two lower-case
      // words lie between them.
      if (CharAt(t, dot) == '.' && ScanCompanyBackward(dot - 1, p, s2, l2) && IsShortLowerGap(start + len, s2)) {
        start = s2;
        len = l2;
      }
    }
  }
  if (taken) {
    // "..., a division of Beta Corp": the owner replaces it.
    int q = start + len;
    while (CharAt(t, q) == ' ') ++q;
    const int c2 = MatchEmploymentPhrase(t, q);
    int s2 = 0, l2 = 0;
    // A run followed by a parent or base phrase gives way to the company after that phrase.
    if ((c2 == epParentOf || c2 == epBased) && ScanCompanyForward(q, To, s2, l2)) return Accept(s2, l2);
    return Accept(start, len);
  }
  // A company word or legal suffix close after the title: "CEO Acme Corp.".
  for (int q = phraseStart; q <= To;) {
    const unsigned char c = CharAt(t, q);
    if (c == '.' || IsBreak(c)) break;
    int r = q;
    const int c2 = MatchEmploymentPhrase(t, r);
    if (c2 == epCompanyWord || c2 == epLegalSuffix) {
      int end = r - 1;
      if (CharAt(t, end) == ',') --end;
      // The first company word found decides: the company read backward from it is taken when at
      // most two non-space characters lie between the title's end and its start, as in "CEO, Xyz
      // Corp.".
      if (ScanCompanyBackward(end, From, start, len)) {
        int between = 0;
        for (int i = From; i < start; ++i) between += CharAt(t, i) != ' ';
        if (between <= 2) return Accept(start, len);
      }
      return false;
    }
    q = std::max(r, q + 1);
  }
  return false;
}

bool TCompanyFinder::FindCompanyBetweenNameAndTitle(int AfterName) {
  const std::string_view t = FText;
  int p = AfterName;
  while (CharAt(t, p) == ' ') ++p;
  int start = 0, len = 0;
  if (CharAt(t, p) == ',') {
    // After a comma the company read backward from the title must start within 3 characters of
    // AfterName.
    return ScanCompanyBackward(TitlePosition - 1, AfterName, start, len) && start - AfterName <= 3 &&
           Accept(start, len);
  }
  if (IsBreak(CharAt(t, p))) {
    int q = TitlePosition + TitleLength;
    while (CharAt(t, q) == ' ') ++q;
    // After a line break the title must also end its line.
    return IsBreak(CharAt(t, q)) && ScanCompanyBackward(TitlePosition - 1, AfterName, start, len) &&
           Accept(start, len);
  }
  return false;
}

bool TCompanyFinder::FindCompanyBeforeTitleByPhrase() {
  const std::string_view t = FText;
  const int limit = TitlePosition - 1;
  bool found = false;
  int start = 0, len = 0;
  // Scans the whole text before the title; a later match overwrites an earlier one, so the last
  // wins.
  for (int p = 1; p <= limit;) {
    const int q = p;
    const int code = MatchEmploymentPhrase(t, p);
    if (p <= q) p = q + 1;
    int s = 0, l = 0;
    if (code == epSaid || code == epIs) {
      // After "said" or "is", the company must end within 3 characters of the title and not be
      // followed by a comma.
      if (ScanCompanyForward(p, limit, s, l) && TitlePosition - (s + l) <= 3 && CharAt(t, s + l) != ',') {
        found = true;
        start = s;
        len = l;
      }
    } else if (code == epAndIts) {
      if (ScanCompanyBackward(q - 1, 1, s, l)) {
        found = true;
        start = s;
        len = l;
      }
    }
  }
  return found && Accept(start, len);
}

bool TCompanyFinder::FindCompanyBeforeName() {
  const std::string_view t = FText;
  int start = 0, len = 0;
  const int h = NameStart;
  // "Acme Corp's John Smith".
  const int p = SkipPossessiveBackward(h);
  if (p != h) return ScanCompanyBackward(p, 1, start, len) && Accept(start, len);
  // "Acme Corp announces John Smith".
  for (int q = 1; q <= h;) {
    int r = q;
    const int code = MatchEmploymentPhrase(t, r);
    if (code == epAnnounces) {
      // Only spaces may lie between the announcing phrase and the name; the company is read
      // backward from before the phrase, past one comma.
      for (int i = r; i <= h; ++i)
        if (CharAt(t, i) != ' ') return false;
      int e = q - 1;
      while (e >= 1 && CharAt(t, e) == ' ') --e;
      if (CharAt(t, e) == ',') --e;
      return ScanCompanyBackward(e, 1, start, len) && Accept(start, len);
    }
    q = std::max(r, q + 1);
  }
  return false;
}

bool TCompanyFinder::FindCompanyAfterFirstName(int From, int To) {
  const std::string_view t = FText;
  // A first name shorter than two characters is not searched for.
  if (FirstName.size() < 2 || From > To) return false;
  const std::string range(t.substr(0, static_cast<size_t>(std::min(To, Length(t)))));
  const int at = PosWholeWord(FirstName, range, From);
  if (at == 0) return false;
  int p = at + static_cast<int>(FirstName.size());
  {
    int q = p;
    while (CharAt(t, q) == ' ') ++q;
    // A last name right after the first name, as a whole word, is stepped over.
    if (!LastName.empty() && t.substr(static_cast<size_t>(q - 1), LastName.size()) == LastName &&
        !IsAlnum(CharAt(t, q + static_cast<int>(LastName.size()))))
      p = q + static_cast<int>(LastName.size());
  }
  while (CharAt(t, p) == ' ') ++p;
  const int code = MatchEmploymentPhrase(t, p);
  int start = 0, len = 0;
  if (code == epEmployment || code == epEmploymentThe)
    return ScanCompanyForward(p, To, start, len) && Accept(start, len);
  if (code == epIsA || code == epIsThe) {
    // After "is a" or "is the", an "at" before the sentence ends leads to the company.
    const int r = PhraseBeforeSentenceEnd(p, To, MatchEmploymentPhrase, {epAt, epAtThe});
    return r > 0 && ScanCompanyForward(r, To, start, len) && Accept(start, len);
  }
  if (code == epInChargeOf) return CompanyAfterDuty(p, To);
  return false;
}

void TCompanyFinder::Run() {
  // The result is cleared first, so an early return leaves Found false.
  Found = false;
  CompanyStart = CompanyLength = 0;
  // A name that begins the text stands just after position 0; only a missing name (length 0)
  // gives nothing.
  const int h = NameStart;
  if (h < 0 || NameLength <= 0) return;
  const int afterName = h + NameLength;
  const int t = TitlePosition;
  const int afterTitle = t + TitleLength;
  // A title before the name and one after it lead to different strategies; t of 0 means no title.
  const bool titleAfterName = t > 0 && t > h;
  const bool titleBeforeName = t > 0 && t < h;
  const int textLength = Length(FText);
  // When the title follows the name, searches after the name stop just before the title.
  const int limit = titleAfterName ? t - 1 : textLength;

  if (titleAfterName && FindPossessiveCompanyBeforeTitle(afterName)) return;
  // A second try bounded only by the text's start may read back into or past the name.
  if (t > 0 && FindPossessiveCompanyBeforeTitle(1)) return;
  if (FindCompanyAfterName(afterName, limit)) return;
  if (titleAfterName) {
    if (FindCompanyAfterTitle(afterTitle, textLength)) return;
    if (FindCompanyBetweenNameAndTitle(afterName)) return;
  }
  if (titleBeforeName) {
    if (FindCompanyBeforeTitleByPhrase()) return;
  } else if (FindCompanyBeforeName()) {
    return;
  }
  if (titleAfterName) {
    if (FindCompanyAfterFirstName(afterTitle, textLength)) return;
    // This runs only when the search after the title failed, and stays between name and title.
    FindCompanyAfterFirstName(afterName, t - 1);
  } else {
    FindCompanyAfterFirstName(afterName, textLength);
  }
}

bool FindCompanyName(std::string_view Text, std::string& Company) {
  Company.clear();
  if (Text.empty()) return false;
  TCompanyFinder finder(Text);
  int start = 0, len = 0;
  // Only the forward scan from position 1 across the whole text is used; no name or title spans
  // are needed.
  if (!finder.ScanCompanyForward(1, static_cast<int>(Text.size()), start, len)) return false;
  Company = Copy(Text, start, len);
  return true;
}
