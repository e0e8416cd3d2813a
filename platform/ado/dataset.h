#pragma once
// Data sets over the data-access layer, as the class library's ADO components present them:
// a whole table (TADOTable) or the rows of a query (TADOQuery) read into memory when opened,
// with field objects (name, type, size), a cursor, Locate, and Append/Insert/Edit/Post on a
// table.
//
// Post writes at once: an appended record becomes one INSERT of the columns that were
// assigned (the database gives the others their defaults; Refresh reads them), an edited
// record one UPDATE of the changed columns, found by the table's primary key or, without one,
// by every original value. The record count is exact. Nothing opens a transaction.
//
// Failures of the database raise EOleException (see ado.h); misuse of a data set raises
// EDatabaseError with the class library's texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/db.h"

namespace ado {

// The shared data-set vocabulary under this layer's name as well.
using ::EDatabaseError;
using ::TDataSetState;
using ::TFieldType;

TFieldType FieldTypeOf(DataTypeEnum type);

using TLocateOptions = unsigned;
constexpr TLocateOptions loCaseInsensitive = 1;
constexpr TLocateOptions loPartialKey = 2;

class TCustomADODataSet;

class TField {
public:
  const std::string& FieldName() const;
  TFieldType DataType() const;
  DataTypeEnum AdoType() const;
  // Characters of a text field, bytes of a binary one, 0 for the other types.
  int32_t Size() const;
  bool Required() const;
  int Index() const { return index_; }

  // The value in the current record (or the record being edited); Null when there is none.
  const Variant& Value() const;
  bool IsNull() const;
  // A null reads as the empty text, 0 or false.
  std::string AsString() const;
  int32_t AsInteger() const;
  double AsFloat() const;
  double AsDateTime() const;
  bool AsBoolean() const;

  // Setters need the edit or insert state ("Dataset not in edit or insert mode"); the value is
  // converted to the field's type at once, so a wrong value fails here.
  void SetValue(const Variant& value);
  void SetAsString(const std::string& value) { SetValue(Variant(value)); }
  void SetAsInteger(int32_t value) { SetValue(Variant(static_cast<int>(value))); }
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  void SetAsDateTime(double value) { SetValue(Variant::Date(value)); }
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }
  void Clear() { SetValue(Variant::Null()); }

private:
  friend class TCustomADODataSet;
  TField(TCustomADODataSet* owner, int index) : owner_(owner), index_(index) {}
  TCustomADODataSet* owner_;
  int index_;
};

class TCustomADODataSet {
public:
  TCustomADODataSet();
  virtual ~TCustomADODataSet();
  TCustomADODataSet(const TCustomADODataSet&) = delete;
  TCustomADODataSet& operator=(const TCustomADODataSet&) = delete;

  ado::Connection* Connection() const { return connection_; }
  void SetConnection(ado::Connection* connection);

  // Reads the rows and makes the fields; at the first record.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index);
  // "Field 'X' not found" when the data set has no such field (ASCII case ignored).
  TField& FieldByName(const std::string& name);
  TField* FindField(const std::string& name);

  int RecordCount() const;
  // 1-based number of the current record; 0 when there is none.
  int RecNo() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  bool Bof() const;
  bool Eof() const;
  void First();
  void Last();
  void Next();
  void Prior();

  // Moves to the first record whose key fields ("A;B") hold the values, one per field; false
  // (and the cursor unchanged) when none does. Text compares exactly unless loCaseInsensitive;
  // with loPartialKey a text field matches when it begins with the value. A Null value finds a
  // null field only. A pending edit is posted first.
  bool Locate(const std::string& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = 0);

  void Append();
  void Insert();
  // On an empty data set Edit inserts, as the class library does.
  void Edit();
  void Post();
  void Cancel();
  // Reads the rows again, keeping the current record number where it still exists.
  void Refresh();

protected:
  virtual std::string SelectText() const = 0;
  virtual std::vector<TParameterValue> SelectParameters() const { return {}; }
  // The table that Post writes; empty for a data set that cannot be changed.
  virtual std::string UpdateTable() const { return ""; }

private:
  friend class TField;
  void CheckActive() const;
  void CheckBrowseMode();
  void CheckCanModify() const;
  void StartInsert(bool append);
  void Load();
  const std::vector<Variant>* CurrentRow() const;
  void PostInsert();
  void PostEdit();

  ado::Connection* connection_ = nullptr;
  TDataSetState state_ = dsInactive;
  TRowSet rows_;
  std::vector<std::unique_ptr<TField>> fields_;
  int current_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  // The record being edited or inserted, and which of its fields were assigned.
  std::vector<Variant> buffer_;
  std::vector<bool> assigned_;
  bool appending_ = false;
};

// A whole table.
class TADOTable : public TCustomADODataSet {
public:
  ~TADOTable() override;
  const std::string& TableName() const { return tableName_; }
  // Only while closed ("Cannot perform this operation on an open dataset").
  void SetTableName(const std::string& name);

protected:
  std::string SelectText() const override { return "SELECT * FROM " + tableName_; }
  std::string UpdateTable() const override { return tableName_; }

private:
  std::string tableName_;
};

// The rows of a query, with positional "?" parameters; read-only.
class TADOQuery : public TCustomADODataSet {
public:
  ~TADOQuery() override;
  const std::string& SQL() const { return sql_; }
  void SetSQL(const std::string& sql);
  ado::Parameters& Parameters() { return parameters_; }

protected:
  std::string SelectText() const override { return sql_; }
  std::vector<TParameterValue> SelectParameters() const override;

private:
  std::string sql_;
  ado::Parameters parameters_;
};

}  // namespace ado
