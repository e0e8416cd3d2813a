/*
 * Keeps table records in memory, in a store that a standalone table creates and that tables
 * attached to it share once they open. Each table's cursor, FCurrent, is an index into the store's
 * Records and rests only on records its OnFilterRecord handler accepts. Edit and Insert fill a
 * buffer that Post turns into a new immutable record; every other table on the store then corrects
 * its cursor in StoreChanged. A transaction copies the list of record pointers and Rollback
 * restores it. Links hear of each change unless controls are disabled, in which case one
 * DataSetChanged follows the last EnableControls.
 */
#include "platform/memtable/memtable.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ansicase.h"

namespace memtable {

// A stored record never changes: posting an edit stores a new record under the same id, so a
// transaction keeps the old records by keeping their pointers.
struct TRecord {
  // The Id stays with the record across edits, so a bookmark holding it still finds the edited
  // record.
  uint64_t Id;
  std::vector<Variant> Values;
};
using TRecordPtr = std::shared_ptr<const TRecord>;

// The records every table attached to one master shares, with the tables open on them.
class TRecordStore {
public:
  std::vector<TFieldDef> Defs;
  std::vector<TRecordPtr> Records;
  bool InTransaction = false;
  std::vector<TRecordPtr> Saved;
  // Ids start at 1, so 0 never names a record. Append uses FEditId 0 for a record not yet stored.
  uint64_t NextId = 1;
  // The number the next new record's auto-increment fields get.
  int32_t NextAutoInc = 1;
  // Open adds the table and Close removes it. NotifyOthers tells every view except the one that
  // made the change.
  std::vector<TMemTable*> Views;

  // Where each record id stands in Records. Appends keep it current; a delete or a whole new
  // list only marks it stale, and the next look-up builds it again, so walking a table by
  // bookmarks costs one hash look-up per step instead of a scan.
  long IndexOf(uint64_t Id) const {
    // For example, after Erase(0) of records with ids 7, 8 and 9, the next look-up maps 8 to 0 and
    // 9 to 1.
    if (FPositionsStale) {
      FPositions.clear();
      FPositions.reserve(Records.size());
      for (size_t i = 0; i < Records.size(); ++i) FPositions.emplace(Records[i]->Id, static_cast<long>(i));
      FPositionsStale = false;
    }
    const auto found = FPositions.find(Id);
    return found == FPositions.end() ? -1 : found->second;
  }
  long Count() const { return static_cast<long>(Records.size()); }

