/*
 * Presents a memtable::TMemTable as a Qt item model built from a snapshot. Rebuild copies every
 * record's bookmark and values, sorts them by one field's text and, when a group field is set,
 * gathers them under top-level caption rows. In grouped mode a record's index carries its group
 * position plus one as internal id, and a group row carries 0. Edits go back to the table through
 * the record's bookmark. The selection model remembers selected records by bookmark, in picking
 * order, and reselects them after each reset.
 */
#include "ui/kvrMemTableModel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/ansicase.h"
#include "ui/uiStrings.h"

using memtable::TBookmark;
using memtable::TMemTable;

TMemTableModel::TMemTableModel(TMemTable* Table, QObject* Parent) : QAbstractItemModel(Parent) { SetTable(Table); }

TMemTableModel::~TMemTableModel() {
  if (FTable) FTable->RemoveLink(this);
}

// The old table is unlinked first so only the current one notifies the model; a null table reloads
// to an empty model.
void TMemTableModel::SetTable(TMemTable* Table) {
  if (FTable) FTable->RemoveLink(this);
  FTable = Table;
  if (FTable) FTable->AddLink(this);
  Reload();
}

// A column may name a field the table lacks; its cells stay empty and not editable. The reset
// covers the changed column count.
void TMemTableModel::SetColumns(const std::vector<std::string>& FieldNames) {
  beginResetModel();
  FColumns = FieldNames;
  endResetModel();
}

// Field names match case-insensitively; an empty or unknown name turns sorting off.
void TMemTableModel::SetSortField(const std::string& FieldName) {
  FSortField = FieldName;
  Reload();
}

void TMemTableModel::SetGroupField(const std::string& FieldName) {
  FGroupField = FieldName;
  Reload();
}

int TMemTableModel::FieldIndex(const std::string& FieldName) const {
  if (FieldName.empty()) return -1;
  for (size_t i = 0; i < FFieldNames.size(); ++i)
    if (AnsiSameText(FFieldNames[i], FieldName)) return static_cast<int>(i);
  return -1;
}

void TMemTableModel::Reload() {
  beginResetModel();
  Rebuild();
  endResetModel();
}

void TMemTableModel::Rebuild() {
  FRecords.clear();
  FGroups.clear();
  FFieldNames.clear();
  // Called between the begin and end of a reset; an inactive or missing table leaves the model
  // empty.
  if (!FTable || !FTable->Active()) return;
  for (int i = 0; i < FTable->FieldCount(); ++i) FFieldNames.push_back(FTable->Fields(i).FieldName());
  // Walk without the controls hearing of it, and leave the cursor where it was.
  TBookmark keep = FTable->GetBookmark();
  FTable->DisableControls();
  for (FTable->First(); !FTable->Eof(); FTable->Next()) {
    TRow row;
    row.Bookmark = FTable->GetBookmark();
    for (int i = 0; i < FTable->FieldCount(); ++i) row.Values.push_back(FTable->Fields(i).Value());
    FRecords.push_back(std::move(row));
  }
  // The cursor returns only to a still valid bookmark; otherwise it stays where the walk ended.
  if (keep && FTable->BookmarkValid(keep)) FTable->GotoBookmark(keep);
  // The walk itself changed nothing, so nothing is missed; re-enabling must not call us back.
  FTable->RemoveLink(this);
  FTable->EnableControls();
  FTable->AddLink(this);

  int sort = FieldIndex(FSortField);
  // Values compare by their text, byte by byte, so "10" sorts before "9". The stable sort keeps
  // table order among equal texts.
  if (sort >= 0)
    std::stable_sort(FRecords.begin(), FRecords.end(), [sort](const TRow& a, const TRow& b) {
      return VariantText(a.Values[sort]) < VariantText(b.Values[sort]);
    });
  int group = FieldIndex(FGroupField);
  // Groups form in first-seen order, one per exact caption text, and each holds record positions
  // in sorted order. The groups are then ordered by upper-cased caption. For example, records B,
  // a, B give groups B [0, 2] and a [1], and then a comes before B.
  if (group >= 0) {
    for (int i = 0; i < static_cast<int>(FRecords.size()); ++i) {
      std::string caption = VariantText(FRecords[i].Values[group]);
      auto it = std::find_if(FGroups.begin(), FGroups.end(), [&](const TGroup& g) { return g.Caption == caption; });
      if (it == FGroups.end()) {
        FGroups.push_back({caption, {}});
        it = FGroups.end() - 1;
      }
      it->Rows.push_back(i);
    }
    std::stable_sort(FGroups.begin(), FGroups.end(),
                     [](const TGroup& a, const TGroup& b) { return AnsiUpperCase(a.Caption) < AnsiUpperCase(b.Caption); });
  }
}

