/*
 * Normalises one or two street lines. Each line has its blanks collapsed and is cut into tokens by
 * the street matcher. Words that only look like street words because they belong to a name are
 * demoted to plain words. Every remaining street-type, unit or compass word is then abbreviated,
 * expanded, or given or stripped of its period, as its option byte and Periods ask. Finally the
 * tokens are joined and the letter case is set. StreetWordForms links each matcher id to its two
 * texts and its option byte. NormalizeLines then combines the two lines or drops the second.
 */
#include "components/contacts/zanNormalizeStreetLine.h"

#include <string>
#include <vector>

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanCaseNormalize.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

// The street words with texts, by long id (the short id is 25 more). The terrace words (9)
// have none: they are recognised so that they count as street types, and stay as typed.
struct TStreetWordForm {
  // The matcher id of the long form. The short form's id shares this entry, so one row serves both
  // spellings.
  int LongKind;
  const char* LongText;
  const char* ShortText;
  // The settings byte that chooses this word's form, read through this->*Option, so a single
  // rewrite loop serves street types, unit designators and compass words alike.
  uint8_t TStreetLineNormalizer::*Option;
};

constexpr int StreetShortOffset = 25;

const TStreetWordForm StreetWordForms[] = {
    {1, "Street", "St", &TStreetLineNormalizer::StreetType},
    {2, "Boulevard", "Blvd", &TStreetLineNormalizer::StreetType},
    {3, "Avenue", "Ave", &TStreetLineNormalizer::StreetType},
    {4, "Lane", "La", &TStreetLineNormalizer::StreetType},
    {5, "Court", "Ct", &TStreetLineNormalizer::StreetType},
    {6, "Drive", "Dr", &TStreetLineNormalizer::StreetType},
    {7, "Road", "Rd", &TStreetLineNormalizer::StreetType},
    {8, "Highway", "Hwy", &TStreetLineNormalizer::StreetType},
    {10, "Freeway", "Fwy", &TStreetLineNormalizer::StreetType},
    {11, "Expressway", "Expy", &TStreetLineNormalizer::StreetType},
    {12, "Heights", "Hts", &TStreetLineNormalizer::StreetType},
    {13, "Gardens", "Gdns", &TStreetLineNormalizer::StreetType},
    {14, "Trail", "Trl", &TStreetLineNormalizer::StreetType},
    {15, "Place", "Pl", &TStreetLineNormalizer::StreetType},
    {16, "Circle", "Cir", &TStreetLineNormalizer::StreetType},
    {17, "Parkway", "Pkwy", &TStreetLineNormalizer::StreetType},
    {18, "Bypass", "Byp", &TStreetLineNormalizer::StreetType},
    {19, "Plaza", "Plz", &TStreetLineNormalizer::StreetType},
    {20, "Suite", "Ste", &TStreetLineNormalizer::UnitDesignators},
    {21, "Building", "Bldg", &TStreetLineNormalizer::UnitDesignators},
    {22, "North", "N", &TStreetLineNormalizer::CompassDir},
    {23, "South", "S", &TStreetLineNormalizer::CompassDir},
    {24, "East", "E", &TStreetLineNormalizer::CompassDir},
    {25, "West", "W", &TStreetLineNormalizer::CompassDir},
};

// Folds ids 26..50 onto 1..25; for example 28 becomes 3, which is Avenue/Ave. The terrace ids 9
// and 34 have no row and give null, as does any kind outside 1..50 (punctuation, ntkWord,
// ntkOtherRun), so the rewrite passes those tokens by.
const TStreetWordForm* StreetWordFormOf(int kind) {
  if (kind < 1 || kind > 2 * StreetShortOffset) return nullptr;
  const int longKind = kind > StreetShortOffset ? kind - StreetShortOffset : kind;
  for (const TStreetWordForm& form : StreetWordForms)
    if (form.LongKind == longKind) return &form;
  return nullptr;
}

int NormalizeStreetLinePunctuationKind(char c) {
  switch (c) {
    case ' ': return ntkSpace;
    case ',': return ntkComma;
    case '-': return ntkHyphen;
    case '.': return ntkPeriod;
    default: return 0;
  }
}

inline bool IsWordCharAt(std::string_view text, int pos) { return IsLetterOrDigit(CharAt(text, pos)); }