  void Append(TRecordPtr Record) {
    // The new record's position is the count before the push; with three records it gets 3. While
    // the map is stale, the next rebuild includes the record.
    if (!FPositionsStale) FPositions.emplace(Record->Id, Count());
    Records.push_back(std::move(Record));
  }
  // A record added before others moves them all: the positions are built again on demand.
  void InsertAt(long At, TRecordPtr Record) {
    Records.insert(Records.begin() + At, std::move(Record));
    FPositionsStale = true;
  }
  void Erase(long At) {
    Records.erase(Records.begin() + At);
    FPositionsStale = true;
  }
  void Replace(std::vector<TRecordPtr> NewRecords) {
    Records = std::move(NewRecords);
    FPositionsStale = true;
  }

private:
  mutable std::unordered_map<uint64_t, long> FPositions;
  mutable bool FPositionsStale = true;
};

namespace {

const char kTransactionActive[] = "A transaction is already active";
const char kNoTransaction[] = "No transaction is active";
const char kFieldNameMissing[] = "Field name missing";
const char kCircularDataLink[] = "Circular datalinks are not allowed";

// The variant type a field of the type stores; 0 for a type a table cannot hold.
uint16_t VarTypeOf(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftMemo: return varOleStr;
    case ftInteger:
    case ftAutoInc: return varInteger;
    case ftBoolean: return varBoolean;
    default: return 0;
  }
}

// A static, so FieldValue can return a reference when no record is current.
const Variant& NullValue() {
  static const Variant null = Variant::Null();
  return null;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fields

const std::string& TField::FieldName() const { return FTable->FFieldDefs[static_cast<size_t>(FIndex)].Name; }

TFieldType TField::DataType() const { return FTable->FFieldDefs[static_cast<size_t>(FIndex)].DataType; }

int TField::Size() const { return FTable->FFieldDefs[static_cast<size_t>(FIndex)].Size; }

const Variant& TField::Value() const { return FTable->FieldValue(FIndex); }

// Both Null and Empty count as no value. AsString then gives "", AsInteger 0 and AsBoolean false.
bool TField::IsNull() const {
  const Variant& value = Value();
  return value.IsNull() || value.IsEmpty();
}

std::string TField::AsString() const { return IsNull() ? std::string() : Value().AsString(); }
int32_t TField::AsInteger() const { return IsNull() ? 0 : Value().AsInteger(); }
bool TField::AsBoolean() const { return IsNull() ? false : Value().AsBoolean(); }

// Writes only into the edit buffer; the store sees nothing until Post. The value is converted to
// the variant type of the field's data type.
void TField::SetValue(const Variant& NewValue) {
  const TDataSetState state = FTable->State();
  if (state != dsEdit && state != dsInsert) throw EDatabaseError(SNotEditing);
  // An empty text is no value in a field of any type, as the class library's fields take it.
  const bool none = NewValue.IsNull() || NewValue.IsEmpty() ||
                    (NewValue.VarType() == varOleStr && NewValue.AsString().empty());
  Variant stored = none ? Variant::Null() : NewValue.ChangeType(VarTypeOf(DataType()));
  // An empty text is no value, as the class library's text fields read one.
  if (stored.VarType() == varOleStr && stored.AsString().empty()) stored = Variant::Null();
  FTable->FBuffer[static_cast<size_t>(FIndex)] = std::move(stored);
}

// ---------------------------------------------------------------------------------------------
// Definition and opening

TMemTable::TMemTable() = default;

// Clearing the links first means the DataSetChanged raised by Close reaches no link.
TMemTable::~TMemTable() {
  // The links may be gone already; nobody is told of the table's end.
  FLinks.clear();
  Close();
}

// Only while closed. Names are compared ignoring ASCII case, and a negative size is kept as 0.
// Clearing FFields makes Open build them again.
void TMemTable::AddFieldDef(std::string_view Name, TFieldType DataType, int Size) {
  if (Active()) throw EDatabaseError(SDataSetOpen);
  if (Name.empty()) throw EDatabaseError(kFieldNameMissing);
  if (VarTypeOf(DataType) == 0)
    throw EDatabaseError("Field '" + std::string(Name) + "' is of a type an in-memory table cannot hold");
  for (const TFieldDef& def : FFieldDefs)
    if (AsciiSameText(def.Name, Name)) throw EDatabaseError("Duplicate field name '" + std::string(Name) + "'");
  FFieldDefs.push_back({std::string(Name), DataType, Size < 0 ? 0 : Size});
  FFields.clear();
}

const TFieldDef& TMemTable::FieldDefs(int Index) const {
  if (Index < 0 || Index >= FieldDefCount()) RaiseListIndexError(Index);
  return FFieldDefs[static_cast<size_t>(Index)];
}

// Setting the same master again keeps the fields that were built.
void TMemTable::SetAttachedTo(TMemTable* Master) {
  if (Active()) throw EDatabaseError(SDataSetOpen);
  if (Master == this) throw EDatabaseError(kCircularDataLink);
  if (Master == FAttachedTo) return;
  FAttachedTo = Master;
  FFields.clear();
}

void TMemTable::MakeFields() {
  FFields.clear();
  for (size_t i = 0; i < FFieldDefs.size(); ++i)
    FFields.push_back(std::unique_ptr<TField>(new TField(this, static_cast<int>(i))));
}

// An attached table takes the master's store and field definitions, replacing its own when they
// differ, and needs the master open. The cursor goes to the first accepted record, with Bof set
// and Eof set when there is none.
void TMemTable::Open() {
  if (Active()) return;
  if (FAttachedTo) {
    if (!FAttachedTo->Active()) throw EDatabaseError(SDataSetClosed);
    FStore = FAttachedTo->FStore;
    if (FFieldDefs != FStore->Defs) {
      FFieldDefs = FStore->Defs;
      FFields.clear();
    }
  } else {
    FStore = std::make_shared<TRecordStore>();
    FStore->Defs = FFieldDefs;
  }
  if (FFields.size() != FFieldDefs.size()) MakeFields();
  FStore->Views.push_back(this);
  FState = dsBrowse;
  FCurrent = SeekForward(0);
  FBof = true;
  FEof = FCurrent < 0;
  DataSetChanged();
  Scrolled(true);
}

// A pending edit is dropped, not posted. The store lives on while another table still holds it.
void TMemTable::Close() {
  if (!Active()) return;
  ClearEditState();
  FState = dsInactive;
  std::erase(FStore->Views, this);
  FStore.reset();
  FCurrent = -1;
  FBof = FEof = true;
  DataSetChanged();
}

TField& TMemTable::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) RaiseListIndexError(Index);
  return *FFields[static_cast<size_t>(Index)];
}

