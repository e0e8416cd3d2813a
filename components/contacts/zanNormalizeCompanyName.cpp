/*
 * Normalises a company name by the choices in TCompanyNameNormalizerSettings: the name is cut into
 * a token list whose object slots carry word and punctuation kinds, a fixed sequence of rule
 * passes rewrites that list, and the tokens are joined again with the chosen case. Tokenize reads
 * a head of leading articles, ordinals, saint and compass words, a tail of legal suffixes and
 * trailing articles read backward, and a middle of everything else. The passes share the settings
 * through FSettings, which Execute sets for one call, and they signal each other through token
 * kinds: periods the rules insert carry ntkInsertedPeriod so ApplyPeriods can drop them again, and
 * the aka ApplyParentheses inserts has its own kind so ApplyAKA passes over it. Several passes
 * only mark tokens ntkDeleted while they scan and remove them at the end, so that their indices
 * stay put.
 */
#include "components/contacts/zanNormalizeCompanyName.h"

#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanCaseNormalize.h"
#include "components/contacts/kvrNumberUtils.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

// The characters that are tokens of their own; every other character belongs to a word.
int PunctuationKind(char c) {
  switch (c) {
    case ' ': return ntkSpace;
    case '(': return ntkOpenParen;
    case ')': return ntkCloseParen;
    case ',': return ntkComma;
    case '-': return ntkHyphen;
    case '.': return ntkPeriod;
    // 0 doubles as the kind of a plain word, so a character with kind 0 never forms a token of its
    // own.
    default: return 0;
  }
}

// Positions are 1-based, as everywhere in Tokenize; callers keep 1 <= pos <= text size, as there
// is no range check here.
inline char CharOf(std::string_view text, int pos) { return text[static_cast<size_t>(pos - 1)]; }
inline bool IsPunctuationAt(std::string_view text, int pos) { return PunctuationKind(CharOf(text, pos)) != 0; }

// Tokens are gathered per section first, because the tail is read backward and must be reversed
// before it goes into the list.
struct TToken {
  std::string Text;
  int Kind;
};

void AddPunctuation(std::vector<TToken>& tokens, std::string_view text, int pos) {
  tokens.push_back({std::string(1, CharOf(text, pos)), PunctuationKind(CharOf(text, pos))});
}

// Periods from the text and periods the rules inserted both count, so ensuring a period never adds
// a second one.
bool IsPeriodKind(int kind) { return kind == ntkPeriod || kind == ntkInsertedPeriod; }

// A period after the token at Index, unless one stands there already.
void EnsurePeriodAfter(TStringList& List, int Index) {
  // The period gets ntkInsertedPeriod, so ApplyPeriods removes it again unless Periods is ncAdd.
  // Past the last token TokenKind answers ntkNone, so a word ending the name gets its period too.
  if (!IsPeriodKind(TokenKind(List, Index + 1))) InsertToken(List, Index + 1, ".", ntkInsertedPeriod);
}

void DeletePeriodAfter(TStringList& List, int Index) {
  // Only the single period right after the token goes, inserted or not.
  if (IsPeriodKind(TokenKind(List, Index + 1))) List.Delete(Index + 1);
}

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// One or two decimal digits, or a plus sign and one digit.
bool IsSmallNumber(std::string_view text) {
  // Examples: "7", "42" and "+5" pass; "+", "123" and "4a" do not, so the value stays within 0-99.
  if (text.size() == 1) return IsDecimalDigit(text[0]);
  if (text.size() != 2 || !IsDecimalDigit(text[1])) return false;
  return IsDecimalDigit(text[0]) || text[0] == '+';
}

// The legal suffixes with their short and long forms and the option that governs each.
struct TSuffixForm {
  int Kind;
  const char* Short;
  const char* Long;
  uint8_t TCompanyNameNormalizerSettings::*Option;
  bool ShortTakesPeriod;
};

