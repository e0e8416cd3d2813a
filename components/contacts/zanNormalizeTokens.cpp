/*
 * Implements the token-list helpers. A token's kind travels in the string list's object slot as an
 * integer cast to a pointer and back. The rule steps read and rewrite kinds and texts in place.
 * The run rules (hyphens, and-words) find a key token with the spaces around it, replace the whole
 * run, and carry on after what they wrote. Steps that mark tokens ntkDeleted end with
 * DeleteMarkedTokens. JoinTokens produces the final text: it recases through a callback, then
 * restores the letters of the initials that MarkInitials found.
 */
#include "components/contacts/zanNormalizeTokens.h"

#include <cstdint>
#include <vector>

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "platform/ansicase.h"

namespace {

inline TObject* KindObject(int Kind) {
  // The cast goes through intptr_t so that negative kinds survive the round trip; TokenKind undoes
  // it the same way.
  return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Kind));
}

// A token of exactly one ASCII letter.
bool IsSingleLetter(const TStringList& List, int Index) {
  const std::string_view t = TokenText(List, Index);
  return t.size() == 1 && IsLetter(static_cast<unsigned char>(t[0]));
}

// True when there is no token at Index or it does not begin with a letter.
bool NoLetterAt(const TStringList& List, int Index) {
  const std::string_view t = TokenText(List, Index);
  return t.empty() || !IsLetter(static_cast<unsigned char>(t[0]));
}

}  // namespace

int TokenKind(const TStringList& List, int Index) {
  if (Index < 0 || Index >= List.Count()) return ntkNone;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(List.Objects(Index)));
}

void SetTokenKind(TStringList& List, int Index, int Kind) { List.SetObjects(Index, KindObject(Kind)); }

std::string_view TokenText(const TStringList& List, int Index) {
  if (Index < 0 || Index >= List.Count()) return {};
  return List.Strings(Index);
}

int AddToken(TStringList& List, std::string_view Text, int Kind) { return List.AddObject(Text, KindObject(Kind)); }

void InsertToken(TStringList& List, int Index, std::string_view Text, int Kind) {
  List.InsertObject(Index, Text, KindObject(Kind));
}

// TokenKind gives ntkNone outside the list, so the run stops at either end without bound checks.
TTokenRun SpaceRunAround(const TStringList& List, int Index) {
  TTokenRun run{Index, Index};
  while (TokenKind(List, run.First - 1) == ntkSpace) --run.First;
  while (TokenKind(List, run.Last + 1) == ntkSpace) ++run.Last;
  return run;
}

int ReplaceTokenRun(TStringList& List, const TTokenRun& Run, const std::vector<TTokenSpec>& Tokens) {
  // Deleting from Last down keeps the lower indices valid. Example: a run 2..4 replaced by three
  // tokens puts them at 2..4 and returns 5.
  for (int i = Run.Last; i >= Run.First; --i) List.Delete(i);
  int at = Run.First;
  for (const TTokenSpec& t : Tokens) InsertToken(List, at++, t.Text, t.Kind);
  return at;
}

// The list is rebuilt once from the kept texts and kinds instead of deleting tokens one by one.
// With nothing marked, the list is left untouched.
void DeleteMarkedTokens(TStringList& List) {
  std::vector<std::pair<std::string, int>> kept;
  kept.reserve(static_cast<size_t>(List.Count()));
  bool any = false;
  for (int i = 0; i < List.Count(); ++i) {
    if (TokenKind(List, i) == ntkDeleted)
      any = true;
    else
      kept.emplace_back(List.Strings(i), TokenKind(List, i));
  }
  if (!any) return;
  List.Clear();
  for (const auto& [text, kind] : kept) AddToken(List, text, kind);
}

std::string JoinTokenTexts(const TStringList& List) {
  size_t size = 0;
  for (int i = 0; i < List.Count(); ++i) size += List.Strings(i).size();
  std::string text;
  text.reserve(size);
  for (int i = 0; i < List.Count(); ++i) text += List.Strings(i);
  return text;
}

