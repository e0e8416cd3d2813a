/*
 * Rewrites a job title by the JobTitle options. The title is tokenized, and the words of a fixed
 * table are switched between their short and long forms. Next, the "and", comma, hyphen, grade,
 * "of" and period rules edit the token list, and the tokens are joined with the case applied.
 * Execute runs these steps in a fixed order and reads every option through FSettings, which is set
 * only while it runs. Moving the department comes last: it re-tokenizes the joined, cased text
 * over the coarser order matcher and reorders it with a small state machine. The file also holds
 * the case helpers and the list quick-sort entry point.
 */
#include "components/contacts/zanNormalizeJobTitle.h"

#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/kvrListSort.h"
#include "components/contacts/zanNormalizeScanners.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeStreetLine.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

// The title words with their two texts, by id. Science and assistant are recognised only in
// their short forms (LongKind 0).
struct TTitleWordForm {
  // ShortKind and LongKind are the MatchJobTitleToken ids of the short and long text, and a
  // LongKind of 0 means the row has no long id. In the CIO row the ids run the other way round: 8
  // is short and 7 is long.
  int ShortKind;
  int LongKind;
  const char* LongText;
  const char* ShortText;
  // The setting that chooses this row's form. Several rows share one: all five chief officers read
  // CXO, and both VP and EVP read VP.
  uint8_t TJobTitleNormalizerSettings::*Option;
  bool PeriodAllowed;
  // Attributes the row's ids carry besides short or long. This is 0 for Department, so the literal
  // word never counts as a department or a title.
  TJobTitleTokenAttribs Further;
};

constexpr TJobTitleTokenAttribs Title = JobTitleAttrib(jttaTitle);
constexpr TJobTitleTokenAttribs Department = JobTitleAttrib(jttaDepartment);
constexpr TJobTitleTokenAttribs Modifier = JobTitleAttrib(jttaModifier);

using S = TJobTitleNormalizerSettings;
// TitleWordFormOf searches the rows in order and the first match wins. Id 29 (jtSen) and ids 32
// upward have no row.
const TTitleWordForm TitleWordForms[] = {
    {1, 2, "Chief Executive Officer", "CEO", &S::CXO, false, Title},
    {3, 4, "Chief Financial Officer", "CFO", &S::CXO, false, Title},
    {5, 6, "Chief Technical Officer", "CTO", &S::CXO, false, Title},
    {8, 7, "Chief Information Officer", "CIO", &S::CXO, false, Title},
    {9, 10, "Chief Operations Officer", "COO", &S::CXO, false, Title},
    {11, 12, "Director", "Dir", &S::Director, true, Title},
    {13, 14, "Manager", "Mgr", &S::Manager, true, Title},
    {15, 16, "Department", "Dept", &S::DepartmentLiteral, true, 0},
    {17, 18, "Vice President", "VP", &S::VP, false, Title},
    {19, 20, "Executive Vice President", "EVP", &S::VP, false, Title},
    {21, 22, "Human Resources", "HR", &S::DepartmentNames, false, Department},
    {23, 24, "Marketing", "Mktg", &S::DepartmentNames, false, Department},
    {25, 0, "Science", "Sci", &S::DepartmentNames, false, Department},
    {26, 0, "Assistant", "Asst", &S::ModifierPrefixes, true, Modifier},
    {27, 28, "Senior", "Sr", &S::ModifierPrefixes, true, Modifier},
    {30, 31, "Junior", "Jr", &S::ModifierPrefixes, true, Modifier},
};

const TTitleWordForm* TitleWordFormOf(int kind) {
  // Kind 0 must be refused first. Science and Assistant have LongKind 0, so an unmatched token
  // would otherwise get their row.
  if (kind <= 0) return nullptr;
  for (const TTitleWordForm& form : TitleWordForms)
    if (form.ShortKind == kind || form.LongKind == kind) return &form;
  return nullptr;
}

