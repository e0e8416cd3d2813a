/*
 * Keeps each table as a SQLite .adt file holding one data table plus adt_meta_fields, the ordered
 * field list, and adt_meta_indexes, the index definitions; a ttAdsCDX table is served by
 * TDbfTableFile instead. TAdsTable reads all rows into memory with their rowids, filters and
 * searches them there, and writes through FBuffer: Insert or Edit fill it, Post writes it and then
 * reloads. TAdsQuery runs statements on an in-memory SQLite database to which it attaches the
 * folder's table files named in the statement, and handles ALTER TABLE itself by rebuilding the
 * data table. Text crosses to SQLite through a Windows-1252 conversion.
 */
#include "platform/localdb/localdb.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <dirent.h>

#include "platform/ansicase.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/localdb/dbftable.h"

namespace localdb {

namespace {

// Bookkeeping tables that every table file must hold: OpenFile refuses a file lacking either, and
// DataTableName passes both over.
constexpr char kFieldsTable[] = "adt_meta_fields";
constexpr char kIndexesTable[] = "adt_meta_indexes";
constexpr char kExt[] = ".adt";

[[noreturn]] void Raise(int code, const std::string& text) { throw EADSDatabaseError(code, text); }

// SQLite holds text as UTF-8, the program as Windows-1252: statements, names, values and
// messages cross at this edge, so that any other reader of a table file sees its text. Stored
// text that is no UTF-8 (tables written before, or by a tool that wrote its bytes as they
// were) is taken as Windows-1252 as it stands.
std::string ToSqlite(std::string_view text) { return codepage::Cp1252ToUtf8(text); }
// Text that is valid UTF-8 is converted back to Windows-1252; pure ASCII is valid UTF-8 and comes
// back unchanged, and any other bytes are kept as they are.
std::string FromSqlite(std::string_view text) {
  return codepage::IsUtf8(text) ? codepage::Utf8ToCp1252(text) : std::string(text);
}
std::string ErrorText(sqlite3* db) { return FromSqlite(sqlite3_errmsg(db)); }

// The kinds whose values are bytes, not text: stored as they are.
bool IsBytesKind(TFieldType t) { return t == ftBytes || t == ftBlob || t == ftGraphic; }

// Wraps a name in double quotes and doubles each quote inside, so ab"c becomes "ab""c"; names from
// callers and files reach the built statements through here.
std::string Quote(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Compares the last four characters without ASCII case, so "ORDERS.ADT" counts; a name shorter
// than four characters never does.
bool EndsWithAdt(const std::string& s) {
  return s.size() >= 4 && AsciiSameText(std::string_view(s).substr(s.size() - 4), kExt);
}

std::string StripAdt(const std::string& s) { return EndsWithAdt(s) ? s.substr(0, s.size() - 4) : s; }

// word is the spelling the field metadata stores; create is a second spelling FindWord also
// accepts.
struct Word {
  const char* word;      // the ALTER TABLE word
  const char* create;    // the table-creation word
  TFieldType type;
  const char* sqlType;   // the column type inside SQLite
};

// The SQLite column types only give each column its affinity; a field's kind comes back from the
// metadata by its word, so DATE and CHAR, both TEXT here, stay apart.
const Word kWords[] = {
    {"CHAR", "CHARACTER", ftString, "TEXT"},
    {"SHORT", "SHORTINT", ftSmallint, "INTEGER"},
    {"INTEGER", "INTEGER", ftInteger, "INTEGER"},
    {"LOGICAL", "LOGICAL", ftBoolean, "INTEGER"},
    {"DOUBLE", "DOUBLE", ftFloat, "REAL"},
    {"CURDOUBLE", "CURDOUBLE", ftCurrency, "REAL"},
    {"DATE", "DATE", ftDate, "TEXT"},
    {"TIME", "TIME", ftTime, "TEXT"},
    {"TIMESTAMP", "TIMESTAMP", ftDateTime, "TEXT"},
    {"RAW", "RAW", ftBytes, "BLOB"},
    {"AUTOINC", "AUTOINC", ftAutoInc, "INTEGER"},
    {"BINARY", "BINARY", ftBlob, "BLOB"},
    {"MEMO", "MEMO", ftMemo, "TEXT"},
    {"IMAGE", "IMAGE", ftGraphic, "BLOB"},
};

// Either spelling matches in any ASCII case, so "character" and "Char" both give the CHAR entry;
// null for an unknown word, which each caller turns into an error.
const Word* FindWord(const std::string& w) {
  for (const Word& x : kWords)
    if (AsciiSameText(w, x.word) || AsciiSameText(w, x.create)) return &x;
  return nullptr;
}

// Any other characters, spaces and quotes included, are accepted, as Quote wraps every field name
// in the statements built here.
void CheckFieldName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos || name.size() > 128)
    Raise(AE_INVALID_FIELD, "Invalid field name '" + name + "'");
}

// A SQLite handle that closes itself.
struct Db {
  sqlite3* db = nullptr;
  // Closes on leaving scope, also when an error is thrown, so a failed open or check never leaks
  // the handle.
  ~Db() { if (db) sqlite3_close(db); }
  // Hands the handle over so the destructor no longer closes it; used once the handle is to
  // outlive the scope.
  sqlite3* release() { sqlite3* d = db; db = nullptr; return d; }
};

// The statement text is converted to UTF-8 first; on failure the given code is raised with the
// message sqlite3_exec returned, or the connection's last error when it gave none.
void Exec(sqlite3* db, const std::string& sql, int code = AE_SQL_ERROR) {
  char* err = nullptr;
  if (sqlite3_exec(db, ToSqlite(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = err ? FromSqlite(err) : ErrorText(db);
    sqlite3_free(err);
    Raise(code, text);
  }
}

// One prepared statement.
struct Stmt {
  sqlite3_stmt* st = nullptr;
  // Only the first statement of sql is prepared; any text after it is ignored.
  Stmt(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, ToSqlite(sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
      Raise(AE_SQL_ERROR, ErrorText(db));
  }
  ~Stmt() { sqlite3_finalize(st); }
  // true while a row is ready, false when the statement is done; any other result, a constraint
  // failure or SQLITE_INTERRUPT for instance, raises AE_SQL_ERROR.
  bool Step() {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Raise(AE_SQL_ERROR, ErrorText(sqlite3_db_handle(st)));
  }
  std::string Text(int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    // A NULL column gives an empty string; the length comes from sqlite3_column_bytes so text
    // holding NUL bytes stays whole.
    return t ? FromSqlite(std::string_view(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)))
             : std::string();
  }
  // A column's value: none for NULL, the bytes of a blob, else its text.
  std::optional<std::string> Value(int i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_NULL: return std::nullopt;
      case SQLITE_BLOB: {
        const void* b = sqlite3_column_blob(st, i);
        // Blob bytes are not converted; an empty blob gives a null pointer and so an empty string.
        return b ? std::string(static_cast<const char*>(b), sqlite3_column_bytes(st, i)) : std::string();
      }
      default: return Text(i);
    }
  }
  void Bind(int i, const std::string& v) {
    const std::string text = ToSqlite(v);
    // SQLITE_TRANSIENT makes SQLite copy the converted text, a local that dies when Bind returns.
    sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // A value for a field of the kind: bytes as a blob, anything else as text.
  void BindValue(int i, const std::string& v, TFieldType kind) {
    // Byte kinds skip the Windows-1252 conversion so binary data reaches the file unchanged.
    if (IsBytesKind(kind)) sqlite3_bind_blob(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    else Bind(i, v);
  }
};

// Only the first AUTOINC field becomes INTEGER PRIMARY KEY AUTOINCREMENT, the rowid's alias; a
// later one is a plain INTEGER. f.TypeWord must be a known word: every definition passed here was
// built or checked through FindWord.
std::string ColumnSql(const TAdsFieldDef& f, bool& autoIncTaken) {
  const Word* w = FindWord(f.TypeWord);
  std::string sql = Quote(f.Name) + " " + w->sqlType;
  if (w->type == ftAutoInc && !autoIncTaken) {
    autoIncTaken = true;
    sql += " PRIMARY KEY AUTOINCREMENT";
  }
  return sql;
}

// Id AUTOINC and Name CHAR give CREATE TABLE "T" ("Id" INTEGER PRIMARY KEY AUTOINCREMENT, "Name"
// TEXT); character lengths live only in the metadata.
std::string CreateDataTableSql(const std::string& table, const std::vector<TAdsFieldDef>& fields) {
  std::string sql = "CREATE TABLE " + Quote(table) + " (";
  bool autoInc = false;
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + ColumnSql(fields[i], autoInc);
  return sql + ")";
}

void WriteFieldMeta(sqlite3* db, const std::vector<TAdsFieldDef>& fields) {
  // The whole list is replaced; pos is the field's index, so ReadFieldMeta's ORDER BY pos returns
  // the fields in this order. Callers run this inside their own transaction.
  Exec(db, std::string("DELETE FROM ") + kFieldsTable);
  for (size_t i = 0; i < fields.size(); ++i) {
    Stmt st(db, std::string("INSERT INTO ") + kFieldsTable + " (pos, name, word, size) VALUES (?, ?, ?, ?)");
    sqlite3_bind_int(st.st, 1, static_cast<int>(i));
    st.Bind(2, fields[i].Name);
    st.Bind(3, fields[i].TypeWord);
    sqlite3_bind_int(st.st, 4, fields[i].Size);
    st.Step();
  }
}

std::vector<TAdsFieldDef> ReadFieldMeta(sqlite3* db) {
  std::vector<TAdsFieldDef> out;
  Stmt st(db, std::string("SELECT name, word, size FROM ") + kFieldsTable + " ORDER BY pos");
  while (st.Step()) {
    TAdsFieldDef f;
    f.Name = st.Text(0);
    f.TypeWord = st.Text(1);
    const Word* w = FindWord(f.TypeWord);
    // A word outside kWords means the file was not written by this code, so it counts as damaged.
    if (!w) Raise(AE_TABLE_CORRUPT, "Unknown field kind '" + f.TypeWord + "'");
    f.DataType = w->type;
    f.Size = sqlite3_column_int(st.st, 2);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<TAdsIndexDef> ReadIndexMeta(sqlite3* db) {
  std::vector<TAdsIndexDef> out;
  // rowid order is insertion order, so indexes come back in the order they were added.
  Stmt st(db, std::string("SELECT tag, expression, options FROM ") + kIndexesTable + " ORDER BY rowid");
  while (st.Step())
    out.push_back({st.Text(0), st.Text(1), static_cast<uint32_t>(sqlite3_column_int64(st.st, 2))});
  return out;
}

// Tags are lower-cased, so "ByName" and "BYNAME" would name one SQLite index; AddIndex refuses
// such a pair.
std::string SqlIndexName(const std::string& tag) { return "adt_idx_" + AsciiLowerCase(tag); }

// The CREATE INDEX statement of an index definition; raises 7025 for an expression that does
// not name fields of the table.
std::string CreateIndexSql(const std::string& table, const std::vector<TAdsFieldDef>& fields,
                           const TAdsIndexDef& index) {
  // The expression is split at ';' or '+', each part a field name, optionally inside UPPER( ) or
  // LOWER( ) in any case: "UPPER(Name);City" gives upper("Name"), "City". An empty part, as
  // between ";;", names no field and raises. ADS_DESCENDING turns every column descending and
  // ADS_UNIQUE makes the index unique.
  if (index.Name.empty()) Raise(AE_INVALID_EXPRESSION, "An index needs a name");
  std::vector<std::string> parts;
  std::string cur;
  for (char c : index.Expression) {
    if (c == ';' || c == '+') { parts.push_back(cur); cur.clear(); }
    else cur += c;
  }
  parts.push_back(cur);
  std::string cols;
  for (std::string p : parts) {
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.front()))) p.erase(0, 1);
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.back()))) p.pop_back();
    std::string fn;
    std::string name = p;
    for (const char* f : {"UPPER", "LOWER"}) {
      size_t n = std::string_view(f).size();
      // The length test needs at least one character between the parentheses, so "UPPER()" is
      // looked up as a field name and fails.
      if (p.size() > n + 2 && AsciiSameText(std::string_view(p).substr(0, n), f) && p[n] == '(' && p.back() == ')') {
        fn = f;
        name = p.substr(n + 1, p.size() - n - 2);
      }
    }
    bool found = false;
    for (const TAdsFieldDef& fd : fields) found = found || AsciiSameText(fd.Name, name);
    if (!found) Raise(AE_INVALID_EXPRESSION, "The index expression '" + index.Expression + "' names no field of the table");
    std::string col = fn.empty() ? Quote(name) : fn + "(" + Quote(name) + ")";
    if (index.Options & ADS_DESCENDING) col += " DESC";
    cols += (cols.empty() ? "" : ", ") + col;
  }
  return std::string("CREATE ") + ((index.Options & ADS_UNIQUE) ? "UNIQUE " : "") + "INDEX " +
         Quote(SqlIndexName(index.Name)) + " ON " + Quote(table) + " (" + cols + ")";
}

