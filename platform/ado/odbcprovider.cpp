/*
 * Connects the ADO layer to databases through the ODBC driver manager. TOdbcProvider builds an
 * ODBC connection string from the ADO properties according to its mapping and opens a
 * TOdbcSession, which owns one connection handle. Each Execute or schema call on the session
 * allocates its own TStatement, runs the text through the mapping's shims and binds parameters
 * into TBound buffers. Results become TRowSets: columns are described, SQL types mapped to ADO
 * types and each value read. Text goes to the driver as UTF-8 and comes back as Windows-1252, and
 * driver diagnostics are raised as EProviderError.
 */
#include "platform/ado/odbcprovider.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <mutex>

#include "platform/ado/adoerrors.h"
#include "platform/ansicase.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"

namespace ado {

namespace {

// SQL_SUCCESS_WITH_INFO counts as success; the diagnostics that come with it are not read.
bool Ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// Only a to z change; bytes above 127, such as Windows-1252 accented letters, are left as they
// are.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return s;
}

// The diagnostics of a handle, as errors of the provider.
std::vector<TProviderError> Diagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& source) {
  std::vector<TProviderError> out;
  // Records are read from 1 upward until the call stops succeeding, and at most 99 are read.
  for (SQLSMALLINT rec = 1; rec < 100; rec++) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::string message(512, '\0');
    SQLRETURN r = SQLGetDiagRec(type, handle, rec, state, &native, reinterpret_cast<SQLCHAR*>(message.data()),
                                static_cast<SQLSMALLINT>(message.size()), &length);
    if (!Ok(r)) break;
    // The length reported is the whole message length. When the message does not fit, the record
    // is read again into length + 1 bytes (room for the NUL). For example, a 700-byte message
    // first read into 512 bytes reports 700, and the second read uses 701 bytes.
    if (length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<size_t>(length) + 1, '\0');
      r = SQLGetDiagRec(type, handle, rec, state, &native, reinterpret_cast<SQLCHAR*>(message.data()),
                        static_cast<SQLSMALLINT>(message.size()), &length);
      if (!Ok(r)) break;
    }
    // The message is cut to the reported length but never past the buffer, and a negative length
    // counts as 0.
    message.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), message.size()));
    // Trailing line breaks and NULs are dropped so the description ends with the message text.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '\0'))
      message.pop_back();
    TProviderError e;
    e.Description = codepage::Utf8ToCp1252(message);
    e.SQLState = reinterpret_cast<const char*>(state);
    e.NativeError = native;
    e.Source = source;
    out.push_back(std::move(e));
  }
  return out;
}

[[noreturn]] void Fail(SQLSMALLINT type, SQLHANDLE handle, const std::string& source, const char* what) {
  // When the driver left no diagnostics, the text in what becomes the only error, so the thrown
  // exception always carries at least one error.
  std::vector<TProviderError> errors = Diagnostics(type, handle, source);
  if (errors.empty()) {
    TProviderError e;
    e.Description = what;
    e.Source = source;
    errors.push_back(std::move(e));
  }
  throw EProviderError(std::move(errors));
}

SQLHENV Environment() {
  // One environment handle serves the whole process and is set to ODBC 3 behaviour on first use.
  // If the allocation fails, the lambda still returns normally, so the handle stays null for every
  // later call and each connect reports that the driver manager cannot be initialised.
  static SQLHENV env = SQL_NULL_HENV;
  static std::once_flag once;
  std::call_once(once, [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return;
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    env = h;
  });
  return env;
}

// Frees a statement handle when it goes.
class TStatement {
public:
  // When allocation fails there is no statement handle to ask, so the diagnostics come from the
  // connection handle.
  TStatement(SQLHDBC dbc, const std::string& source) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) Fail(SQL_HANDLE_DBC, dbc, source, "Cannot allocate a statement");
  }
  // Freeing in the destructor also releases the handle when a later step throws through Fail.
  ~TStatement() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  SQLHSTMT h = SQL_NULL_HSTMT;
};

// Unlisted types, including driver-specific codes, are read and reported as adVarChar text.
DataTypeEnum AdoTypeOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_TINYINT: return adUnsignedTinyInt;
    case SQL_INTEGER: return adInteger;
    case SQL_BIGINT: return adBigInt;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return adNumeric;
    case SQL_BIT: return adBoolean;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adVarChar;
  }
}

// These sizes become DefinedSize for fixed-width columns, for example 16 for adDBTimeStamp and 19
// for adNumeric; 0 means the driver's column size is used instead.
int32_t FixedSizeOf(DataTypeEnum type) {
  switch (type) {
    case adSmallInt: return 2;
    case adUnsignedTinyInt: return 1;
    case adInteger:
    case adSingle: return 4;
    case adBoolean: return 2;
    case adBigInt:
    case adDouble: return 8;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adNumeric: return 19;
    default: return 0;
  }
}