void TokenizeCollapsed(std::string_view Text, TStringList& List, const TTokenizeCallback& Tokenize) {
  // text is a named string so that the views handed to Tokenize stay valid for the whole call.
  const std::string text = CollapseBlanks(Text);
  Tokenize(text, LowerCase(text), List);
}

void DropSpaceBeforePunctuation(TStringList& List) {
  int i = 0;
  while (i < List.Count()) {
    const int next = TokenKind(List, i + 1);
    // i is not advanced after a deletion. So with three spaces before a comma, all three go, one
    // per pass, since each in turn stands before a space or the comma.
    if (TokenKind(List, i) == ntkSpace && (next == ntkSpace || next == ntkComma || next == ntkPeriod))
      List.Delete(i);  // the same place is looked at again
    else
      ++i;
  }
}

// Example: "J R R Tolkien" (J, space, R, space, R, space, Tolkien). J and the first R are paired
// letters. The second R has an initial two places back and a space after it. All three become
// initials.
void MarkInitials(TStringList& List) {
  const int count = List.Count();
  // count is taken once because this pass only changes kinds, never the list length.
  for (int i = 0; i < count; ++i) {
    if (!IsSingleLetter(List, i)) continue;
    const bool beforePeriod = TokenKind(List, i + 1) == ntkPeriod;
    const bool pairedLetter = TokenKind(List, i + 1) == ntkSpace && IsSingleLetter(List, i + 2) &&
                              NoLetterAt(List, i + 3);
    const bool afterInitial = i >= 2 && TokenKind(List, i - 2) == ntkInitial && NoLetterAt(List, i + 1);
    if (beforePeriod || pairedLetter || afterInitial) SetTokenKind(List, i, ntkInitial);
  }
  for (int i = 0; i < List.Count(); ++i) {
    const std::string_view t = TokenText(List, i);
    if (TokenKind(List, i) == 0 && t.size() == 2 && IsUpperLetter(static_cast<unsigned char>(t[0])) &&
        IsUpperLetter(static_cast<unsigned char>(t[1]))) {
      // Only plain kind-0 words are split: "JR" becomes J and R, both initials, and i skips the
      // new second token.
      const std::string second(t.substr(1));
      List.SetStrings(i, List.Strings(i).substr(0, 1));
      SetTokenKind(List, i, ntkInitial);
      InsertToken(List, i + 1, second, ntkInitial);
      ++i;
    }
  }
}

void ApplyCommaRule(int Choice, TStringList& List) {
  if (Choice == ncRemove) {
    for (int i = 0; i < List.Count(); ++i) {
      if (TokenKind(List, i) != ntkComma) continue;
      const int next = TokenKind(List, i + 1);
      // Example: "A, B" loses its comma and becomes "A B"; "A,B" has its comma turned into the
      // space, also giving "A B"; a final comma is dropped. Marked commas are removed only after
      // the loop, so indices stay fixed during it.
      if (next == ntkSpace || next == ntkNone) {
        SetTokenKind(List, i, ntkDeleted);
      } else {
        List.SetStrings(i, " ");
        SetTokenKind(List, i, ntkSpace);
      }
    }
    DeleteMarkedTokens(List);
  } else if (Choice == ncSingleSpaceAfter) {
    for (int i = 0; i < List.Count(); ++i) {
      const int next = TokenKind(List, i + 1);
      // The inserted space becomes the next token, which is not a comma, so the loop passes over
      // it.
      if (TokenKind(List, i) == ntkComma && next != ntkSpace && next != ntkNone) InsertToken(List, i + 1, " ", ntkSpace);
    }
  }
}

