/*
 * Implements the data-set layer over a connection. Open runs the select through the connection,
 * keeps the whole result in rows_, and makes one TField per column. Navigation moves current_ and
 * the bof_ and eof_ flags, and each move goes through CheckBrowseMode, which posts a pending edit
 * first. Edits collect in buffer_, with assigned_ marking the columns set. Post turns them into a
 * parameterized INSERT or UPDATE on UpdateTable(), then puts the buffer into rows_. A TField holds
 * only its owner and index.
 */
#include "platform/ado/dataset.h"

#include <algorithm>

#include "platform/ansicase.h"
#include "platform/classes.h"

namespace ado {

namespace {

// The variant type that values of an ADO type are converted to and compared as. Text types and any
// unlisted type fall to varOleStr, and binary types become byte arrays.
uint16_t VarTypeFor(DataTypeEnum type) {
  switch (type) {
    case adSmallInt:
    case adTinyInt: return varSmallint;
    case adUnsignedTinyInt: return varByte;
    case adInteger: return varInteger;
    case adBigInt: return varInt64;
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adNumeric: return varDouble;
    case adBoolean: return varBoolean;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: return varDate;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return varArray | varByte;
    default: return varOleStr;
  }
}

// Splits on ";" and trims spaces only, dropping empty names. For example, "ID; Name;;" gives ID
// and Name, and an empty string gives none.
std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t semi = names.find(';', start);
    if (semi == std::string::npos) semi = names.size();
    std::string name = names.substr(start, semi - start);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) out.push_back(name);
    start = semi + 1;
  }
  return out;
}

// Null and Empty match only each other, so a Null key value finds rows whose field is Null or
// Empty.
bool Matches(const Variant& field, DataTypeEnum type, const Variant& wanted, TLocateOptions options) {
  const bool fieldNull = field.IsNull() || field.IsEmpty();
  const bool wantedNull = wanted.IsNull() || wanted.IsEmpty();
  if (fieldNull || wantedNull) return fieldNull && wantedNull;
  // Text and GUID columns compare as strings. With loPartialKey the field only has to begin with
  // the wanted text, so "Sm" matches "Smith". With loCaseInsensitive, both sides are uppercased by
  // AnsiUpperCase first.
  if (IsTextType(type) || type == adGUID) {
    std::string a = field.AsString(), b = wanted.AsString();
    if (options & loCaseInsensitive) {
      a = AnsiUpperCase(a);
      b = AnsiUpperCase(b);
    }
    if (options & loPartialKey) return a.compare(0, b.size(), b) == 0;
    return a == b;
  }
  try {
    const uint16_t vt = VarTypeFor(type);
    if (vt == (varArray | varByte)) return field.AsBytes() == wanted.AsBytes();
    if (vt == varBoolean) return field.AsBoolean() == wanted.AsBoolean();
    // Numbers and dates compare as doubles, after the wanted value is converted to the field's
    // variant type.
    return field.AsDouble() == wanted.ChangeType(vt).AsDouble();
  } catch (const EVariantError&) {
    // A value that cannot be a value of the field matches none.
    return false;
  }
}

}  // namespace

// Types not listed give ftUnknown.
TFieldType FieldTypeOf(DataTypeEnum type) {
  switch (type) {
    case adChar:
    case adWChar: return ftFixedChar;
    case adVarChar:
    case adBSTR: return ftString;
    case adVarWChar: return ftWideString;
    case adLongVarChar:
    case adLongVarWChar: return ftMemo;
    case adSmallInt:
    case adTinyInt: return ftSmallint;
    case adUnsignedTinyInt: return ftWord;
    case adInteger: return ftInteger;
    case adBigInt: return ftLargeint;
    case adSingle:
    case adDouble: return ftFloat;
    case adCurrency: return ftCurrency;
    case adDecimal:
    case adNumeric: return ftBCD;
    case adBoolean: return ftBoolean;
    case adDate:
    case adDBTimeStamp: return ftDateTime;
    case adDBDate: return ftDate;
    case adDBTime: return ftTime;
    case adBinary: return ftBytes;
    case adVarBinary: return ftVarBytes;
    case adLongVarBinary: return ftBlob;
    case adGUID: return ftGuid;
    default: return ftUnknown;
  }
}