// "Assoc" is short for both cwAssociates and cwAssociation, so on expansion the token's kind, not
// its text, decides the long form. Each kind appears once, so FindSuffixForm's first hit is the
// only one.
const TSuffixForm SuffixForms[] = {
    {cwInc, "Inc", "Incorporated", &TCompanyNameNormalizerSettings::Suffixes, true},
    {cwCo, "Co", "Company", &TCompanyNameNormalizerSettings::SuffixesCompany, true},
    {cwLLC, "LLC", "LLC", &TCompanyNameNormalizerSettings::Suffixes, false},
    {cwLLP, "LLP", "LLP", &TCompanyNameNormalizerSettings::Suffixes, false},
    {cwCorp, "Corp", "Corporation", &TCompanyNameNormalizerSettings::Suffixes, true},
    {cwIntl, "Int'l", "International", &TCompanyNameNormalizerSettings::Suffixes, true},
    {cwLtd, "Ltd", "Limited", &TCompanyNameNormalizerSettings::Suffixes, true},
    {cwGmbH, "GmbH", "GmbH", &TCompanyNameNormalizerSettings::Suffixes, false},
    {cwAssociates, "Assoc", "Associates", &TCompanyNameNormalizerSettings::SuffixesGroup, true},
    {cwAssociation, "Assoc", "Association", &TCompanyNameNormalizerSettings::SuffixesGroup, true},
    {cwServices, "Svcs", "Services", &TCompanyNameNormalizerSettings::SuffixesGroup, true},
    {cwGroup, "Grp", "Group", &TCompanyNameNormalizerSettings::SuffixesGroup, true},
};

const TSuffixForm* FindSuffixForm(int kind) {
  for (const TSuffixForm& form : SuffixForms)
    if (form.Kind == kind) return &form;
  return nullptr;
}

// Short and long forms of the saint and compass words (kinds 25-29) and of the ordinals
// (kinds 20-24), by kind.
const char* const PrefixShort[] = {"St", "N", "S", "E", "W"};
// Indexed by kind - cwSaint and kind - cwFirst, so the entries must keep the order of the kind
// ids.
const char* const PrefixLong[] = {"Saint", "North", "South", "East", "West"};
const char* const OrdinalShort[] = {"1st", "2nd", "3rd", "4th", "5th"};
const char* const OrdinalLong[] = {"First", "Second", "Third", "Fourth", "Fifth"};

}  // namespace

std::string TNormalizeCompanyName::Execute(const TCompanyNameNormalizerSettings& Settings, std::string_view Text) {
  // With nothing chosen the text comes back exactly as given, neither tokenized nor recased.
  if (Settings.IsEmpty()) return std::string(Text);
  // Every pass reads the settings through this pointer, so it must be set before the first pass;
  // it points at Settings only while this call runs.
  FSettings = &Settings;
  TStringList list;
  TokenizeCollapsed(Text, list,
                    [this](std::string_view T, std::string_view L, TStringList& Out) { Tokenize(T, L, Out); });

  // The order matters: SplitAndPhrases separates the and-word from a compound before ApplyAndUsage
  // and RewriteSuffixes look at them, the suffix and prefix rewrites insert periods that
  // ApplyPeriods then keeps or drops, and ApplyParentheses runs before ApplyAKA. The second
  // DropSpaceBeforePunctuation runs after the passes that add spaces.
  DropSpaceBeforePunctuation(list);
  SplitAndPhrases(list);
  SpellOutNumbers(list);
  ApplyInitials(list);
  ConvertAndCompany(list);
  ApplyAndUsage(list);
  RewriteSuffixes(list);
  MoveLeadingArticles(list);
  RewritePrefixes(list);
  RewriteOrdinals(list);
  ApplyPeriods(list);
  ApplyCommas(list);
  ApplyHyphens(list);
  ApplyParentheses(list);
  ApplyAKA(list);
  DropSpaceBeforePunctuation(list);
  // Rules that remove the words at either end ("aka" and what follows it, a parenthesised
  // part) or put spaces round a word at the start leave a blank at the edge of the name.
  while (TokenKind(list, 0) == ntkSpace) list.Delete(0);
  while (TokenKind(list, list.Count() - 1) == ntkSpace) list.Delete(list.Count() - 1);

  std::string result = JoinTokens(list, [this](std::string& t) { ApplyCase(t); });
  FSettings = nullptr;
  return result;
}

