#pragma once
// The local tables of the exporter, in place of the Advantage client components and their
// engine: a connection on a folder, tables and queries with fields by name, table creation from
// a field list, indexes, ALTER TABLE, pack, reindex, emptying, a progress callback, and the
// engine's database error with its error code.
//
// A table is one SQLite file in the folder, named by the table with the extension ".adt"; its
// indexes and memo fields live inside that file (TableFiles lists what makes up a table, so
// callers never guess at other extensions). Inside the file the data are a SQLite table of the
// table's name, beside two small tables holding the field kinds and the index definitions.
//
// Identifiers reach SQLite only quoted; index expressions are checked against the fields.
// Encrypted tables are not available: asking for encryption raises a clear error.
//
// Tables of the FoxPro kind (ttAdsCDX) are the ".dbf" files of other products, reached through
// shapelib (dbftable.h): rows can be located, inserted and edited, but their indexes cannot be
// kept, so a table that has one is refused when it is opened, unless it is opened ReadOnly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"

struct sqlite3;

namespace localdb {

class TDbfTableFile;

// The kinds of table a table component opens: the engine's own tables, or the ".dbf" tables
// of the FoxPro kind. The dBase kind with ".ntx" indexes is not available here.
enum TAdsTableType { ttAdsNTX = 0, ttAdsCDX = 1, ttAdsADT = 2 };

// Options of Locate.
using TAdsLocateOptions = unsigned;
constexpr TAdsLocateOptions loCaseInsensitive = 1;
constexpr TAdsLocateOptions loPartialKey = 2;

// The engine's error codes that callers act on, and the others this layer raises.
constexpr int AE_TABLE_NOT_FOUND = 5004;    // the table file does not exist
constexpr int AE_INDEX_CORRUPT = 7017;      // an index of the table is damaged
constexpr int AE_FOLDER_NOT_FOUND = 6420;   // the connection's folder does not exist
constexpr int AE_TABLE_CORRUPT = 7008;      // the file is no table of this layer, or damaged
constexpr int AE_NOT_SUPPORTED = 5073;      // encryption and other things this layer lacks
constexpr int AE_INVALID_FIELD = 5048;      // a field list or field name is not valid
constexpr int AE_INVALID_EXPRESSION = 7025; // an index expression names no field
constexpr int AE_SQL_ERROR = 7200;          // a statement failed
constexpr int AE_OPERATION_CANCELLED = 5206;// the progress callback asked to stop

// The engine's database error: "<code>: <text>" is not part of Message; callers read the code.
class EADSDatabaseError : public EDatabaseError {
public:
  EADSDatabaseError(int code, std::string message)
      : EDatabaseError(std::move(message)), ACEErrorCode(code) {}
  const char* ClassName() const override { return "EADSDatabaseError"; }
  int ACEErrorCode;
};

// Index options.
constexpr uint32_t ADS_UNIQUE = 0x01;
constexpr uint32_t ADS_COMPOUND = 0x02;
constexpr uint32_t ADS_DESCENDING = 0x08;

// Arguments of AdsCreateTable that this layer accepts (the only ones the system passes).
constexpr int ADS_ADT = 3;
constexpr int ADS_ANSI = 1;
constexpr int ADS_PROPRIETARY_LOCKING = 1;
constexpr int ADS_IGNORERIGHTS = 2;

// "<folder>/<table>.adt".
std::string TableFileName(const std::string& folder, const std::string& table);
// The files that make up a table: its ".adt" file.
std::vector<std::string> TableFiles(const std::string& folder, const std::string& table);
// Drops every index of the table file (the engine's separate index file), keeping the rows;
// the definitions go too, so that maintenance creates them again. A missing file raises 5004.
void DeleteIndexFile(const std::string& tableFile);

// Creates the table file (path with or without ".adt") from a field list
// "Name,Type,Size,Decimals;..." and closes it again. An existing file raises.
void AdsCreateTable(const std::string& path, const std::string& alias, int tableType, int charType,
                    int lockType, int checkRights, int memoBlockSize, const std::string& fields);

struct TAdsFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;          // strings: the declared length; others 0
  std::string TypeWord;  // the ALTER TABLE word of the kind ("CHAR", "INTEGER", ...)
};