// Text (SQL_C_CHAR) or bytes (SQL_C_BINARY) of a column in pieces, until the driver has none
// left; nullopt for a null. A piece of text ends with the NUL the driver adds.
std::optional<std::string> GetLong(SQLHSTMT st, SQLUSMALLINT col, SQLSMALLINT cType, const std::string& source) {
  std::string out;
  char buf[4096];
  // For example, a 10000-byte text value comes in three pieces. The first reports 10000, more than
  // room, so 4095 bytes are kept. The second reports 5905 and again keeps 4095. The third returns
  // SQL_SUCCESS with 1810, which is appended, and the loop stops.
  const SQLLEN room = cType == SQL_C_CHAR ? static_cast<SQLLEN>(sizeof buf) - 1 : static_cast<SQLLEN>(sizeof buf);
  for (;;) {
    SQLLEN ind = 0;
    SQLRETURN r = SQLGetData(st, col, cType, buf, sizeof buf, &ind);
    // SQL_NO_DATA means the column has already been read to its end.
    if (r == SQL_NO_DATA) break;
    if (!Ok(r)) Fail(SQL_HANDLE_STMT, st, source, "Cannot read a column");
    // A null is reported on the first piece, so nothing has been appended yet when nullopt is
    // returned.
    if (ind == SQL_NULL_DATA) return std::nullopt;
    // SQL_NO_TOTAL, or a total larger than the buffer, means the buffer was filled, so only room
    // bytes are taken.
    out.append(buf, static_cast<size_t>(ind == SQL_NO_TOTAL || ind > room ? room : ind));
    // SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means the value was cut and more
    // pieces follow.
    if (r == SQL_SUCCESS) break;
  }
  return out;
}

// Reads straight into the caller's variable and answers false only for a null, in which case the
// variable keeps the value it had.
template <class T>
bool GetFixed(SQLHSTMT st, SQLUSMALLINT col, SQLSMALLINT cType, T& value, const std::string& source) {
  SQLLEN ind = 0;
  SQLRETURN r = SQLGetData(st, col, cType, &value, sizeof value, &ind);
  if (!Ok(r)) Fail(SQL_HANDLE_STMT, st, source, "Cannot read a column");
  return ind != SQL_NULL_DATA;
}

// A date the COM form cannot hold (before the year 100, after 9999, a driver's "infinity")
// stays readable as its text; reading it as a date then fails for that value alone.
Variant DateVariant(const SQL_TIMESTAMP_STRUCT& ts, DataTypeEnum type) {
  // A time is placed on the OLE base date 1899-12-30 so only its time of day counts, and a date
  // drops its time. A timestamp keeps milliseconds from the nanosecond fraction: 123456789 becomes
  // 123 ms.
  try {
    if (type == adDBTime) return Variant::Date(EncodeOleDate(1899, 12, 30, ts.hour, ts.minute, ts.second));
    if (type == adDBDate) return Variant::Date(EncodeOleDate(ts.year, ts.month, ts.day));
    return Variant::Date(EncodeOleDate(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                                       static_cast<int>(ts.fraction / 1000000)));
  } catch (const EConvertError&) {
    // The text form has no fraction of a second.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", ts.year, ts.month, ts.day, ts.hour, ts.minute,
                  ts.second);
    return Variant(std::string(buf));
  }
}

// Text without '.', 'e' or 'E' is tried as a 64-bit integer first, so "12345678901234" keeps every
// digit. Otherwise, or when that conversion fails, a double is tried: "12.50" becomes 12.5. Text
// that is neither stays a string.
Variant NumericVariant(const std::string& text) {
  Variant v(text);
  if (text.find_first_of(".eE") == std::string::npos) {
    try {
      return Variant(v.AsInt64());
    } catch (const EVariantError&) {
    }
  }
  try {
    return Variant(v.AsDouble());
  } catch (const EVariantError&) {
    return v;
  }
}

// Each ADO type is fetched with the C type that matches its Variant. adSingle is widened to
// double, and the default branch covers text, GUIDs and unlisted types as Windows-1252 text.
Variant ReadValue(SQLHSTMT st, SQLUSMALLINT col, DataTypeEnum type, const std::string& source) {
  switch (type) {
    case adSmallInt: {
      SQLSMALLINT v = 0;
      return GetFixed(st, col, SQL_C_SSHORT, v, source) ? Variant::Smallint(v) : Variant::Null();
    }
    case adUnsignedTinyInt: {
      SQLCHAR v = 0;
      return GetFixed(st, col, SQL_C_UTINYINT, v, source) ? Variant::Byte(v) : Variant::Null();
    }
    case adInteger: {
      SQLINTEGER v = 0;
      return GetFixed(st, col, SQL_C_SLONG, v, source) ? Variant(static_cast<int>(v)) : Variant::Null();
    }
    case adBigInt: {
      SQLBIGINT v = 0;
      return GetFixed(st, col, SQL_C_SBIGINT, v, source) ? Variant(static_cast<int64_t>(v)) : Variant::Null();
    }
    case adSingle:
    case adDouble: {
      SQLDOUBLE v = 0;
      return GetFixed(st, col, SQL_C_DOUBLE, v, source) ? Variant(static_cast<double>(v)) : Variant::Null();
    }
    case adBoolean: {
      SQLCHAR v = 0;
      return GetFixed(st, col, SQL_C_BIT, v, source) ? Variant(v != 0) : Variant::Null();
    }
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: {
      SQL_TIMESTAMP_STRUCT v{};
      return GetFixed(st, col, SQL_C_TYPE_TIMESTAMP, v, source) ? DateVariant(v, type) : Variant::Null();
    }
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: {
      std::optional<std::string> v = GetLong(st, col, SQL_C_BINARY, source);
      return v ? Variant::Bytes(std::move(*v)) : Variant::Null();
    }
    case adNumeric: {
      std::optional<std::string> v = GetLong(st, col, SQL_C_CHAR, source);
      return v ? NumericVariant(*v) : Variant::Null();
    }
    default: {
      std::optional<std::string> v = GetLong(st, col, SQL_C_CHAR, source);
      return v ? Variant(codepage::Utf8ToCp1252(*v)) : Variant::Null();
    }
  }
}