// Every character of the text ends up in exactly one section: the head covers positions 1 to
// headEnd - 1, the tail middleEnd + 1 to the end, the middle what lies between. An empty text
// gives an empty list.
void TNormalizeCompanyName::Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List) const {
  const int len = static_cast<int>(Text.size());
  std::vector<TToken> head, middle, tail;

  // Head: articles on the first attempt only, ordinals, saint and the compass words, and the
  // punctuation between them.
  int pos = 1;
  // An article joins the head only on the very first attempt; first is cleared after a punctuation
  // run too, so an article after leading punctuation falls to the middle as a plain word.
  bool first = true;
  while (pos <= len) {
    const int start = pos;
    // The match moves pos past the word it finds, so pos - start is that word's length.
    const int id = MatchCompanyWordForward(LowerText, pos);
    if ((id >= cwFirst && id <= cwWest) || (first && (id == cwThe || id == cwA))) {
      head.push_back({std::string(Text.substr(start - 1, pos - start)), id});
      first = false;
      continue;
    }
    first = false;
    pos = start;
    // A word that is neither a head word nor punctuation ends the head, and pos is left at its
    // start.
    if (!IsPunctuationAt(Text, pos)) break;
    while (pos <= len && IsPunctuationAt(Text, pos)) AddPunctuation(head, Text, pos++);
  }
  const int headEnd = pos;  // the first position the head did not take

  // Tail, read backward: suffixes and the compound phrases, a trailing article on the first
  // attempt, and the punctuation between them.
  pos = len;
  first = true;
  while (pos >= headEnd) {
    const int end = pos;
    int id = MatchCompanyWordBackward(LowerText, pos);
    if (id != 0) {
      int start = pos + 1;
      // A match reaching back into the head is refused and ends the tail, so no character falls
      // into both sections.
      if (start < headEnd) {
        pos = end;
        break;
      }
      // Example "Acme, The": the match starts at 'T', position 7; position 6 is a space and 5 a
      // comma, so start becomes 5 and the tail token is ", The" of kind cwCommaThe.
      if (id == cwThe || id == cwA) {
        id = id == cwThe ? cwCommaThe : cwCommaA;
        // A comma, or comma and space, just before a trailing article belongs to it.
        if (start - 1 >= headEnd && CharOf(Text, start - 1) == ',')
          start -= 1;
        else if (start - 2 >= headEnd && CharOf(Text, start - 1) == ' ' && CharOf(Text, start - 2) == ',')
          start -= 2;
      }
      // Only suffixes and compounds join the tail, plus a comma article on the first attempt, so
      // an article not ending the text stays in the middle.
      if ((id >= cwInc && id <= cwGroup) || (first && (id == cwCommaThe || id == cwCommaA))) {
        tail.push_back({std::string(Text.substr(start - 1, end - start + 1)), id});
        // pos goes to the character just before the token, where the next backward match must end.
        pos = start - 1;
        first = false;
        continue;
      }
    }
    first = false;
    pos = end;
    if (!IsPunctuationAt(Text, pos)) break;
    while (pos >= headEnd && IsPunctuationAt(Text, pos)) AddPunctuation(tail, Text, pos--);
  }
  const int middleEnd = pos;  // the last position left for the middle

  // Middle: "and", ordinals and "aka"; plain words; punctuation.
  pos = headEnd;
  while (pos <= middleEnd) {
    const int start = pos;
    const int id = MatchCompanyWordForward(LowerText, pos);
    // A match that would run into the tail is not taken; the text is then read as a plain word or
    // punctuation instead.
    if (pos - 1 <= middleEnd && (id == cwAnd || (id >= cwFirst && id <= cwFifth) || id == cwAKA)) {
      middle.push_back({std::string(Text.substr(start - 1, pos - start)), id});
      continue;
    }
    pos = start;
    if (IsPunctuationAt(Text, pos)) {
      while (pos <= middleEnd && IsPunctuationAt(Text, pos)) AddPunctuation(middle, Text, pos++);
    } else {
      while (pos <= middleEnd && !IsPunctuationAt(Text, pos)) ++pos;
      // A plain word runs to the next punctuation or the end of the middle and gets kind 0.
      middle.push_back({std::string(Text.substr(start - 1, pos - start)), 0});
    }
  }

  for (const TToken& t : head) AddToken(List, t.Text, t.Kind);
  for (const TToken& t : middle) AddToken(List, t.Text, t.Kind);
  for (auto it = tail.rbegin(); it != tail.rend(); ++it) AddToken(List, it->Text, it->Kind);
  // Initials are marked once all three sections are in the list.
  MarkInitials(List);
}