// The data table's name inside an open file.
std::string DataTableName(sqlite3* db, const std::string& file) {
  // The first table that is neither internal nor bookkeeping; the backslash keeps '_' from
  // matching any character in LIKE.
  Stmt st(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
              "AND name NOT IN ('adt_meta_fields', 'adt_meta_indexes')");
  if (!st.Step()) Raise(AE_TABLE_CORRUPT, "The file " + file + " holds no table");
  return st.Text(0);
}

// Opens an existing table file; raises 5004 when it is missing, 7008 when it is no table file.
sqlite3* OpenFile(const std::string& file) {
  if (!fileutils::FileExists(file)) Raise(AE_TABLE_NOT_FOUND, "The table " + file + " does not exist");
  Db db;
  // Opening a file that is no SQLite database succeeds here; the statement below is what fails for
  // it.
  if (sqlite3_open_v2(fileutils::ToSystemName(file).c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    Raise(AE_TABLE_CORRUPT, "The table " + file + " cannot be opened");
  // Waits up to five seconds for another connection's lock before an operation fails as busy.
  sqlite3_busy_timeout(db.db, 5000);
  // Any error here, a non-database file included, becomes "not a table"; Db closes the handle as
  // the error leaves.
  try {
    Stmt st(db.db, std::string("SELECT count(*) FROM sqlite_master WHERE name IN ('") + kFieldsTable + "', '" +
                       kIndexesTable + "')");
    if (!st.Step() || sqlite3_column_int(st.st, 0) != 2) Raise(AE_TABLE_CORRUPT, "");
  } catch (const EADSDatabaseError&) {
    Raise(AE_TABLE_CORRUPT, "The file " + file + " is not a table");
  }
  return db.release();
}

// Raises 7017 when an index of the file is missing or does not match its rows.
void CheckIndexes(sqlite3* db, const std::string& file) {
  // First each recorded tag must have its SQLite index; then integrity_check decides, and only its
  // first line is looked at since every branch leaves: "ok" returns, a report mentioning an index
  // raises AE_INDEX_CORRUPT, any other AE_TABLE_CORRUPT with SQLite's text.
  for (const TAdsIndexDef& index : ReadIndexMeta(db)) {
    Stmt st(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    st.Bind(1, SqlIndexName(index.Name));
    if (!st.Step() || sqlite3_column_int(st.st, 0) == 0)
      Raise(AE_INDEX_CORRUPT, "The index " + index.Name + " of " + file + " is damaged");
  }
  Stmt st(db, "PRAGMA integrity_check");
  while (st.Step()) {
    std::string line = st.Text(0);
    if (line == "ok") return;
    if (AsciiLowerCase(line).find("index") != std::string::npos)
      Raise(AE_INDEX_CORRUPT, "An index of " + file + " is damaged");
    Raise(AE_TABLE_CORRUPT, "The table " + file + " is damaged: " + line);
  }
}

// A filter "FIELD=value" taken apart: false when the text has another form.
bool ParseFilter(const std::string& text, std::string& field, std::string& value) {
  // "NAME = 'O''Brien'" gives field NAME and value O'Brien; "AGE=-3.5" gives -3.5; "CITY=Paris"
  // fails, as an unquoted value must be a number.
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  auto trim = [](std::string t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    return t;
  };
  field = trim(text.substr(0, eq));
  const std::string v = trim(text.substr(eq + 1));
  if (field.empty() || v.empty()) return false;
  for (char c : field)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80)) return false;
  if (v.front() == '\'' || v.front() == '"') {
    const char q = v.front();
    if (v.size() < 2 || v.back() != q) return false;
    value.clear();
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      if (v[i] == q) {
        // The doubled quote must not be the closing one: 'a''' gives a', while 'a'b' fails.
        if (i + 2 >= v.size() || v[i + 1] != q) return false;  // a lone quote inside
        ++i;
      }
      value += v[i];
    }
    return true;
  }
  // A number: an optional sign, digits, and an optional fraction.
  size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
  size_t digits = 0;
  while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++digits;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++digits;
  }
  // At least one digit overall, so ".5" and "5." pass but "-" and "." do not; the number is kept
  // as written, sign included.
  if (digits == 0 || i != v.size()) return false;
  value = v;
  return true;
}