struct TAdsIndexDef {
  std::string Name;
  std::string Expression;
  uint32_t Options = 0;
};

// Called with a percentage while an operation runs; false asks the operation to stop.
using TAdsProgressCallback = std::function<bool(int percent)>;

// A connection on a folder; it holds nothing open itself.
class TAdsConnection {
public:
  std::string Name;
  std::string ConnectPath;
  // Checks the folder; raises 6420 when it does not exist.
  void Connect();
  void Disconnect() { FConnected = false; }
  bool IsConnected() const { return FConnected; }

private:
  bool FConnected = false;
};

// A field of the current row; while a table is in the edit or insert state, of the record
// being edited, which the setters change.
class TAdsField {
public:
  TAdsField(const TAdsFieldDef* def, const std::optional<std::string>* value,
            std::optional<std::string>* editable = nullptr)
      : FDef(def), FValue(value), FEditable(editable) {}
  const std::string& FieldName() const { return FDef->Name; }
  TFieldType DataType() const { return FDef->DataType; }
  bool IsNull() const { return !FValue->has_value(); }
  std::string AsString() const { return FValue->value_or(std::string()); }
  int64_t AsInteger() const;
  // "Dataset not in edit or insert mode" outside those states.
  void SetAsString(const std::string& value);
  void SetAsInteger(int64_t value) { SetAsString(std::to_string(value)); }
  void Clear();

private:
  const TAdsFieldDef* FDef;
  const std::optional<std::string>* FValue;
  std::optional<std::string>* FEditable;
};

// What tables and queries share: the rows read at open and a cursor over them, and the
// progress callback of the long operations.
class TAdsDataSet {
public:
  virtual ~TAdsDataSet();
  TAdsDataSet() = default;
  TAdsDataSet(const TAdsDataSet&) = delete;
  TAdsDataSet& operator=(const TAdsDataSet&) = delete;

  // The folder of the tables (the connection's path).
  std::string DatabaseName;
  void SetConnection(const TAdsConnection& connection) { DatabaseName = connection.ConnectPath; }

  bool Active() const { return FActive; }
  virtual void Close();

  const std::vector<TAdsFieldDef>& FieldDefs() const { return FFields; }
  // Null when the data set has no such field (letter case ignored).
  const TAdsFieldDef* FindFieldDef(const std::string& name) const;
  int RecordCount() const { return static_cast<int>(FRows.size()); }
  void First() { FRow = 0; }
  void Next() { if (FRow < FRows.size()) ++FRow; }
  bool Eof() const { return FRow >= FRows.size(); }
  // Raises "Field 'X' not found"; on a closed or empty data set the data-set errors.
  TAdsField FieldByName(const std::string& name) const;
  TDataSetState State() const { return FActive ? FState : dsInactive; }

  void SetProgressCallback(TAdsProgressCallback callback) { FProgress = std::move(callback); }
  void ClearProgressCallback() { FProgress = nullptr; }

protected:
  void CheckActive() const;
  // Runs sql on db with the progress callback: 0 before, 100 after, and a stop when it says so.
  void RunWithProgress(sqlite3* db, const std::string& sql);
  void LoadRows(sqlite3* db, const std::string& sql);

  bool FActive = false;
  std::vector<TAdsFieldDef> FFields;
  std::vector<std::vector<std::optional<std::string>>> FRows;
  size_t FRow = 0;
  TAdsProgressCallback FProgress;
  // The edit or insert state and the record being edited.
  TDataSetState FState = dsBrowse;
  mutable std::vector<std::optional<std::string>> FBuffer;
};

class TAdsTable : public TAdsDataSet {
public:
  TAdsTable();
  ~TAdsTable() override;
  // The table's file name inside DatabaseName, with or without ".adt" (with its ".dbf" for the
  // FoxPro kind). Letter case of an existing file's name does not matter.
  std::string TableName;
  TAdsTableType TableType = ttAdsADT;
  bool ReadOnly = false;
  bool Exclusive = false;
  // Pages of the indexes; kept for the callers, SQLite sizes its own pages.
  int IndexPageSize = 512;

