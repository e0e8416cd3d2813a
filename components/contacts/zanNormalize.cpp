/*
 * Normalises the text of contact fields: person names, states or provinces, city names and US
 * phone numbers, plus the word tests shared with other code. Person names are handled as
 * TixoParserName parts: removals and initials first, then periods, then case. City and phone text
 * is cut into a TStringList of tokens, each with a kind. City tokens are rewritten and joined
 * back. Phone tokens go through four steps in a fixed order, leading 1, area-code parentheses,
 * separator and area-code padding; most steps mark tokens as deleted rather than removing them, so
 * the indexes stay stable until DeleteMarkedTokens removes them all at the end.
 */
#include "components/contacts/zanNormalize.h"

#include <string>
#include <vector>

#include "components/records/ixoParserTypes.h"
#include "components/records/kvrNameOps.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/text/zanCaseNormalize.h"
#include "components/base/text/zanContactStateScan.h"
#include "components/contacts/NormalizerNameAbbreviations.lex.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

// Positions are 1-based here, as in the tokenisers below.
inline bool IsLetterAt(std::string_view text, int pos) { return IsLetter(CharAt(text, pos)); }

// Every period made a space, the blanks collapsed.
std::string WithoutPeriods(std::string_view part) {
  std::string s(part);
  for (char& ch : s)
    if (ch == '.') ch = ' ';
  return CollapseBlanks(s);
}

// ---- City ----

struct TCityForm {
  int LongKind;
  const char* Expanded;
  const char* Abbreviated;
};

const TCityForm CityForms[] = {
    {cySaint, "Saint", "St"}, {cyFort, "Fort", "Ft"},   {cyMount, "Mount", "Mt"}, {cyNorth, "North", "N"},
    {cySouth, "South", "S"},  {cyEast, "East", "E"},    {cyWest, "West", "W"},
};

const TCityForm* CityFormOf(int kind) {
  // Short and long kinds both map to the long kind, so "St" and "Saint" find the same entry; any
  // other kind maps to 0 and finds none.
  const int longKind = CityWordLongKind(kind);
  for (const TCityForm& form : CityForms)
    if (form.LongKind == longKind) return &form;
  return nullptr;
}

// ---- Phone ----

int PhoneCharKind(char c) {
  if (IsDigitChar(static_cast<unsigned char>(c))) return ptkDigit;
  switch (c) {
    case ' ': return ptkSpace;
    case '(': return ptkOpenParen;
    case ')': return ptkCloseParen;
    case '+': return ptkPlus;
    case '-': return ptkDash;
    case '.': return ptkDot;
    default: return ptkOther;
  }
}

bool IsDigitToken(const TStringList& list, int i) { return TokenKind(list, i) == ptkDigit; }
bool IsSpaceToken(const TStringList& list, int i) { return TokenKind(list, i) == ptkSpace; }
bool IsDashOrDot(int kind) { return kind == ptkDash || kind == ptkDot; }
void Mark(TStringList& list, int i) { SetTokenKind(list, i, ptkDeleted); }

void ReplaceToken(TStringList& list, int i, std::string_view text, int kind) {
  list.SetStrings(i, text);
  SetTokenKind(list, i, kind);
}

// The last token of the number: the one before the first extension keyword, else the last.
int NumberEnd(const TStringList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (TokenKind(list, i) == ptkExtension) return i - 1;
  return list.Count() - 1;
}

// Counts digit tokens from first to last, both included.
int CountDigits(const TStringList& list, int first, int last) {
  int n = 0;
  for (int i = first; i <= last; ++i)
    if (IsDigitToken(list, i)) ++n;
  return n;
}

// Which choices make each of the four steps act; every other choice leaves the tokens alone.
bool Leading1Acts(int choice) { return choice == ncRemove || choice == ncAdd || choice == ncConvertToPlusOne; }
bool AreaCodeParenthesesAct(int choice) { return choice == ncRemove || choice == ncAdd; }
bool SeparatorActs(int choice) { return choice != ncDoNothing; }
bool AreaCodePaddingActs(int choice) { return choice != ncDoNothing; }

