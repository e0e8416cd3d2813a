/*
 * Scores a candidate personal name that starts at one entry of a word list whose entries carry
 * per-word details: case, name-list flags, frequencies and separators. ScoreNameCandidate walks at
 * most eight entries through a state machine of name parts (prefix, first, last, initial,
 * credential, suffix). Along the way it keeps a weighted average of the words' values, which must
 * stay near the recognition threshold, and it then applies rejection filters to the assembled
 * text. It writes IsArea and IsOrdinaryWord back into the list's details, so later calls over the
 * same list see those changes.
 */
#include "capture/parser/extractor/ixoNameScoring.h"

#include <algorithm>

#include "components/lexicons/zanCompanyNames.h"
#include "components/lexicons/zanCountryNames.h"
#include "components/lexicons/zanNonPersonNouns.h"
#include "components/lexicons/zanPersonNameWords.h"
#include "components/lexicons/zanPlaceNames.h"
#include "components/lexicons/zanSmallWordTests.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {


bool IsFixedWord(const TixoNameDetails& r) { return r.IsPrefix || r.IsCredential || r.IsSuffix; }

bool IsNameWordText(std::string_view w) { return IsNamePrefixWord(w) || IsNameCredentialWord(w) || IsNameSuffixWord(w); }

}  // namespace

// The first row whose Above the sum strictly exceeds wins: 30,000 gives 60, 12,000 gives 75, and
// exactly 1,000 gives 0.
int NameFrequencyBonus(long long Sum) {
  // Not monotonic: the row above 10,000 outbids the row above 25,000's neighbour below it.
  static constexpr struct {
    long long Above;
    int Bonus;
  } kRows[] = {{600000, 85}, {400000, 80}, {200000, 75}, {100000, 70}, {50000, 65},
               {25000, 60},  {10000, 75},  {5000, 50},   {1000, 45}};
  for (const auto& row : kRows)
    if (Sum > row.Above) return row.Bonus;
  return 0;
}

// Lower-cases Text, cuts it into runs of name characters, and tests each pair of neighbouring
// words of two or more characters, either as a known place or as a country name matched over the
// pair's whole length. A one-character word takes part in no pair.
bool ContainsPlaceNamePair(const TixoParser& /*Parser*/, std::string_view Text) {
  const std::string s = LowerCase(Text);
  const int n = Length(s);
  std::string word, previous;
  for (int i = 1; i <= n + 1; ++i) {
    const unsigned char c = CharAt(s, i);
    if (i <= n && IsNameChar(c)) {
      word += static_cast<char>(c);
      continue;
    }
    if (word.empty()) continue;
    if (previous.size() >= 2 && word.size() >= 2) {
      const std::string pair = previous + " " + word;
      if (IsKnownPlaceName(pair) || MatchCountryNameAt(pair, 1) == Length(pair)) return true;
    }
    previous = std::move(word);
    word.clear();
  }
  return false;
}