int64_t DataVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int64_t version = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return version;
}

// SQLite calls this every 1000 virtual-machine steps while RunWithProgress has it installed; it
// reports 50 each time, and a false from the callback returns 1, which stops the statement with
// SQLITE_INTERRUPT.
int ProgressHandler(void* arg) {
  auto* cb = static_cast<TAdsProgressCallback*>(arg);
  return (*cb)(50) ? 0 : 1;
}

}  // namespace

std::string TableFileName(const std::string& folder, const std::string& table) {
  // "Orders.ADT" in "/data" gives "/data/Orders.adt": an .adt ending in any case is replaced by
  // the lower-case one.
  return fileutils::IncludeTrailingPathDelimiter(folder) + StripAdt(table) + kExt;
}

std::vector<std::string> TableFiles(const std::string& folder, const std::string& table) {
  // One file only: a table's indexes live inside its own file.
  return {TableFileName(folder, table)};
}

void DeleteIndexFile(const std::string& tableFile) {
  Db db;
  // A name without .adt gets it. BEGIN IMMEDIATE takes the write lock before the index list is
  // read, so no other writer changes it between reading and dropping; all drops and the metadata
  // clear commit together or roll back.
  db.db = OpenFile(EndsWithAdt(tableFile) ? tableFile : tableFile + kExt);
  Exec(db.db, "BEGIN IMMEDIATE");
  try {
    for (const TAdsIndexDef& index : ReadIndexMeta(db.db))
      Exec(db.db, "DROP INDEX IF EXISTS " + Quote(SqlIndexName(index.Name)));
    Exec(db.db, std::string("DELETE FROM ") + kIndexesTable);
    Exec(db.db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void AdsCreateTable(const std::string& path, const std::string& /*alias*/, int tableType, int charType,
                    int /*lockType*/, int /*checkRights*/, int /*memoBlockSize*/, const std::string& fields) {
  // Lock type, rights check and memo block size are accepted and ignored.
  if (tableType != ADS_ADT || charType != ADS_ANSI)
    Raise(AE_NOT_SUPPORTED, "Only ANSI tables of the ADT kind can be created");
  std::string file = EndsWithAdt(path) ? path : path + kExt;
  std::string table = StripAdt(fileutils::ExtractFileName(file));
  if (table.empty()) Raise(AE_INVALID_FIELD, "A table needs a name");
  if (fileutils::FileExists(file)) Raise(AE_SQL_ERROR, "The table " + file + " exists already");
  if (!fileutils::DirectoryExists(fileutils::ExtractFileDir(file)))
    Raise(AE_FOLDER_NOT_FOUND, "The folder of " + file + " does not exist");

  std::vector<TAdsFieldDef> defs;
  // fields reads like "Id,AUTOINC;Name,CHAR,30": items split at ';', parts at ','. Empty items are
  // skipped, so a trailing ';' is harmless.
  size_t start = 0;
  while (start < fields.size()) {
    size_t end = fields.find(';', start);
    if (end == std::string::npos) end = fields.size();
    std::string item = fields.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    std::vector<std::string> parts;
    size_t p = 0;
    while (true) {
      size_t c = item.find(',', p);
      parts.push_back(item.substr(p, c == std::string::npos ? std::string::npos : c - p));
      if (c == std::string::npos) break;
      p = c + 1;
    }
    if (parts.size() < 2) Raise(AE_INVALID_FIELD, "Invalid field definition '" + item + "'");
    TAdsFieldDef f;
    f.Name = parts[0];
    CheckFieldName(f.Name);
    const Word* w = FindWord(parts[1]);
    if (!w) Raise(AE_INVALID_FIELD, "Invalid field type '" + parts[1] + "' of field '" + f.Name + "'");
    for (const TAdsFieldDef& other : defs)
      if (AsciiSameText(other.Name, f.Name)) Raise(AE_INVALID_FIELD, "Duplicate field name '" + f.Name + "'");
    f.TypeWord = w->word;
    f.DataType = w->type;
    // Only character fields take a length; atoi gives 0 for "abc" or a missing number, which
    // raises just below.
    f.Size = w->type == ftString && parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
    if (w->type == ftString && f.Size <= 0) Raise(AE_INVALID_FIELD, "The field '" + f.Name + "' needs a length");
    defs.push_back(std::move(f));
  }
  if (defs.empty()) Raise(AE_INVALID_FIELD, "A table needs at least one field");

  // Built under a temporary name and renamed, so that a failure never leaves half a table.
  std::string temp = file + ".new";
  // A temporary file left by an earlier failed run is removed first.
  std::remove(fileutils::ToSystemName(temp).c_str());
  {
    Db db;
    if (sqlite3_open_v2(fileutils::ToSystemName(temp).c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
      Raise(AE_SQL_ERROR, "The table " + file + " cannot be created");
    try {
      Exec(db.db, "BEGIN");
      Exec(db.db, std::string("CREATE TABLE ") + kFieldsTable + " (pos INTEGER, name TEXT, word TEXT, size INTEGER)");
      Exec(db.db, std::string("CREATE TABLE ") + kIndexesTable + " (tag TEXT, expression TEXT, options INTEGER)");
      Exec(db.db, CreateDataTableSql(table, defs));
      WriteFieldMeta(db.db, defs);
      Exec(db.db, "COMMIT");
    } catch (...) {
      // The handle is closed before the temporary file is removed, so the file is not held open
      // while removed.
      sqlite3_close(db.release());
      std::remove(fileutils::ToSystemName(temp).c_str());
      throw;
    }
  }
  // Only a complete, committed file is moved to the table's name.
  if (std::rename(fileutils::ToSystemName(temp).c_str(), fileutils::ToSystemName(file).c_str()) != 0) {
    std::remove(fileutils::ToSystemName(temp).c_str());
    Raise(AE_SQL_ERROR, "The table " + file + " cannot be created");
  }
}

void TAdsConnection::Connect() {
  if (!fileutils::DirectoryExists(ConnectPath)) Raise(AE_FOLDER_NOT_FOUND, "The folder " + ConnectPath + " does not exist");
  // Only the folder's existence is checked; no file is opened until a table or query is.
  FConnected = true;
}

int64_t TAdsField::AsInteger() const {
  if (IsNull()) return 0;
  // strtoll reads the leading integer: "12.7" gives 12, "abc" 0; none also gives 0.
  return std::strtoll(FValue->value().c_str(), nullptr, 10);
}

void TAdsField::SetAsString(const std::string& value) {
  // Only a field with an edit buffer can be set; otherwise SNotEditing is raised.
  if (!FEditable) throw EDatabaseError(SNotEditing);
  *FEditable = value;
}

void TAdsField::Clear() {
  if (!FEditable) throw EDatabaseError(SNotEditing);
  // none is written as NULL by Post.
  FEditable->reset();
}

TAdsDataSet::~TAdsDataSet() = default;

void TAdsDataSet::Close() {
  FActive = false;
  // Fields are dropped too, so a later TAdsQuery::Open derives them from its result columns.
  FFields.clear();
  FRows.clear();
  FRow = 0;
  FState = dsBrowse;
  FBuffer.clear();
}

const TAdsFieldDef* TAdsDataSet::FindFieldDef(const std::string& name) const {
  // First match in any ASCII case; Locate and ApplyFilter turn the pointer into a column number by
  // subtracting FFields.data().
  for (const TAdsFieldDef& f : FFields)
    if (AsciiSameText(f.Name, name)) return &f;
  return nullptr;
}

void TAdsDataSet::CheckActive() const {
  if (!FActive) throw EDatabaseError(SDataSetClosed);
}

TAdsField TAdsDataSet::FieldByName(const std::string& name) const {
  CheckActive();
  for (size_t i = 0; i < FFields.size(); ++i)
    if (AsciiSameText(FFields[i].Name, name)) {
      // While editing or inserting the field reads and writes the buffer; otherwise it reads the
      // current row, and past the end raises SDataSetEmpty. The field points into these vectors
      // and lasts only until they change.
      if (FState == dsEdit || FState == dsInsert) return TAdsField(&FFields[i], &FBuffer[i], &FBuffer[i]);
      if (Eof()) throw EDatabaseError(SDataSetEmpty);
      return TAdsField(&FFields[i], &FRows[FRow][i]);
    }
  throw EDatabaseError(FieldNotFoundText(name));
}

void TAdsDataSet::RunWithProgress(sqlite3* db, const std::string& sql) {
  // The callback sees 0 before the work; a false from it cancels before any SQL runs.
  if (FProgress && !FProgress(0)) Raise(AE_OPERATION_CANCELLED, "The operation was cancelled");
  if (FProgress) sqlite3_progress_handler(db, 1000, ProgressHandler, &FProgress);
  try {
    Exec(db, sql);
  } catch (const EADSDatabaseError& e) {
    // The handler is removed on both paths so a later statement on this connection is not
    // interrupted; an interrupt caused by the callback is reported as a cancellation.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT) Raise(AE_OPERATION_CANCELLED, "The operation was cancelled");
    throw;
  }
  sqlite3_progress_handler(db, 0, nullptr, nullptr);
  if (FProgress) FProgress(100);
}

void TAdsDataSet::LoadRows(sqlite3* db, const std::string& sql) {
  FRows.clear();
  FRow = 0;
  Stmt st(db, sql);
  int n = sqlite3_column_count(st.st);
  // Without field definitions each result column becomes a CHAR field of the column's name; values
  // keep SQLite's text or blob form either way.
  if (FFields.empty())
    for (int i = 0; i < n; ++i) {
      TAdsFieldDef f;
      f.Name = FromSqlite(sqlite3_column_name(st.st, i));
      f.DataType = ftString;
      f.TypeWord = "CHAR";
      FFields.push_back(std::move(f));
    }
  while (st.Step()) {
    std::vector<std::optional<std::string>> row(n);
    for (int i = 0; i < n; ++i) row[i] = st.Value(i);
    FRows.push_back(std::move(row));
  }
}

// ---- TAdsTable ----

TAdsTable::TAdsTable() = default;
TAdsTable::~TAdsTable() { Close(); }

std::string TAdsTable::FileName() const {
  // A dBase table's name is used as given, extension included.
  if (TableType == ttAdsCDX) return fileutils::IncludeTrailingPathDelimiter(DatabaseName) + TableName;
  return TableFileName(DatabaseName, TableName);
}

void TAdsTable::Open() {
  if (FActive) return;
  // The NTX check comes first, so such a table is refused before any file is touched.
  if (TableType == ttAdsNTX) Raise(AE_NOT_SUPPORTED, "Tables of the NTX kind are not supported by this database layer");
  if (TableType == ttAdsCDX) {
    // A refused or damaged dBase table raises here before anything is set, leaving the table
    // closed.
    FDbf = std::make_unique<TDbfTableFile>(FileName(), ReadOnly);
    FFields = FDbf->Fields();
    try {
      FDbf->ReadRows(FRows, FRowIds);
      ApplyFilter();
    } catch (...) {
      Close();
      throw;
    }
    FRow = 0;
    FActive = true;
    return;
  }
  // Names of the products' own files are case-insensitive where they come from.
  std::string file = ExistingFileIgnoringCase(FileName());
  // When no file matches in any case the plain name is used, so OpenFile raises its not-found
  // error with the name the caller expects.
  if (file.empty()) file = FileName();
  Db db;
  db.db = OpenFile(file);
  // In exclusive locking mode the connection keeps its file locks until it is closed.
  if (Exclusive) Exec(db.db, "PRAGMA locking_mode = EXCLUSIVE");
  FTable = DataTableName(db.db, file);
  // Runs while the local Db still owns the handle, so a damaged index closes it on the way out.
  CheckIndexes(db.db, FileName());
  // FDb is set before Reload so that Close can release it if Reload fails.
  FDb = db.release();
  try {
    Reload();
  } catch (...) {
    Close();
    throw;
  }
  FActive = true;
}

void TAdsTable::Reload() {
  FFields = ReadFieldMeta(FDb);
  FIndexes = ReadIndexMeta(FDb);
  std::string cols;
  for (const TAdsFieldDef& f : FFields) cols += (cols.empty() ? "" : ", ") + Quote(f.Name);
  FRows.clear();
  FRowIds.clear();
  FRow = 0;
  // The version is taken before the rows are read, so a commit by another connection during the
  // read shows later as outdated.
  FDataVersion = DataVersion(FDb);
  // rowid is column 0, which shifts each field's column by one.
  Stmt st(FDb, "SELECT rowid" + (cols.empty() ? std::string() : ", " + cols) + " FROM " + Quote(FTable) + " ORDER BY rowid");
  while (st.Step()) {
    FRowIds.push_back(sqlite3_column_int64(st.st, 0));
    std::vector<std::optional<std::string>> row(FFields.size());
    for (size_t i = 0; i < FFields.size(); ++i) row[i] = st.Value(static_cast<int>(i + 1));
    FRows.push_back(std::move(row));
  }
  ApplyFilter();
}

// Always false for a dBase table, which has no SQLite handle.
bool TAdsTable::RowsOutdated() const { return FDb && DataVersion(FDb) != FDataVersion; }

void TAdsTable::Close() {
  TAdsDataSet::Close();
  FIndexes.clear();
  FRowIds.clear();
  FDbf.reset();
  if (FDb) sqlite3_close(FDb);
  FDb = nullptr;
}

void TAdsTable::CheckWritable() const {
  CheckActive();
  if (ReadOnly) throw EDatabaseError(SDataSetReadOnly);
}

void TAdsTable::MoveToRecord(int64_t id) {
  for (size_t i = 0; i < FRowIds.size(); ++i)
    if (FRowIds[i] == id) {
      FRow = i;
      return;
    }
  // An unknown id, -1 included, leaves the cursor past the last row, which reads as Eof.
  FRow = FRows.size();
}

namespace {

bool IsNumericKind(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftFloat || t == ftCurrency ||
         t == ftLargeint || t == ftBCD;
}

bool KeyMatches(const TAdsFieldDef& def, const std::optional<std::string>& field, const std::string& value,
                TAdsLocateOptions options) {
  const std::string text = field.value_or(std::string());
  if (IsNumericKind(def.DataType)) {
    // For numeric fields none matches only an empty value, and an empty value only none.
    if (!field.has_value() || value.empty()) return !field.has_value() && value.empty();
    char* e1 = nullptr;
    char* e2 = nullptr;
    const double a = std::strtod(text.c_str(), &e1);
    const double b = std::strtod(value.c_str(), &e2);
    // When both texts parse whole they compare as numbers, so "1.50" matches "1.5"; otherwise the
    // texts must be equal.
    if (*e1 != '\0' || *e2 != '\0') return text == value;
    return a == b;
  }
  std::string_view have = text;
  // A partial key compares only as many characters as the value has: "Smithers" matches "Smi".
  // Text fields that are none compare as empty text.
  if ((options & loPartialKey) && have.size() > value.size()) have = have.substr(0, value.size());
  return (options & loCaseInsensitive) ? AnsiSameText(have, value) : have == value;
}

}  // namespace

namespace {

// Empty text counts as blank, which means no filter.
bool IsBlankText(const std::string& text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// The field and value of a filter that is not blank; raises 7025 for another form.
void ReadFilter(const std::string& filter, std::string& field, std::string& value) {
  if (!ParseFilter(filter, field, value))
    Raise(AE_INVALID_EXPRESSION, "The filter '" + filter + "' is not of the form FIELD=value");
}

}  // namespace

void TAdsTable::ApplyFilter() {
  // Rows are kept only when the filter field equals the value exactly and with case, as the
  // options are 0: "City='Paris'" keeps rows whose City is Paris and drops those with "paris".
  if (!FFiltered || IsBlankText(FFilter)) return;
  std::string field, value;
  ReadFilter(FFilter, field, value);
  const TAdsFieldDef* def = FindFieldDef(field);
  if (!def) throw EDatabaseError(FieldNotFoundText(field));
  const size_t column = static_cast<size_t>(def - FFields.data());
  size_t kept = 0;
  for (size_t r = 0; r < FRows.size(); ++r) {
    if (!KeyMatches(*def, FRows[r][column], value, 0)) continue;
    // FRows and FRowIds are compacted together in place, keeping order; dropped rows leave memory,
    // which is why Refilter reads from the source again.
    if (kept != r) {
      FRows[kept] = std::move(FRows[r]);
      FRowIds[kept] = FRowIds[r];
    }
    ++kept;
  }
  FRows.resize(kept);
  FRowIds.resize(kept);
}

// Rows dropped by the last filter are no longer in memory, so both sources are read again; the
// cursor returns to the first row.
void TAdsTable::Refilter() {
  if (FDbf) {
    FDbf->ReadRows(FRows, FRowIds);
    ApplyFilter();
  } else {
    Reload();
  }
  FRow = 0;
}

void TAdsTable::SetFilter(const std::string& filter) {
  if (filter == FFilter) return;
  // A pending edit is posted before the rows are replaced, as FBuffer belongs to the current row.
  if (FActive && FFiltered && (FState == dsEdit || FState == dsInsert)) Post();
  // The form is checked before anything changes, but only while filtering is on; with it off any
  // text is kept and checked when SetFiltered(true) runs.
  if (FFiltered && !IsBlankText(filter)) {
    std::string field, value;
    ReadFilter(filter, field, value);
  }
  const std::string old = FFilter;
  FFilter = filter;
  if (!FActive || !FFiltered) return;
  try {
    Refilter();
  } catch (...) {
    // A filter naming a field the table lacks leaves the table as it was.
    FFilter = old;
    Refilter();
    throw;
  }
}

void TAdsTable::SetFiltered(bool filtered) {
  if (filtered == FFiltered) return;
  if (FActive && (FState == dsEdit || FState == dsInsert)) Post();
  // A filter that is not of the FIELD=value form refuses the switch before anything changes.
  if (filtered && !IsBlankText(FFilter)) {
    std::string field, value;
    ReadFilter(FFilter, field, value);
  }
  FFiltered = filtered;
  if (!FActive) return;
  try {
    Refilter();
  } catch (...) {
    // Failure here means the filter names a field the table lacks; the old state and rows are
    // brought back before the error goes on.
    FFiltered = !filtered;
    Refilter();
    throw;
  }
}

bool TAdsTable::Locate(const std::string& keyFields, const std::vector<std::string>& values,
                       TAdsLocateOptions options) {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) Post();
  if (RowsOutdated()) {
    // At Eof the id is -1, and MoveToRecord then leaves the cursor at Eof again.
    const int64_t current = FRow < FRowIds.size() ? FRowIds[FRow] : -1;
    Reload();
    MoveToRecord(current);
  }
  std::vector<size_t> columns;
  size_t start = 0;
  // keyFields is split at ';': "Name;City" gives two columns. Every piece must name a field, so an
  // empty piece, from an empty keyFields or a trailing ';', raises not found.
  while (start <= keyFields.size()) {
    size_t end = keyFields.find(';', start);
    if (end == std::string::npos) end = keyFields.size();
    const std::string name = keyFields.substr(start, end - start);
    const TAdsFieldDef* def = FindFieldDef(name);
    if (!def) throw EDatabaseError(FieldNotFoundText(name));
    columns.push_back(static_cast<size_t>(def - FFields.data()));
    start = end + 1;
  }
  if (columns.size() != values.size()) Raise(AE_INVALID_FIELD, "Locate needs one value for each key field");
  // Rows are searched in memory order from the first; the first full match becomes current, and
  // with none the cursor stays where it was.
  for (size_t r = 0; r < FRows.size(); ++r) {
    bool all = true;
    for (size_t k = 0; k < columns.size() && all; ++k)
      all = KeyMatches(FFields[columns[k]], FRows[r][columns[k]], values[k], options);
    if (all) {
      FRow = r;
      return true;
    }
  }
  return false;
}

void TAdsTable::Insert() {
  CheckWritable();
  if (FState == dsEdit || FState == dsInsert) Post();
  // Every value starts as none, written as NULL, so an AUTOINC field left unset gets its number
  // from SQLite.
  FBuffer.assign(FFields.size(), std::nullopt);
  FState = dsInsert;
}

void TAdsTable::Edit() {
  CheckWritable();
  // A second Edit keeps the buffer already being edited.
  if (FState == dsEdit || FState == dsInsert) return;
  if (Eof()) throw EDatabaseError(SDataSetEmpty);
  FBuffer = FRows[FRow];
  FState = dsEdit;
}

void TAdsTable::Cancel() {
  // Nothing is written; the buffer is simply dropped.
  FState = dsBrowse;
  FBuffer.clear();
}

void TAdsTable::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  const bool inserting = FState == dsInsert;
  int64_t id = 0;
  if (FDbf) {
    // The whole buffer rewrites the record, and the cache is updated in place without reading the
    // file again; a new record joins the end of the rows.
    id = FDbf->WriteRecord(inserting ? -1 : FRowIds[FRow], FBuffer);
    if (inserting) {
      FRows.push_back(FBuffer);
      FRowIds.push_back(id);
    } else {
      FRows[FRow] = FBuffer;
    }
    FState = dsBrowse;
    FBuffer.clear();
    MoveToRecord(id);
    return;
  }
  std::string sql;
  if (inserting) {
    std::string cols, marks;
    for (const TAdsFieldDef& f : FFields) {
      cols += (cols.empty() ? "" : ", ") + Quote(f.Name);
      marks += marks.empty() ? "?" : ", ?";
    }
    // A table without fields can still take a row through DEFAULT VALUES.
    sql = FFields.empty() ? "INSERT INTO " + Quote(FTable) + " DEFAULT VALUES"
                          : "INSERT INTO " + Quote(FTable) + " (" + cols + ") VALUES (" + marks + ")";
  } else {
    std::string sets;
    for (const TAdsFieldDef& f : FFields) sets += (sets.empty() ? "" : ", ") + Quote(f.Name) + " = ?";
    sql = "UPDATE " + Quote(FTable) + " SET " + sets + " WHERE rowid = ?";
  }
  {
    Stmt st(FDb, sql);
    // Parameters follow field order from 1; an update binds the rowid after them, so with three
    // fields the rowid is ?4.
    int n = 1;
    for (const std::optional<std::string>& v : FBuffer) {
      if (v) st.BindValue(n, *v, FFields[static_cast<size_t>(n - 1)].DataType);
      else sqlite3_bind_null(st.st, n);
      n++;
    }
    if (!inserting) sqlite3_bind_int64(st.st, n, FRowIds[FRow]);
    st.Step();
  }
  id = inserting ? sqlite3_last_insert_rowid(FDb) : FRowIds[FRow];
  FState = dsBrowse;
  FBuffer.clear();
  // Reloading picks up what SQLite assigned or converted, such as an AUTOINC number; the cursor
  // then follows the written row.
  Reload();
  MoveToRecord(id);
}

void TAdsTable::AppendRecord(const std::vector<std::pair<std::string, std::string>>& values) {
  CheckWritable();
  if (FDbf) {
    // dBase rows go through the edit buffer so WriteRecord's checks apply; Insert posts any
    // pending edit first.
    Insert();
    for (const auto& [name, value] : values) FieldByName(name).SetAsString(value);
    Post();
    return;
  }
  // Only the named fields are inserted; the others take their default, NULL or an AUTOINC number.
  std::string cols, marks;
  std::vector<TFieldType> kinds;
  for (const auto& [name, value] : values) {
    const TAdsFieldDef* f = FindFieldDef(name);
    if (!f) throw EDatabaseError(FieldNotFoundText(name));
    cols += (cols.empty() ? "" : ", ") + Quote(f->Name);
    marks += marks.empty() ? "?" : ", ?";
    kinds.push_back(f->DataType);
  }
  std::string sql = values.empty() ? "INSERT INTO " + Quote(FTable) + " DEFAULT VALUES"
                                   : "INSERT INTO " + Quote(FTable) + " (" + cols + ") VALUES (" + marks + ")";
  {
    Stmt st(FDb, sql);
    for (size_t i = 0; i < values.size(); ++i) st.BindValue(static_cast<int>(i + 1), values[i].second, kinds[i]);
    st.Step();
  }
  // Reload leaves the cursor on the first row.
  Reload();
}

void TAdsTable::EmptyTable() {
  CheckActive();
  if (FDbf) Raise(AE_NOT_SUPPORTED, "Tables of the FoxPro kind cannot be changed that way here");
  Exec(FDb, "DELETE FROM " + Quote(FTable));
  Reload();
}

void TAdsTable::PackTable() {
  CheckActive();
  if (FDbf) Raise(AE_NOT_SUPPORTED, "Tables of the FoxPro kind cannot be changed that way here");
  // VACUUM rebuilds the whole file and can run long, hence the progress callback.
  RunWithProgress(FDb, "VACUUM");
}

// Rebuilds every SQLite index on the data table.
void TAdsTable::Reindex() {
  CheckActive();
  if (FDbf) Raise(AE_NOT_SUPPORTED, "Tables of the FoxPro kind cannot be changed that way here");
  RunWithProgress(FDb, "REINDEX " + Quote(FTable));
}

void TAdsTable::AddIndex(const std::string& /*indexFile*/, const std::string& tag, const std::string& expression,
                         uint32_t options) {
  CheckActive();
  if (FDbf) Raise(AE_NOT_SUPPORTED, "Tables of the FoxPro kind cannot be changed that way here");
  TAdsIndexDef index{tag, expression, options};
  // Tags are compared without case, matching SqlIndexName's lower-casing.
  for (const TAdsIndexDef& other : FIndexes)
    if (AsciiSameText(other.Name, tag)) Raise(AE_SQL_ERROR, "The index " + tag + " exists already");
  // The statement is built before the transaction, so a bad expression raises with nothing begun.
  std::string sql = CreateIndexSql(FTable, FFields, index);
  // The index and its metadata row commit together; a cancellation or any failure rolls back both.
  Exec(FDb, "BEGIN IMMEDIATE");
  try {
    RunWithProgress(FDb, sql);
    Stmt st(FDb, std::string("INSERT INTO ") + kIndexesTable + " (tag, expression, options) VALUES (?, ?, ?)");
    st.Bind(1, tag);
    st.Bind(2, expression);
    sqlite3_bind_int64(st.st, 3, options);
    st.Step();
    Exec(FDb, "COMMIT");
  } catch (...) {
    sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  FIndexes = ReadIndexMeta(FDb);
}

void TAdsTable::SetPassword(const std::string& password) {
  // An empty password is accepted and changes nothing.
  if (!password.empty()) Raise(AE_NOT_SUPPORTED, "Encrypted tables are not supported by this database layer");
}

void TAdsTable::EncryptTable() { Raise(AE_NOT_SUPPORTED, "Encrypted tables are not supported by this database layer"); }

// ---- TAdsQuery ----

namespace {

// Tokens of a statement: words, quoted names, numbers and single characters.
struct Token {
  std::string text;
  bool quoted = false;
};

std::vector<Token> Tokenize(const std::string& sql) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) { ++i; continue; }
    // A name in "..." takes "" as one quote; a name in [...] ends at the first ']'. An unclosed
    // name raises.
    if (c == '"' || c == '[') {
      char close = c == '"' ? '"' : ']';
      Token t{"", true};
      ++i;
      while (true) {
        if (i >= sql.size()) Raise(AE_SQL_ERROR, "Unterminated name in the statement");
        if (sql[i] == close) {
          if (close == '"' && i + 1 < sql.size() && sql[i + 1] == '"') { t.text += '"'; i += 2; continue; }
          ++i;
          break;
        }
        t.text += sql[i++];
      }
      out.push_back(std::move(t));
    } else if (std::isalnum(c) || c == '_' || c >= 0x80) {
      Token t;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' ||
                                static_cast<unsigned char>(sql[i]) >= 0x80))
        t.text += sql[i++];
      out.push_back(std::move(t));
    } else {
      // Everything else is a token of one character, single quotes included, so the words inside a
      // string literal become tokens too.
      out.push_back({std::string(1, sql[i++]), false});
    }
  }
  return out;
}

}  // namespace