  // Raises 5004 for a missing file, 7017 for a damaged index, 7008 for a file that is no table;
  // for the FoxPro kind 5073 for a table that cannot be written faithfully (see dbftable.h),
  // where a ReadOnly table may have an index.
  void Open();
  void Close() override;
  // The table's file, "<DatabaseName>/<TableName>.adt" ("<DatabaseName>/<TableName>" for the
  // FoxPro kind).
  std::string FileName() const;

  // A filter "FIELD=value": the value a number, or a text in single or double quotes (the quote
  // doubled inside it); blanks around the parts are allowed. While Filtered is on, the table
  // holds only the rows whose field equals the value, compared as Locate compares without
  // options; an empty filter holds every row. Turning the filter on checks it: another form
  // raises 7025 and a field the table lacks "Field 'X' not found", and the filter stays off.
  // Changing either while the table is open posts a pending edit, reads the rows again and
  // moves to the first row.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& filter);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool filtered);

  // Moves to the first row whose fields ("A;B") hold the values, one per field; false and the
  // cursor unchanged when none does. Text compares exactly unless loCaseInsensitive (Windows
  // letter case); with loPartialKey a text field matches when it begins with the value. Numeric
  // fields compare as numbers; a null field matches the empty value. A pending edit is posted.
  // Rows that another program changed in the file since they were read are read again first,
  // so that a table kept open beside a running product looks at what the product wrote.
  bool Locate(const std::string& keyFields, const std::vector<std::string>& values, TAdsLocateOptions options = 0);
  // Starts a new record, every field null; Post writes it, Cancel drops it.
  void Insert();
  void Append() { Insert(); }
  // Edits the current row ("Cannot perform this operation on an empty dataset" without one).
  void Edit();
  // Writes the record being edited or inserted and makes it the current row, with the values
  // the engine gave it (an AUTOINC field's number). Outside those states nothing happens.
  void Post();
  void Cancel();
  const std::vector<TAdsIndexDef>& IndexDefs() const { return FIndexes; }

  // Appends a row; values are given as text by field name and stored with the field's kind.
  void AppendRecord(const std::vector<std::pair<std::string, std::string>>& values);
  // Deletes every row.
  void EmptyTable();
  // Compacts the file.
  void PackTable();
  // Rebuilds every index.
  void Reindex();
  // Creates an index: the expression is one field or several joined by ";" or "+", each a field
  // name or UPPER(field) / LOWER(field). The index file name is ignored: indexes live in the table.
  void AddIndex(const std::string& indexFile, const std::string& tag, const std::string& expression,
                uint32_t options);

  // Encryption is not available here: SetPassword with a non-empty password raises 5073.
  void SetPassword(const std::string& password);
  bool IsEncrypted() const { return false; }
  void EncryptTable();

private:
  void Reload();
  // Rereads the rows, the filter applied, and moves to the first one.
  void Refilter();
  // Drops the rows the filter does not hold.
  void ApplyFilter();
  // True when another connection changed the file since the rows were read.
  bool RowsOutdated() const;
  void CheckWritable() const;
  void MoveToRecord(int64_t id);
  sqlite3* FDb = nullptr;
  std::unique_ptr<TDbfTableFile> FDbf;
  std::string FTable;  // the name of the data table inside the file
  std::vector<TAdsIndexDef> FIndexes;
  std::vector<int64_t> FRowIds;  // the rowid (record number) of each row
  std::string FFilter;
  bool FFiltered = false;
  int64_t FDataVersion = 0;  // the file's data version when the rows were read
};

class TAdsQuery : public TAdsDataSet {
public:
  ~TAdsQuery() override;
  std::string SQL;
  // Runs the statement. "ALTER TABLE name ADD COLUMN "f" WORD[(n)] ALTER COLUMN "f" "g"
  // WORD[(n)] ..." changes a table's fields and rebuilds it with its rows; any other statement
  // runs on the tables of the folder that it names.
  void ExecSQL();
  // Runs a statement that gives rows and makes them the data set's rows.
  void Open();
  void Close() override;

private:
  void AttachNamedTables(sqlite3* db);
  void AlterTable();
  sqlite3* FDb = nullptr;
};

}  // namespace localdb