bool IsSpaceCommaOrHyphen(int kind) { return kind == ntkSpace || kind == ntkComma || kind == ntkHyphen; }

}  // namespace

// Example: kind 11 (Dir) gives Title plus jttaShort, bits 4|1 = 5. Kind 16 (the long Department)
// gives jttaLong alone, which is 2.
TJobTitleTokenAttribs JobTitleTokenAttribs(int Kind) {
  if (Kind == jtDepartment) return Department;
  if (Kind == jtTitleNoun) return Title;
  const TTitleWordForm* form = TitleWordFormOf(Kind);
  if (!form) return 0;
  return form->Further | JobTitleAttrib(Kind == form->ShortKind ? jttaShort : jttaLong);
}

TJobTitleTokenAttribs OrderTokenAttribs(int Kind) {
  switch (Kind) {
    case joDepartment: return Department;
    case joTitle: return Title;
    case joModifier: return Modifier;
    default: return 0;
  }
}

bool IsTitleSeparatorKind(int Kind) { return Kind == ntkComma || Kind == ntkHyphen || Kind == -8; }

void SetRangeCase(std::string& Text, int First, int Last, int Mode) {
  // Clipping lets callers pass a range that runs past either end; an empty range (First > Last)
  // changes nothing.
  if (First < 1) First = 1;
  if (Last > static_cast<int>(Text.size())) Last = static_cast<int>(Text.size());
  for (int k = First; k <= Last; ++k) {
    char& c = Text[static_cast<size_t>(k - 1)];
    if (Mode >= 0) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    // With Mode 0, "manager" over 1..7 becomes "Manager": the first character is raised, then Mode
    // drops to -1 and the rest are lowered. If the first character is not a letter, Mode still
    // drops after it, so nothing gets capitalised.
    if (Mode == 0) Mode = -1;
  }
}

std::string ProperCaseJobTitle(std::string_view Text) {
  // The whole text is lowered first, so a word the matcher does not know ends up with only its
  // first letter raised.
  std::string text = LowerCase(Text);
  const std::string lower = text;  // the matcher reads the lower-cased words ahead
  const int len = static_cast<int>(text.size());
  int pos = 1;
  while (pos <= len) {
    const int start = pos;
    // The matcher moves pos past the matched word, or past the unknown word or single character,
    // so start..pos-1 is exactly that span.
    int answer = MatchJobTitleCaseWord(lower, pos);
    // A small-letter word that opens the title is capitalised like any other word: "of sales"
    // gives "Of Sales".
    if (start == 1 && answer == 2) answer = 0;
    const int mode = answer == 1 ? 1 : answer == 2 ? -1 : 0;
    SetRangeCase(text, start, pos - 1, mode);
    // Forces progress if the matcher leaves pos in place; without it the loop would never end.
    if (pos == start) ++pos;
  }
  return text;
}

// ---- TNormalizeJobTitle ----

std::string TNormalizeJobTitle::Execute(const TJobTitleNormalizerSettings& Settings, std::string_view Text) {
  // Set first, because Tokenize and every step below read the options through FSettings.
  FSettings = &Settings;
  TStringList list;
  TokenizeCollapsed(Text, list,
                    [this](std::string_view T, std::string_view L, TStringList& Out) { Tokenize(T, L, Out); });

  // Run here and once more after the rewrites, so the spacing rule also covers the list those
  // rewrites leave.
  DropSpaceBeforePunctuation(list);
  // Must come before RewriteTitleWords. A "sen" turned into the Senior short id is then rewritten
  // by the Senior row's setting.
  ResolveSenAbbreviation(list);
  RewriteTitleWords(list);
  ConvertAndWords(Settings.AndUsage, list, jtAnd);
  // JobTitle.Commas offers Remove only; the shared rule's other choice is not one of it.
  if (Settings.Commas == ncRemove) ApplyCommaRule(ncRemove, list);
  ApplyHyphenRule(Settings.Hyphens, list);
  RemoveModifierSuffix(list);
  // Runs after the comma and hyphen rules, so a comma or hyphen it inserts is not touched by them.
  // It checks those two settings itself instead.
  ConvertOfPhrases(list);
  RemovePeriods(list);
  DropSpaceBeforePunctuation(list);

  // The case is set during the join, before the department is moved. The reorder only moves tokens
  // and rejoins their texts, so the casing carries over.
  const std::string joined = JoinTokens(list, [this](std::string& t) { ApplyCase(t); });
  std::string result = ApplyDepartmentOrder(joined);
  // Cleared so the worker holds no pointer to the settings once the call returns.
  FSettings = nullptr;
  return result;
}