// Leading1. The number starts at its first "+" or digit, an open parenthesis in front of it
// included. When only blanks stand before it, the 1 (and the "+") go to the very front and the
// blanks go with a removed 1; when some other text stands there (a label such as "Fax: "), the
// 1 goes in front of the number and the text stays as it is.
void ApplyLeading1(int choice, TStringList& list) {
  if (!Leading1Acts(choice)) return;
  int start = -1;
  int plus = -1;
  for (int i = 0; i < list.Count(); ++i) {
    const int kind = TokenKind(list, i);
    if (kind == ptkPlus) {
      plus = i;
      start = i + 1;
      break;
    }
    if (kind == ptkDigit) {
      start = i;
      break;
    }
  }
  if (start < 0) return;
  int one = -1;
  for (int i = start; i < list.Count(); ++i)
    if (IsDigitToken(list, i)) {
      if (TokenText(list, i) == "1") one = i;
      break;
    }

  int opening = plus >= 0 ? plus : start;
  int before = opening - 1;
  while (IsSpaceToken(list, before)) --before;
  if (TokenKind(list, before) == ptkOpenParen) opening = before;
  bool blankBefore = true;
  for (int i = 0; i < opening; ++i)
    if (!IsSpaceToken(list, i)) blankBefore = false;

  if (choice == ncRemove) {
    // Only the country code of an eleven-digit number: a first digit 1 of a shorter number
    // belongs to the number itself.
    if (one < 0 || CountDigits(list, 0, NumberEnd(list)) != 11) return;
    const int from = blankBefore ? 0 : (plus >= 0 ? plus : one);
    // The 1 with the "+", blanks and separators around it; any other character between the
    // "+" and the 1 is no part of the code and stays.
    for (int i = one; i >= from; --i) {
      const int kind = TokenKind(list, i);
      if (i == one || kind == ptkPlus || kind == ptkSpace || IsDashOrDot(kind)) list.Delete(i);
    }
    // After the deletions the index from holds whatever followed the 1, and the blanks, dashes and
    // dots there are removed as well.
    while (from < list.Count() &&
           (IsSpaceToken(list, from) || IsDashOrDot(TokenKind(list, from))))
      list.Delete(from);
    return;
  }

  // Add and ConvertToPlusOne insert only when the first digit is not 1. Example: "217-555-0100"
  // gets "1" and "-" at the front, "1-217-555-0100". Before an "(" a blank is used instead of the
  // dash, unless blanks already stand in front of it.
  const int at = blankBefore ? 0 : opening;
  if (one < 0) {
    const bool skipped = blankBefore && opening > 0;
    const bool paren = TokenKind(list, opening) == ptkOpenParen;
    InsertToken(list, at, "1", ptkDigit);
    if (!paren)
      InsertToken(list, at + 1, "-", ptkDash);
    else if (!skipped)
      InsertToken(list, at + 1, " ", ptkSpace);
  }
  // The "+" goes in front of the 1, whether the 1 was inserted or already there; an existing "+"
  // is kept as it is.
  if (choice == ncConvertToPlusOne && plus < 0) InsertToken(list, at, "+", ptkPlus);
}

// AreaCodeParentheses. F and L are the first and last digit of the area code, the 10th and
// 8th digit from the end of the number.
void ApplyAreaCodeParentheses(int choice, TStringList& list) {
  if (!AreaCodeParenthesesAct(choice)) return;
  int count = 0;
  int first = -1;
  int last = -1;
  for (int i = NumberEnd(list); i >= 0; --i) {
    if (!IsDigitToken(list, i)) continue;
    ++count;
    if (count == 8) last = i;
    if (count == 10) {
      first = i;
      break;
    }
  }
  if (first < 0) return;
  int open = first - 1;
  while (IsSpaceToken(list, open)) --open;
  if (TokenKind(list, open) != ptkOpenParen) open = -1;
  int close = last + 1;
  while (IsSpaceToken(list, close)) ++close;
  if (TokenKind(list, close) != ptkCloseParen) close = -1;

  if (choice == ncRemove) {
    if (open >= 0) Mark(list, open);
    if (close < 0) return;
    Mark(list, close);
    int next = close + 1;
    while (IsSpaceToken(list, next)) ++next;
    if (IsDashOrDot(TokenKind(list, next))) return;
    if (IsSpaceToken(list, close + 1)) Mark(list, close + 1);
    InsertToken(list, close + 1, "-", ptkDash);
    return;
  }

  // The close parenthesis first, so that F still points at the first digit.
  if (close < 0) InsertToken(list, last + 1, ")", ptkCloseParen);
  if (open < 0) InsertToken(list, first, "(", ptkOpenParen);
  for (int i = first - 1; i >= 0 && !IsDigitToken(list, i); --i)
    if (IsDashOrDot(TokenKind(list, i))) {
      Mark(list, i);
      break;
    }
  for (int i = last + 2; i < list.Count() && !IsDigitToken(list, i); ++i)
    if (IsDashOrDot(TokenKind(list, i))) {
      ReplaceToken(list, i, " ", ptkSpace);
      break;
    }
}