// --- TField -------------------------------------------------------------------------------

const std::string& TField::FieldName() const { return owner_->rows_.Columns[static_cast<size_t>(index_)].Name; }
DataTypeEnum TField::AdoType() const { return owner_->rows_.Columns[static_cast<size_t>(index_)].Type; }
TFieldType TField::DataType() const { return FieldTypeOf(AdoType()); }
// A column is required exactly when the result marks it as not nullable.
bool TField::Required() const { return !owner_->rows_.Columns[static_cast<size_t>(index_)].Nullable; }

// Only text, binary and GUID columns report their defined size. Numeric, date and boolean columns
// report 0.
int32_t TField::Size() const {
  const DataTypeEnum type = AdoType();
  if (IsTextType(type) || IsBinaryType(type) || type == adGUID)
    return owner_->rows_.Columns[static_cast<size_t>(index_)].DefinedSize;
  return 0;
}

// In edit or insert state, this returns the buffer, so values set but not yet posted are seen.
// Otherwise it returns the current row, or a shared Null when the set is closed or empty. The
// reference stays valid only until the buffer or rows change.
const Variant& TField::Value() const {
  static const Variant null = Variant::Null();
  if (owner_->state_ == dsEdit || owner_->state_ == dsInsert) return owner_->buffer_[static_cast<size_t>(index_)];
  const std::vector<Variant>* row = owner_->CurrentRow();
  return row != nullptr ? (*row)[static_cast<size_t>(index_)] : null;
}

// Null and Empty both count as null, and the As accessors then return 0, "" or false instead of
// converting.
bool TField::IsNull() const { return Value().IsNull() || Value().IsEmpty(); }
std::string TField::AsString() const { return IsNull() ? std::string() : Value().AsString(); }
int32_t TField::AsInteger() const { return IsNull() ? 0 : Value().AsInteger(); }
double TField::AsFloat() const { return IsNull() ? 0 : Value().AsDouble(); }
double TField::AsDateTime() const { return IsNull() ? 0 : Value().AsDate(); }
bool TField::AsBoolean() const { return IsNull() ? false : Value().AsBoolean(); }

// Allowed only in edit or insert state. The value is converted to the field's variant type here,
// so conversion errors appear on assignment, not at Post. A Null is stored and marked assigned
// too, so Post writes NULL explicitly.
void TField::SetValue(const Variant& value) {
  if (owner_->state_ != dsEdit && owner_->state_ != dsInsert) throw EDatabaseError(SNotEditing);
  const Variant converted =
      value.IsNull() || value.IsEmpty() ? Variant::Null() : value.ChangeType(VarTypeFor(AdoType()));
  owner_->buffer_[static_cast<size_t>(index_)] = converted;
  owner_->assigned_[static_cast<size_t>(index_)] = true;
}

// --- TCustomADODataSet --------------------------------------------------------------------

TCustomADODataSet::TCustomADODataSet() = default;
TCustomADODataSet::~TCustomADODataSet() = default;

// The connection can be changed only while closed.
void TCustomADODataSet::SetConnection(ado::Connection* connection) {
  if (Active()) throw EDatabaseError(SDataSetOpen);
  connection_ = connection;
}

void TCustomADODataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(SDataSetClosed);
}

// An empty UpdateTable() means the data set is read-only.
void TCustomADODataSet::CheckCanModify() const {
  if (UpdateTable().empty()) throw EDatabaseError(SDataSetReadOnly);
}

// Moving away from a record being edited posts it. If Post raises, the move does not happen.
void TCustomADODataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Post();
}

// Replaces the whole row set. A statement that returns no result set raises instead.
void TCustomADODataSet::Load() {
  if (connection_ == nullptr) throw EDatabaseError("Missing Connection or ConnectionString");
  TStatementResult result = connection_->Run(SelectText(), SelectParameters(), "ADODB.Recordset");
  if (!result.HasRows) throw EDatabaseError("CommandText does not return a result set");
  rows_ = std::move(result.Rows);
}

