#pragma once
// In-memory tables, in place of the memory-table component the capture program keeps its
// contact list in: field definitions and field objects, records held in memory, a cursor with
// bookmarks, a record filter, the browse, edit and insert states with their events, and the
// data-aware controls that show a table (a grid model) with the switch that holds their
// updates back.
//
// Several cursors may share one set of records: a table attached to another (SetAttachedTo)
// reads and writes the other's records through a cursor, a filter and an edit state of its
// own, so a reader can walk every record while a grid keeps its current row. Every table on the
// records learns of each change another one makes: its cursor stays on its record, or moves to
// the nearest one when its record goes, and its controls are told.
//
// A transaction (StartTransaction) keeps the records as they are, so that Rollback can bring
// them back after any number of changes; records are never changed in place, which makes that
// cheap.
//
// Values are Variants converted to the field's type when stored. Misuse of a table raises
// EDatabaseError with the class library's texts. Everything here runs on one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "platform/classes.h"
#include "platform/db.h"

namespace memtable {

class TMemTable;
class TRecordStore;

// One column of a table. The types a table takes: ftString, ftMemo, ftInteger, ftBoolean and
// ftAutoInc (an integer the table numbers itself: each new record gets the next number, from
// 1, when it is first posted). Size is the declared width of a text column, for the grid and
// the files that show it; values are never cut to it.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  friend bool operator==(const TFieldDef&, const TFieldDef&) = default;
};

class TField : public TObject {
public:
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const;
  TFieldType DataType() const;
  int Size() const;
  int Index() const { return FIndex; }
  TMemTable& DataSet() const { return *FTable; }

  // The value in the record a filter routine is looking at, else in the record being edited
  // or inserted, else in the current record; Null when there is none.
  const Variant& Value() const;
  bool IsNull() const;
  // A null reads as the empty text, 0 or false.
  std::string AsString() const;
  int32_t AsInteger() const;
  bool AsBoolean() const;

  // Only in the edit or insert state ("Dataset not in edit or insert mode"). The value is
  // converted to the field's type at once, so a value the type cannot hold fails here; an
  // empty text is stored as Null, in a field of any type.
  void SetValue(const Variant& NewValue);
  void SetAsString(std::string_view NewValue) { SetValue(Variant(NewValue)); }
  void SetAsInteger(int32_t NewValue) { SetValue(Variant(static_cast<int>(NewValue))); }
  void SetAsBoolean(bool NewValue) { SetValue(Variant(NewValue)); }
  void Clear() { SetValue(Variant::Null()); }

private:
  friend class TMemTable;
  TField(TMemTable* Table, int Index) : FTable(Table), FIndex(Index) {}

  TMemTable* FTable;
  int FIndex;
};

// A mark of one record, valid for as long as the record exists (in any table on the same
// records); the empty mark names none.
struct TBookmark {
  uint64_t Id = 0;
  explicit operator bool() const { return Id != 0; }
  friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

// A data-aware control showing a table. While the table's controls are disabled it hears
// nothing; enabling them again tells it of everything it missed as one DataSetChanged.
class TMemTableLink {
public:
  virtual ~TMemTableLink() = default;
  // Records came or went, or the table was opened, closed, filtered or refreshed.
  virtual void DataSetChanged() {}
  // The current record's values were posted.
  virtual void RecordChanged() {}
  // The cursor moved to another record.
  virtual void DataSetScrolled() {}
  // The record being edited is about to be posted: a link holding typed text writes it now.
  virtual void UpdateRecord() {}
};

using TDataSetNotifyEvent = std::function<void(TMemTable& DataSet)>;
// Accept is true on entry; the routine reads the record through the fields.
using TFilterRecordEvent = std::function<void(TMemTable& DataSet, bool& Accept)>;

class TMemTable : public TObject {
public:
  TMemTable();
  ~TMemTable() override;
  TMemTable(const TMemTable&) = delete;
  TMemTable& operator=(const TMemTable&) = delete;

  // --- Definition (while the table is closed) ---

  // Names are unique without regard to ASCII case.
  void AddFieldDef(std::string_view Name, TFieldType DataType, int Size = 0);
  int FieldDefCount() const { return static_cast<int>(FFieldDefs.size()); }
  const TFieldDef& FieldDefs(int Index) const;
  // Share the records (and the fields' definition) of Master, which must be open when this
  // table opens and must outlive it; null makes the table keep records of its own again.
  void SetAttachedTo(TMemTable* Master);
  TMemTable* AttachedTo() const { return FAttachedTo; }

  // --- Opening ---

  // A table of its own starts empty; an attached one sees the master's records. Either way
  // it stands on the first record. The field objects live until the definition changes.
  void Open();
  // Cancels a pending edit. A table of its own lets go of its records (tables attached to it
  // keep them); opening it again starts empty.
  void Close();
  bool Active() const { return FState != dsInactive; }
  // dsFilter while the filter routine looks at a record.
  TDataSetState State() const { return FFilterValues ? dsFilter : FState; }

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField& Fields(int Index) const;
  // "Field 'X' not found" when there is none (ASCII case ignored).
  TField& FieldByName(std::string_view Name) const;
  TField* FindField(std::string_view Name) const;

