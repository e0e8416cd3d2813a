#pragma once
// The job-title normaliser: rewrites a job title by the 15 JobTitle options of a scheme
// (chief-officer, vice-president, director and manager titles, "Department", department names
// and the senior/junior/assistant modifiers abbreviated or spelled out; periods, commas,
// hyphens, "and" and "of" phrases; a trailing grade dropped; the department moved before or
// after the title; letter case). Also the list sort routine of the same unit.
//
// The title is cut by the street-line tokenizer over MatchJobTitleToken, its initials marked,
// and the steps rewrite the token list in a fixed order before the tokens are joined and the
// case is set. Moving the department works on the joined text, tokenized again over the
// coarser MatchJobTitleOrderToken. Nothing raises.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/classes.h"

class TJobTitleNormalizerSettings;

// Ids of MatchJobTitleToken that the steps name (1-31 are the title words of the word table).
constexpr int jtSeniorShort = 27;  // sr, sr.
constexpr int jtSen = 29;          // sen, sen.: senior only when something follows it
constexpr int jtGrade = 32;        // a roman-numeral grade, i to ix
constexpr int jtOf = 33;           // of
constexpr int jtAnd = 34;          // and, &
constexpr int jtDepartment = 35;   // another department word
constexpr int jtTitleNoun = 36;    // another title noun

// Ids of MatchJobTitleOrderToken.
constexpr int joDepartment = 1;
constexpr int joTitle = 2;
constexpr int joModifier = 3;
constexpr int joOf = 4;
constexpr int joAnd = 5;

enum TJobTitleTokenAttrib : uint8_t { jttaShort, jttaLong, jttaTitle, jttaModifier, jttaDepartment };
// A set of TJobTitleTokenAttrib, one bit per element.
using TJobTitleTokenAttribs = uint8_t;

constexpr TJobTitleTokenAttribs JobTitleAttrib(TJobTitleTokenAttrib a) {
  return static_cast<TJobTitleTokenAttribs>(1u << a);
}
constexpr bool HasJobTitleAttrib(TJobTitleTokenAttribs s, TJobTitleTokenAttrib a) {
  return (s & JobTitleAttrib(a)) != 0;
}

// The attributes of a MatchJobTitleToken id; none for the other kinds.
TJobTitleTokenAttribs JobTitleTokenAttribs(int Kind);
// The attributes of a MatchJobTitleOrderToken id: department, title or modifier.
TJobTitleTokenAttribs OrderTokenAttribs(int Kind);
// The kinds that may stand between a title and its department: comma, hyphen, and kind -8.
bool IsTitleSeparatorKind(int Kind);

// The title in proper case: every word with a capital first letter, the fixed-case words of
// MatchJobTitleCaseWord in capitals (IT, VP) or in small letters (of, the) except at the start.
std::string ProperCaseJobTitle(std::string_view Text);
// The ASCII letters at 1-based positions First..Last (clipped to the text) upper-cased for a
// Mode of 0 or more, lower-cased below 0; after the first character a Mode of 0 counts as -1.
void SetRangeCase(std::string& Text, int First, int Last, int Mode);

// The worker of one call of TJobTitleNormalizerSettings::NormalizeJobTitle. It keeps the
// settings only while Execute runs and owns nothing.
class TNormalizeJobTitle {
public:
  // The whole pipeline. With every option 0 the title comes back with its blanks collapsed
  // and the spaces before commas and periods removed.
  std::string Execute(const TJobTitleNormalizerSettings& Settings, std::string_view Text);

  // Appends the tokens of a blank-collapsed title to List (LowerText: the same text with A-Z
  // lowered), then marks the initials.
  void Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List) const;
  void ResolveSenAbbreviation(TStringList& List) const;
  void RewriteTitleWords(TStringList& List) const;
  void RemoveModifierSuffix(TStringList& List) const;
  void ConvertOfPhrases(TStringList& List) const;
  void RemovePeriods(TStringList& List) const;
  // The case step handed to JoinTokens.
  void ApplyCase(std::string& Text) const;
  // JobTitle.Order on the joined title.
  std::string ApplyDepartmentOrder(std::string_view Text) const;
  void ReorderDepartment(TStringList& List, TJobTitleTokenAttribs (*Attribs)(int Kind)) const;

private:
  const TJobTitleNormalizerSettings* FSettings = nullptr;
};

// Compare answers below 0 when the entry at Index1 belongs before the one at Index2, 0 when
// they are equal, above 0 when after; it is given indexes and reads the list itself.
using TListSortCompare = std::function<int(const TList& List, int Index1, int Index2)>;

// Sorts the entries L..R of List in place with the shared quick sort of kvrListSort. Compare is
// only ever asked about indexes within L..R, and the sort ends with the same entries in some
// order even when Compare contradicts itself.
void QuickSortListRange(TList& List, int L, int R, const TListSortCompare& Compare);