// Fetches every row of the current result of the statement.
TRowSet FetchAll(SQLHSTMT st, SQLSMALLINT columns, const std::string& source) {
  // Every column is described before the first fetch. Values are then read in ascending column
  // order, the order SQLGetData is always allowed to use.
  TRowSet set;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); c++) {
    SQLCHAR name[512] = {0};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Ok(SQLDescribeCol(st, c, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable)))
      Fail(SQL_HANDLE_STMT, st, source, "Cannot describe a column");
    TColumnInfo info;
    info.Name = codepage::Utf8ToCp1252(reinterpret_cast<const char*>(name));
    info.Type = AdoTypeOf(sqlType);
    const int32_t fixed = FixedSizeOf(info.Type);
    // A driver may report a very large size for long text; it is capped at 0x7FFFFFFF so it fits
    // the 32-bit DefinedSize.
    info.DefinedSize = fixed != 0 ? fixed : static_cast<int32_t>(std::min<SQLULEN>(size, 0x7FFFFFFF));
    // A numeric column's precision is its column size, capped at 255 to fit one byte.
    if (info.Type == adNumeric) info.Precision = static_cast<uint8_t>(std::min<SQLULEN>(size, 255));
    info.NumericScale = static_cast<int8_t>(digits);
    // A column whose nullability the driver does not know counts as nullable.
    info.Nullable = nullable != SQL_NO_NULLS;
    set.Columns.push_back(std::move(info));
  }
  for (;;) {
    SQLRETURN r = SQLFetch(st);
    if (r == SQL_NO_DATA) break;
    if (!Ok(r)) Fail(SQL_HANDLE_STMT, st, source, "Cannot fetch a row");
    std::vector<Variant> row;
    row.reserve(set.Columns.size());
    for (size_t c = 0; c < set.Columns.size(); c++)
      row.push_back(ReadValue(st, static_cast<SQLUSMALLINT>(c + 1), set.Columns[c].Type, source));
    set.Rows.push_back(std::move(row));
  }
  return set;
}

// The buffers of one bound parameter, alive until the statement has run.
struct TBound {
  // SQLBindParameter keeps pointers to these fields until SQLExecute. One TBound is made per
  // parameter in a vector sized before binding, so the buffers never move.
  std::string text;
  SQLLEN indicator = 0;
  SQLINTEGER i32 = 0;
  SQLSMALLINT i16 = 0;
  SQLBIGINT i64 = 0;
  SQLDOUBLE dbl = 0;
  SQLCHAR bit = 0;
  SQL_TIMESTAMP_STRUCT ts{};
};

void BindParameter(SQLHSTMT st, SQLUSMALLINT number, const TParameterValue& p, TBound& b, const std::string& source) {
  // Null and empty values are both bound as SQL NULL; the C and SQL types are still chosen from
  // p.Type.
  const bool null = p.Value.IsNull() || p.Value.IsEmpty();
  SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR, digits = 0;
  SQLULEN columnSize = 0;
  SQLPOINTER buffer = nullptr;
  SQLLEN bufferLength = 0;
  // For fixed-width types an indicator of 0 tells the driver to take the value from the buffer
  // without a length.
  b.indicator = null ? SQL_NULL_DATA : 0;
  switch (p.Type) {
    case adSmallInt:
    case adTinyInt:
    case adUnsignedTinyInt:
      // Signed and unsigned tiny integers are widened and sent as SMALLINT.
      cType = SQL_C_SSHORT, sqlType = SQL_SMALLINT, buffer = &b.i16;
      if (!null) b.i16 = p.Value.AsSmallint();
      break;
    case adInteger:
      cType = SQL_C_SLONG, sqlType = SQL_INTEGER, buffer = &b.i32;
      if (!null) b.i32 = p.Value.AsInteger();
      break;
    case adBigInt:
      cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, buffer = &b.i64;
      if (!null) b.i64 = p.Value.AsInt64();
      break;
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adNumeric:
      // Every decimal-like type, currency included, travels as a double declared with 15 digits.
      cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, buffer = &b.dbl, columnSize = 15;
      if (!null) b.dbl = p.Value.AsDouble();
      break;
    case adBoolean:
      cType = SQL_C_BIT, sqlType = SQL_BIT, buffer = &b.bit, columnSize = 1;
      if (!null) b.bit = p.Value.AsBoolean() ? 1 : 0;
      break;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: {
      // The declared size 23 with 3 fraction digits fits "yyyy-mm-dd hh:nn:ss.fff". Milliseconds
      // become nanoseconds, so 250 ms is sent as 250000000.
      cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, buffer = &b.ts, columnSize = 23, digits = 3;
      if (!null) {
        const TOleDateParts d = DecodeOleDate(p.Value.AsDate());
        b.ts.year = static_cast<SQLSMALLINT>(d.Year);
        b.ts.month = static_cast<SQLUSMALLINT>(d.Month);
        b.ts.day = static_cast<SQLUSMALLINT>(d.Day);
        b.ts.hour = static_cast<SQLUSMALLINT>(d.Hour);
        b.ts.minute = static_cast<SQLUSMALLINT>(d.Minute);
        b.ts.second = static_cast<SQLUSMALLINT>(d.Second);
        b.ts.fraction = static_cast<SQLUINTEGER>(d.MSec) * 1000000u;
      }
      break;
    }
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
      cType = SQL_C_BINARY;
      sqlType = p.Type == adLongVarBinary ? SQL_LONGVARBINARY : p.Type == adBinary ? SQL_BINARY : SQL_VARBINARY;
      if (!null) b.text = p.Value.AsBytes();
      // The buffer points into text even for a null, when text is empty and the indicator says
      // NULL.
      buffer = b.text.data();
      bufferLength = static_cast<SQLLEN>(b.text.size());
      // The declared size is the parameter's Size or the value's length, whichever is larger, and
      // at least 1: Size 10 with a 25-byte value declares 25.
      columnSize = std::max<SQLULEN>(static_cast<SQLULEN>(std::max(p.Size, 1)), b.text.size());
      if (!null) b.indicator = static_cast<SQLLEN>(b.text.size());
      break;
    default:
      // Unlisted types that are neither text nor a GUID raise invalid parameter information before
      // anything is bound.
      if (!IsTextType(p.Type) && p.Type != adGUID) RaiseAdoError(adErrInvalidParamInfo, source);
      cType = SQL_C_CHAR;
      // A GUID goes as VARCHAR text; fixed-width text types go as CHAR, long ones as LONGVARCHAR.
      sqlType = p.Type == adChar || p.Type == adWChar ? SQL_CHAR
                : p.Type == adLongVarChar || p.Type == adLongVarWChar ? SQL_LONGVARCHAR
                                                                       : SQL_VARCHAR;
      if (!null) b.text = codepage::Cp1252ToUtf8(p.Value.AsString());
      buffer = b.text.data();
      bufferLength = static_cast<SQLLEN>(b.text.size());
      // The value travels whole: what a database does with text longer than its column is the
      // database's business, not a cut made on the way.
      columnSize = std::max<SQLULEN>(static_cast<SQLULEN>(std::max(p.Size, 1)), b.text.size());
      if (!null) b.indicator = static_cast<SQLLEN>(b.text.size());
      break;
  }
  if (!Ok(SQLBindParameter(st, number, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits, buffer, bufferLength,
                           &b.indicator)))
    Fail(SQL_HANDLE_STMT, st, source, "Cannot bind a parameter");
}