void TNormalizeCompanyName::ApplyCase(std::string& Text) const {
  // Any other Case value leaves the token's letters as they are.
  switch (FSettings->Case) {
    case ncUppercase: Text = UpperCase(Text); break;
    case ncLowercase: Text = LowerCase(Text); break;
    case ncProperCase: Text = NormalizeWordCase(Text); break;
    default: break;
  }
}

// Splits "& Co", "and Associates" and the like into the and-word and the words after it, so
// that the "and" rule and the suffix rules see them apart.
void TNormalizeCompanyName::SplitAndPhrases(TStringList& List) const {
  const TCompanyNameNormalizerSettings& s = *FSettings;
  // Nothing to do when ConvertAndCompany handles the compounds whole (AndCompany set), or when no
  // rule that works on the parts is on.
  if (s.AndCompany != 0 || (s.AndUsage == 0 && s.SuffixesCompany == 0 && s.Periods != ncAdd)) return;
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    if (kind != cwAndCo && kind != cwAndAssociates) continue;
    const std::string text = List.Strings(i);
    const size_t space = text.find(' ');
    if (space == std::string::npos) continue;
    const std::string andWord = text.substr(0, space);
    const std::string lowerAnd = LowerCase(andWord);
    if (lowerAnd != "and" && lowerAnd != "&") continue;
    // rest keeps its leading space, so the space between the and-word and the words after it is
    // tokenized along with them.
    const std::string rest = text.substr(space);
    TStringList restTokens;
    Tokenize(rest, LowerCase(rest), restTokens);
    List.SetStrings(i, andWord);
    SetTokenKind(List, i, cwAnd);
    for (int k = 0; k < restTokens.Count(); ++k)
      InsertToken(List, i + 1 + k, restTokens.Strings(k), TokenKind(restTokens, k));
    // Skips the inserted tokens so this loop does not examine them again.
    i += restTokens.Count();
  }
}

void TNormalizeCompanyName::SpellOutNumbers(TStringList& List) const {
  if (FSettings->Numbers != ncSpellOut) return;
  // Only decimal numbers are read here: the hexadecimal forms an integer conversion would
  // also accept ("x5", "$A") are words of the name.
  for (int i = 0; i < List.Count(); ++i) {
    const std::string& text = List.Strings(i);
    // IsSmallNumber keeps std::stoi from throwing or going past 99; "+7" spells out as 7.
    if (IsSmallNumber(text)) List.SetStrings(i, NumberToWords(std::stoi(text)));
  }
}

void TNormalizeCompanyName::ApplyInitials(TStringList& List) const {
  const int choice = FSettings->Initials;
  if (choice != ncAddPeriods && choice != ncSpaceOnly && choice != ncCompact) return;
  int i = 0;
  while (i < List.Count()) {
    if (TokenKind(List, i) != ntkInitial) {
      ++i;
      continue;
    }
    // The run: initials apart by spaces, or by a period and any spaces. The token that ends it
    // is passed over.
    std::vector<int> initials{i};
    int ender;
    for (;;) {
      const int last = initials.back();
      int k = last + 1;
      if (TokenKind(List, k) == ntkPeriod) ++k;
      while (TokenKind(List, k) == ntkSpace) ++k;
      // k != last + 1 needs at least one separator, so two initial tokens side by side do not
      // extend the run; TokenKind's ntkNone past the end stops the run there.
      if (k != last + 1 && TokenKind(List, k) == ntkInitial) {
        initials.push_back(k);
        continue;
      }
      ender = k;
      break;
    }
    const int countBefore = List.Count();
    const int firstInitial = initials.front();
    const int lastInitial = initials.back();
    // Example "J R Smith": R is followed by a space and then a word, so a period goes in before
    // the space; J's space comes before an initial and becomes a period, giving "J.R. Smith". An
    // initial ending the list gets a period appended.
    if (choice == ncAddPeriods) {
      // From the last initial back, so that the places of the earlier ones stay.
      for (auto it = initials.rbegin(); it != initials.rend(); ++it) {
        const int x = *it;
        const int next = TokenKind(List, x + 1);
        if (next == ntkSpace) {
          const int after = TokenKind(List, x + 2);
          if (after == ntkInitial || after == ntkNone) {
            List.SetStrings(x + 1, ".");
            SetTokenKind(List, x + 1, ntkPeriod);
          } else {
            InsertToken(List, x + 1, ".", ntkPeriod);
          }
        } else if (next == ntkNone) {
          AddToken(List, ".", ntkPeriod);
        }
      }
    } else {
      for (int k = firstInitial + 1; k < lastInitial; ++k) {
        const int kind = TokenKind(List, k);
        if (choice == ncCompact) {
          if (kind == ntkSpace || kind == ntkPeriod) SetTokenKind(List, k, ntkDeleted);
        } else if (kind == ntkPeriod) {
          const int next = TokenKind(List, k + 1);
          if (next == ntkSpace || next == ntkNone) {
            SetTokenKind(List, k, ntkDeleted);
          } else {
            List.SetStrings(k, " ");
            SetTokenKind(List, k, ntkSpace);
          }
        }
      }
      // The period after the last initial goes too; where a word follows it at once it
      // becomes a space, so that the word is not joined to the initials.
      if (TokenKind(List, lastInitial + 1) == ntkPeriod) {
        const int next = TokenKind(List, lastInitial + 2);
        if (next == ntkSpace || next == ntkNone) {
          SetTokenKind(List, lastInitial + 1, ntkDeleted);
        } else {
          List.SetStrings(lastInitial + 1, " ");
          SetTokenKind(List, lastInitial + 1, ntkSpace);
        }
      }
    }
    // Marked tokens are still in the list, so only periods that ncAddPeriods inserted shift the
    // indices; scanning resumes past the token that ended the run.
    i = ender + (List.Count() - countBefore) + 1;
  }
  // Deletion waits until here so that every index above stays valid.
  DeleteMarkedTokens(List);
}