void ApplyHyphenRule(int Choice, TStringList& List) {
  if (Choice != ncRemove && Choice != ncRemoveSpace && Choice != ncPadWithSpace) return;
  int i = 0;
  while (i < List.Count()) {
    if (TokenKind(List, i) != ntkHyphen) {
      ++i;
      continue;
    }
    const TTokenRun run = SpaceRunAround(List, i);
    // A hyphen at the end, or followed only by spaces, is left with its spaces and skipped.
    if (run.Last + 1 >= List.Count()) {  // at the end, or only spaces follow
      i = run.Last + 1;
      continue;
    }
    // The hyphen's own text is copied before its run is deleted.
    const std::string hyphen = List.Strings(i);
    // Examples: "A - B" becomes "A B" under ncRemove and "A-B" under ncRemoveSpace. Under padding,
    // "A-B" becomes "A - B", and a run at the start of the list gets no leading space, so "-B"
    // becomes "- B".
    if (Choice == ncRemove)
      i = ReplaceTokenRun(List, run, {{" ", ntkSpace}});
    else if (Choice == ncRemoveSpace)
      i = ReplaceTokenRun(List, run, {{hyphen, ntkHyphen}});
    else if (run.First == 0)
      i = ReplaceTokenRun(List, run, {{hyphen, ntkHyphen}, {" ", ntkSpace}});
    else
      i = ReplaceTokenRun(List, run, {{" ", ntkSpace}, {hyphen, ntkHyphen}, {" ", ntkSpace}});
  }
}

void ConvertAndWords(int Choice, TStringList& List, int AndKind) {
  std::string_view word;
  if (Choice == ncConvertToAmpersand)
    word = "&";
  else if (Choice == ncConvertToAnd)
    word = "and";
  else
    return;
  int i = 0;
  while (i < List.Count()) {
    if (TokenKind(List, i) != AndKind) {
      ++i;
      continue;
    }
    const TTokenRun run = SpaceRunAround(List, i);
    // As with hyphens, an and-word followed only by spaces is left as it is.
    if (run.Last + 1 >= List.Count())
      i = run.Last + 1;
    else
      i = ReplaceTokenRun(List, run, {{" ", ntkSpace}, {word, AndKind}, {" ", ntkSpace}});
  }
}

std::string JoinTokens(const TStringList& List, const TTokenCaseCallback& ApplyCase) {
  // joined is kept apart from text because the positions of the initials are counted on the
  // uncased join.
  const std::string joined = JoinTokenTexts(List);
  std::string text = joined;
  if (ApplyCase) ApplyCase(text);

  // Where the letters of the initials stand in the joined text.
  std::vector<std::pair<size_t, char>> initials;
  size_t at = 0;
  for (int i = 0; i < List.Count(); ++i) {
    const std::string& t = List.Strings(i);
    if (TokenKind(List, i) == ntkInitial)
      for (size_t k = 0; k < t.size(); ++k) initials.emplace_back(at + k, t[k]);
    at += t.size();
  }
  if (initials.empty()) return text;

  // When the case step did not shorten the text, positions in the joined text are used directly as
  // positions in the result.
  if (text.size() >= joined.size()) {
    for (const auto& [pos, c] : initials)
      if (pos < text.size()) text[pos] = c;
    return text;
  }
  // The case step dropped characters: walk both texts, pairing each character of the result
  // with the next one of the joined text that equals it but for letter case.
  size_t r = 0;
  size_t next = 0;  // the next initial to place
  // Example: joined "A.B" with initials A at 0 and B at 2, recased to "ab". A pairs with "a" and
  // is written back. "." differs from "b" and is passed over as dropped. B pairs with "b". The
  // result is "AB".
  for (size_t s = 0; s < joined.size() && r < text.size() && next < initials.size(); ++s) {
    if (AsciiLowerChar(static_cast<unsigned char>(joined[s])) != AsciiLowerChar(static_cast<unsigned char>(text[r])))
      continue;
    while (next < initials.size() && initials[next].first < s) ++next;  // dropped
    if (next < initials.size() && initials[next].first == s) text[r] = initials[next++].second;
    ++r;
  }
  return text;
}
