#pragma once
// The data-access objects the system drives in place of ADO: a connection with its Errors
// collection, commands with positional "?" parameters, and client-side recordsets.
//
// Every recordset is client side: a statement's rows are fetched whole when it runs, so the
// record count is exact and the recordset no longer needs its connection. Nothing opens a
// transaction; every statement commits as it runs.
//
// Failures raise EOleException. What the database or its driver reports also fills the
// connection's Errors collection, which keeps those errors until the next failing call replaces
// them (or Errors().Clear()); errors of this layer itself (a closed object, an unknown field)
// are raised only. No error text, in the collection or raised, carries a password of the
// connection string: the layer replaces every occurrence by "********".
//
// Text crosses to the driver as UTF-8 and comes back as Windows-1252 (platform/codepage).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/adoerrors.h"
#include "platform/ado/connstring.h"
#include "platform/ado/provider.h"
#include "platform/ado/types.h"
#include "platform/automation/variant.h"

namespace ado {

class Recordset;

// One error of the database or driver.
class Error {
public:
  explicit Error(TProviderError e) : e_(std::move(e)) {}
  int32_t Number() const { return e_.Number; }
  const std::string& Description() const { return e_.Description; }
  const std::string& SQLState() const { return e_.SQLState; }
  int32_t NativeError() const { return e_.NativeError; }
  const std::string& Source() const { return e_.Source; }

private:
  TProviderError e_;
};

class Errors {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  // adErrItemNotFound outside 0..Count-1.
  const Error& Item(int index) const;
  void Clear() { items_.clear(); }

private:
  friend class Connection;
  std::vector<Error> items_;
};

class Connection {
public:
  Connection();
  ~Connection();  // closes an open connection
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& ConnectionString() const { return connectionString_; }
  // adErrObjectOpen while open.
  void SetConnectionString(const std::string& value);
  CursorLocationEnum CursorLocation() const { return cursorLocation_; }
  void SetCursorLocation(CursorLocationEnum value) { cursorLocation_ = value; }
  int32_t ConnectionTimeout() const { return connectionTimeout_; }
  void SetConnectionTimeout(int32_t seconds);
  int32_t CommandTimeout() const { return commandTimeout_; }
  void SetCommandTimeout(int32_t seconds) { commandTimeout_ = seconds; }
  // A login dialog does not exist here; the setting is kept for callers that switch it off.
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool value) { loginPrompt_ = value; }

  ObjectStateEnum State() const { return session_ ? adStateOpen : adStateClosed; }
  // The provider name of the connection string ("SQLOLEDB.1"), empty when it names none.
  std::string Provider() const;

  // Opens with connectionString (when not empty it replaces the one set) and, when given,
  // the user id and password in place of those of the string. adErrObjectOpen when open.
  void Open(const std::string& connectionString = "", const std::string& userID = "",
            const std::string& password = "", int32_t options = -1);
  // adErrObjectClosed when not open.
  void Close();

  // Runs commandText: a statement (adCmdText, adCmdUnknown, unspecified) or a table name
  // (adCmdTable, adCmdTableDirect). Returns the recordset of its rows, or a closed recordset
  // when it has none. recordsAffected gets the count of changed rows (-1 for none).
  std::unique_ptr<Recordset> Execute(const std::string& commandText, int64_t* recordsAffected = nullptr,
                                     int32_t options = -1);

  // A schema rowset with its OLE DB columns:
  //   adSchemaCatalogs  CATALOG_NAME, DESCRIPTION
  //   adSchemaTables    TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, DESCRIPTION
  //   adSchemaColumns   TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
  //                     COLUMN_HASDEFAULT, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE,
  //                     CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH, NUMERIC_PRECISION,
  //                     NUMERIC_SCALE
  // restrictions, in the order of the first columns, keep only the rows whose column equals
  // the value (ASCII case ignored); an Empty restriction keeps every row.
  std::unique_ptr<Recordset> OpenSchema(SchemaEnum schema, const std::vector<Variant>& restrictions = {});

  ado::Errors& Errors() { return errors_; }
  const ado::Errors& Errors() const { return errors_; }

  // For commands and data sets of this layer: runs a statement on the open session
  // (adErrInvalidConnection when closed), filling Errors and raising on failure.
  TStatementResult Run(const std::string& text, const std::vector<TParameterValue>& parameters,
                       const char* source);
  std::vector<std::string> PrimaryKeyColumns(const std::string& table);
  std::string QuoteIdentifier(const std::string& name) const;

private:
  // Runs call; a provider error fills Errors (passwords scrubbed) and raises the first one.
  template <class F>
  auto Guard(const char* source, F&& call) -> decltype(call());

  std::string connectionString_;
  CursorLocationEnum cursorLocation_ = adUseServer;
  int32_t connectionTimeout_ = 15;
  int32_t commandTimeout_ = 30;
  bool loginPrompt_ = true;
  std::vector<std::string> secrets_;
  std::unique_ptr<TProviderSession> session_;
  ado::Errors errors_;
};