void TNormalizeCompanyName::ConvertAndCompany(TStringList& List) const {
  const int choice = FSettings->AndCompany;
  if (choice != ncConvertToAndCo && choice != ncConvertToAndCompany) return;
  // The and-word gets kind cwAnd, so ApplyAndUsage still sees it afterwards.
  const char* andWord = FSettings->AndUsage == ncConvertToAnd ? "and" : "&";
  int i = 0;
  while (i < List.Count()) {
    const int kind = TokenKind(List, i);
    if (kind != cwAndCo && kind != cwAndAssociates) {
      ++i;
      continue;
    }
    const TTokenRun run = SpaceRunAround(List, i);
    const bool follows = run.Last + 1 < List.Count();
    const bool endsAfterSpace = i == List.Count() - 1 && TokenKind(List, i - 1) == ntkSpace;
    // A compound is left as it is when nothing follows its spaces, unless it is the last token
    // with a space before it.
    if (!follows && !endsAfterSpace) {
      i = run.Last + 1;
      continue;
    }
    const bool shortForm = choice == ncConvertToAndCo;
    const char* word = kind == cwAndCo ? (shortForm ? "Co" : "Company") : (shortForm ? "Assoc" : "Associates");
    std::vector<TTokenSpec> tokens{{" ", ntkSpace}, {andWord, cwAnd}, {" ", ntkSpace}, {word, 0}};
    // Only the short form takes a period, and not when one already follows the run; it is a plain
    // ntkPeriod, so ApplyPeriods keeps it unless Periods is ncRemove.
    if (shortForm && !IsPeriodKind(TokenKind(List, run.Last + 1))) tokens.push_back({".", ntkPeriod});
    if (follows) tokens.push_back({" ", ntkSpace});
    // Scanning resumes at the index ReplaceTokenRun returns.
    i = ReplaceTokenRun(List, run, tokens);
  }
}

void TNormalizeCompanyName::ApplyAndUsage(TStringList& List) const { ConvertAndWords(FSettings->AndUsage, List, cwAnd); }

void TNormalizeCompanyName::RewriteSuffixes(TStringList& List) const {
  const TCompanyNameNormalizerSettings& s = *FSettings;
  // Nothing to do when no suffix option is set and periods are not being added.
  if (s.Suffixes == 0 && s.SuffixesGroup == 0 && s.SuffixesCompany == 0 && s.Periods != ncAdd) return;
  for (int i = 0; i < List.Count(); ++i) {
    const TSuffixForm* form = FindSuffixForm(TokenKind(List, i));
    if (!form) continue;
    const uint8_t v = s.*form->Option;
    if (v == ncAbbreviate) {
      List.SetStrings(i, form->Short);
      if (form->ShortTakesPeriod) EnsurePeriodAfter(List, i);
    } else if (v == ncExpand) {
      List.SetStrings(i, form->Long);
      DeletePeriodAfter(List, i);
    } else if (s.Periods == ncAdd && form->ShortTakesPeriod && SameText(List.Strings(i), form->Short)) {
      EnsurePeriodAfter(List, i);
    }
  }
}