bool TMemTableModel::IsGroupRow(const QModelIndex& Index) const {
  return Index.isValid() && !FGroups.empty() && Index.internalId() == 0;
}

// Ungrouped, the row is the record's position. Grouped, the internal id minus one picks the group,
// and the row is a position in its Rows list. Group rows and out-of-range rows give null.
const TMemTableModel::TRow* TMemTableModel::RowOf(const QModelIndex& Index) const {
  if (!Index.isValid()) return nullptr;
  if (FGroups.empty()) {
    if (Index.row() < 0 || Index.row() >= static_cast<int>(FRecords.size())) return nullptr;
    return &FRecords[Index.row()];
  }
  if (Index.internalId() == 0) return nullptr;
  const TGroup& g = FGroups[Index.internalId() - 1];
  if (Index.row() < 0 || Index.row() >= static_cast<int>(g.Rows.size())) return nullptr;
  return &FRecords[g.Rows[Index.row()]];
}

TBookmark TMemTableModel::BookmarkOf(const QModelIndex& Index) const {
  const TRow* row = RowOf(Index);
  return row ? row->Bookmark : TBookmark{};
}

// A linear search that returns a column 0 index. Grouped, the internal id is the group position
// plus one, so the third record of the second group gives createIndex(2, 0, 2).
QModelIndex TMemTableModel::IndexOfBookmark(TBookmark Bookmark) const {
  if (!Bookmark) return {};
  if (FGroups.empty()) {
    for (size_t i = 0; i < FRecords.size(); ++i)
      if (FRecords[i].Bookmark == Bookmark) return index(static_cast<int>(i), 0);
    return {};
  }
  for (size_t g = 0; g < FGroups.size(); ++g)
    for (size_t r = 0; r < FGroups[g].Rows.size(); ++r)
      if (FRecords[FGroups[g].Rows[r]].Bookmark == Bookmark)
        return createIndex(static_cast<int>(r), 0, static_cast<quintptr>(g + 1));
  return {};
}

QModelIndex TMemTableModel::FirstRecordIndex() const {
  if (FRecords.empty()) return {};
  if (FGroups.empty()) return index(0, 0);
  // Groups are created only when a record joins them, so the first group always has a row 0.
  return createIndex(0, 0, static_cast<quintptr>(1));
}

Variant TMemTableModel::Value(const QModelIndex& Index, const std::string& FieldName) const {
  const TRow* row = RowOf(Index);
  int field = FieldIndex(FieldName);
  if (!row || field < 0) return Variant();
  return row->Values[field];
}

std::string TMemTableModel::VariantText(const Variant& V) {
  return V.IsNull() || V.IsEmpty() ? std::string() : V.AsString();
}

std::string TMemTableModel::Text(const QModelIndex& Index, const std::string& FieldName) const {
  return VariantText(Value(Index, FieldName));
}