TField* TMemTable::FindField(std::string_view Name) const {
  for (const auto& field : FFields)
    if (AsciiSameText(field->FieldName(), Name)) return field.get();
  return nullptr;
}

TField& TMemTable::FieldByName(std::string_view Name) const {
  TField* field = FindField(Name);
  if (!field) throw EDatabaseError(FieldNotFoundText(Name));
  return *field;
}

// ---------------------------------------------------------------------------------------------
// Records seen through the filter

const Variant& TMemTable::FieldValue(int Index) const {
  const auto i = static_cast<size_t>(Index);
  if (FFilterValues) return (*FFilterValues)[i];
  if (FState == dsEdit || FState == dsInsert) return FBuffer[i];
  if (FState == dsBrowse && FCurrent >= 0) return FStore->Records[static_cast<size_t>(FCurrent)]->Values[i];
  return NullValue();
}

// The previous FFilterValues is restored, also when the handler throws, so a nested check inside
// the handler leaves the outer one intact.
bool TMemTable::Accepts(long Index) const {
  if (!FFiltered || !OnFilterRecord) return true;
  bool accept = true;
  const std::vector<Variant>* outer = FFilterValues;
  FFilterValues = &FStore->Records[static_cast<size_t>(Index)]->Values;
  try {
    OnFilterRecord(const_cast<TMemTable&>(*this), accept);
  } catch (...) {
    FFilterValues = outer;
    throw;
  }
  FFilterValues = outer;
  return accept;
}

// A negative From starts at 0. Returns -1 when no later record is accepted.
long TMemTable::SeekForward(long From) const {
  for (long i = std::max(From, 0L); i < FStore->Count(); ++i)
    if (Accepts(i)) return i;
  return -1;
}

long TMemTable::SeekBackward(long From) const {
  for (long i = std::min(From, FStore->Count() - 1); i >= 0; --i)
    if (Accepts(i)) return i;
  return -1;
}

// The first accepted record at or after From, else the last one before it. For example, with five
// records, From 2 and only record 1 accepted, the result is 1.
long TMemTable::SeekNearest(long From) const {
  long found = SeekForward(From);
  return found >= 0 ? found : SeekBackward(From - 1);
}

void TMemTable::CheckActive() const {
  if (!Active()) throw EDatabaseError(SDataSetClosed);
}

// Any navigation that calls this posts a pending edit first.
void TMemTable::CheckBrowseMode() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) Post();
}

// With a filter active, the handler runs once for every record in the store.
int TMemTable::RecordCount() const {
  CheckActive();
  if (!FFiltered || !OnFilterRecord) return static_cast<int>(FStore->Count());
  int count = 0;
  for (long i = 0; i < FStore->Count(); ++i)
    if (Accepts(i)) ++count;
  return count;
}

// The 1-based position among accepted records. For example, with records 0, 2 and 3 accepted and
// FCurrent 3, the result is 3.
int TMemTable::RecNo() const {
  CheckActive();
  if (FState == dsInsert || FCurrent < 0) return 0;
  if (!FFiltered || !OnFilterRecord) return static_cast<int>(FCurrent) + 1;
  int number = 0;
  for (long i = 0; i <= FCurrent; ++i)
    if (Accepts(i)) ++number;
  return number;
}

bool TMemTable::IsEmpty() const {
  CheckActive();
  return SeekForward(0) < 0;
}

bool TMemTable::Bof() const {
  CheckActive();
  return FBof;
}

bool TMemTable::Eof() const {
  CheckActive();
  return FEof;
}