void TNormalizeJobTitle::Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List) const {
  TokenizeWithMatcher(Text, LowerText, List, MatchJobTitleToken);
  MarkInitials(List);
}

void TNormalizeJobTitle::ResolveSenAbbreviation(TStringList& List) const {
  // The last token is never examined. A trailing "sen" therefore stays jtSen, which has no table
  // row and is left as written.
  for (int i = 0; i + 1 < List.Count(); ++i)
    if (TokenKind(List, i) == jtSen) SetTokenKind(List, i, jtSeniorShort);
}

void TNormalizeJobTitle::RewriteTitleWords(TStringList& List) const {
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    const TTitleWordForm* form = TitleWordFormOf(kind);
    if (!form) continue;
    const bool isShort = kind == form->ShortKind;
    // Only a short form can carry its own trailing period, as in "Mgr.".
    const bool endsWithPeriod = isShort && List.Strings(i).ends_with('.');
    ApplyWordForm(isShort, FSettings->*form->Option, FSettings->Periods, List, i, form->ShortText, form->LongText,
                  endsWithPeriod, form->PeriodAllowed);
  }
}

void TNormalizeJobTitle::RemoveModifierSuffix(TStringList& List) const {
  // Fewer than three tokens cannot hold a word, a separator and a grade.
  if (FSettings->ModifierSuffixes != ncRemove || List.Count() < 3) return;
  const int last = List.Count() - 1;
  // Example: "Manager, III" is Manager, comma, space, III. The grade and the space before it go
  // here, and the loop below removes the comma, leaving "Manager".
  if (TokenKind(List, last) != jtGrade || !IsSpaceCommaOrHyphen(TokenKind(List, last - 1))) return;
  List.Delete(last);
  List.Delete(last - 1);
  // What separated the grade goes with it; a spaced hyphen (" - IV") leaves a blank before
  // the hyphen, which goes too.
  while (List.Count() > 1 && IsSpaceCommaOrHyphen(TokenKind(List, List.Count() - 1))) List.Delete(List.Count() - 1);
}

void TNormalizeJobTitle::ConvertOfPhrases(TStringList& List) const {
  const int ofUsage = FSettings->OfUsage;
  // Any other OfUsage value leaves "of" phrases alone.
  if (ofUsage != ncRemove && ofUsage != ncConvertToComma && ofUsage != ncConvertToHyphen) return;
  // What stands in place of "<space>of": a comma or a hyphen unless that rule removes them.
  std::vector<TTokenSpec> replacement;
  if (ofUsage == ncConvertToComma && FSettings->Commas != ncRemove)
    replacement = {{",", ntkComma}, {" ", ntkSpace}};
  else if (ofUsage == ncConvertToHyphen && FSettings->Hyphens != ncRemove)
    replacement = {{" ", ntkSpace}, {"-", ntkHyphen}, {" ", ntkSpace}};
  else
    replacement = {{" ", ntkSpace}};

  // The states are: 0 wants a title token, 1 a space, 2 "of", 3 the space after it. A mismatch
  // drops to 0 without re-testing that token, so in "Director Manager of Sales" the "Manager of"
  // is not converted.
  int state = 0;
  int spaceAt = -1;
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    switch (state) {
      case 0:
        // Only the title attribute starts a match. "Department" and the department words carry
        // none, so "Department of X" is kept.
        state = HasJobTitleAttrib(JobTitleTokenAttribs(kind), jttaTitle) ? 1 : 0;
        break;
      case 1:
        state = kind == ntkSpace ? 2 : 0;
        spaceAt = i;  // used only when state 2 was reached
        break;
      case 2:
        state = kind == jtOf ? 3 : 0;
        break;
      case 3:
        state = 0;
        if (kind != ntkSpace) break;
        // i is the space after "of", which stays; the space and "of" before it go.
        SetTokenKind(List, spaceAt, ntkDeleted);
        SetTokenKind(List, spaceAt + 1, ntkDeleted);
        // The new tokens go in front of the two marked ones. i is then moved on by their count so
        // it stays on the space after "of".
        for (size_t k = 0; k < replacement.size(); ++k)
          InsertToken(List, spaceAt + static_cast<int>(k), replacement[k].Text, replacement[k].Kind);
        i += static_cast<int>(replacement.size());
        break;
    }
  }
  // Deletion waits until the scan ends, so the indexes in spaceAt and i stay valid while scanning.
  DeleteMarkedTokens(List);
}