int32_t TMemTableModel::Integer(const QModelIndex& Index, const std::string& FieldName) const {
  Variant v = Value(Index, FieldName);
  // Null or empty values read as 0.
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

bool TMemTableModel::Boolean(const QModelIndex& Index, const std::string& FieldName) const {
  Variant v = Value(Index, FieldName);
  return v.IsNull() || v.IsEmpty() ? false : v.AsBoolean();
}

QModelIndex TMemTableModel::index(int Row, int Column, const QModelIndex& Parent) const {
  // Columns are bounded by FColumns; rows out of range give an invalid index.
  if (Column < 0 || Column >= columnCount() || Row < 0) return {};
  if (FGroups.empty()) {
    if (Parent.isValid() || Row >= static_cast<int>(FRecords.size())) return {};
    return createIndex(Row, Column, static_cast<quintptr>(0));
  }
  if (!Parent.isValid()) {
    if (Row >= static_cast<int>(FGroups.size())) return {};
    return createIndex(Row, Column, static_cast<quintptr>(0));
  }
  // Only group rows, with internal id 0, have record children.
  if (Parent.internalId() != 0 || Parent.row() >= static_cast<int>(FGroups.size())) return {};
  if (Row >= static_cast<int>(FGroups[Parent.row()].Rows.size())) return {};
  return createIndex(Row, Column, static_cast<quintptr>(Parent.row() + 1));
}

QModelIndex TMemTableModel::parent(const QModelIndex& Child) const {
  if (!Child.isValid() || FGroups.empty() || Child.internalId() == 0) return {};
  // A record's parent is its group row: the internal id minus one, at column 0.
  return createIndex(static_cast<int>(Child.internalId() - 1), 0, static_cast<quintptr>(0));
}

int TMemTableModel::rowCount(const QModelIndex& Parent) const {
  if (FGroups.empty()) return Parent.isValid() ? 0 : static_cast<int>(FRecords.size());
  if (!Parent.isValid()) return static_cast<int>(FGroups.size());
  if (Parent.internalId() != 0 || Parent.column() != 0) return 0;
  return static_cast<int>(FGroups[Parent.row()].Rows.size());
}

int TMemTableModel::columnCount(const QModelIndex&) const { return static_cast<int>(FColumns.size()); }

QVariant TMemTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  // OnData sees every role first; returning an invalid QVariant leaves the cell to the default
  // below.
  if (OnData) {
    QVariant v = OnData(Index, Role);
    if (v.isValid()) return v;
  }
  // The editor of a cell starts from the text the cell shows: an empty one would erase the
  // value as soon as it is left.
  if (Role != Qt::DisplayRole && Role != Qt::EditRole) return {};
  if (IsGroupRow(Index)) return Index.column() == 0 ? ToQString(FGroups[Index.row()].Caption) : QVariant();
  const TRow* row = RowOf(Index);
  int field = FieldIndex(FColumns[Index.column()]);
  if (!row || field < 0) return {};
  return ToQString(VariantText(row->Values[field]));
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  if (IsGroupRow(Index)) return Qt::ItemIsEnabled;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Group rows are only enabled. Records are selectable, and editable only when editing is on and
  // the column names a table field.
  if (FEditable && FieldIndex(FColumns[Index.column()]) >= 0) result |= Qt::ItemIsEditable;
  return result;
}

bool TMemTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable) || !FTable) return false;
  const TBookmark mark = BookmarkOf(Index);
  // A group row, or a record no longer in the table, cannot be edited.
  if (!mark || !FTable->BookmarkValid(mark)) return false;
  memtable::TField* field = FTable->FindField(FColumns[Index.column()]);
  if (!field) return false;
  // The model reads the record back itself, so the table's own notice of the post is not
  // needed here; the other controls on the table still hear of it.
  FTable->RemoveLink(this);
  bool posted = false;
  try {
    FTable->GotoBookmark(mark);
    FTable->Edit();
    const QString text = Value.toString();
    // Empty text clears the field instead of storing an empty string.
    if (text.isEmpty()) field->Clear();
    else field->SetAsString(FromQString(text));
    FTable->Post();
    posted = true;
  } catch (const std::exception& e) {
    // A failed edit or post is cancelled so the table is not left in edit or insert state. The
    // link is restored before OnEditError runs.
    if (FTable->State() == dsEdit || FTable->State() == dsInsert) FTable->Cancel();
    FTable->AddLink(this);
    if (OnEditError) OnEditError(e);
    return false;
  }
  FTable->AddLink(this);
  // A post may change other columns too (rules before the post), the order or the filter.
  const TRow* row = RowOf(Index);
  // With a sort or group field the record may move, and a record that left the table must vanish,
  // so the whole snapshot is rebuilt; the post still counts as done.
  if (!posted || !row || !FSortField.empty() || !FGroupField.empty() || !FTable->BookmarkValid(mark)) {
    Reload();
    return true;
  }
  // Otherwise the cached row is refilled from the table's current record, which GotoBookmark made
  // the edited one, and every column of that row is reported.
  TRow& target = const_cast<TRow&>(*row);
  target.Values.clear();
  for (int i = 0; i < FTable->FieldCount(); ++i) target.Values.push_back(FTable->Fields(i).Value());
  emit dataChanged(index(Index.row(), 0, Index.parent()), index(Index.row(), columnCount() - 1, Index.parent()));
  return true;
}

bool TMemTableModel::setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value, int Role) {
  if (Orientation != Qt::Horizontal || (Role != Qt::EditRole && Role != Qt::DisplayRole) || Section < 0) return false;
  // Captions grow to reach the section and are kept apart from the column field names, so
  // SetColumns leaves them as they are.
  if (static_cast<size_t>(Section) >= FCaptions.size()) FCaptions.resize(static_cast<size_t>(Section) + 1);
  FCaptions[static_cast<size_t>(Section)] = Value.toString();
  emit headerDataChanged(Orientation, Section, Section);
  return true;
}