TAdsQuery::~TAdsQuery() { Close(); }

void TAdsQuery::Close() {
  TAdsDataSet::Close();
  // A query keeps its in-memory database open while active; it is released here.
  if (FDb) sqlite3_close(FDb);
  FDb = nullptr;
}

void TAdsQuery::AttachNamedTables(sqlite3* db) {
  std::vector<Token> tokens = Tokenize(SQL);
  DIR* dir = opendir(fileutils::ToSystemName(DatabaseName).c_str());
  if (!dir) Raise(AE_FOLDER_NOT_FOUND, "The folder " + DatabaseName + " does not exist");
  int attached = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = fileutils::FromSystemName(e->d_name);
    if (!EndsWithAdt(name)) continue;
    std::string table = StripAdt(name);
    bool named = false;
    // A file is attached when its stem matches any token in any ASCII case, even a word inside a
    // string literal.
    for (const Token& t : tokens) named = named || AsciiSameText(t.text, table);
    if (!named) continue;
    // The eleventh match ends the scan, so at most ten files are attached.
    if (++attached > 10) break;
    // Each file is attached under its stem as the schema name.
    Stmt st(db, "ATTACH DATABASE ? AS " + Quote(table));
    // The file's name as the file system spells it, which is UTF-8 too.
    st.Bind(1, TableFileName(DatabaseName, table));
    st.Step();
  }
  closedir(dir);
}