// A number outside 1..RecordCount is ignored. Otherwise the cursor walks from First.
void TMemTable::SetRecNo(int Value) {
  CheckActive();
  if (Value < 1 || Value > RecordCount()) return;
  First();
  for (int i = 1; i < Value && !Eof(); ++i) Next();
}

void TMemTable::First() {
  CheckBrowseMode();
  const long old = FCurrent;
  FCurrent = SeekForward(0);
  FBof = true;
  FEof = FCurrent < 0;
  Scrolled(FCurrent != old);
}

void TMemTable::Last() {
  CheckBrowseMode();
  const long old = FCurrent;
  FCurrent = SeekBackward(FStore->Count() - 1);
  FEof = true;
  FBof = FCurrent < 0;
  Scrolled(FCurrent != old);
}

// At the end the cursor stays put, Eof is set, and no scroll is reported.
void TMemTable::Next() {
  CheckBrowseMode();
  const long next = FCurrent < 0 ? -1 : SeekForward(FCurrent + 1);
  if (next < 0) {
    FEof = true;
    return;
  }
  FCurrent = next;
  FBof = FEof = false;
  Scrolled(true);
}

void TMemTable::Prior() {
  CheckBrowseMode();
  const long prior = FCurrent < 0 ? -1 : SeekBackward(FCurrent - 1);
  if (prior < 0) {
    FBof = true;
    return;
  }
  FCurrent = prior;
  FBof = FEof = false;
  Scrolled(true);
}

TBookmark TMemTable::GetBookmark() const {
  if (!Active() || FCurrent < 0) return {};
  return {FStore->Records[static_cast<size_t>(FCurrent)]->Id};
}

// True only for a record that still exists and passes the filter.
bool TMemTable::BookmarkValid(TBookmark Bookmark) const {
  if (!Active() || !Bookmark) return false;
  const long index = FStore->IndexOf(Bookmark.Id);
  return index >= 0 && Accepts(index);
}

// An empty bookmark does nothing. A deleted or filtered-out record raises SRecordNotFound.
void TMemTable::GotoBookmark(TBookmark Bookmark) {
  CheckBrowseMode();
  if (!Bookmark) return;
  const long index = FStore->IndexOf(Bookmark.Id);
  if (index < 0 || !Accepts(index)) throw EDatabaseError(SRecordNotFound);
  const long old = FCurrent;
  FCurrent = index;
  FBof = FEof = false;
  Scrolled(FCurrent != old);
}

std::string TMemTable::BookmarkToStr(TBookmark Bookmark) {
  return Bookmark ? std::to_string(Bookmark.Id) : std::string();
}

TBookmark TMemTable::StrToBookmark(std::string_view Text) {
  if (Text.empty()) return {};
  uint64_t id = 0;
  // The check before each digit keeps id * 10 + 9 within 64 bits, so a longer number also becomes
  // the unmatched mark.
  for (char c : Text) {
    // Not a mark this table made: a mark no record bears (ids start at 1).
    if (c < '0' || c > '9' || id > (UINT64_MAX - 9) / 10) return {UINT64_MAX};
    id = id * 10 + static_cast<uint64_t>(c - '0');
  }
  return {id == 0 ? UINT64_MAX : id};
}

// ---------------------------------------------------------------------------------------------
// Editing

void TMemTable::ClearEditState() {
  FBuffer.clear();
  FEditId = 0;
  FInsertAt = -1;
  if (FState == dsEdit || FState == dsInsert) FState = dsBrowse;
}

// A pending edit is posted first. FInsertAt is left alone, so an Append started in browse state
// puts its record at the end.
void TMemTable::Append() {
  CheckBrowseMode();
  FBuffer.assign(FFieldDefs.size(), Variant::Null());
  FEditId = 0;
  FState = dsInsert;
}

// FCurrent is -1 when no record is current, and such an insert goes to the end as well.
void TMemTable::Insert() {
  Append();
  FInsertAt = FCurrent;
}

void TMemTable::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  // With no current record, Edit starts an append instead.
  if (FCurrent < 0) {
    Append();
    return;
  }
  const TRecord& record = *FStore->Records[static_cast<size_t>(FCurrent)];
  FBuffer = record.Values;
  FEditId = record.Id;
  FState = dsEdit;
}