// Separator. The groups are the last four digits, the three before them, the three before
// those and whatever precedes; between two groups the spaces, dashes and dots give way to one
// separator, or to none where a parenthesis stands between the groups.
void ApplySeparator(int choice, TStringList& list) {
  if (!SeparatorActs(choice)) return;
  const char* separator = choice == ncDash ? "-" : choice == ncDot ? "." : " ";
  const int separatorKind = choice == ncDash ? ptkDash : choice == ncDot ? ptkDot : ptkSpace;

  // Indexes of the digit tokens up to NumberEnd, left to right.
  std::vector<int> digits;
  const int end = NumberEnd(list);
  for (int i = 0; i <= end; ++i)
    if (IsDigitToken(list, i)) digits.push_back(i);
  const int n = static_cast<int>(digits.size());
  // Right to left, so that the indexes of the groups further left stay valid.
  for (int fromEnd : {4, 7, 10})
    if (n > fromEnd) InsertToken(list, digits[static_cast<size_t>(n - fromEnd)], ":", ptkBoundary);

  // Each zone is the run of non-digit tokens around a boundary. Its spaces, dashes, dots and the
  // boundary itself are marked, and the boundary then becomes the one separator. Example with
  // dots: "(217)555 0100" keeps its two parenthesis zones bare and becomes "(217)555.0100".
  for (int i = 0; i < list.Count(); ++i) {
    if (TokenKind(list, i) != ptkBoundary) continue;
    int zoneFirst = i;
    while (zoneFirst > 0 && !IsDigitToken(list, zoneFirst - 1)) --zoneFirst;
    int zoneLast = i;
    while (zoneLast + 1 < list.Count() && !IsDigitToken(list, zoneLast + 1)) ++zoneLast;
    bool paren = false;
    for (int j = zoneFirst; j <= zoneLast; ++j) {
      const int kind = TokenKind(list, j);
      if (kind == ptkOpenParen || kind == ptkCloseParen)
        paren = true;
      else if (kind == ptkSpace || IsDashOrDot(kind) || kind == ptkBoundary)
        Mark(list, j);
    }
    if (!paren) ReplaceToken(list, i, separator, separatorKind);
    // The rest of the zone has been dealt with; the loop goes on after it.
    i = zoneLast;
  }
}

// AreaCodePadding: the spaces around "(555)" of a number with at most a 1 before it.
void ApplyAreaCodePadding(int choice, TStringList& list) {
  if (!AreaCodePaddingActs(choice)) return;
  int open = -1;
  int close = -1;
  for (int i = 0; i < list.Count(); ++i) {
    const int kind = TokenKind(list, i);
    if (kind == ptkOpenParen && open < 0) open = i;
    if (kind == ptkCloseParen && close < 0) close = i;
  }
  if (open < 0 || close < open) return;
  // Padding applies only when ")" follows the first "(", at most one digit stands before it and
  // exactly three digits stand between.
  const int digitsBefore = CountDigits(list, 0, open - 1);
  if (digitsBefore > 1 || CountDigits(list, open + 1, close - 1) != 3) return;

  // Earlier steps leave marked tokens in place, so the neighbours of a parenthesis are found by
  // stepping over them.
  const auto skipMarked = [&](int i, int step) {
    while (TokenKind(list, i) == ptkDeleted) i += step;
    return i;
  };
  // Add inserts after ")" first, because that insertion lies to the right of open and leaves its
  // index valid. Example: "1(217) 555-0100" already has a blank after ")" and gains one before
  // "(", giving "1 (217) 555-0100".
  if (choice == ncAdd) {
    const int after = skipMarked(close + 1, 1);
    // Nothing follows: there is nothing to keep apart.
    if (after < list.Count() && !IsSpaceToken(list, after)) InsertToken(list, close + 1, " ", ptkSpace);
    if (digitsBefore == 1) {
      const int ahead = skipMarked(open - 1, -1);
      if (ahead >= 0 && !IsSpaceToken(list, ahead)) InsertToken(list, open, " ", ptkSpace);
    }
    return;
  }
  // Remove marks every blank after ")" and before "(", stepping over tokens already marked.
  for (int i = skipMarked(close + 1, 1); IsSpaceToken(list, i); i = skipMarked(i + 1, 1)) Mark(list, i);
  for (int i = skipMarked(open - 1, -1); IsSpaceToken(list, i); i = skipMarked(i - 1, -1)) Mark(list, i);
}

}  // namespace