class Field {
public:
  const std::string& Name() const { return info_->Name; }
  DataTypeEnum Type() const { return info_->Type; }
  int32_t DefinedSize() const { return info_->DefinedSize; }
  uint8_t Precision() const { return info_->Precision; }
  int8_t NumericScale() const { return info_->NumericScale; }
  int32_t Attributes() const;
  // The value in the current record; adErrNoCurrentRecord at BOF or EOF.
  const Variant& Value() const;
  // The length of the current value: characters of text, bytes of binary data.
  int32_t ActualSize() const;

private:
  friend class Recordset;
  Field(const Recordset* owner, const TColumnInfo* info, int index) : owner_(owner), info_(info), index_(index) {}
  const Recordset* owner_;
  const TColumnInfo* info_;
  int index_;
};

class Fields {
public:
  int Count() const { return static_cast<int>(fields_.size()); }
  // By position from 0, or by name without regard to ASCII case; adErrItemNotFound.
  const Field& Item(int index) const;
  const Field& Item(std::string_view name) const;
  const Field* Find(std::string_view name) const;

private:
  friend class Recordset;
  std::vector<Field> fields_;
};

class Recordset {
public:
  // A closed recordset (what a statement without rows returns).
  Recordset() = default;
  // An open recordset over the rows, at its first record.
  explicit Recordset(TRowSet rows);
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  ObjectStateEnum State() const { return open_ ? adStateOpen : adStateClosed; }
  // adErrObjectClosed when closed (also for everything below).
  void Close();
  // ADO's BOF and EOF (EOF is a C macro, hence the spelling).
  bool Bof() const;
  bool Eof() const;
  int64_t RecordCount() const;
  // 1-based position of the current record; -1 at BOF or EOF (adPosBOF/adPosEOF are -2/-3 in
  // ADO, but nothing here tells them apart).
  int64_t AbsolutePosition() const;
  void MoveFirst();
  void MoveLast();
  // adErrNoCurrentRecord when already at EOF (MoveNext) or BOF (MovePrevious).
  void MoveNext();
  void MovePrevious();
  const ado::Fields& Fields() const;

  // The whole fetched row set (columns and rows), for the data-set layer.
  const TRowSet& Rows() const { return rows_; }

private:
  friend class Field;
  void CheckOpen() const;
  void BindFields();

  bool open_ = false;
  TRowSet rows_;
  int64_t position_ = 0;  // 0-based; -1 is BOF, Count is EOF
  ado::Fields fields_;
};

class Parameter {
public:
  Parameter(std::string name, DataTypeEnum type, ParameterDirectionEnum direction, int32_t size, Variant value)
      : v_{std::move(name), type, direction, size, std::move(value), 0, 0} {}
  const std::string& Name() const { return v_.Name; }
  void SetName(std::string value) { v_.Name = std::move(value); }
  DataTypeEnum Type() const { return v_.Type; }
  void SetType(DataTypeEnum value) { v_.Type = value; }
  ParameterDirectionEnum Direction() const { return v_.Direction; }
  void SetDirection(ParameterDirectionEnum value) { v_.Direction = value; }
  int32_t Size() const { return v_.Size; }
  void SetSize(int32_t value) { v_.Size = value; }
  const Variant& Value() const { return v_.Value; }
  void SetValue(Variant value) { v_.Value = std::move(value); }
  uint8_t Precision() const { return v_.Precision; }
  void SetPrecision(uint8_t value) { v_.Precision = value; }
  uint8_t NumericScale() const { return v_.NumericScale; }
  void SetNumericScale(uint8_t value) { v_.NumericScale = value; }

  const TParameterValue& Description() const { return v_; }

private:
  TParameterValue v_;
};

class Parameters {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  // adErrInvalidParamInfo for a parameter of no type, or of a type with a length and no size;
  // adErrFeatureNotAvailable for a direction other than input.
  void Append(std::unique_ptr<Parameter> parameter);
  // By position from 0, or by name without regard to ASCII case; adErrItemNotFound.
  Parameter& Item(int index) const;
  Parameter& Item(std::string_view name) const;
  void Delete(int index);
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<Parameter>> items_;
};

class Command {
public:
  Connection* ActiveConnection() const { return connection_; }
  void SetActiveConnection(Connection* connection) { connection_ = connection; }
  const std::string& CommandText() const { return text_; }
  void SetCommandText(std::string value) { text_ = std::move(value); }
  CommandTypeEnum CommandType() const { return type_; }
  void SetCommandType(CommandTypeEnum value) { type_ = value; }
  bool Prepared() const { return prepared_; }
  void SetPrepared(bool value) { prepared_ = value; }

  std::unique_ptr<Parameter> CreateParameter(std::string name = "", DataTypeEnum type = adEmpty,
                                             ParameterDirectionEnum direction = adParamInput, int32_t size = 0,
                                             Variant value = Variant()) const;
  ado::Parameters& Parameters() { return parameters_; }

  // Runs the command text on the active connection (adErrInvalidConnection without an open
  // one) with the appended parameters, or with values in place of theirs when given (one per
  // parameter, in order). recordsAffected as for Connection::Execute.
  std::unique_ptr<Recordset> Execute(int64_t* recordsAffected = nullptr, const std::vector<Variant>* values = nullptr,
                                     int32_t options = -1);

private:
  Connection* connection_ = nullptr;
  std::string text_;
  CommandTypeEnum type_ = adCmdUnknown;
  bool prepared_ = false;
  ado::Parameters parameters_;
};

}  // namespace ado