void ScoreNameCandidate(const TixoParser& Parser, TixoNameWordList& Words, int& Index, std::string& Name,
                        int& Score) {
  const TixoParserNameSettings& ns = Parser.NameSettings();
  const TixoParserNameSettingsCoefficients& co = ns.Coefficients();
  const TixoParserNameSettingsDecrements& de = ns.Decrements();
  const int T = ns.RecognitionThreshold;
  const int N = static_cast<int>(Words.size());
  const int S = Index;
  Name.clear();
  Score = 0;
  if (S < 0 || S >= N) return;
  // Reads up to eight entries from S: with S = 3 and N = 6, the walk reads entries 3 to 5.
  const int last = std::min(S + 7, N - 1);
  // Set before any early return, so a rejected candidate moves the caller on by one entry.
  Index = S + 1;

  std::string B;
  int W = 0, parts = 0, nameWords = 0, state = 0;
  // The saved flags hold allArea and allDate as they stood before the current word, and they are
  // restored when that word stops the walk.
  bool capitalRun = true, allArea = true, allDate = true, savedAllArea = true, savedAllDate = true;
  // areaMode is -1 before any place word, 1 for a run of country words, 2 for a run of city words,
  // and 0 once the kinds mix; after that no run is counted again.
  int areaMode = -1, areaCount = 0, caseKind = 0;
  int ordinaryCount = 0, common1000Count = 0, common100Count = 0;
  bool stopped = false, inverted = false, firstIsDirection = false;
  const TixoNameWord* prev = nullptr;

  auto take = [&](const std::string& w) {
    B = Trim(B + " " + w);
    ++parts;
  };

  int l = S;
  for (; l <= last; ++l) {
    TixoNameWord& entry = Words[static_cast<size_t>(l)];
    const std::string& w = entry.Text;
    const int len = Length(w);
    TixoNameDetails& r = entry.Details;
    int f = r.WordScore;
    const bool fixed = IsFixedWord(r);
    const TixoNameDetails* prevRecord = prev ? &prev->Details : nullptr;

    // 1. The same word three times is no name.
    if (l == S + 2 && Words[static_cast<size_t>(S)].Text == Words[static_cast<size_t>(S + 1)].Text &&
        Words[static_cast<size_t>(S + 1)].Text == w)
      return;

    // 2. Case.
    if (!fixed) {
      // A word in proper case or all capitals continues a capital run, but an all-capital word
      // after one with lower case ends the name. Once the first word is lower case, only
      // lower-case words may follow, and a lower-case word after a capital first word stops the
      // walk, as does mixed case.
      if (r.IsProperCase || HasNoLowerCase(w)) {
        if (prev && len > 1 && HasNoLowerCase(w) && !HasNoLowerCase(prev->Text)) break;
        if (l == S) capitalRun = true;
        else if (!capitalRun) break;
      } else if (HasNoUpperCase(w)) {
        if (l > S && capitalRun) {
          stopped = true;
          break;
        }
        capitalRun = false;
      } else {
        stopped = true;
        break;
      }
    }

    // 3. Places listed with commas ("Austin, Texas, USA").
    if ((r.IsCountryArea || r.IsCityArea) && l > 0 && r.Separator == 3 &&
        Words[static_cast<size_t>(l - 1)].Details.Separator == 3)
      break;

    // 4. A run of place words.
    if (len > 1 && !fixed) {
      // Ends the name before the third consecutive country word, or the third consecutive city
      // word, is taken.
      if ((areaMode == 1 && !r.IsCountryArea) || (areaMode == 2 && !r.IsCityArea)) areaMode = 0;
      if (areaMode == -1) {
        if (r.IsCountryArea) areaMode = 1;
        else if (r.IsCityArea) areaMode = 2;
      }
      if (areaMode == 1 || areaMode == 2) ++areaCount;
    }
    if ((areaMode == 1 || areaMode == 2) && areaCount > 2) break;

    // 5. One case kind per name: proper case or capitals.
    if (r.IsProperCase && len > 1 && !fixed) {
      const int kind = HasNoLowerCase(w) ? 2 : 1;
      if (caseKind != 0 && kind != caseKind) break;
      caseKind = kind;
    }

    // 6. Directions.
    if (l == S) firstIsDirection = r.IsDirection;
    else if (r.IsDirection && firstIsDirection) return;

    // 7. Frequent names are not places.
    if (r.FirstFrequency > ns.ThresholdAreaIgnoreFrequencyFirst ||
        r.LastFrequency > ns.ThresholdAreaIgnoreFrequencyLast)
      r.IsArea = false;

    // 8.
    savedAllArea = allArea;
    savedAllDate = allDate;
    if (!r.IsArea) allArea = false;
    if (!r.IsDateWord) allDate = false;

    // 9. Common words.
    if (r.IsOrdinaryWord) ++ordinaryCount;
    if ((len > 1 || r.Separator != 1) && r.IsCommon100 && !r.IsPrefix) ++common100Count;
    if (ns.IgnoreWord100 && common100Count > 0) break;
    if (r.IsCommon1000) {
      ++common1000Count;
      // The promotion stays in Words and changes steps 10 and 11 for this word, but ordinaryCount
      // was already counted without it.
      r.IsOrdinaryWord = true;
    }
    if (ns.IgnoreWordWord1000 && common1000Count > 0 && ordinaryCount > 1) break;

    // 10. The word's value.
    if (f < 0) {
      // Without a preset value the word starts at 100, loses each decrement that applies and gains
      // the frequency bonus. A date word skips the ordinary-word decrement and a US state skips
      // the country one. For example, a capitalized area word whose frequencies sum to 12,000
      // scores 100 - Area + 75.
      f = 100;
      if (!r.IsProperCase) f -= de.NotCapitalized;
      if (r.IsDateWord) f -= de.Time;
      else if (r.IsOrdinaryWord) f -= de.Word;
      if (r.IsDirection) f -= de.Direction;
      if (r.IsArea) f -= de.Area;
      if (r.IsStreetWord) f -= de.Postal;
      if (r.IsUSState) f -= de.AreaState;
      else if (r.IsCountryArea) f -= de.AreaCountry;
      f += NameFrequencyBonus(static_cast<long long>(r.FirstFrequency) + r.LastFrequency);
    }

    // 11. Rare names that are ordinary words.
    if (r.IsOrdinaryWord && (r.IsFirst || r.IsLast) &&
        static_cast<long long>(r.FirstFrequency) + r.LastFrequency < ns.ThresholdWordSmallFrequency)
      break;

    // 12. The weighted average.
    const int c = r.IsPrefix       ? co.Pre
                  : r.IsCredential ? co.Post
                  : r.IsSuffix     ? co.Ancestor
                  : r.IsFirst      ? co.First
                  : r.IsLast       ? co.Last
                                   : co.Middle;
    const int W2 = W + c;
    // A running average weighted by coefficient. The first word gives f itself, since Score is 0;
    // then f1 = 90 with weight 2 and f2 = 60 with weight 1 give (180 + 60) / 3 = 80. The max(...,
    // 1) guards keep a zero total weight from dividing by zero.
    const int newScore =
        static_cast<int>((static_cast<long long>(Score) * std::max(W, 1) + static_cast<long long>(f) * c) /
                         std::max(W2, 1));
    // From the third word on, a fall from above T to more than 10 below it ends the name before
    // this word: with T = 70 and Score 80, a new score of 59 ends it and 60 does not.
    if (l > S + 1 && Score > T && newScore < T - 10) break;

    // 13.
    if (r.IsFirst || r.IsLast) ++nameWords;

    // 14. The name parts.
    bool endAfterTake = false;
    const size_t prevIndex = static_cast<size_t>(l > 0 ? l - 1 : 0);
    const TixoNameDetails& before = Words[prevIndex].Details;  // read only where l > S
    const int prevLen = prev ? Length(prev->Text) : 0;
    // A credential keeps the name open (state 7); a generation suffix closes it.
    auto takeClosingWord = [&] {
      if (r.IsCredential) {
        take(w);
        state = 7;
      } else if (r.IsSuffix) {
        take(w);
        endAfterTake = true;
      } else {
        return false;
      }
      return true;
    };
    switch (state) {
      case 0:
        if (r.IsPrefix && r.Separator != 3) {
          take(w);
          state = 1;
        } else if (r.IsFirst || len == 1) {
          if (r.Separator == 3 && len > 1) {
            take(w);
            state = 3;
          } else if (r.Separator == 3) {
            return;
          } else {
            take(w);
            state = 2;
          }
        } else if (r.IsLast && r.Separator == 3) {
          take(w);
          state = 3;
        } else {
          return;
        }
        break;
      case 1:
        take(w);
        if (r.IsFirst) state = 2;
        else if (r.IsLast) state = 3;
        else return;
        break;
      case 2:
        // Stops when the first name (not an initial) carries any separator. It also stops when an
        // initial is followed by a common word while IgnoreWordWord1000 is on, or when the name
        // begins with an "A" that has no separator.
        if (before.Separator > 0 && prevLen > 1) {
          stopped = true;
        } else if (l == S + 1 && prevLen == 1 && ns.IgnoreWordWord1000 && r.IsCommon1000) {
          stopped = true;
        } else if (l == S + 1 && prev && SameText(prev->Text, "A") && prevRecord->Separator == 0) {
          stopped = true;
        } else {
          take(w);
          if (r.IsLast) state = 5;
          else if (r.IsFirst) state = 4;
          else if (prev && prevRecord->IsLast && r.IsCredential) state = 7;
          else if (!r.IsOrdinaryWord && len == 1) state = 6;
          else return;
        }
        break;
      case 3:
        // In inverted form, a first name after the surname is put before it, so "Roe" followed by
        // "Jane" builds "Jane Roe" and moves to the complete state.
        if (prevRecord && prevRecord->Separator == 1) {
          stopped = true;
        } else if (r.IsFirst) {
          const int space = Pos(" ", B);
          const std::string head = space > 0 ? Copy(B, 1, space) : std::string();
          const std::string tail = space > 0 ? Copy(B, space + 1, Length(B)) : B;
          B = Trim(head + " " + w + " " + tail);
          inverted = true;
          ++parts;
          state = 5;
        } else if (r.IsCredential) {
          take(w);
          state = 7;
        } else {
          return;
        }
        break;
      case 4:
        take(w);
        if (r.IsLast) state = 8;
        else return;
        break;
      case 5:
        if (takeClosingWord()) break;
        if (prevRecord && prevRecord->Separator > 0) {
          stopped = true;
        } else if (r.IsLast && prev && prevRecord->IsFirst) {
          take(w);
          state = 8;
        } else if (inverted && len == 1) {
          const int space = LastPosUpTo(" ", B, -1);
          const std::string head = space > 0 ? Copy(B, 1, space - 1) : std::string();
          const std::string tail = space > 0 ? Copy(B, space + 1, Length(B)) : B;
          B = Trim(head + " " + w + " " + tail);
          inverted = false;
        } else {
          stopped = true;
        }
        break;
      case 6:
        take(w);
        if (r.IsLast) state = 5;
        else return;
        break;
      case 7:
        if (!takeClosingWord()) stopped = true;
        break;
      case 8:
        if ((prevRecord && prevRecord->Separator > 0) || !takeClosingWord()) stopped = true;
        break;
      default: break;
    }
    // A suffix ends the walk once it is taken, but before step 15, so its value never enters
    // Score.
    if (stopped || endAfterTake) break;

    // 15.
    Score = newScore;
    W = W2;

    // 16. Ends after a taken word.
    if (!fixed && len > 1 && r.Separator == 4) break;
    // A Separator 3 after the first word ends the name unless the next entry's text is a prefix,
    // credential or suffix; the l == last test keeps this from reading beyond the window.
    if (prev && r.Separator == 3) {
      if (l == last) break;
      if (!IsNameWordText(Words[static_cast<size_t>(l + 1)].Text)) break;
    }
    if (r.Separator == 4) break;

    // 17.
    prev = &entry;
  }

  // After the walk.
  if (stopped) {
    // The word that stopped the walk was not taken, so its place and date flags are taken back.
    allArea = savedAllArea;
    allDate = savedAllDate;
  }
  if (parts < 2 || allArea || allDate) return;
  // Only these states end a complete name; a prefix with a first name alone ends in state 2 and is
  // rejected.
  if (state != 3 && state != 4 && state != 5 && state != 7 && state != 8) return;
  // Two first names with no last name at the final word leave B empty: Name stays empty, but Index
  // is still moved past the words below.
  if (state == 4 && !Words[static_cast<size_t>(std::min(l, last))].Details.IsLast) B.clear();
  if (!B.empty() && S > 0) {
    const TixoNameWord& before = Words[static_cast<size_t>(S - 1)];
    if (IsWordThe(before.Text) && before.Details.Separator == 0) return;
  }
  // K adds the word before and, further down, the word after, and is used only by the place-pair
  // test.
  std::string K = B;
  if (S > 0) K = Trim(Words[static_cast<size_t>(S - 1)].Text + " " + K);
  // A facility word two entries after the start, with no separator before it, rejects the
  // candidate and resumes at S + 2.
  if (!B.empty() && S + 2 < N && IsFacilityWord(Words[static_cast<size_t>(S + 2)].Text) &&
      Words[static_cast<size_t>(S + 1)].Details.Separator == 0) {
    Index = S + 2;
    return;
  }
  // The last entry's hard break ends every walk inside the list.
  Index = std::min(stopped ? l - 1 : l, N - 1);
  if (!B.empty()) {
    if (IsNonPersonProperNoun(B) || IsKnownCompanyName(B)) return;
    if (Index + 1 < N) {
      const std::string& next = Words[static_cast<size_t>(Index + 1)].Text;
      if (next.find(' ') == std::string::npos) K = Trim(K + " " + next);
    }
    if (ContainsPlaceNamePair(Parser, K)) return;
  }
  if (ns.IgnoreAllUpper && B == UpperCase(B)) return;
  if (ns.IgnoreAllLower && HasNoUpperCase(B)) return;
  // IgnoreIncomplete needs at least two words that are first or last names.
  if (ns.IgnoreIncomplete && nameWords < 2) return;
  Name = B;
}