// Braces are needed when the value would otherwise break the "key=value;" syntax: a leading or
// trailing space, a leading '{', or any of ; } = [ ]. Closing braces inside are doubled, so "a;b}"
// becomes "{a;b}}}".
std::string OdbcValue(const std::string& value) {
  bool braces = !value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '{');
  for (char c : value)
    if (c == ';' || c == '}' || c == '=' || c == '[' || c == ']') braces = true;
  if (!braces) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// The end of the quoted run that starts at i (a ' or " quote; a doubled quote stays inside).
size_t EndOfQuoted(const std::string& text, size_t i) {
  // Answers the index just past the closing quote, or the end of the text when the run is never
  // closed. In 'it''s' x, starting at 0, the doubled quote at 3 and 4 is skipped and 7 is
  // returned.
  const char q = text[i];
  size_t j = i + 1;
  while (j < text.size()) {
    if (text[j] == q) {
      if (j + 1 < text.size() && text[j + 1] == q) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    j++;
  }
  return j;
}

// '$' and '@' count as word characters so names such as @var stay one token.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '@'; }

// Statements that start with one of these words are never wrapped by ApplyBareCallShim, even when
// they look like a call.
bool IsKeyword(const std::string& word) {
  for (const char* k : {"SELECT", "EXEC", "EXECUTE", "CALL", "VALUES", "WITH", "INSERT", "UPDATE", "DELETE", "SET"})
    if (AsciiSameText(word, k)) return true;
  return false;
}

class TOdbcSession : public TProviderSession {
public:
  // The login timeout is set only when positive. SQL_DRIVER_NOPROMPT means the driver never asks
  // for missing values and fails instead.
  TOdbcSession(const TOdbcMapping& mapping, const std::string& connectionString, const TConnectOptions& options)
      : mapping_(mapping), commandTimeout_(options.CommandTimeout) {
    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV) {
      TProviderError e;
      e.Description = "The ODBC driver manager cannot be initialised";
      e.Source = mapping_.Name;
      throw EProviderError({e});
    }
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc_))) Fail(SQL_HANDLE_ENV, env, mapping_.Name, "Cannot connect");
    if (options.ConnectionTimeout > 0)
      SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(options.ConnectionTimeout)), 0);
    const std::string utf8 = codepage::Cp1252ToUtf8(connectionString);
    SQLRETURN r = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.c_str())),
                                   SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!Ok(r)) {
      // Diagnostics are collected before the handle is freed; afterwards they could no longer be
      // read.
      std::vector<TProviderError> errors = Diagnostics(SQL_HANDLE_DBC, dbc_, mapping_.Name);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      dbc_ = SQL_NULL_HDBC;
      if (errors.empty()) {
        TProviderError e;
        e.Description = "Cannot connect to the data source";
        e.Source = mapping_.Name;
        errors.push_back(e);
      }
      throw EProviderError(std::move(errors));
    }
    // From here Release must disconnect as well as free the handle.
    connected_ = true;
    // A space (the driver cannot quote names) or an empty answer leaves the default double quote
    // in place.
    char quote[8] = {0};
    SQLSMALLINT length = 0;
    if (Ok(SQLGetInfo(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) && quote[0] != ' ' &&
        quote[0] != '\0')
      quote_ = quote[0];
  }

  ~TOdbcSession() override { Release(); }

  TStatementResult Execute(const std::string& text, const std::vector<TParameterValue>& parameters) override {
    // The shims run in a fixed order, each on the previous one's output: bare calls, then
    // SYSTEM_USER, then bracketed names.
    std::string sql = mapping_.BareCalls ? ApplyBareCallShim(text) : text;
    if (mapping_.SystemUser) sql = ApplySystemUserShim(sql);
    if (mapping_.BracketedNames) sql = ApplyBracketedNamesShim(sql);
    // Each call gets its own statement handle, freed when the call returns or throws; Dbc raises
    // object-closed once the session has been released.
    TStatement st(Dbc(), mapping_.Name);
    if (commandTimeout_ > 0)
      SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(commandTimeout_)),
                     0);
    const std::string utf8 = codepage::Cp1252ToUtf8(sql);
    SQLCHAR* statement = reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.c_str()));
    std::vector<TBound> bound(parameters.size());
    SQLRETURN r;
    // Without parameters the text runs directly; with parameters it is prepared, each parameter
    // bound by its 1-based position, and then run. The bound buffers live until the end of the
    // method, past SQLExecute.
    if (parameters.empty()) {
      r = SQLExecDirect(st.h, statement, SQL_NTS);
    } else {
      if (!Ok(SQLPrepare(st.h, statement, SQL_NTS))) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "Cannot prepare");
      for (size_t i = 0; i < parameters.size(); i++)
        BindParameter(st.h, static_cast<SQLUSMALLINT>(i + 1), parameters[i], bound[i], mapping_.Name);
      r = SQLExecute(st.h);
    }
    // SQL_NO_DATA counts as success, for example from an UPDATE or DELETE that matched no rows,
    // and gives 0 changed rows.
    if (!Ok(r) && r != SQL_NO_DATA) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "The statement failed");

    TStatementResult result;
    if (r == SQL_NO_DATA) {
      result.RecordsAffected = 0;
      return result;
    }
    // The first result with columns gives the rows; a count of changed rows comes from the
    // first result without columns.
    for (;;) {
      // For a batch such as "INSERT ...; SELECT ...", RecordsAffected comes from the insert and
      // Rows from the select. Later row sets are passed over by SQLMoreResults without being
      // fetched, and RecordsAffected stays -1 when no result reports a count.
      SQLSMALLINT columns = 0;
      if (!Ok(SQLNumResultCols(st.h, &columns))) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "No result");
      if (columns > 0) {
        if (!result.HasRows) {
          result.Rows = FetchAll(st.h, columns, mapping_.Name);
          result.HasRows = true;
        }
      } else if (result.RecordsAffected < 0) {
        SQLLEN count = -1;
        if (Ok(SQLRowCount(st.h, &count)) && count >= 0) result.RecordsAffected = count;
      }
      r = SQLMoreResults(st.h);
      if (r == SQL_NO_DATA) break;
      if (!Ok(r)) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "The statement failed");
    }
    return result;
  }

  // Catalogs use the ODBC form of SQLTables with SQL_ALL_CATALOGS and empty schema and table
  // names. Tables pass no filters. Any other schema reads all columns. The driver's rows are then
  // reshaped into the ADO schema layout.
  TRowSet OpenSchema(SchemaEnum schema) override {
    TStatement st(Dbc(), mapping_.Name);
    SQLRETURN r;
    if (schema == adSchemaCatalogs)
      r = SQLTables(st.h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(SQL_ALL_CATALOGS)), SQL_NTS,
                    reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), 0,
                    reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), 0, nullptr, 0);
    else if (schema == adSchemaTables)
      r = SQLTables(st.h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    else
      r = SQLColumns(st.h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    if (!Ok(r)) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "The schema cannot be read");
    SQLSMALLINT columns = 0;
    if (!Ok(SQLNumResultCols(st.h, &columns))) Fail(SQL_HANDLE_STMT, st.h, mapping_.Name, "No result");
    TRowSet odbc = FetchAll(st.h, columns, mapping_.Name);
    if (schema == adSchemaColumns) KeepColumnsOfTables(odbc);
    // at answers Null for a column the driver's result does not have, so short result rows do not
    // break the reshaping.
    auto at = [](const std::vector<Variant>& row, size_t i) { return i < row.size() ? row[i] : Variant::Null(); };
    auto name = [&](const Variant& v) {
      // With UpperCaseCatalog set, schema, table and column names are upper-cased in ASCII; nulls
      // stay null and catalogs are left as they are.
      if (!mapping_.UpperCaseCatalog || v.IsNull()) return v;
      return Variant(AsciiUpper(v.AsString()));
    };

    TRowSet out;
    if (schema == adSchemaCatalogs) {
      out.Columns = {{"CATALOG_NAME", adVarWChar, 128}, {"DESCRIPTION", adVarWChar, 255}};
      for (const auto& row : odbc.Rows) {
        // Rows with an empty catalog name are left out of the catalog list.
        if (VarToStr(at(row, 0)).empty()) continue;
        out.Rows.push_back({at(row, 0), Variant::Null()});
      }
    } else if (schema == adSchemaTables) {
      out.Columns = {{"TABLE_CATALOG", adVarWChar, 128},
                     {"TABLE_SCHEMA", adVarWChar, 128},
                     {"TABLE_NAME", adVarWChar, 128},
                     {"TABLE_TYPE", adVarWChar, 32},
                     {"DESCRIPTION", adVarWChar, 255}};
      // The positions follow the ODBC SQLTables result: catalog, schema, name, type, remarks.
      for (const auto& row : odbc.Rows)
        out.Rows.push_back({at(row, 0), name(at(row, 1)), name(at(row, 2)), at(row, 3), at(row, 4)});
    } else {
      out.Columns = {{"TABLE_CATALOG", adVarWChar, 128},
                     {"TABLE_SCHEMA", adVarWChar, 128},
                     {"TABLE_NAME", adVarWChar, 128},
                     {"COLUMN_NAME", adVarWChar, 128},
                     {"ORDINAL_POSITION", adInteger, 4},
                     {"COLUMN_HASDEFAULT", adBoolean, 2},
                     {"COLUMN_DEFAULT", adVarWChar, 255},
                     {"IS_NULLABLE", adBoolean, 2},
                     {"DATA_TYPE", adSmallInt, 2},
                     {"CHARACTER_MAXIMUM_LENGTH", adInteger, 4},
                     {"CHARACTER_OCTET_LENGTH", adInteger, 4},
                     {"NUMERIC_PRECISION", adSmallInt, 2},
                     {"NUMERIC_SCALE", adSmallInt, 2}};
      // Drivers number ORDINAL_POSITION in their own ways (one counts across tables); the
      // rows come table by table in column order, so the position is counted here.
      std::string lastTable;
      // The table key joins catalog, schema and name with \x01 so different splits cannot collide,
      // as "ab"+"c" against "a"+"bc" would. The ordinal restarts at 1 on each new key.
      int ordinal = 0;
      auto length = [](const Variant& v) {
        // A column without a maximum (a negative "no total") has length 0.
        return Variant(static_cast<int>(std::max(0, v.AsInteger())));
      };
      for (const auto& row : odbc.Rows) {
        const std::string table = VarToStr(at(row, 0)) + "\x01" + VarToStr(at(row, 1)) + "\x01" + VarToStr(at(row, 2));
        ordinal = table == lastTable ? ordinal + 1 : 1;
        lastTable = table;
        const Variant sqlType = at(row, 4);
        // The positions follow the ODBC SQLColumns result: 4 DATA_TYPE, 6 COLUMN_SIZE, 8
        // DECIMAL_DIGITS, 10 NULLABLE, 12 COLUMN_DEF, 15 CHAR_OCTET_LENGTH. A null type gives
        // adEmpty, and DATA_TYPE is reported as the ADO type number.
        const DataTypeEnum type = sqlType.IsNull() ? adEmpty : AdoTypeOf(sqlType.AsSmallint());
        const Variant size = at(row, 6);
        const bool sized = IsTextType(type) || IsBinaryType(type);
        const bool numeric = type == adNumeric || type == adDecimal;
        const Variant def = at(row, 12);
        const Variant octet = at(row, 15);
        const Variant digits = at(row, 8);
        // COLUMN_HASDEFAULT is true whenever the driver gave any COLUMN_DEF. IS_NULLABLE is true
        // only for SQL_NULLABLE, so an unknown nullability reads as not nullable. Lengths are
        // filled only for text and binary types, precision and scale only for numeric ones.
        out.Rows.push_back({at(row, 0),
                            name(at(row, 1)),
                            name(at(row, 2)),
                            name(at(row, 3)),
                            Variant(ordinal),
                            Variant(!def.IsNull()),
                            def,
                            Variant(!at(row, 10).IsNull() && at(row, 10).AsInteger() == SQL_NULLABLE),
                            Variant::Smallint(static_cast<int16_t>(type)),
                            sized && !size.IsNull() ? length(size) : Variant::Null(),
                            sized && !octet.IsNull() ? length(octet) : Variant::Null(),
                            numeric && !size.IsNull() ? Variant::Smallint(size.AsSmallint()) : Variant::Null(),
                            numeric && !digits.IsNull() ? Variant::Smallint(digits.AsSmallint()) : Variant::Null()});
      }
    }
    return out;
  }

  std::vector<std::string> PrimaryKeyColumns(const std::string& table) override {
    // The name splits at its last dot: "dbo.Contact" gives schema "dbo" and table "Contact", and
    // "a.b.c" gives schema "a.b".
    std::string schema, name = table;
    const size_t dot = table.rfind('.');
    if (dot != std::string::npos) {
      schema = table.substr(0, dot);
      name = table.substr(dot + 1);
    }
    // Databases that fold unquoted names keep them in one case or the other.
    for (const std::string& candidate : {name, AsciiLowerCase(name), AsciiUpper(name)}) {
      // The name is tried as given, then lower-cased, then upper-cased; the first that has key
      // columns wins, and no match gives an empty list.
      std::vector<std::string> columns = PrimaryKeyOf(schema, candidate);
      if (!columns.empty()) return columns;
    }
    return {};
  }

  // Quote characters inside the name are doubled: with '"', a"b becomes "a""b".
  std::string QuoteIdentifier(const std::string& name) const override {
    std::string out(1, quote_);
    for (char c : name) {
      out += c;
      if (c == quote_) out += c;
    }
    return out + quote_;
  }

  // After Close every call that needs the connection raises object-closed through Dbc. The
  // destructor's own Release then does nothing.
  void Close() override { Release(); }