void TNormalizeCompanyName::MoveLeadingArticles(TStringList& List) const {
  const int choice = FSettings->LeadingArticles;
  // Lists of fewer than three tokens are left as they are.
  if (choice == 0 || List.Count() < 3) return;
  bool deleted = false;
  bool the = false;
  const int firstKind = TokenKind(List, 0);
  if (firstKind == cwThe || firstKind == cwA) {
    the = firstKind == cwThe;
    deleted = true;
    List.Delete(0);
    if (TokenKind(List, 0) == ntkSpace) List.Delete(0);
  }
  const int lastKind = TokenKind(List, List.Count() - 1);
  // The range cwThe to cwCommaA takes both bare articles and the comma forms, whose text includes
  // the comma.
  if (lastKind >= cwThe && lastKind <= cwCommaA) {
    // When both ends hold an article, both go and one comes back: "The" if either was "The".
    the = the || lastKind == cwThe || lastKind == cwCommaThe;
    deleted = true;
    List.Delete(List.Count() - 1);
    if (List.Count() > 2 && TokenKind(List, List.Count() - 1) == ntkSpace) List.Delete(List.Count() - 1);
  }
  // Any other nonzero choice leaves the removed article out.
  if (!deleted) return;
  const char* article = the ? "The" : "A";
  if (choice == ncMoveToBegin) {
    // Inserted with kind 0, so later passes treat it as a plain word.
    InsertToken(List, 0, article, 0);
    InsertToken(List, 1, " ", ntkSpace);
  } else if (choice == ncMoveToEnd) {
    // ntkArticleComma lets ApplyPeriods drop a period before this comma rather than turn it into a
    // space.
    AddToken(List, ",", ntkArticleComma);
    AddToken(List, " ", ntkSpace);
    AddToken(List, article, 0);
  }
}

void TNormalizeCompanyName::RewritePrefixes(TStringList& List) const {
  const int choice = FSettings->Prefixes;
  if (choice == 0) return;
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    // Saint and compass kinds only; Abbreviate gives the short form with an inserted period, any
    // other nonzero choice spells it out and drops a following period.
    if (kind < cwSaint || kind > cwWest) continue;
    if (choice == ncAbbreviate) {
      List.SetStrings(i, PrefixShort[kind - cwSaint]);
      EnsurePeriodAfter(List, i);
    } else {
      List.SetStrings(i, PrefixLong[kind - cwSaint]);
      DeletePeriodAfter(List, i);
    }
  }
}

void TNormalizeCompanyName::RewriteOrdinals(TStringList& List) const {
  const int choice = FSettings->Ordinals;
  if (choice == 0) return;
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    // Ordinals change text only; periods after them are not touched.
    if (kind >= cwFirst && kind <= cwFifth)
      List.SetStrings(i, (choice == ncAbbreviate ? OrdinalShort : OrdinalLong)[kind - cwFirst]);
  }
}

void TNormalizeCompanyName::ApplyPeriods(TStringList& List) const {
  // Remove takes every period, Add none; otherwise only the periods the rules put after
  // abbreviations go again.
  const int choice = FSettings->Periods;
  if (choice == ncAdd) return;
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    if (kind != ntkInsertedPeriod && !(kind == ntkPeriod && choice == ncRemove)) continue;
    const int next = TokenKind(List, i + 1);
    // A period before a space, the end or an article comma is dropped; one between two words
    // becomes a space so they do not run together, e.g. "Foo.Bar" under ncRemove gives "Foo Bar".
    if (next == ntkSpace || next == ntkNone || next == ntkArticleComma) {
      SetTokenKind(List, i, ntkDeleted);
    } else {
      List.SetStrings(i, " ");
      SetTokenKind(List, i, ntkSpace);
    }
  }
  DeleteMarkedTokens(List);
}

void TNormalizeCompanyName::ApplyCommas(TStringList& List) const { ApplyCommaRule(FSettings->Commas, List); }