// ---- Shared word tests ----

bool MatchPhoneExtensionKeyword(std::string_view Text, int Position, int& Length) {
  Length = 0;
  // A keyword must start after a non-letter. It is "x", "ex", "xt" or "ext", with an optional
  // period after the "x" or "t". Example: in "555-0100 ext. 12", at the "e", Length becomes 4.
  if (Position < 1 || IsLetterAt(Text, Position - 1)) return false;
  int state = 0;
  int pos = Position;
  for (;; ++pos) {
    // The keyword needs a character to end it.
    if (pos > static_cast<int>(Text.size())) return false;
    const unsigned char c = CharAt(Text, pos);
    const unsigned char lower = LowerAsciiChar(c);
    if (state == 0) {
      if (lower == 'x')
        state = 2;
      else if (lower == 'e')
        state = 1;
      else
        return false;
    } else if (state == 1) {
      if (lower != 'x') return false;
      state = 2;
    } else if (state == 2 && lower == 't') {
      state = 3;
    } else if ((state == 2 || state == 3) && c == '.') {
      state = 4;
    } else {
      break;
    }
  }
  // A keyword ending in a letter is no word of its own when a letter follows ("Alex", "exam").
  if (CharAt(Text, pos - 1) != '.' && IsLetterAt(Text, pos)) return false;
  Length = pos - Position;
  return true;
}

bool IsNamePrefixAbbreviation(std::string_view LowerPart) {
  // The word table gives 1 for a prefix abbreviation and 2 for a suffix one; the part must already
  // be in lower case and is matched whole.
  return WordMatchWhole(NormalizerNameAbbreviations, LowerPart) == 1;
}

bool IsNameSuffixAbbreviation(std::string_view LowerPart) {
  return WordMatchWhole(NormalizerNameAbbreviations, LowerPart) == 2;
}

int CityWordLongKind(int Kind) {
  switch (Kind) {
    case cySt: return cySaint;
    case cyFt: return cyFort;
    case cyMt: return cyMount;
    case cyN: return cyNorth;
    case cyS: return cySouth;
    case cyE: return cyEast;
    case cyW: return cyWest;
    case cySaint:
    case cyFort:
    case cyMount:
    case cyNorth:
    case cySouth:
    case cyEast:
    case cyWest: return Kind;
    default: return 0;
  }
}

// ---- Person name ----

void TNameNormalizer::Normalize(TixoParserName& Name) const {
  // Removals and initials come before periods, so a first name cut to "A" can still gain "A." when
  // initial periods are added.
  if (FirstName == ncConvertToInitial) Name.First = Name.First.substr(0, 1);
  if (MiddleName == ncRemove)
    Name.Middle.clear();
  else if (MiddleName == ncConvertToInitial)
    Name.Middle = Name.Middle.substr(0, 1);
  if (Prefixes == ncRemove) Name.Pre.clear();
  // Removing suffixes clears the ancestor part as well.
  if (Suffixes == ncRemove) {
    Name.Post.clear();
    Name.Ancestor.clear();
  }
  // Hyphens in the last name become blanks: "Smith-Jones" becomes "Smith Jones".
  if (Hyphens == ncRemove) {
    for (char& ch : Name.Last)
      if (ch == '-') ch = ' ';
    Name.Last = CollapseBlanks(Name.Last);
  }
  Name.First = WithInitialPeriods(Name.First);
  Name.Middle = WithInitialPeriods(Name.Middle);
  Name.Pre = WithPrefixPeriods(Name.Pre, false);
  Name.Post = WithPrefixPeriods(Name.Post, true);
  Name.Ancestor = WithPrefixPeriods(Name.Ancestor, true);
  // Case comes last, after all the text it applies to is final.
  ApplyCase(Name);
}