void TAdsQuery::ExecSQL() {
  Close();
  std::vector<Token> tokens = Tokenize(SQL);
  // ALTER TABLE is recognised by its first two tokens in any case and never reaches SQLite as
  // written.
  if (tokens.size() >= 2 && AsciiSameText(tokens[0].text, "ALTER") && AsciiSameText(tokens[1].text, "TABLE")) {
    AlterTable();
    return;
  }
  Db db;
  // Changes land in the attached files; the in-memory database itself is closed as db leaves
  // scope.
  sqlite3_open(":memory:", &db.db);
  AttachNamedTables(db.db);
  RunWithProgress(db.db, SQL);
}

void TAdsQuery::Open() {
  // Close empties FFields, so LoadRows derives the fields from the result columns.
  Close();
  Db db;
  sqlite3_open(":memory:", &db.db);
  AttachNamedTables(db.db);
  LoadRows(db.db, SQL);
  FDb = db.release();
  FActive = true;
}

void TAdsQuery::AlterTable() {
  std::vector<Token> t = Tokenize(SQL);
  // Reads ALTER TABLE name, then clauses ADD [COLUMN] name type[(length)] and ALTER [COLUMN] old
  // new type[(length)], separated by commas.
  size_t i = 2;
  auto expectName = [&]() -> std::string {
    if (i >= t.size()) Raise(AE_SQL_ERROR, "The ALTER TABLE statement ends too early");
    return t[i++].text;
  };
  auto isWord = [&](const char* w) { return i < t.size() && !t[i].quoted && AsciiSameText(t[i].text, w); };
  std::string table = StripAdt(expectName());
  // For "schema.table" only the part after the dot names the file.
  if (i < t.size() && t[i].text == ".") { ++i; table = StripAdt(expectName()); }

  std::string file = TableFileName(DatabaseName, table);
  Db db;
  db.db = OpenFile(file);
  std::string dataTable = DataTableName(db.db, file);
  std::vector<TAdsFieldDef> fields = ReadFieldMeta(db.db);
  std::vector<TAdsFieldDef> oldFields = fields;
  std::vector<std::string> sourceOf;  // for each new field, the old column it is copied from
  // With fields A, B and "ADD C INTEGER, ALTER B B2 CHAR(20)" the fields become A, B2, C with
  // sources A, B and none, copied as INSERT (A, B2) SELECT A, B.
  for (const TAdsFieldDef& f : fields) sourceOf.push_back(f.Name);

  auto readType = [&](TAdsFieldDef& f) {
    std::string word = expectName();
    const Word* w = FindWord(word);
    if (!w) Raise(AE_INVALID_FIELD, "Invalid field type '" + word + "' of field '" + f.Name + "'");
    f.TypeWord = w->word;
    f.DataType = w->type;
    f.Size = 0;
    // A length is the three tokens "(", number, ")": CHAR(20). Non-character kinds drop any length
    // given.
    if (i < t.size() && t[i].text == "(") {
      ++i;
      f.Size = std::atoi(expectName().c_str());
      if (i >= t.size() || t[i].text != ")") Raise(AE_SQL_ERROR, "A field length is not closed");
      ++i;
    }
    if (w->type == ftString && f.Size <= 0) Raise(AE_INVALID_FIELD, "The field '" + f.Name + "' needs a length");
    if (w->type != ftString) f.Size = 0;
  };
  auto find = [&](const std::string& name) -> int {
    for (size_t k = 0; k < fields.size(); ++k)
      if (AsciiSameText(fields[k].Name, name)) return static_cast<int>(k);
    return -1;
  };
  bool any = false;
  while (i < t.size()) {
    if (isWord("ADD")) {
      ++i;
      if (isWord("COLUMN")) ++i;
      TAdsFieldDef f;
      f.Name = expectName();
      CheckFieldName(f.Name);
      if (find(f.Name) >= 0) Raise(AE_INVALID_FIELD, "Duplicate field name '" + f.Name + "'");
      readType(f);
      fields.push_back(f);
      sourceOf.emplace_back();
    } else if (isWord("ALTER")) {
      ++i;
      if (isWord("COLUMN")) ++i;
      std::string old = expectName();
      int k = find(old);
      if (k < 0) Raise(AE_INVALID_FIELD, "The table has no field '" + old + "'");
      TAdsFieldDef f;
      f.Name = expectName();
      CheckFieldName(f.Name);
      int other = find(f.Name);
      if (other >= 0 && other != k) Raise(AE_INVALID_FIELD, "Duplicate field name '" + f.Name + "'");
      readType(f);
      // The field is replaced in place, keeping its position and its source column, so its rows
      // follow it under the new name and kind.
      fields[k] = f;
    } else if (t[i].text == ",") {
      ++i;
      continue;
    } else {
      Raise(AE_SQL_ERROR, "Unexpected '" + t[i].text + "' in the ALTER TABLE statement");
    }
    any = true;
  }
  if (!any) Raise(AE_SQL_ERROR, "The ALTER TABLE statement changes nothing");

  // The table is rebuilt with its rows: a new data table, the rows copied across (SQLite
  // converts each value to the column's kind), the old one dropped, the indexes made again.
  std::vector<TAdsIndexDef> indexes = ReadIndexMeta(db.db);
  // A leftover table of this name from an earlier failed rebuild is dropped first.
  std::string temp = dataTable + "_adt_rebuild";
  // BEGIN IMMEDIATE takes the write lock at once; the whole rebuild then commits or rolls back as
  // one.
  Exec(db.db, "BEGIN IMMEDIATE");
  try {
    // The callback is asked only before the rebuild; it cannot stop it midway.
    if (FProgress && !FProgress(0)) Raise(AE_OPERATION_CANCELLED, "The operation was cancelled");
    Exec(db.db, "DROP TABLE IF EXISTS " + Quote(temp));
    Exec(db.db, CreateDataTableSql(temp, fields));
    std::string to, from;
    for (size_t k = 0; k < fields.size(); ++k) {
      if (sourceOf[k].empty()) continue;
      to += (to.empty() ? "" : ", ") + Quote(fields[k].Name);
      from += (from.empty() ? "" : ", ") + Quote(sourceOf[k]);
    }
    // Fields without a source are left to their default, NULL or an AUTOINC number.
    if (!to.empty())
      Exec(db.db, "INSERT INTO " + Quote(temp) + " (" + to + ") SELECT " + from + " FROM " + Quote(dataTable) +
                      " ORDER BY rowid");
    Exec(db.db, "DROP TABLE " + Quote(dataTable));
    Exec(db.db, "ALTER TABLE " + Quote(temp) + " RENAME TO " + Quote(dataTable));
    WriteFieldMeta(db.db, fields);
    Exec(db.db, std::string("DELETE FROM ") + kIndexesTable);
    for (const TAdsIndexDef& index : indexes) {
      std::string sql;
      try {
        // An expression naming a field that was renamed no longer finds it, and that index is
        // dropped.
        sql = CreateIndexSql(dataTable, fields, index);
      } catch (const EADSDatabaseError&) {
        continue;  // its field is gone: the index goes with it
      }
      Exec(db.db, sql);
      Stmt st(db.db, std::string("INSERT INTO ") + kIndexesTable + " (tag, expression, options) VALUES (?, ?, ?)");
      st.Bind(1, index.Name);
      st.Bind(2, index.Expression);
      sqlite3_bind_int64(st.st, 3, index.Options);
      st.Step();
    }
    Exec(db.db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // The callback hears 100 only after the commit.
  if (FProgress) FProgress(100);
}

}  // namespace localdb