// Links first push their controls' values into the buffer (skipped while controls are disabled).
// The target position is found, and BeforePost may throw, before anything in the store changes.
// All Null auto-increment fields of one new record share one number, and the counter advances once
// per record.
void TMemTable::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) throw EDatabaseError(SNotEditing);
  if (FDisableCount == 0) {
    const std::vector<TMemTableLink*> links = FLinks;
    for (TMemTableLink* link : links) link->UpdateRecord();
  }
  const bool inserting = FState == dsInsert;
  // Another table on the records may have deleted the record being edited.
  long at = inserting ? FStore->Count() : FStore->IndexOf(FEditId);
  // An Insert puts the record at the row that was current; for example, with FInsertAt 1 in five
  // records, the new record becomes index 1.
  if (inserting && FInsertAt >= 0 && FInsertAt < at) at = FInsertAt;
  if (at < 0) throw EDatabaseError(SRecordNotFound);
  if (BeforePost) BeforePost(*this);
  if (inserting) {
    bool numbered = false;
    for (size_t i = 0; i < FFieldDefs.size(); ++i)
      if (FFieldDefs[i].DataType == ftAutoInc && FBuffer[i].IsNull()) {
        FBuffer[i] = Variant(static_cast<int>(FStore->NextAutoInc));
        numbered = true;
      }
    if (numbered) ++FStore->NextAutoInc;
  }
  // An edit keeps its id, so bookmarks to the record stay valid.
  auto record = std::make_shared<TRecord>(TRecord{inserting ? FStore->NextId : FEditId, FBuffer});
  if (inserting) {
    if (at == FStore->Count()) FStore->Append(std::move(record));
    else FStore->InsertAt(at, std::move(record));
    ++FStore->NextId;
  } else {
    FStore->Records[static_cast<size_t>(at)] = std::move(record);
  }
  ClearEditState();
  // The posted record may fail the filter, for example after its field changed. The cursor then
  // moves to the nearest accepted record.
  const bool stays = Accepts(at);
  FCurrent = stays ? at : SeekNearest(at);
  FBof = FEof = FCurrent < 0;
  NotifyOthers(inserting ? TChange::Inserted : TChange::Updated, at);
  // Only an edit that stays visible repaints one record; inserts and records that dropped out
  // repaint everything.
  if (stays && !inserting) RecordChanged();
  else DataSetChanged();
  if (AfterPost) AfterPost(*this);
}

void TMemTable::Cancel() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  ClearEditState();
  RecordChanged();
}

// During an insert, Delete only cancels. A pending edit is discarded, and with no current record
// it raises SDataSetEmpty.
void TMemTable::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  ClearEditState();
  if (FCurrent < 0) throw EDatabaseError(SDataSetEmpty);
  const long at = FCurrent;
  FStore->Erase(at);
  FCurrent = SeekNearest(at);
  FBof = FEof = FCurrent < 0;
  NotifyOthers(TChange::Deleted, at);
  DataSetChanged();
}

void TMemTable::EmptyTable() {
  CheckActive();
  ClearEditState();
  // NextId and NextAutoInc are kept, so new records get numbers beyond those of the removed ones.
  FStore->Replace({});
  FCurrent = -1;
  FBof = FEof = true;
  NotifyOthers(TChange::Reset, 0);
  DataSetChanged();
}

// ---------------------------------------------------------------------------------------------
// Filter

void TMemTable::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (!Active()) {
    FFiltered = Value;
    return;
  }
  CheckBrowseMode();
  FFiltered = Value;
  FCurrent = SeekForward(0);
  FBof = true;
  FEof = FCurrent < 0;
  DataSetChanged();
  Scrolled(true);
}

void TMemTable::Refresh() {
  CheckBrowseMode();
  // A cursor that the filter now rejects moves to the nearest accepted record from its position.
  if (FCurrent < 0 || !Accepts(FCurrent)) FCurrent = SeekNearest(std::max(FCurrent, 0L));
  FBof = FEof = FCurrent < 0;
  DataSetChanged();
}

// ---------------------------------------------------------------------------------------------
// Transactions