std::string TNameNormalizer::WithInitialPeriods(std::string_view Part) const {
  if (PeriodsInitials == ncRemove) return WithoutPeriods(Part);
  std::string result(Part);
  // Add puts a period only after a part of one character; a longer first or middle name is left
  // alone.
  if (PeriodsInitials == ncAdd && result.size() == 1) result += '.';
  return result;
}

std::string TNameNormalizer::WithPrefixPeriods(std::string_view Part, bool AsSuffix) const {
  if (PeriodsPrefixes == ncRemove) return WithoutPeriods(Part);
  std::string result(Part);
  if (PeriodsPrefixes == ncAdd) {
    const std::string lower = LowerCase(result);
    // The lookup uses a lower-case copy, so the case of the part does not matter. Suffix
    // abbreviations count only for the suffix and ancestor parts.
    if (IsNamePrefixAbbreviation(lower) || (AsSuffix && IsNameSuffixAbbreviation(lower))) result += '.';
  }
  return result;
}

void TNameNormalizer::ApplyCase(TixoParserName& Name) const {
  // Upper and lower case apply to every part through ChangeParts; proper case has its own rule for
  // each part; any other choice leaves the case as it is.
  if (Case == ncUppercase) {
    Name.ChangeParts(UpperCase);
  } else if (Case == ncLowercase) {
    Name.ChangeParts(LowerCase);
  } else if (Case == ncProperCase) {
    Name.Pre = ProperCaseNamePrefix(Name.Pre);
    Name.First = ProperCaseFirstName(Name.First);
    Name.Middle = ProperCaseMiddleName(Name.Middle);
    Name.Last = ProperCaseLastName(Name.Last);
    Name.Post = ProperCaseNameSuffix(Name.Post);
    Name.Ancestor = ProperCaseNameSuffix(Name.Ancestor);
  }
}

std::string TNameNormalizer::NormalizeText(std::string_view Text) const {
  TixoParserName name;
  std::string pre, middle, post, ancestor;
  // Splits the text into parts, normalises them and joins them back: "ann marie lee", with middle
  // initials and upper case, becomes "ANN M LEE".
  SplitPersonNameEx(Text, true, pre, name.First, middle, name.Last, post, ancestor);
  name.Pre = std::move(pre);
  name.Middle = std::move(middle);
  name.Post = std::move(post);
  name.Ancestor = std::move(ancestor);
  Normalize(name);
  return name.GetAsString();
}

void TNameNormalizer::NormalizeParts(std::string& Pre, std::string& First, std::string& Middle,
                                     std::string& Last, std::string& Post, std::string& Ancestor) const {
  // The parts are copied in and back out, so the caller's strings change only once normalisation
  // has finished.
  TixoParserName name;
  name.Pre = Pre;
  name.First = First;
  name.Middle = Middle;
  name.Last = Last;
  name.Post = Post;
  name.Ancestor = Ancestor;
  Normalize(name);
  Pre = name.Pre;
  First = name.First;
  Middle = name.Middle;
  Last = name.Last;
  Post = name.Post;
  Ancestor = name.Ancestor;
}

void TNameNormalizer::NormalizePartsWithSuffix(std::string& Pre, std::string& First, std::string& Middle,
                                               std::string& Last, std::string& Suffix) const {
  // The suffix is handled as the Post part; the ancestor part starts empty and is discarded.
  std::string ancestor;
  NormalizeParts(Pre, First, Middle, Last, Suffix, ancestor);
}

// ---- State or province ----

std::string TStateProvinceNormalizerSettings::Normalize(std::string_view Text) const {
  std::string result(Text);
  if (Format == ncAbbreviate || Format == ncExpand) {
    std::string converted;
    // When ConvertStateText does not recognise the text, it stays as given; only upper and lower
    // case are applied afterwards.
    if (ConvertStateText(Text, Format == ncExpand, converted)) result = converted;
  }
  if (Case == ncUppercase)
    result = UpperCase(result);
  else if (Case == ncLowercase)
    result = LowerCase(result);
  return result;
}

// ---- City ----