private:
  // Some drivers also list the columns of indexes and sequences; only tables and views have
  // columns in the catalogue.
  void KeepColumnsOfTables(TRowSet& columns) {
    // If the table list cannot be read or has fewer than four columns, the column rows are left
    // unfiltered. Otherwise only columns of tables whose type contains neither INDEX nor SEQUENCE
    // are kept, compared in ASCII upper case. Column rows with fewer than three values are dropped
    // as well.
    TStatement st(Dbc(), mapping_.Name);
    if (!Ok(SQLTables(st.h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) return;
    SQLSMALLINT count = 0;
    if (!Ok(SQLNumResultCols(st.h, &count)) || count < 4) return;
    const TRowSet tables = FetchAll(st.h, count, mapping_.Name);
    std::set<std::string> keep;
    auto key = [](const std::vector<Variant>& row) {
      return VarToStr(row[0]) + '\x01' + VarToStr(row[1]) + '\x01' + VarToStr(row[2]);
    };
    for (const auto& row : tables.Rows) {
      const std::string type = AsciiUpper(VarToStr(row[3]));
      if (type.find("INDEX") == std::string::npos && type.find("SEQUENCE") == std::string::npos) keep.insert(key(row));
    }
    std::erase_if(columns.Rows, [&](const std::vector<Variant>& row) { return row.size() < 3 || !keep.count(key(row)); });
  }

  SQLHDBC Dbc() const {
    // dbc_ is null after Release, so every caller gets the object-closed error with source
    // ADODB.Connection.
    if (dbc_ == SQL_NULL_HDBC) RaiseAdoError(adErrObjectClosed, "ADODB.Connection");
    return dbc_;
  }

  std::vector<std::string> PrimaryKeyOf(const std::string& schema, const std::string& table) {
    // Any failure, or a result with fewer than the five columns up to KEY_SEQ, answers an empty
    // list, so PrimaryKeyColumns goes on to the next spelling.
    TStatement st(Dbc(), mapping_.Name);
    const std::string s = codepage::Cp1252ToUtf8(schema), t = codepage::Cp1252ToUtf8(table);
    SQLRETURN r = SQLPrimaryKeys(st.h, nullptr, 0,
                                 schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())),
                                 schema.empty() ? 0 : SQL_NTS, reinterpret_cast<SQLCHAR*>(const_cast<char*>(t.c_str())),
                                 SQL_NTS);
    if (!Ok(r)) return {};
    SQLSMALLINT columns = 0;
    if (!Ok(SQLNumResultCols(st.h, &columns)) || columns < 5) return {};
    const TRowSet rows = FetchAll(st.h, columns, mapping_.Name);
    std::vector<std::pair<int, std::string>> keyed;
    // Rows are sorted by KEY_SEQ (position 4) and then by column name, with a null KEY_SEQ
    // counting as 0; the name comes from position 3.
    for (const auto& row : rows.Rows)
      keyed.emplace_back(row[4].IsNull() ? 0 : row[4].AsInteger(), VarToStr(row[3]));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    for (auto& [seq, column] : keyed) out.push_back(column);
    return out;
  }

  void Release() {
    // Safe to call more than once; it disconnects only when the connect succeeded.
    if (dbc_ == SQL_NULL_HDBC) return;
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    connected_ = false;
  }

  // Each session keeps its own copy of the mapping the provider was made with.
  TOdbcMapping mapping_;
  // Passed to each statement as the query timeout when positive; 0 or less leaves the driver's
  // default.
  int32_t commandTimeout_;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  // Double quote unless the driver reported another identifier quote character at connect.
  char quote_ = '"';
};