void TNormalizeCompanyName::ApplyHyphens(TStringList& List) const { ApplyHyphenRule(FSettings->Hyphens, List); }

void TNormalizeCompanyName::ApplyParentheses(TStringList& List) const {
  const int choice = FSettings->Parentheses;
  if (choice != ncRemove && choice != ncRemoveDelimiters && choice != ncInsertAKA) return;
  int i = 0;
  while (i < List.Count()) {
    if (TokenKind(List, i) != ntkOpenParen) {
      ++i;
      continue;
    }
    int close = i + 1;
    // The search also stops at another "(", so only an innermost pair is handled and an outer "("
    // is passed over.
    while (close < List.Count() && TokenKind(List, close) != ntkCloseParen && TokenKind(List, close) != ntkOpenParen)
      ++close;
    if (TokenKind(List, close) != ntkCloseParen) {  // none, or another "(" first
      ++i;
      continue;
    }
    if (choice == ncRemove) {
      // Remove drops the part with its parentheses; Execute trims a space this leaves at the edge.
      for (int k = i; k <= close; ++k) SetTokenKind(List, k, ntkDeleted);
    } else {
      // Both parentheses become spaces, so the enclosed words stay apart from their neighbours.
      for (int k : {i, close}) {
        List.SetStrings(k, " ");
        SetTokenKind(List, k, ntkSpace);
      }
      if (choice == ncInsertAKA) {
        int inside = i + 1;
        while (inside < close && TokenKind(List, inside) == ntkSpace) ++inside;
        // An empty pair, or one whose first word is not aka, gets "aka " after the opening space;
        // it has kind ntkInsertedAka, not cwAKA, so ApplyAKA passes over it.
        if (inside == close || TokenKind(List, inside) != cwAKA) {
          InsertToken(List, i + 1, "aka", ntkInsertedAka);
          InsertToken(List, i + 2, " ", ntkSpace);
          // close shifts by the two inserted tokens, so scanning resumes past the pair.
          close += 2;
        }
      }
    }
    i = close + 1;
  }
  DeleteMarkedTokens(List);
}

void TNormalizeCompanyName::ApplyAKA(TStringList& List) const {
  const int choice = FSettings->AKA;
  if (choice != ncRemove && choice != ncParenthesize) return;
  int i = 0;
  while (i < List.Count()) {
    if (TokenKind(List, i) != cwAKA) {
      ++i;
      continue;
    }
    int open = i - 1;
    while (TokenKind(List, open) == ntkSpace || TokenKind(List, open) == ntkDeleted) --open;
    int close = -1;
    if (TokenKind(List, open) == ntkOpenParen) {
      int k = i + 1;
      while (k < List.Count() && TokenKind(List, k) != ntkCloseParen && TokenKind(List, k) != ntkOpenParen) ++k;
      if (TokenKind(List, k) == ntkCloseParen) close = k;
    }
    // Inside parentheses, Remove drops the whole part from "(" to ")"; Parenthesize only drops aka
    // and the spaces after it, as the parentheses are already there.
    if (close >= 0) {
      if (choice == ncRemove) {
        for (int k = open; k <= close; ++k) SetTokenKind(List, k, ntkDeleted);
        i = close + 1;
      } else {
        // The spaces after it go too, so that the part starts right after its "(".
        SetTokenKind(List, i, ntkDeleted);
        int k = i + 1;
        while (TokenKind(List, k) == ntkSpace) SetTokenKind(List, k++, ntkDeleted);
        i = k;
      }
    } else if (choice == ncRemove) {
      // A bare aka under Remove takes everything after it: "Acme aka Widgets" becomes "Acme " and
      // Execute trims the space.
      for (int k = i; k < List.Count(); ++k) SetTokenKind(List, k, ntkDeleted);
      i = List.Count();
    } else {
      // Parenthesize turns the aka into "(" and appends ")", giving "Acme (Widgets)"; the scan
      // then ends, so any later aka stays inside these parentheses.
      List.SetStrings(i, "(");
      SetTokenKind(List, i, ntkAkaOpenParen);
      for (int k = i + 1; TokenKind(List, k) == ntkSpace; ++k) SetTokenKind(List, k, ntkDeleted);
      AddToken(List, ")", ntkAkaCloseParen);
      i = List.Count();
    }
  }
  DeleteMarkedTokens(List);
}