bool NormalizeStreetLineIsPeriodKind(int kind) { return kind == ntkPeriod || kind == ntkInsertedPeriod; }

// A period token after the word at Index; none where a period follows already, so that a
// period typed apart from the word is not doubled.
void InsertPeriodAfter(TStringList& List, int& Index) {
  // A typed period and an inserted one both count, so no second period is written next to either.
  if (NormalizeStreetLineIsPeriodKind(TokenKind(List, Index + 1))) return;
  InsertToken(List, Index + 1, ".", ntkInsertedPeriod);
  // Index moves onto the new period so that the caller's loop, which steps past Index, does not
  // treat the period as a word.
  ++Index;
}

}  // namespace

// The ranges follow StreetWordForms: long ids 1-25 and short ids 26-50, in the same three groups.
// The terrace ids 9 and 34 fall inside the street-type ranges, so DemoteNameWords counts them as
// street types even though they have no texts.
TStreetLineTokenAttribs StreetTokenAttribs(int Kind) {
  if (Kind >= 1 && Kind <= 19) return StreetAttrib(sltaLong) | StreetAttrib(sltaStreetType);
  if (Kind >= 20 && Kind <= 21) return StreetAttrib(sltaLong) | StreetAttrib(sltaSuite);
  if (Kind >= 22 && Kind <= 25) return StreetAttrib(sltaLong) | StreetAttrib(sltaCompass);
  if (Kind >= 26 && Kind <= 44) return StreetAttrib(sltaShort) | StreetAttrib(sltaStreetType);
  if (Kind >= 45 && Kind <= 46) return StreetAttrib(sltaShort) | StreetAttrib(sltaSuite);
  if (Kind >= 47 && Kind <= 50) return StreetAttrib(sltaShort) | StreetAttrib(sltaCompass);
  return 0;
}

void TokenizeWithMatcher(std::string_view Text, std::string_view LowerText, TStringList& List,
                         TNormalizeWordMatcher Match) {
  const int len = static_cast<int>(Text.size());
  // Positions are 1-based, so the character at pos is Text[pos - 1].
  int pos = 1;
  while (pos <= len) {
    const int start = pos;
    // The matcher moves pos past a word it knows. A zero id, or a pos that did not move, counts as
    // no match.
    const int id = Match(LowerText, pos);
    if (id != 0 && pos > start) {
      AddToken(List, Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start)), id);
      continue;
    }
    // pos is put back because the matcher may have moved it without a match.
    pos = start;
    const char c = Text[static_cast<size_t>(pos - 1)];
    if (const int kind = NormalizeStreetLinePunctuationKind(c); kind != 0) {
      AddToken(List, Text.substr(static_cast<size_t>(pos - 1), 1), kind);
      ++pos;
      continue;
    }
    // The run continues while the letter-or-digit class stays the same. The matcher is not tried
    // inside the run, only where a token begins.
    const bool word = IsWordCharAt(Text, pos);
    while (pos <= len && IsWordCharAt(Text, pos) == word) ++pos;
    AddToken(List, Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start)),
             word ? ntkWord : ntkOtherRun);
  }
}

// Example: with Choice abbreviate and Periods do-nothing, "Avenue" becomes "Ave" followed by an
// inserted "." because it was long. A bare "Ave" stays bare, and "Ave." has its text cut to "Ave"
// with a separate period token written back. Expand writes the long text over a short token,
// dropping any period that was part of that token's text.
void ApplyWordForm(bool IsShort, int Choice, int PeriodsChoice, TStringList& List, int& Index,
                   std::string_view ShortText, std::string_view LongText, bool EndsWithPeriod, bool PeriodAllowed) {
  if (Choice == ncAbbreviate) {
    List.SetStrings(Index, ShortText);
    if (PeriodAllowed &&
        (PeriodsChoice == ncAdd || (PeriodsChoice == ncDoNothing && (EndsWithPeriod || !IsShort))))
      InsertPeriodAfter(List, Index);
  } else if (Choice == ncExpand) {
    if (IsShort) List.SetStrings(Index, LongText);
  } else if (Choice == ncDoNothing) {
    // Under do-nothing a long word is left as typed; the period options only concern short forms.
    if (!IsShort) return;
    if (PeriodsChoice == ncAdd && PeriodAllowed && !EndsWithPeriod) {
      InsertPeriodAfter(List, Index);
    } else if (PeriodsChoice == ncRemove && EndsWithPeriod) {
      const std::string& text = List.Strings(Index);
      // The last character is cut, which EndsWithPeriod guarantees is the period.
      List.SetStrings(Index, text.substr(0, text.size() - 1));
    }
  }
}