class TOdbcProvider : public TProvider {
public:
  explicit TOdbcProvider(TOdbcMapping mapping) : mapping_(std::move(mapping)) {}
  std::unique_ptr<TProviderSession> Connect(const TConnectionString& properties,
                                            const TConnectOptions& options) override {
    // Each connect builds a fresh connection string and a session of its own.
    return std::make_unique<TOdbcSession>(mapping_, BuildOdbcConnectionString(mapping_, properties), options);
  }

  // A file database comes into being when its driver first connects to it (the SQLite driver
  // does so); an existing file is never touched.
  void CreateDatabase(const TConnectionString& properties, const TConnectOptions& options) override {
    // Kinds other than file databases fall back to the base provider's behaviour. For a file, Data
    // Source must name it and it must not exist yet. One connect-and-close creates it, and the
    // file is checked afterwards; each failure raises E_FAIL with source ADOX.Catalog.
    if (mapping_.Kind != TOdbcMapping::kFile) {
      TProvider::CreateDatabase(properties, options);
      return;
    }
    const std::string file = properties.Value("Data Source");
    auto fail = [](const std::string& text) { RaiseAdoError(E_FAIL_HRESULT, text, "ADOX.Catalog"); };
    if (file.empty()) fail("The database file is not named.");
    if (fileutils::FileExists(file)) fail("Database already exists.");
    TOdbcSession session(mapping_, BuildOdbcConnectionString(mapping_, properties), options);
    session.Close();
    if (!fileutils::FileExists(file)) fail("The database " + file + " could not be created.");
  }

private:
  TOdbcMapping mapping_;
};