QVariant TMemTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount())
    return QAbstractItemModel::headerData(Section, Orientation, Role);
  if (static_cast<size_t>(Section) < FCaptions.size() && !FCaptions[static_cast<size_t>(Section)].isEmpty())
    return FCaptions[static_cast<size_t>(Section)];
  return ToQString(FColumns[static_cast<size_t>(Section)]);
}

// ---------------------------------------------------------------------------------------------

TMemTableSelectionModel::TMemTableSelectionModel(TMemTableModel* Model, QObject* Parent)
    : QItemSelectionModel(Model, Parent), FModel(Model) {
  // The base drops its selection when the model resets (through reset()); the order is kept
  // aside then and the records are selected again once the rows are back.
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { ModelReset(); });
}

void TMemTableSelectionModel::select(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) {
  // Every selection change through either overload goes to the base first, and then Sync updates
  // the record order.
  QItemSelectionModel::select(Index, Command);
  Sync();
}

void TMemTableSelectionModel::select(const QItemSelection& Selection, QItemSelectionModel::SelectionFlags Command) {
  QItemSelectionModel::select(Selection, Command);
  Sync();
}

void TMemTableSelectionModel::reset() {
  // Kept before the base runs: it may clear the selection through select().
  if (!FOrder.empty()) FKeptOrder = std::move(FOrder);
  FOrder.clear();
  // FRestoring keeps Sync out while the base clears the selection, so the kept order survives
  // until the model reset restores it.
  FRestoring = true;
  QItemSelectionModel::reset();
  FRestoring = false;
  if (!FKeptOrder.empty()) emit SelectedRecordsChanged();
}

void TMemTableSelectionModel::Sync() {
  if (FRestoring) return;
  // A user change makes any order kept from a reset obsolete.
  FKeptOrder.clear();
  // Rows come in selection-range order; the new ones are appended in the order of the rows,
  // which their indexes give (a group's rows after the group's place) without a search.
  std::vector<std::pair<std::pair<int, int>, TBookmark>> rows;
  for (const QModelIndex& row : selectedRows(0))
    if (TBookmark mark = FModel->BookmarkOf(row))
      rows.push_back({{row.parent().isValid() ? row.parent().row() : -1, row.row()}, mark});
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::unordered_set<uint64_t> now;
  for (const auto& row : rows) now.insert(row.second.Id);
  // Records still selected keep their earlier place, and newly selected ones follow in row order.
  // For example, order [B] plus rows A (row 0) and C (row 2) gives [B, A, C]. The signal fires
  // only when the order changed.
  const std::vector<TBookmark> before = FOrder;
  std::erase_if(FOrder, [&](TBookmark mark) { return !now.count(mark.Id); });
  std::unordered_set<uint64_t> kept;
  for (TBookmark mark : FOrder) kept.insert(mark.Id);
  for (const auto& row : rows)
    if (kept.insert(row.second.Id).second) FOrder.push_back(row.second);
  if (FOrder != before) emit SelectedRecordsChanged();
}

void TMemTableSelectionModel::ModelReset() {
  // reset() moves the order aside before the base drops the selection; it is taken back here
  // unless a selection was made since.
  if (FOrder.empty()) FOrder = std::move(FKeptOrder);
  FKeptOrder.clear();
  const bool had = !FOrder.empty();
  // Every shown record's index by its mark, found in one walk over the rows and their groups.
  std::unordered_map<uint64_t, QModelIndex> shown;
  if (!FOrder.empty()) {
    for (int r = 0; r < FModel->rowCount(); ++r) {
      const QModelIndex top = FModel->index(r, 0);
      if (TBookmark mark = FModel->BookmarkOf(top)) shown.emplace(mark.Id, top);
      for (int c = 0; c < FModel->rowCount(top); ++c) {
        const QModelIndex child = FModel->index(c, 0, top);
        if (TBookmark mark = FModel->BookmarkOf(child)) shown.emplace(mark.Id, child);
      }
    }
  }
  // Records the reloaded model no longer shows drop out of the order.
  std::erase_if(FOrder, [&](TBookmark mark) { return !shown.count(mark.Id); });
  if (FOrder.empty()) {
    if (had) emit SelectedRecordsChanged();
    return;
  }
  QItemSelection selection;
  for (TBookmark mark : FOrder) {
    const QModelIndex first = shown.at(mark.Id);
    selection.select(first, first.siblingAtColumn(FModel->columnCount() - 1));
  }
  // FRestoring keeps Sync from treating the restored selection as a user change.
  FRestoring = true;
  QItemSelectionModel::select(selection, QItemSelectionModel::Select);
  FRestoring = false;
  emit SelectedRecordsChanged();
}