void TMemTable::StartTransaction() {
  CheckBrowseMode();
  if (FStore->InTransaction) throw EDatabaseError(kTransactionActive);
  // Only pointers are copied; records never change once stored, so the copy keeps the old
  // contents. One transaction covers the whole store, shared by all its tables.
  FStore->Saved = FStore->Records;
  FStore->InTransaction = true;
}

void TMemTable::Commit() {
  CheckActive();
  if (!FStore->InTransaction) throw EDatabaseError(kNoTransaction);
  FStore->Saved.clear();
  FStore->InTransaction = false;
}

void TMemTable::Rollback() {
  CheckActive();
  if (!FStore->InTransaction) throw EDatabaseError(kNoTransaction);
  FStore->Replace(std::move(FStore->Saved));
  FStore->Saved.clear();
  FStore->InTransaction = false;
  // This table resets its own cursor, and the other views do the same through NotifyOthers. NextId
  // and NextAutoInc are not rolled back.
  StoreChanged(TChange::Reset, 0);
  NotifyOthers(TChange::Reset, 0);
}

bool TMemTable::InTransaction() const { return FStore && FStore->InTransaction; }

// ---------------------------------------------------------------------------------------------
// Other tables on the same records, and the controls

void TMemTable::NotifyOthers(TChange Change, long Index) {
  // Iterates over a copy, so a view may open or close tables while it is told.
  const std::vector<TMemTable*> views = FStore->Views;
  for (TMemTable* view : views)
    if (view != this) view->StoreChanged(Change, Index);
}

// Index is the record's position after the change. For example, with the cursor at 3, an insert at
// 2 moves it to 4, and a delete at 2 moves it to 2.
void TMemTable::StoreChanged(TChange Change, long Index) {
  const bool stoodOnNone = FCurrent < 0;
  switch (Change) {
    case TChange::Inserted:
      if (FCurrent >= Index) ++FCurrent;
      else if (stoodOnNone && Accepts(Index)) FCurrent = Index;
      break;
    case TChange::Deleted:
      if (FCurrent > Index) --FCurrent;
      else if (FCurrent == Index) FCurrent = SeekNearest(Index);
      break;
    case TChange::Updated:
      if (FCurrent == Index) {
        if (!Accepts(Index)) FCurrent = SeekNearest(Index);
      } else if (stoodOnNone && Accepts(Index)) {
        FCurrent = Index;
      }
      break;
    case TChange::Reset:
      // The records being edited may be gone: pending edits end.
      ClearEditState();
      FCurrent = SeekForward(0);
      FBof = true;
      FEof = FCurrent < 0;
      DataSetChanged();
      return;
  }
  // A cursor that had no record and now has one clears Bof and Eof.
  if (FCurrent < 0) FBof = FEof = true;
  else if (stoodOnNone) FBof = FEof = false;
  DataSetChanged();
}

void TMemTable::DisableControls() { ++FDisableCount; }

void TMemTable::EnableControls() {
  // Calls nest. Only the last EnableControls sends one DataSetChanged, and only if a change was
  // missed. An extra call at zero is ignored.
  if (FDisableCount == 0 || --FDisableCount > 0 || !FMissedChange) return;
  FMissedChange = false;
  DataSetChanged();
}

void TMemTable::AddLink(TMemTableLink* Link) {
  if (Link && std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TMemTable::RemoveLink(TMemTableLink* Link) { std::erase(FLinks, Link); }

void TMemTable::DataSetChanged() {
  if (FDisableCount > 0) {
    FMissedChange = true;
    return;
  }
  const std::vector<TMemTableLink*> links = FLinks;
  for (TMemTableLink* link : links) link->DataSetChanged();
}

void TMemTable::RecordChanged() {
  if (FDisableCount > 0) {
    FMissedChange = true;
    return;
  }
  const std::vector<TMemTableLink*> links = FLinks;
  for (TMemTableLink* link : links) link->RecordChanged();
}

void TMemTable::Scrolled(bool Moved) {
  if (Moved) {
    if (FDisableCount > 0) {
      FMissedChange = true;
    } else {
      const std::vector<TMemTableLink*> links = FLinks;
      for (TMemTableLink* link : links) link->DataSetScrolled();
    }
  }
  // AfterScroll runs even when the cursor did not move and while controls are disabled.
  if (AfterScroll) AfterScroll(*this);
}

}  // namespace memtable