// The text with what stands outside its quoted runs rewritten: the runs are copied as they are,
// and Rewrite(text, i, out) appends what it makes of the part at i to out and answers where the
// walk goes on.
template <class TRewrite>
std::string RewriteOutsideQuotes(const std::string& text, TRewrite Rewrite) {
  // Quoted runs, ' and " alike, are copied untouched. Rewrite must answer a position past i,
  // otherwise the walk never ends.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      const size_t end = EndOfQuoted(text, i);
      out.append(text, i, end - i);
      i = end;
    } else {
      i = Rewrite(text, i, out);
    }
  }
  return out;
}

}  // namespace

// For example, a value "a;b" gives "PWD={a;b}".
std::string OdbcAttribute(const std::string& key, const std::string& value) { return key + "=" + OdbcValue(value); }

// Empty values are left out, "User ID" is preferred over "UID" and "Password" over "PWD", and the
// parts are joined with ';'. For example, kSqlServer with a FreeTDS driver, Data Source ".,1433",
// Initial Catalog "crm" and User ID "app" gives
// "DRIVER=FreeTDS;Server=localhost;Port=1433;Database=crm;ClientCharset=UTF-8;UID=app".
std::string BuildOdbcConnectionString(const TOdbcMapping& mapping, const TConnectionString& properties) {
  std::vector<std::string> parts;
  auto add = [&](const char* key, const std::string& value) {
    if (!value.empty()) parts.push_back(OdbcAttribute(key, value));
  };
  auto user = [&] {
    std::string u = properties.Value("User ID");
    return u.empty() ? properties.Value("UID") : u;
  };
  auto password = [&] {
    std::string p = properties.Value("Password");
    return p.empty() ? properties.Value("PWD") : p;
  };
  const std::string dataSource = properties.Value("Data Source");
  switch (mapping.Kind) {
    case TOdbcMapping::kOdbc:
      // An ODBC connection string handed to the ODBC provider names its data source itself.
      add("DSN", dataSource.empty() ? properties.Value("DSN") : dataSource);
      add("DATABASE", properties.Value("Initial Catalog"));
      break;
    case TOdbcMapping::kSqlServer: {
      parts.push_back(OdbcAttribute("DRIVER", mapping.Driver));
      // A "host,port" Data Source is split at the first comma, and "." or "(local)" become
      // localhost.
      std::string server = dataSource, port;
      const size_t comma = server.find(',');
      if (comma != std::string::npos) {
        port = server.substr(comma + 1);
        server = server.substr(0, comma);
      }
      if (server == "." || AsciiSameText(server, "(local)")) server = "localhost";
      add("Server", server);
      add("Port", port);
      add("Database", properties.Value("Initial Catalog"));
      const std::string integrated = properties.Value("Integrated Security");
      if (AsciiSameText(integrated, "SSPI") || AsciiSameText(integrated, "true") ||
          AsciiSameText(integrated, "yes"))
        parts.push_back("Trusted_Connection=Yes");
      // FreeTDS drivers are told the client character set, since statements are sent as UTF-8.
      if (AsciiLowerCase(mapping.Driver).find("freetds") != std::string::npos ||
          AsciiLowerCase(mapping.Driver).find("tdsodbc") != std::string::npos)
        parts.push_back("ClientCharset=UTF-8");
      break;
    }
    case TOdbcMapping::kCatalogDsn: add("DSN", properties.Value("Initial Catalog")); break;
    case TOdbcMapping::kFile:
      parts.push_back(OdbcAttribute("DRIVER", mapping.Driver));
      add("Database", dataSource);
      break;
  }
  add("UID", user());
  add("PWD", password());
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += ';';
    out += p;
  }
  if (mapping.Kind == TOdbcMapping::kOdbc) {
    // The OLE DB provider for ODBC carries the driver's own attributes in Extended Properties.
    const std::string extended = properties.Value("Extended Properties");
    // Extended Properties are appended as they stand, without the brace quoting used for the other
    // values.
    if (!extended.empty()) out += (out.empty() ? "" : ";") + extended;
  }
  return out;
}