// Open is a no-op when already open. Fields are rebuilt from the new columns, with the cursor on
// the first row.
void TCustomADODataSet::Open() {
  if (Active()) return;
  Load();
  fields_.clear();
  for (size_t i = 0; i < rows_.Columns.size(); i++)
    fields_.push_back(std::unique_ptr<TField>(new TField(this, static_cast<int>(i))));
  state_ = dsBrowse;
  current_ = 0;
  bof_ = true;
  eof_ = rows_.Rows.empty();
}

// A pending edit is discarded without posting.
void TCustomADODataSet::Close() {
  state_ = dsInactive;
  fields_.clear();
  rows_ = TRowSet();
  buffer_.clear();
  assigned_.clear();
  current_ = 0;
  bof_ = eof_ = true;
}

TField& TCustomADODataSet::Fields(int index) {
  CheckActive();
  if (index < 0 || index >= FieldCount()) RaiseListIndexError(index);
  return *fields_[static_cast<size_t>(index)];
}

// Matches names without regard to ASCII case. It returns nullptr while closed, because fields_ is
// then empty.
TField* TCustomADODataSet::FindField(const std::string& name) {
  for (auto& f : fields_)
    if (AsciiSameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TCustomADODataSet::FieldByName(const std::string& name) {
  TField* f = FindField(name);
  if (f == nullptr) throw EDatabaseError(FieldNotFoundText(name));
  return *f;
}

int TCustomADODataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(rows_.Rows.size());
}

// RecNo is 1-based. It is 0 while inserting or when there are no rows.
int TCustomADODataSet::RecNo() const {
  CheckActive();
  if (state_ == dsInsert) return 0;
  return rows_.Rows.empty() ? 0 : current_ + 1;
}

bool TCustomADODataSet::Bof() const {
  CheckActive();
  return bof_;
}

bool TCustomADODataSet::Eof() const {
  CheckActive();
  return eof_;
}

// Every path that sets current_ keeps it within 0 to size − 1 while rows exist, so the index here
// is in range.
const std::vector<Variant>* TCustomADODataSet::CurrentRow() const {
  if (!Active() || rows_.Rows.empty()) return nullptr;
  return &rows_.Rows[static_cast<size_t>(current_)];
}

void TCustomADODataSet::First() {
  CheckBrowseMode();
  current_ = 0;
  bof_ = true;
  eof_ = rows_.Rows.empty();
}

// The cursor stands on the last row with eof_ set. bof_ is set only when there are no rows.
void TCustomADODataSet::Last() {
  CheckBrowseMode();
  current_ = rows_.Rows.empty() ? 0 : static_cast<int>(rows_.Rows.size()) - 1;
  eof_ = true;
  bof_ = rows_.Rows.empty();
}

// At the last row, the cursor stays and only eof_ is set. With 3 rows and current_ at 2, Next
// leaves current_ at 2 and sets Eof.
void TCustomADODataSet::Next() {
  CheckBrowseMode();
  if (current_ + 1 < static_cast<int>(rows_.Rows.size())) {
    current_++;
    bof_ = false;
  } else {
    eof_ = true;
  }
}

// At the first row, the cursor stays and only bof_ is set.
void TCustomADODataSet::Prior() {
  CheckBrowseMode();
  if (current_ > 0) {
    current_--;
    eof_ = false;
  } else {
    bof_ = true;
  }
}

// Always scans from the first row and stops at the first row where every key field matches. With
// no match, the cursor is unchanged. An unknown field name raises through FieldByName before any
// row is read.
bool TCustomADODataSet::Locate(const std::string& keyFields, const std::vector<Variant>& keyValues,
                               TLocateOptions options) {
  CheckBrowseMode();
  const std::vector<std::string> names = SplitFieldNames(keyFields);
  if (names.empty() || names.size() != keyValues.size())
    throw EDatabaseError("Locate needs one value for each of the fields " + keyFields);
  std::vector<int> columns;
  for (const std::string& name : names) columns.push_back(FieldByName(name).Index());
  for (size_t r = 0; r < rows_.Rows.size(); r++) {
    bool all = true;
    for (size_t k = 0; k < columns.size() && all; k++) {
      const size_t c = static_cast<size_t>(columns[k]);
      all = Matches(rows_.Rows[r][c], rows_.Columns[c].Type, keyValues[k], options);
    }
    if (all) {
      current_ = static_cast<int>(r);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

// The buffer starts all Null with nothing assigned. appending_ decides at Post where the new row
// goes.
void TCustomADODataSet::StartInsert(bool append) {
  CheckBrowseMode();
  CheckCanModify();
  buffer_.assign(rows_.Columns.size(), Variant::Null());
  assigned_.assign(rows_.Columns.size(), false);
  appending_ = append;
  state_ = dsInsert;
}

void TCustomADODataSet::Append() { StartInsert(true); }
void TCustomADODataSet::Insert() { StartInsert(false); }

// Edit does nothing while already editing. On an empty data set it starts an insert instead. The
// buffer copies the current row, so columns left unassigned keep the values read.
void TCustomADODataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (rows_.Rows.empty()) {
    Insert();
    return;
  }
  CheckCanModify();
  buffer_ = rows_.Rows[static_cast<size_t>(current_)];
  assigned_.assign(rows_.Columns.size(), false);
  state_ = dsEdit;
}

// The row in rows_ is untouched. In browse state, Cancel does nothing.
void TCustomADODataSet::Cancel() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  buffer_.clear();
  assigned_.clear();
  state_ = dsBrowse;
}

void TCustomADODataSet::Post() {
  CheckActive();
  if (state_ == dsInsert) PostInsert();
  else if (state_ == dsEdit) PostEdit();
  else throw EDatabaseError(SNotEditing);
}

namespace {

// Size is the largest of the defined size, the actual length of a string or byte array, and 1. For
// example, DefinedSize 0 with "abc" gives 3, and a numeric column with DefinedSize 0 gives 1.
TParameterValue ParameterFor(const TColumnInfo& column, const Variant& value) {
  TParameterValue p;
  p.Name = column.Name;
  p.Type = column.Type;
  p.Value = value;
  int32_t length = 0;
  if (value.VarType() == varOleStr) length = static_cast<int32_t>(value.AsString().size());
  else if (value.VarType() == (varArray | varByte)) length = static_cast<int32_t>(value.AsBytes().size());
  p.Size = std::max({column.DefinedSize, length, 1});
  return p;
}

}  // namespace

// Only assigned columns are listed. With none assigned, the statement uses DEFAULT VALUES.
void TCustomADODataSet::PostInsert() {
  std::string names, markers;
  std::vector<TParameterValue> parameters;
  for (size_t i = 0; i < rows_.Columns.size(); i++) {
    if (!assigned_[i]) continue;
    if (!names.empty()) {
      names += ", ";
      markers += ", ";
    }
    names += connection_->QuoteIdentifier(rows_.Columns[i].Name);
    markers += "?";
    parameters.push_back(ParameterFor(rows_.Columns[i], buffer_[i]));
  }
  const std::string text = names.empty() ? "INSERT INTO " + UpdateTable() + " DEFAULT VALUES"
                                         : "INSERT INTO " + UpdateTable() + " (" + names + ") VALUES (" + markers + ")";
  connection_->Run(text, parameters, "ADODB.Recordset");
  // The record joins the data set where it was made; values the database chose itself are
  // read by Refresh.
  size_t at = rows_.Rows.size();
  // Insert puts the new row at the current position and pushes the current one down. With rows 0
  // to 4 and current_ 2, the new row lands at 2 and the old one moves to 3. Append, or an empty
  // set, puts it at the end.
  if (!appending_ && !rows_.Rows.empty()) at = static_cast<size_t>(current_);
  // Unassigned columns stay Null in memory even where the database filled in a value.
  rows_.Rows.insert(rows_.Rows.begin() + static_cast<long>(at), std::move(buffer_));
  current_ = static_cast<int>(at);
  bof_ = eof_ = false;
  buffer_.clear();
  assigned_.clear();
  state_ = dsBrowse;
}

void TCustomADODataSet::PostEdit() {
  std::vector<Variant>& original = rows_.Rows[static_cast<size_t>(current_)];
  std::string sets;
  std::vector<TParameterValue> parameters;
  for (size_t i = 0; i < rows_.Columns.size(); i++) {
    if (!assigned_[i]) continue;
    if (!sets.empty()) sets += ", ";
    sets += connection_->QuoteIdentifier(rows_.Columns[i].Name) + " = ?";
    parameters.push_back(ParameterFor(rows_.Columns[i], buffer_[i]));
  }
  // With no column assigned, no statement is run, and the edit ends as by Cancel.
  if (sets.empty()) {
    Cancel();
    return;
  }
  // The row is found by its primary key, or else by every value it had when read.
  std::vector<size_t> keyColumns;
  // Primary key columns are matched to result columns by name. A key column absent from the result
  // is left out.
  for (const std::string& key : connection_->PrimaryKeyColumns(UpdateTable()))
    for (size_t i = 0; i < rows_.Columns.size(); i++)
      if (AsciiSameText(rows_.Columns[i].Name, key)) keyColumns.push_back(i);
  // Without a usable key, every column except binary and long text columns takes part in locating
  // the row.
  if (keyColumns.empty())
    for (size_t i = 0; i < rows_.Columns.size(); i++) {
      const DataTypeEnum t = rows_.Columns[i].Type;
      if (!IsBinaryType(t) && t != adLongVarChar && t != adLongVarWChar) keyColumns.push_back(i);
    }
  std::string where;
  for (size_t i : keyColumns) {
    if (!where.empty()) where += " AND ";
    const std::string column = connection_->QuoteIdentifier(rows_.Columns[i].Name);
    // A Null original is compared with IS NULL, since "= ?" with a Null matches no row in SQL.
    if (original[i].IsNull() || original[i].IsEmpty()) {
      where += column + " IS NULL";
    } else {
      where += column + " = ?";
      // WHERE parameters follow the SET parameters, in the same order as their markers in the
      // text.
      parameters.push_back(ParameterFor(rows_.Columns[i], original[i]));
    }
  }
  std::string text = "UPDATE " + UpdateTable() + " SET " + sets;
  if (!where.empty()) text += " WHERE " + where;
  const TStatementResult result = connection_->Run(text, parameters, "ADODB.Recordset");
  // When no row was changed, the data set stays in edit state with the buffer kept, so the caller
  // can Cancel or assign again.
  if (result.RecordsAffected == 0)
    RaiseAdoError(E_FAIL_HRESULT, "Row cannot be located for updating. Some values may have been changed since it was last read.",
                  "ADODB.Recordset");
  // The row in memory takes the new values, and the state returns to browse, before the
  // too-many-rows error is raised. That error therefore leaves the change applied.
  original = std::move(buffer_);
  buffer_.clear();
  assigned_.clear();
  state_ = dsBrowse;
  if (result.RecordsAffected > 1)
    RaiseAdoError(E_FAIL_HRESULT,
                  "Key column information is insufficient or incorrect. Too many rows were affected by update.",
                  "ADODB.Recordset");
}

// A pending edit is posted first. The cursor keeps its row number, clamped to the new count, so
// current_ 7 with 5 rows reloaded becomes 4. The existing TField objects are kept and read the new
// result by index.
void TCustomADODataSet::Refresh() {
  CheckBrowseMode();
  const int keep = current_;
  Load();
  const int count = static_cast<int>(rows_.Rows.size());
  current_ = count == 0 ? 0 : std::min(keep, count - 1);
  bof_ = count == 0 || current_ == 0;
  eof_ = count == 0;
}

// --- Tables and queries -------------------------------------------------------------------

TADOTable::~TADOTable() = default;

// The table can be changed only while closed.
void TADOTable::SetTableName(const std::string& name) {
  if (Active()) throw EDatabaseError(SDataSetOpen);
  tableName_ = name;
}

TADOQuery::~TADOQuery() = default;

void TADOQuery::SetSQL(const std::string& sql) {
  if (Active()) throw EDatabaseError(SDataSetOpen);
  sql_ = sql;
}

// One description per parameter, in the order of the parameter list.
std::vector<TParameterValue> TADOQuery::SelectParameters() const {
  std::vector<TParameterValue> out;
  for (int i = 0; i < parameters_.Count(); i++) out.push_back(parameters_.Item(i).Description());
  return out;
}

}  // namespace ado
