#pragma once
// The two records a find command of the contacts grid passes between the find dialog, the main
// window and the main data module: the settings of one find, and what the window keeps between
// successive finds with the same settings.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes.h"

class TkvrRegExpr;
// A column of the contacts table (owned by the table).
class TField;

// Option bits of a find.
constexpr uint8_t fpWholeWords = 1;
constexpr uint8_t fpMatchCase = 2;
constexpr uint8_t fpRegularExpression = 4;
constexpr uint8_t fpSearchUp = 16;

// The settings of one find, made by the main window for it and freed after it.
class TFindParameters : public TObject {
public:
  // The text to find as typed; empty for a regular-expression find.
  std::string TypedText;
  // The typed text as it stands when case matters, else upper-cased.
  std::string SearchText;
  // The window's expression (not owned): for a regular-expression find its expression is the
  // typed text, case-insensitive unless case matters, translated before the search starts.
  TkvrRegExpr* RegExpr = nullptr;
  uint8_t Options = 0;
  // Select every matching row instead of moving to the next match.
  bool SelectAll = false;
  // Search towards the first row.
  bool Upwards = false;
};

// Kept by the main window between finds; a find whose settings key differs starts a new one.
class TFindState : public TObject {
public:
  // The columns to search (not owned): the one chosen in the find dialog, or every searchable
  // column of the grid.
  std::vector<TField*> Columns;
  // The find dialog's text, chosen column and check boxes joined into one text.
  std::string SettingsKey;
  // The grid row of the last match, -1 before the first.
  int32_t LastRow = -1;
  TField* LastColumn = nullptr;
};