  // --- Cursor (the filter decides which records the cursor sees) ---

  int RecordCount() const;
  // 1-based number of the current record; 0 when there is none or a record is being inserted.
  int RecNo() const;
  bool IsEmpty() const;
  bool Bof() const;
  bool Eof() const;
  // Moves to the Value-th record the cursor sees (as RecNo counts); a number outside 1 to
  // RecordCount does nothing.
  void SetRecNo(int Value);
  // Moving posts a pending edit first.
  void First();
  void Last();
  void Next();
  void Prior();

  TBookmark GetBookmark() const;
  // The mark names a record that exists and that the filter lets this table see.
  bool BookmarkValid(TBookmark Bookmark) const;
  // The empty mark does nothing; one that is not valid raises "Record not found".
  void GotoBookmark(TBookmark Bookmark);
  // The current record's mark as text (empty when there is none), and the move to a mark
  // given as text: an empty text does nothing, a text that names no record this table can
  // see raises "Record not found".
  std::string GetBookmarkStr() const { return BookmarkToStr(GetBookmark()); }
  void SetBookmarkStr(std::string_view Bookmark) { GotoBookmark(StrToBookmark(Bookmark)); }
  static std::string BookmarkToStr(TBookmark Bookmark);
  // The empty mark for an empty text; a text that is no mark gives a mark of no record.
  static TBookmark StrToBookmark(std::string_view Text);

  // --- Editing ---

  // A new record, every field Null, to be added at the end by Post.
  void Append();
  // The same, to be added before the current record (at the end when there is none).
  void Insert();
  // On an empty table Edit appends, as the class library does.
  void Edit();
  void Post();
  void Cancel();
  // Deletes the current record; the cursor goes to the next one (the previous one after the
  // last). While inserting it cancels the new record instead.
  void Delete();
  // Deletes every record, also those the filter hides.
  void EmptyTable();

  // --- Filter ---

  bool Filtered() const { return FFiltered; }
  // Switching the filter on or off goes to the first record.
  void SetFiltered(bool Value);
  // Asks the filter again about every record (after the routine's rules changed); the cursor
  // stays on its record while the filter keeps it, else goes to the nearest one.
  void Refresh();

  // --- Transactions (on the shared records, from any table on them) ---

  // Posts a pending edit; "A transaction is already active" when one is.
  void StartTransaction();
  void Commit();
  // The records as they were when the transaction started; every cursor on them goes to its
  // first record and pending edits are cancelled.
  void Rollback();
  bool InTransaction() const;

  // --- Controls ---

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }
  // The table does not own its links; a link must be removed before it goes.
  void AddLink(TMemTableLink* Link);
  void RemoveLink(TMemTableLink* Link);

  // --- Events ---

  // Before a record is stored; raising keeps the record in its edit or insert state.
  TDataSetNotifyEvent BeforePost;
  // After a record was stored by Post, the cursor on it (or on its nearest record when the
  // filter no longer lets it through).
  TDataSetNotifyEvent AfterPost;
  // After the cursor moved (opening, First, Last, Next, Prior, GotoBookmark).
  TDataSetNotifyEvent AfterScroll;
  // Asked about each record while Filtered is on.
  TFilterRecordEvent OnFilterRecord;

private:
  friend class TField;
  friend class TRecordStore;
  enum class TChange { Inserted, Deleted, Updated, Reset };

  void CheckActive() const;
  void CheckBrowseMode();
  void MakeFields();
  const Variant& FieldValue(int Index) const;
  bool Accepts(long Index) const;
  long SeekForward(long From) const;
  long SeekBackward(long From) const;
  long SeekNearest(long From) const;
  void ClearEditState();
  void StoreChanged(TChange Change, long Index);
  void NotifyOthers(TChange Change, long Index);
  void DataSetChanged();
  void RecordChanged();
  void Scrolled(bool Moved);

  std::vector<TFieldDef> FFieldDefs;
  std::vector<std::unique_ptr<TField>> FFields;
  TMemTable* FAttachedTo = nullptr;
  std::shared_ptr<TRecordStore> FStore;
  TDataSetState FState = dsInactive;
  // Index of the current record in the shared records; -1 when the table stands on none.
  long FCurrent = -1;
  bool FBof = true;
  bool FEof = true;
  // The record being edited or inserted, and the record an edit started from.
  std::vector<Variant> FBuffer;
  uint64_t FEditId = 0;
  // Where Post adds the record being inserted; -1 at the end.
  long FInsertAt = -1;
  bool FFiltered = false;
  // While the filter routine runs: the record it is asked about.
  mutable const std::vector<Variant>* FFilterValues = nullptr;
  int FDisableCount = 0;
  bool FMissedChange = false;
  std::vector<TMemTableLink*> FLinks;
};

}  // namespace memtable
