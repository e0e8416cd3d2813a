#pragma once
// A Qt item model over an in-memory table: one row per record the table lets through its
// filter, one column per named field (an empty name gives a column without a field, which the
// view or the OnData hook paints). The rows are ordered by a sort field (ascending, as text,
// then in table order) and, with a group field, gathered under one group row per distinct value
// of that field, the groups in ascending order of their text. The model follows the table: any
// change to its records, its filter or its refresh rebuilds the rows.

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include <functional>
#include <string>
#include <vector>

#include "platform/memtable/memtable.h"

class TMemTableModel : public QAbstractItemModel, public memtable::TMemTableLink {
  Q_OBJECT
public:
  // The table must outlive the model, or be released first with SetTable(nullptr).
  explicit TMemTableModel(memtable::TMemTable* Table, QObject* Parent = nullptr);
  ~TMemTableModel() override;

  void SetTable(memtable::TMemTable* Table);
  void SetColumns(const std::vector<std::string>& FieldNames);
  void SetSortField(const std::string& FieldName);
  // Empty: no groups.
  void SetGroupField(const std::string& FieldName);
  const std::string& GroupField() const { return FGroupField; }
  // Reads the table's records again.
  void Reload();

  // Any cell: an invalid QVariant lets the model answer (the field's text for display).
  std::function<QVariant(const QModelIndex& Index, int Role)> OnData;

  bool IsGroupRow(const QModelIndex& Index) const;
  // The record of a row; the empty mark for a group row or an invalid index.
  memtable::TBookmark BookmarkOf(const QModelIndex& Index) const;
  // The first column of the record's row; invalid when the record is not shown.
  QModelIndex IndexOfBookmark(memtable::TBookmark Bookmark) const;
  // The first record row in display order; invalid when none.
  QModelIndex FirstRecordIndex() const;
  // The value of a field of the row's record; an empty value for group rows and unknown fields.
  Variant Value(const QModelIndex& Index, const std::string& FieldName) const;
  // The same as text, integer and boolean: "", 0 and false for a missing or null value.
  std::string Text(const QModelIndex& Index, const std::string& FieldName) const;
  int32_t Integer(const QModelIndex& Index, const std::string& FieldName) const;
  bool Boolean(const QModelIndex& Index, const std::string& FieldName) const;
  // A value as text; "" for a null or empty value.
  static std::string VariantText(const Variant& Value);
  int RecordCountShown() const { return static_cast<int>(FRecords.size()); }

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  // With editing on, a cell of a field column takes edits: the table goes to the record, into
  // its edit state, takes the value and posts it (the table's before-post rules run). A post
  // the table refuses is cancelled and reported through OnEditError; the value is not kept.
  void SetEditable(bool Value) { FEditable = Value; }
  bool Editable() const { return FEditable; }
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  std::function<void(const std::exception& Error)> OnEditError;

  // Header texts of the columns; a column without one shows its field's name.
  bool setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value, int Role = Qt::EditRole) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

  // The table's notifications.
  void DataSetChanged() override { Reload(); }
  void RecordChanged() override { Reload(); }

private:
  struct TRow {
    memtable::TBookmark Bookmark;
    std::vector<Variant> Values;  // in the table's field order
  };
  struct TGroup {
    std::string Caption;
    std::vector<int> Rows;  // into FOrder's positions of FRecords
  };
  int FieldIndex(const std::string& FieldName) const;
  const TRow* RowOf(const QModelIndex& Index) const;
  void Rebuild();

  memtable::TMemTable* FTable = nullptr;
  std::vector<std::string> FColumns;
  std::vector<std::string> FFieldNames;  // of the table, when loaded
  std::string FSortField;
  std::string FGroupField;
  std::vector<TRow> FRecords;  // sorted
  std::vector<TGroup> FGroups;
  bool FEditable = false;
  std::vector<QString> FCaptions;
};

// The selection of a view over a TMemTableModel, which also knows the order in which the
// records were selected (Qt's own selection model keeps only ranges). The records stay
// selected while the model reloads, as long as they are still shown.
class TMemTableSelectionModel : public QItemSelectionModel {
  Q_OBJECT
public:
  explicit TMemTableSelectionModel(TMemTableModel* Model, QObject* Parent = nullptr);

  void select(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) override;
  void select(const QItemSelection& Selection, QItemSelectionModel::SelectionFlags Command) override;
  void reset() override;

  // The selected records, first selected first.
  const std::vector<memtable::TBookmark>& SelectedBookmarks() const { return FOrder; }
  int SelectedCount() const { return static_cast<int>(FOrder.size()); }

signals:
  // After the selected records changed, once SelectedBookmarks tells the new ones (Qt's own
  // selectionChanged comes before that).
  void SelectedRecordsChanged();

private:
  void Sync();
  void ModelReset();
  TMemTableModel* FModel;
  std::vector<memtable::TBookmark> FOrder;
  bool FRestoring = false;
  std::vector<memtable::TBookmark> FKeptOrder;
};