std::shared_ptr<TProvider> MakeOdbcProvider(TOdbcMapping mapping) {
  return std::make_shared<TOdbcProvider>(std::move(mapping));
}

std::string ApplyBareCallShim(const std::string& text) {
  // Whitespace and trailing semicolons are trimmed. The text must start with a name of letters,
  // digits, '_' or '.', not starting with a digit, followed by '(' after optional spaces or tabs,
  // and must end with ')'. For example, "  slx_dbids('CONTACT', 1);" becomes "SELECT
  // slx_dbids('CONTACT', 1)"; any other text comes back unchanged.
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) b++;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n' ||
                   text[e - 1] == ';'))
    e--;
  size_t i = b;
  while (i < e && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '.')) i++;
  if (i == b || std::isdigit(static_cast<unsigned char>(text[b]))) return text;
  const std::string word = text.substr(b, i - b);
  size_t j = i;
  while (j < e && (text[j] == ' ' || text[j] == '\t')) j++;
  if (j >= e || text[j] != '(' || text[e - 1] != ')' || IsKeyword(word)) return text;
  return "SELECT " + text.substr(b, e - b);
}

// Whole words outside quotes that equal SYSTEM_USER in any ASCII case become SESSION_USER.
// "MY_SYSTEM_USER" stays, since '_' is a word character, and so does 'SYSTEM_USER' in quotes.
std::string ApplySystemUserShim(const std::string& text) {
  static const std::string word = "SYSTEM_USER";
  return RewriteOutsideQuotes(text, [](const std::string& Text, size_t At, std::string& Out) {
    if (!IsWordChar(Text[At])) {
      Out += Text[At];
      return At + 1;
    }
    size_t j = At;
    while (j < Text.size() && IsWordChar(Text[j])) j++;
    const std::string token = Text.substr(At, j - At);
    Out += AsciiSameText(token, word) ? std::string("SESSION_USER") : token;
    return j;
  });
}

// Outside quotes, [My Table] becomes "My Table", "]]" inside brackets becomes one ']', and a '"'
// in the name is doubled, so [a]]b] gives "a]b". An unclosed '[' copies the rest of the text
// unchanged.
std::string ApplyBracketedNamesShim(const std::string& text) {
  return RewriteOutsideQuotes(text, [](const std::string& Text, size_t At, std::string& Out) {
    if (Text[At] != '[') {
      Out += Text[At];
      return At + 1;
    }
    std::string name;
    size_t j = At + 1;
    bool closed = false;
    while (j < Text.size()) {
      if (Text[j] == ']') {
        if (j + 1 < Text.size() && Text[j + 1] == ']') {
          name += ']';
          j += 2;
          continue;
        }
        closed = true;
        j++;
        break;
      }
      name += Text[j++];
    }
    if (!closed) {
      Out.append(Text, At, std::string::npos);
      return Text.size();
    }
    Out += '"';
    for (char n : name) {
      if (n == '"') Out += '"';
      Out += n;
    }
    Out += '"';
    return j;
  });
}

}  // namespace ado
