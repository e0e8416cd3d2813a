#pragma once
// The main data module's commands over many records or one field at a time: a fill from a
// fill expression, the grid's find, copying the context selection into a field, and moving a
// column's values by one record. The window's dialogs and context menu call them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TdmMain;
class TFindParameters;
class TFindState;

namespace memtable {
class TField;
}  // namespace memtable

// The grid as the find walks it: its records in view order, the focus and the selection. The
// table's cursor follows the focused record.
class IGridSearchView {
public:
  virtual ~IGridSearchView() = default;
  virtual int32_t GetRecordCount() = 0;
  // -1 when no record is focused.
  virtual int32_t GetFocusedRecordIndex() = 0;
  virtual void FocusRecord(int32_t Index) = 0;
  virtual void ClearSelection() = 0;
  // Adds the focused record to the selection.
  virtual void SelectFocusedRecord() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

// Fills Target from the fill expression over the selected records (SelectedOnly) or every
// record; with OnlyBlank only where Target is empty or holds only blanks and tabs.
void FillField(TdmMain& Module, memtable::TField& Target, std::string_view Expression, bool SelectedOnly,
               bool OnlyBlank);

// The names a fill expression may use, each with its field as the object (case ignored, the
// first mapping of a name wins): fillable captions, the short names, and "CustomN"/"Custom_N"
// for every slot in use.
void BuildFillNameList(TdmMain& Module, class TStringList& Names);

// Searches Text from FromPos (1-based); Position and Length of the first hit.
bool FindInText(std::string_view Text, const TFindParameters& Parameters, int FromPos, int& Position,
                int& Length);

// The index in Fields of the first field of the current record with a hit; -1 when none.
int RecordMatches(const TFindParameters& Parameters, const std::vector<memtable::TField*>& Fields);

// Finds one (the state keeps the hit's record and field) or selects every match, from the
// record at Start, wrapping round; the focus returns when nothing matches. The find state's
// column is a database column, so the hit's table field comes back through HitField.
bool SearchGridRecords(TdmMain& Module, IGridSearchView& Grid, const TFindParameters& Parameters,
                       TFindState& State, const std::vector<memtable::TField*>& Fields, int32_t Start,
                       memtable::TField** HitField = nullptr);

// The context selection into the current record.
void CopyToName(TdmMain& Module, std::string_view Text);
void CopyToField(TdmMain& Module, std::string_view Text, memtable::TField& Field);
void CopyToAddress(TdmMain& Module, std::string_view Text);

// Moves the field's values one record up (Direction < 0; the first value is dropped) or down
// (the last value is dropped); the cursor stays on its record.
void ShiftColumn(TdmMain& Module, memtable::TField& Field, int Direction);