// ---- TStreetLineNormalizer ----

void TStreetLineNormalizer::NormalizeLines(std::string& Line1, std::string& Line2) const {
  // Both lines are normalised before Multiple is applied, so combining joins the rewritten texts.
  // Example: "12 Main Street" and "Suite 4", with both words abbreviated and Periods do-nothing,
  // give "12 Main St., Ste. 4". Any other Multiple value leaves the lines apart.
  NormalizeLine(Line1);
  NormalizeLine(Line2);
  if (Multiple == ncCombineOnSingleLine) {
    if (!Line2.empty()) {
      Line1 = Line1.empty() ? Line2 : Line1 + ", " + Line2;
      Line2.clear();
    }
  } else if (Multiple == ncDiscardSecondLine) {
    // Discarding moves the second line up only when the first is empty.
    if (Line1.empty()) Line1 = Line2;
    Line2.clear();
  }
}

void TStreetLineNormalizer::NormalizeLine(std::string& Line) const {
  // No token and no case of nothing: an empty line (most second lines) stays as it is.
  if (Line.empty()) return;
  TStringList list;
  TokenizeCollapsed(Line, list, &TStreetLineNormalizer::Tokenize);
  // This runs before the rewrite so that a period typed after a space, as in "St .", sits directly
  // after its word. InsertPeriodAfter then sees it and adds no second period.
  DropSpaceBeforePunctuation(list);
  DemoteNameWords(list);
  RewriteStreetWords(list);
  DropSpaceBeforePunctuation(list);
  Line = JoinTokenTexts(list);
  // Case is applied to the joined text after the rewrite, so the texts taken from the table are
  // recased too.
  ApplyCase(Line);
}

void TStreetLineNormalizer::Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List) {
  TokenizeWithMatcher(Text, LowerText, List, MatchStreetToken);
}

void TStreetLineNormalizer::DemoteNameWords(TStringList& List) {
  const int count = List.Count();
  std::vector<TStreetLineTokenAttribs> attribs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) attribs[static_cast<size_t>(i)] = StreetTokenAttribs(TokenKind(List, i));
  // Only pairs with exactly one space token between them are looked at. "North Ave" makes North a
  // plain word, and "Court Street" does the same to Court, so only the second word is rewritten.
  // Demoted tokens then get null from StreetWordFormOf and keep their form.
  for (int j = 0; j + 2 < count; ++j) {
    if (TokenKind(List, j + 1) != ntkSpace) continue;
    const TStreetLineTokenAttribs here = attribs[static_cast<size_t>(j)];
    const TStreetLineTokenAttribs after = attribs[static_cast<size_t>(j + 2)];
    if (HasStreetAttrib(here, sltaCompass) &&
        (HasStreetAttrib(after, sltaStreetType) || HasStreetAttrib(after, sltaSuite)))
      SetTokenKind(List, j, ntkWord);
    else if (HasStreetAttrib(here, sltaStreetType) && HasStreetAttrib(after, sltaStreetType))
      SetTokenKind(List, j, ntkWord);
  }
}

void TStreetLineNormalizer::RewriteStreetWords(TStringList& List) const {
  // Count is read on every pass because ApplyWordForm may insert a period token, after which i
  // already points at it.
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    const TStreetWordForm* form = StreetWordFormOf(kind);
    if (!form) continue;
    const bool isShort = HasStreetAttrib(StreetTokenAttribs(kind), sltaShort);
    // A trailing period is only tracked for short forms; long forms never carry one into the
    // rewrite.
    const bool endsWithPeriod = isShort && List.Strings(i).ends_with('.');
    ApplyWordForm(isShort, this->*form->Option, Periods, List, i, form->ShortText, form->LongText, endsWithPeriod, true);
  }
}

// Any other Case byte, 0 included, leaves the letters as typed.
void TStreetLineNormalizer::ApplyCase(std::string& Line) const {
  if (Case == ncUppercase)
    Line = UpperCase(Line);
  else if (Case == ncLowercase)
    Line = LowerCase(Line);
  else if (Case == ncProperCase)
    Line = NormalizeWordCase(Line);
}
