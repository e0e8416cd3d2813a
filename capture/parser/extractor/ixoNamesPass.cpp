#include "capture/parser/extractor/ixoNamesPass.h"

#include <algorithm>
#include <cstdint>

#include "capture/heuristics/zanPersonNamePlausibility.h"
#include "components/lexicons/zanCommonWords.h"
#include "components/lexicons/zanCountryNames.h"
#include "components/lexicons/zanEnglishWords.h"
#include "components/lexicons/zanMonthStateNames.h"
#include "components/lexicons/zanPlaceNames.h"
#include "components/lexicons/zanSmallWordTests.h"
#include "components/lexicons/zanStreetSuffixes.h"
#include "components/lexicons/zanSurnameParticles.h"
#include "components/lexicons/zanUSStates.h"
#include "capture/parser/SignatureClosings.lex.h"
#include "capture/parser/extractor/ixoNameScoring.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {


constexpr int kWordBufferSize = 99;
constexpr int kStepsPerProgress = 10000;

bool IsLetterChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLowerChar(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Characters after which a surname particle is not joined to the next word. A comma or a full
// stop ends the name as well: the "Lee" of "Ron Lee, Director" is the surname, not a particle of
// "Director".
bool EndsParticle(unsigned char c) {
  switch (c) {
    case '\r': case '\n': case '-': case '@': case '&': case '!': case '%': case '#': case '*': case '|':
    case '(': case ')': case ':': case ';': case '+': case '_': case '?': case '\\': case '/':
    case ',': case '.':
      return true;
    default: return c >= '0' && c <= '9';
  }
}

bool IsNamePart(const TixoNameDetails& d) { return d.IsPrefix || d.IsFirst || d.IsLast || d.IsCredential || d.IsSuffix; }

void SetListFlags(TixoNameWord& w) {
  TixoNameDetails& d = w.Details;
  d.IsUSState = IsUSStateName(w.Text) || IsUSStateCode(w.Text);
  const bool longEnough = w.Text.size() >= 2;
  d.IsCommon100 = longEnough && IsCommonWord100(w.Text);
  d.IsCommon1000 = longEnough && IsCommonWord1000(w.Text);
}

// The city test before a state code or country name at I: whether the words before it end
// with a city; Count is the number of words the test walked back over.
bool CityBefore(const TixoParser& Parser, std::string_view Text, int I, int& Count) {
  const int back = std::min(I - 1, 30);
  const std::string b = Copy(Text, I - back, back);
  Count = 0;
  bool inWord = false;
  for (int j = Length(b); j >= 1; --j) {
    const unsigned char c = CharAt(b, j);
    if (IsLetterChar(c)) {
      if (!inWord) ++Count;
      inWord = true;
      continue;
    }
    inWord = false;
    if (Count == 0) continue;
    const std::string rest = Copy(b, j + 1, Length(b));
    if (Count == 1) {
      std::string word = Trim(rest);
      while (!word.empty() && !IsLetterChar(static_cast<unsigned char>(word.back()))) {
        word.pop_back();
        word = Trim(word);
      }
      std::int16_t a = 0, flags = 0;
      std::uint8_t fc = 0, lc = 0;
      if (!word.empty() && Parser.LookupName(LowerCase(word), a, flags, fc, lc) && (flags & 4)) return true;
    } else if (IsKnownPlaceName(TrimToLetters(rest))) {
      return true;
    }
  }
  return false;
}

// The street check: the name's last word is a street suffix and a state code and ZIP code
// follow within 40 characters.
bool LooksLikeStreet(std::string_view Text, const std::string& Name, int From) {
  const int space = LastPosUpTo(" ", Name, -1);
  const std::string lastWord = LowerCase(space > 0 ? Copy(Name, space + 1, Length(Name)) : Name);
  if (!IsStreetSuffix(lastWord)) return false;
  std::string state, zip;
  return FindStateZipPair(Copy(Text, From, 40), state, zip);
}

// A facility word ("Hall", "Building") right after the name.
bool FacilityFollows(std::string_view Text, int From) {
  std::string a = Copy(Text, From, 20);
  const size_t cr = a.find('\r');
  if (cr != std::string::npos) a.resize(cr);
  const size_t first = a.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-");
  if (first != std::string::npos) a.erase(0, first);
  std::string w1 = a, w2 = a;
  int ends = 0;
  for (int k = 3; k <= Length(a) && ends < 2; ++k) {
    const unsigned char c = CharAt(a, k);
    if (IsLetterChar(c) || c == '-') continue;
    (ends == 0 ? w1 : w2) = Copy(a, 1, k - 1);
    ++ends;
  }
  return IsFacilityWord(w1) || IsFacilityWord(w2);
}

// The word "the" right before the name.
bool ArticleBefore(std::string_view Text, int Start) {
  const int m = std::min(Start - 1, 20);
  std::string p = Copy(Text, Start - m, m);
  while (!p.empty() && !IsLetterChar(static_cast<unsigned char>(p.back()))) p.pop_back();
  size_t k = p.size();
  while (k > 0 && IsLetterChar(static_cast<unsigned char>(p[k - 1]))) --k;
  return IsWordThe(std::string_view(p).substr(k));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Text[From, To) (0-based) holds only blanks.
bool OnlyBlanks(std::string_view Text, size_t From, size_t To) {
  for (size_t k = From; k < To && k < Text.size(); ++k)
    if (!IsBlank(Text[k])) return false;
  return true;
}

// A capital and lower-case letters: a word written as a name is.
bool IsCapitalisedWord(std::string_view Word) {
  if (Word.size() < 3 || Word[0] < 'A' || Word[0] > 'Z') return false;
  return std::all_of(Word.begin() + 1, Word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether the nearest line with text above the line that starts at Start (0-based) is a
// closing ("Best regards,"), only empty lines between.
bool ClosingAbove(std::string_view Text, size_t Start) {
  size_t end = Start;
  while (end > 0 && (IsLineBreak(Text[end - 1]) || IsBlank(Text[end - 1]))) --end;
  if (end == Start || end == 0) return false;
  size_t begin = end;
  while (begin > 0 && !IsLineBreak(Text[begin - 1])) --begin;
  std::string line = Trim(Text.substr(begin, end - begin));
  if (!line.empty() && (line.back() == ',' || line.back() == '.' || line.back() == '!')) line.pop_back();
  return WordMatchWhole(SignatureClosings, LowerCase(Trim(line))) > 0;
}

// A signature's name line: a known first name and a capitalised word the name database does not
// know, alone on their line under a closing. The second word is then marked as the person's last
// name, which the classifier honours: without it the filter would drop the unknown word and
// leave a first name alone, which is no name.
void MarkSignatureSurnames(const TixoParser& Parser, std::string_view Text, TixoNameWordList& Words) {
  for (size_t k = 0; k + 1 < Words.size(); ++k) {
    const TixoNameWord& first = Words[k];
    const TixoNameWord& last = Words[k + 1];
    if (!IsCapitalisedWord(first.Text) || !IsCapitalisedWord(last.Text)) continue;
    // 0-based: the first name at [a, b), the last name at [c, d).
    const size_t a = static_cast<size_t>(first.Details.StartPos - 1), b = static_cast<size_t>(first.Details.EndPos - 1);
    const size_t c = static_cast<size_t>(last.Details.StartPos - 1), d = static_cast<size_t>(last.Details.EndPos - 1);
    if (c <= b || !OnlyBlanks(Text, b, c)) continue;
    size_t lineStart = a;
    while (lineStart > 0 && IsBlank(Text[lineStart - 1])) --lineStart;
    if (lineStart > 0 && !IsLineBreak(Text[lineStart - 1])) continue;
    size_t lineEnd = d;
    while (lineEnd < Text.size() && IsBlank(Text[lineEnd])) ++lineEnd;
    if (lineEnd < Text.size() && !IsLineBreak(Text[lineEnd])) continue;
    if (!ClosingAbove(Text, lineStart)) continue;
    TixoNameWord f{first.Text, {}}, l{last.Text, {}};
    ClassifyNameEntry(Parser, f);
    ClassifyNameEntry(Parser, l);
    const TixoNameDetails& u = l.Details;
    const bool unknown = !IsNamePart(u) && !u.IsOrdinaryWord && !u.IsArea && !u.IsDateWord && !u.IsDirection &&
                         !u.IsStreetWord;
    if (f.Details.IsFirst && !f.Details.IsPrefix && unknown) Words[k + 1].SignatureSurname = true;
  }
}

}  // namespace

void ScanNameWords(TixoParser& Parser, std::string_view Text, TixoNameWordList& Words) {
  const int n = Length(Text);
  int used = 0;  // entries of Words in use
  bool inside = false;
  std::string buffer;
  int start = 0, steps = 0, run = 0;
  bool prevOrdinary = false;
  auto last = [&]() -> TixoNameDetails& { return Words[static_cast<size_t>(used - 1)].Details; };

  for (int i = 1; i <= n + 1; ++i) {
    if (++steps > kStepsPerProgress) {
      Parser.ProgressStep();
      steps = 0;
    }
    const unsigned char c = i <= n ? CharAt(Text, i) : ' ';
    if (inside) {
      if (IsNameChar(c)) {
        if (Length(buffer) >= kWordBufferSize) inside = false;  // too long to be a name
        else buffer += static_cast<char>(c);
        continue;
      }
      // The word ends at i.
      std::string word = buffer;
      if (!word.empty() && word.back() == ' ') word.pop_back();
      if (IsMonthName(word) || word == "'") word.clear();
      if (word.size() >= 2 && word.back() == '-') word.pop_back();
      bool possessive = false;
      if (word.size() >= 3 && word[word.size() - 2] == '\'' && word.back() == 's') {
        word.resize(word.size() - 2);
        possessive = true;
      }
      // The end of the text ends a particle too; joined, it would never be stored.
      if (!word.empty() && MatchSurnameParticle(word) && !SameText(word, "st") && i <= n && !EndsParticle(c)) {
        // The particle and the next word make one entry ("van Berg").
        if (Length(word) >= kWordBufferSize) {
          inside = false;
        } else {
          buffer = word + " ";
        }
        continue;
      }
      inside = false;
      if (word.empty()) continue;
      const bool ordinary = IsCommonEnglishWord(word);
      if (ordinary) {
        if (used > 0) {
          if (prevOrdinary) last().Separator = 4;
          else if (run == 1) --used;
          else last().Separator = 4;
        }
      } else {
        if (used < static_cast<int>(Words.size())) Words[static_cast<size_t>(used)] = TixoNameWord{};
        else Words.emplace_back();
        TixoNameWord& entry = Words[static_cast<size_t>(used)];
        entry.Text = word;
        entry.Details.Separator = possessive ? 4 : 0;
        entry.Details.StartPos = start;
        entry.Details.EndPos = i;
        ++used;
        run = prevOrdinary ? 1 : run + 1;
      }
      prevOrdinary = ordinary;
      // c is read again between words for its separator.
    }

    if (IsNameChar(c) && c != '-') {
      int skip = 0;
      if (i <= n && i + 1 <= n) {
        const unsigned char after = CharAt(Text, i + 2);
        if (!IsLetterChar(after) && after != '-' && after != '\'') {
          const std::string_view two = Text.substr(static_cast<size_t>(i - 1), 2);
          if (!IsLowerChar(static_cast<unsigned char>(two[0])) && !IsLowerChar(static_cast<unsigned char>(two[1])) &&
              IsUSStateCode(two))
            skip = 2;
        }
      }
      if (skip == 0) skip = MatchCountryNameAt(Text, i);
      if (skip > 0 && Parser.DisableCityChecking) continue;  // only this character is passed over
      if (skip > 0) {
        int count = 0;
        if (CityBefore(Parser, Text, i, count)) {
          used = std::max(used - count, 0);
          if (used > 0) last().Separator = 4;
          i += skip;  // the loop moves on to the second character after the code or name
          continue;
        }
      }
      buffer.assign(1, static_cast<char>(c));
      start = i;
      inside = true;
      continue;
    }
    if (used > 0) {
      int& sep = last().Separator;
      if (c == ',') {
        if (sep <= 1) sep = 3;
      } else if (c == '.') {
        if (sep <= 1) sep = 1;
      } else if (c != ' ' && c != '\t' && c != '`') {
        sep = 4;
      }
    }
  }
  Words.resize(static_cast<size_t>(used));
}

void FilterNameWords(TixoParser& Parser, TixoNameWordList& Words) {
  // The entries kept behind the current one, nearest last: the entry at k + 1 is kept.back().
  TixoNameWordList kept;
  kept.reserve(Words.size());
  int r = 0;
  for (int k = static_cast<int>(Words.size()) - 1; k >= 0; --k) {
    TixoNameWord& entry = Words[static_cast<size_t>(k)];
    if (r >= 1) ClassifyNameEntry(Parser, entry);
    if (k % 1024 == 0) Parser.ProgressStep();
    const bool passes = r == 0 || IsNamePart(entry.Details) || entry.Text.size() == 1;
    if (!passes) {
      if (r == 1 && !kept.empty()) kept.pop_back();
      r = 0;
      continue;
    }
    if (r == 0) {
      entry.Details.Separator = 4;  // it closes a run; classified as the entry after the next one
    } else {
      SetListFlags(entry);
    }
    if (r == 1) {
      TixoNameWord& next = kept.back();
      ClassifyNameEntry(Parser, next);
      if (IsNamePart(next.Details) || next.Text.size() == 1) {
        SetListFlags(next);
        r = 2;
      } else {
        kept.pop_back();
        entry.Details.Separator = 4;
      }
    } else {
      ++r;
    }
    kept.push_back(std::move(entry));
  }
  std::reverse(kept.begin(), kept.end());
  Words = std::move(kept);
  ApplyForcedNameWords(Words);
}

void RecognizeNamesInText(TixoParser& Parser, const std::string& Text) {
  TixoNameWordList words;
  ScanNameWords(Parser, Text, words);
  MarkSignatureSurnames(Parser, Text, words);
  FilterNameWords(Parser, words);

  const TixoParserNameSettings& ns = Parser.NameSettings();
  const int N = static_cast<int>(words.size());
  const int T = ns.RecognitionThreshold;
  auto startOf = [&](int k) { return words[static_cast<size_t>(k)].Details.StartPos; };
  auto endOf = [&](int k) { return words[static_cast<size_t>(k)].Details.EndPos; };
  TixoParserOutputEx& ex = Parser.OutputEx();
  int i = 0;
  while (i < N - 1) {
    if (i % 1024 == 0) Parser.ProgressStep();
    const int S = i;
    std::string name;
    int score = 0;
    ScoreNameCandidate(Parser, words, i, name, score);
    if (i <= S) i = S + 1;
    if (name.empty()) continue;
    const int stop = i;
    if (score >= T) {
      if (LooksLikeStreet(Text, name, endOf(stop))) score = 0;
      if (score > 0 && FacilityFollows(Text, endOf(stop))) score = 0;
      if (score > 0 && ArticleBefore(Text, startOf(S))) score = 0;
    }
    if (score >= T) {
      // A clearly better name one word later wins.
      int j = S + 1;
      std::string name2;
      int score2 = 0;
      ScoreNameCandidate(Parser, words, j, name2, score2);
      if (!name2.empty()) {
        if (score + 20 < score2 && LooksLikeStreet(Text, name2, endOf(j))) score2 = 0;
        if (score + 20 < score2) {
          score = 0;
          i = S;
        }
      }
    }
    if (score >= T) {
      TixoParserName candidate;
      candidate.SetAsString(name);
      if (!IsPlausiblePersonName(candidate, Parser.DocumentText, Parser.LowerWorkText, startOf(S),
                                 endOf(stop) - startOf(S), false))
        score = 0;
    }
    if (score >= T) {
      const bool isNew = ns.AllowDuplicates || ex.SeenNames.IndexOf(name) < 0;
      if (isNew || Parser.AllowDuplicates) {
        const int start = startOf(S), end = endOf(stop);
        if (Parser.OutputType == ixootEx2) {
          auto result = std::make_unique<TixoResultName>();
          result->Text = name;
          result->Start = start;
          result->Length = end - start + 1;
          result->Score = score;
          if (isNew) ex.SeenNames.Add(name);
          Parser.OutputEx2().NameResults.Add(std::move(result));
        } else {
          const std::string c1 = BuildHitContext(Text, start, end, 120);
          const std::string c2 = BuildDefaultHitContext(Text, start, end);
          const int k = ex.Names.AddObject(name, ObjectFromInt(score));
          ex.SeenNames.SetObjects(ex.SeenNames.Add(name), ObjectFromInt(k));
          ex.Context.Add("name" + std::to_string(k) + "=" + c1);
          ex.Context2.Add("name" + std::to_string(k) + "=" + c2);
          ex.NamePositions.Add(std::to_string(start) + ":" + std::to_string(end));
        }
        TixoContact* contact = Parser.Contacts().AddNew();
        contact->Name()->SetAsString(name);
        contact->NameStart = start;
        // Where the name's last word ends, as NamePositions gives it.
        contact->NameEnd = end;
        contact->Score = score;
        contact->JobTitle.clear();
        if (Parser.OutputType == ixootEx2 && Parser.MaxNames > 0 &&
            Parser.OutputEx2().NameResults.GetCount() >= Parser.MaxNames)
          break;
      }
    }
    ++i;
  }
}