void TNormalizeJobTitle::RemovePeriods(TStringList& List) const {
  if (FSettings->Periods != ncRemove) return;
  for (int i = 0; i < List.Count(); ++i)
    if (TokenKind(List, i) == ntkPeriod) SetTokenKind(List, i, ntkDeleted);
  DeleteMarkedTokens(List);
}

void TNormalizeJobTitle::ApplyCase(std::string& Text) const {
  // Any other Case value leaves the text as joined.
  if (FSettings->Case == ncUppercase)
    Text = UpperCase(Text);
  else if (FSettings->Case == ncLowercase)
    Text = LowerCase(Text);
  else if (FSettings->Case == ncProperCase)
    Text = ProperCaseJobTitle(Text);
}

std::string TNormalizeJobTitle::ApplyDepartmentOrder(std::string_view Text) const {
  // Any other Order value returns the joined text without re-tokenizing it.
  if (FSettings->Order != ncDepartmentFirst && FSettings->Order != ncDepartmentLast) return std::string(Text);
  TStringList list;
  TokenizeCollapsed(Text, list, [](std::string_view T, std::string_view L, TStringList& Out) {
    TokenizeWithMatcher(T, L, Out, MatchJobTitleOrderToken);
  });
  MarkInitials(list);
  // The attributes come from the order matcher's classes (department, title, modifier), not from
  // the title-word table.
  ReorderDepartment(list, OrderTokenAttribs);
  // Joined without a case step, so the case set earlier stays.
  return JoinTokenTexts(list);
}

namespace {

struct TKeptToken {
  std::string Text;
  int Kind;
};

// Copies the text and kind so they survive the deletion of their range.
TKeptToken KeepToken(const TStringList& List, int Index) {
  return {std::string(TokenText(List, Index)), TokenKind(List, Index)};
}

void DeleteTokens(TStringList& List, int First, int Last) {
  // Deletes from Last down, so each Delete leaves the lower indexes in place.
  for (int k = Last; k >= First; --k) List.Delete(k);
}

}  // namespace