void TCityNormalizer::RewritePrefixes(TStringList& List) const {
  // Only tokens before the first token of kind 0 are looked at, so only prefix words at the start
  // of the city are rewritten. With Expand, a period after the short form becomes a blank. With
  // Abbreviate, the period is kept, added or turned into a blank, depending on the Periods choice.
  if (Prefixes != ncExpand && Prefixes != ncAbbreviate) return;
  for (int i = 0; i < List.Count() && TokenKind(List, i) != 0; ++i) {
    const TCityForm* form = CityFormOf(TokenKind(List, i));
    if (!form) continue;
    const bool periodAfter = TokenKind(List, i + 1) == cyPeriod;
    if (Prefixes == ncExpand) {
      List.SetStrings(i, form->Expanded);
      if (periodAfter) {
        ReplaceToken(List, i + 1, " ", cySpace);
        // The period token has been handled; the loop steps over it.
        ++i;
      }
    } else {
      List.SetStrings(i, form->Abbreviated);
      if (Periods == ncRemove) {
        if (periodAfter) {
          ReplaceToken(List, i + 1, " ", cySpace);
          ++i;
        }
      } else if (!periodAfter) {
        InsertToken(List, i + 1, ".", cyPeriod);
        ++i;
      }
    }
  }
}

std::string TCityNormalizer::Normalize(std::string_view Text) const {
  // Kinds and word ends come from the lower-case copy; the token texts are taken from the
  // collapsed text at the same offsets, so the original case is kept until Case is applied.
  const std::string collapsed = CollapseBlanks(Text);
  const std::string lower = LowerCase(collapsed);
  TStringList tokens;
  const int n = static_cast<int>(lower.size());
  for (int pos = 1; pos <= n;) {
    const int start = pos;
    const int kind = MatchCityWord(lower, pos);
    AddToken(tokens, std::string_view(collapsed).substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start)),
             kind);
  }
  RewritePrefixes(tokens);
  // Every period token becomes a blank, and the final CollapseBlanks merges the double blanks left
  // by this and by the rewrites.
  if (Periods == ncRemove)
    for (int i = 0; i < tokens.Count(); ++i)
      if (TokenKind(tokens, i) == cyPeriod) ReplaceToken(tokens, i, " ", cySpace);
  std::string result = CollapseBlanks(JoinTokenTexts(tokens));
  if (Case == ncUppercase)
    result = UpperCase(result);
  else if (Case == ncLowercase)
    result = LowerCase(result);
  else if (Case == ncProperCase)
    result = ProperCaseWords(result);
  return result;
}

// ---- US phone ----

void TPhoneNormalizer::Tokenize(std::string_view Text, TStringList& List) {
  const int n = static_cast<int>(Text.size());
  // An extension keyword becomes one token, and every other character a token of its own.
  for (int pos = 1; pos <= n;) {
    int length = 0;
    if (MatchPhoneExtensionKeyword(Text, pos, length)) {
      AddToken(List, Text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(length)), ptkExtension);
      pos += length;
    } else {
      AddToken(List, Text.substr(static_cast<size_t>(pos - 1), 1), PhoneCharKind(Text[static_cast<size_t>(pos - 1)]));
      ++pos;
    }
  }
}

void TPhoneNormalizer::ApplyRules(TStringList& List) const {
  // Order matters: parentheses are found by digit position after the 1 is settled, and padding
  // looks at the parentheses as the earlier steps left them.
  ApplyLeading1(Leading1, List);
  ApplyAreaCodeParentheses(AreaCodeParentheses, List);
  ApplySeparator(Separator, List);
  ApplyAreaCodePadding(AreaCodePadding, List);
  DeleteMarkedTokens(List);
}

std::string TPhoneNormalizer::Normalize(std::string_view Text) const {
  // No step acts: the tokens, which cover the text in order, come back as they were, and so
  // the text; it is not cut into tokens at all.
  if (!Leading1Acts(Leading1) && !AreaCodeParenthesesAct(AreaCodeParentheses) && !SeparatorActs(Separator) &&
      !AreaCodePaddingActs(AreaCodePadding))
    return std::string(Text);
  TStringList tokens;
  Tokenize(Text, tokens);
  // Only 7, 8, 10 or 11 digits before any extension are treated as a US number; any other count
  // returns the text unchanged, for example "12345".
  const int digits = CountDigits(tokens, 0, NumberEnd(tokens));
  if (digits != 7 && digits != 8 && digits != 10 && digits != 11) return std::string(Text);
  ApplyRules(tokens);
  return JoinTokenTexts(tokens);
}