void TNormalizeJobTitle::ReorderDepartment(TStringList& List, TJobTitleTokenAttribs (*Attribs)(int Kind)) const {
  const auto has = [&](int index, TJobTitleTokenAttrib a) {
    return HasJobTitleAttrib(Attribs(TokenKind(List, index)), a);
  };
  int state = 0;
  if (FSettings->Order == ncDepartmentLast) {
    // department [","] " " title  ->  title " " department
    int dept = -1;
    // Example: "Sales, Manager" is Sales, comma, space, Manager. The states run 1, 3, 2, and
    // Manager then replaces all four tokens with Manager, space, Sales, giving "Manager Sales".
    // The comma is dropped.
    for (int i = 0; i < List.Count(); ++i) {
      const int kind = TokenKind(List, i);
      switch (state) {
        case 0:
          if (has(i, jttaDepartment)) {
            dept = i;
            state = 1;
          }
          break;
        case 1:
          state = kind == ntkSpace ? 2 : (kind == ntkComma || kind == -8) ? 3 : 0;
          break;
        case 2:
          state = 0;
          if (has(i, jttaTitle)) {
            const TKeptToken title = KeepToken(List, i);
            const TKeptToken department = KeepToken(List, dept);
            DeleteTokens(List, dept, i);
            InsertToken(List, dept, title.Text, title.Kind);
            InsertToken(List, dept + 1, " ", ntkSpace);
            InsertToken(List, dept + 2, department.Text, department.Kind);
            // Scanning resumes after the moved department.
            i = dept + 2;
          }
          break;
        case 3:
          state = kind == ntkSpace ? 2 : 0;
          break;
      }
    }
    return;
  }

  // DepartmentFirst: title group [separators or "of"] department  ->  department title group.
  // The group runs from its first title or modifier (first) to its last one (last).
  int first = -1;
  int last = -1;
  // Example: "Senior Manager of Sales". Senior opens the group (state 7), the space leads to 8,
  // and Manager becomes last (state 1). Then space gives 2, "of" gives 4, and space gives 5. Sales
  // acts, and tokens 0..6 become Sales, space, Senior, space, Manager.
  for (int i = 0; i < List.Count(); ++i) {
    const int kind = TokenKind(List, i);
    bool act = false;
    switch (state) {
      case 0:
        if (has(i, jttaTitle) || has(i, jttaModifier)) {
          first = last = i;
          // A modifier alone may open the group. A department right after "modifier space" is
          // moved before it as well.
          state = has(i, jttaTitle) ? 1 : 7;
        }
        break;
      case 1:
        state = kind == ntkSpace ? 2 : IsTitleSeparatorKind(kind) ? 3 : 0;
        break;
      case 2:
        if (IsTitleSeparatorKind(kind))
          state = 3;
        else if (kind == joOf)
          state = 4;
        else {
          act = has(i, jttaDepartment);
          state = 0;
        }
        break;
      case 3:
        if (kind == joOf)
          state = 4;
        else if (kind == ntkSpace)
          state = 3;
        else {
          act = has(i, jttaDepartment);
          state = 0;
        }
        break;
      case 4:
        state = kind == ntkSpace ? 5 : 0;
        break;
      case 5:
        act = has(i, jttaDepartment);
        state = 0;
        break;
      case 7:
        state = kind == ntkSpace ? 8 : 0;
        break;
      case 8:
        state = 0;
        if (has(i, jttaDepartment)) {
          act = true;
        } else if (has(i, jttaTitle)) {
          last = i;
          state = 1;
        } else if (has(i, jttaModifier)) {
          last = i;
          state = 7;
        }
        break;
    }
    if (!act) continue;
    std::vector<TKeptToken> group;
    // The group keeps the spaces between its words. The separators or "of" between last and the
    // department are dropped.
    for (int k = first; k <= last; ++k) group.push_back(KeepToken(List, k));
    const TKeptToken department = KeepToken(List, i);
    DeleteTokens(List, first, i);
    int at = first;
    InsertToken(List, at++, department.Text, department.Kind);
    InsertToken(List, at++, " ", ntkSpace);
    for (const TKeptToken& t : group) InsertToken(List, at++, t.Text, t.Kind);
    // i lands on the last moved token, so scanning continues after the group.
    i = at - 1;
  }
}

// ---- Sorting ----

void QuickSortListRange(TList& List, int L, int R, const TListSortCompare& Compare) {
  // L and R are clipped to the list; an empty list gives R = -1.
  if (L < 0) L = 0;
  if (R > List.Count() - 1) R = List.Count() - 1;
  QuickSortIndexRange(
      L, R, [&](int A, int B) { return Compare(List, A, B); }, [&](int A, int B) { List.Exchange(A, B); });
}
