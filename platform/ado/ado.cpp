/*
 * Implements the ADO-style objects over a provider session. Connection owns the session that Open
 * creates, and every provider call goes through Guard. Guard turns a provider failure into the
 * Errors collection and a raised EOleException, with the connection's secrets scrubbed from the
 * text. Connection::Execute and Command::Execute both run their text through Run and wrap any
 * fetched TRowSet in a Recordset. Each Field points into its Recordset's columns and rows, so a
 * Field is only meaningful while that Recordset stays open and in place.
 */
#include "platform/ado/ado.h"

#include "platform/ansicase.h"

namespace ado {

namespace {

// These names become the Source of errors raised here, and of provider errors that arrive without
// a source.
const char kConnectionSource[] = "ADODB.Connection";
const char kCommandSource[] = "ADODB.Command";
const char kRecordsetSource[] = "ADODB.Recordset";

// The statement that reads a whole table.
std::string TableStatement(const std::string& table) { return "SELECT * FROM " + table; }

// Both table types run as "SELECT * FROM " plus the text. The name is not quoted.
bool IsTableCommand(int32_t type) { return type == adCmdTable || type == adCmdTableDirect; }

}  // namespace

// --- Errors -------------------------------------------------------------------------------

const Error& Errors::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound, "ADODB.Errors");
  return items_[static_cast<size_t>(index)];
}

// --- Connection ---------------------------------------------------------------------------

Connection::Connection() = default;

// Destructors are noexcept by default, and an exception escaping one calls std::terminate, so any
// failure of the final Close is swallowed.
Connection::~Connection() {
  if (session_) {
    try {
      session_->Close();
    } catch (...) {
    }
  }
}

void Connection::SetConnectionString(const std::string& value) {
  // Open reads these settings, so changing them while a session is open is refused.
  if (session_) RaiseAdoError(adErrObjectOpen, kConnectionSource);
  connectionString_ = value;
}

void Connection::SetConnectionTimeout(int32_t seconds) {
  if (session_) RaiseAdoError(adErrObjectOpen, kConnectionSource);
  connectionTimeout_ = seconds;
}

// A connection string that fails to parse yields an empty provider name instead of raising.
std::string Connection::Provider() const {
  try {
    return TConnectionString(connectionString_).Value("Provider");
  } catch (const EOleException&) {
    return "";
  }
}

// Guard wraps calls to the provider. An EOleException thrown from the first handler is not caught
// by the second, because handlers of one try block do not catch each other's throws. Its text is
// already scrubbed through the stored descriptions.
template <class F>
auto Connection::Guard(const char* source, F&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const EProviderError& e) {
    // The collection is replaced only here, on a failing guarded call. A successful call leaves
    // earlier errors in place.
    errors_.items_.clear();
    for (TProviderError pe : e.Errors) {
      pe.Description = ScrubSecrets(std::move(pe.Description), secrets_);
      if (pe.Source.empty()) pe.Source = source;
      errors_.items_.emplace_back(std::move(pe));
    }
    // Even an EProviderError with an empty list still raises rather than returning.
    if (errors_.items_.empty()) RaiseAdoError(E_FAIL_HRESULT, "Unspecified error", source);
    const Error& first = errors_.items_.front();
    throw EOleException(first.Description(), first.Number(), first.Source());
  } catch (const EOleException& e) {
    // Any other EOleException from the call is rethrown with its message scrubbed. Its code,
    // source and help fields are kept.
    throw EOleException(ScrubSecrets(e.Message, secrets_), e.ErrorCode, e.Source, e.HelpFile, e.HelpContext);
  }
}

void Connection::Open(const std::string& connectionString, const std::string& userID, const std::string& password,
                      int32_t /*options*/) {
  if (session_) RaiseAdoError(adErrObjectOpen, kConnectionSource);
  // An empty argument keeps the stored string. The overrides below change only this parsed copy.
  if (!connectionString.empty()) connectionString_ = connectionString;
  TConnectionString properties(connectionString_);
  // Both spellings of each key are replaced by one, so the string never carries two user ids or
  // two passwords.
  if (!userID.empty()) {
    properties.Remove("UID");
    properties.Set("User ID", userID);
  }
  if (!password.empty()) {
    properties.Remove("PWD");
    properties.Set("Password", password);
  }
  // The secrets are taken before connecting, so Guard can scrub a failure of Connect itself.
  secrets_ = properties.Secrets();
  // The provider lookup runs outside Guard, so whatever it raises does not reach the Errors
  // collection.
  std::shared_ptr<TProvider> provider = FindProvider(properties.Value("Provider"));
  TConnectOptions options;
  options.ConnectionTimeout = connectionTimeout_;
  options.CommandTimeout = commandTimeout_;
  // session_ is set only when Connect returns. A failure leaves it null and State closed.
  session_ = Guard(kConnectionSource, [&] { return provider->Connect(properties, options); });
}

void Connection::Close() {
  if (!session_) RaiseAdoError(adErrObjectClosed, kConnectionSource);
  // The session is moved out first, so the connection counts as closed even when the session's
  // Close raises. The session is destroyed on return.
  std::unique_ptr<TProviderSession> session = std::move(session_);
  Guard(kConnectionSource, [&] { session->Close(); });
}

TStatementResult Connection::Run(const std::string& text, const std::vector<TParameterValue>& parameters,
                                 const char* source) {
  if (!session_) RaiseAdoError(adErrInvalidConnection, source);
  return Guard(source, [&] { return session_->Execute(text, parameters); });
}

std::vector<std::string> Connection::PrimaryKeyColumns(const std::string& table) {
  if (!session_) RaiseAdoError(adErrInvalidConnection, kConnectionSource);
  return Guard(kConnectionSource, [&] { return session_->PrimaryKeyColumns(table); });
}

std::string Connection::QuoteIdentifier(const std::string& name) const {
  if (!session_) RaiseAdoError(adErrInvalidConnection, kConnectionSource);
  // QuoteIdentifier is not guarded, so its failures do not fill Errors.
  return session_->QuoteIdentifier(name);
}

std::unique_ptr<Recordset> Connection::Execute(const std::string& commandText, int64_t* recordsAffected,
                                               int32_t options) {
  if (!session_) RaiseAdoError(adErrInvalidConnection, kConnectionSource);
  // An options value of -1 means unspecified. Otherwise the adExecuteNoRecords bit is stripped to
  // leave the command type. For example, adCmdTable | adExecuteNoRecords gives type adCmdTable
  // and, below, noRecords true.
  const int32_t type = options == -1 ? adCmdUnspecified : (options & ~adExecuteNoRecords);
  if (type == adCmdStoredProc) RaiseAdoError(adErrFeatureNotAvailable, kConnectionSource);
  TStatementResult result =
      Run(IsTableCommand(type) ? TableStatement(commandText) : commandText, {}, kConnectionSource);
  if (recordsAffected != nullptr) *recordsAffected = result.RecordsAffected;
  const bool noRecords = options != -1 && (options & adExecuteNoRecords) != 0;
  // The statement has already run. Its rows, if any, are dropped when the caller asked for none.
  if (!result.HasRows || noRecords) return std::make_unique<Recordset>();
  return std::make_unique<Recordset>(std::move(result.Rows));
}

std::unique_ptr<Recordset> Connection::OpenSchema(SchemaEnum schema, const std::vector<Variant>& restrictions) {
  if (!session_) RaiseAdoError(adErrInvalidConnection, kConnectionSource);
  if (schema != adSchemaCatalogs && schema != adSchemaTables && schema != adSchemaColumns)
    RaiseAdoError(adErrFeatureNotAvailable, kConnectionSource);
  TRowSet rows = Guard(kConnectionSource, [&] { return session_->OpenSchema(schema); });
  // Restriction i filters column i, and each filter narrows the rows left by the previous one.
  // Restrictions beyond the column count are ignored. Values are compared as strings through
  // VarToStr.
  for (size_t i = 0; i < restrictions.size() && i < rows.Columns.size(); i++) {
    if (restrictions[i].IsEmpty() || restrictions[i].IsNull()) continue;
    const std::string wanted = restrictions[i].AsString();
    std::erase_if(rows.Rows, [&](const std::vector<Variant>& row) { return !AsciiSameText(VarToStr(row[i]), wanted); });
  }
  return std::make_unique<Recordset>(std::move(rows));
}

// --- Recordset ----------------------------------------------------------------------------

Recordset::Recordset(TRowSet rows) : open_(true), rows_(std::move(rows)) { BindFields(); }

// Each Field keeps pointers to this Recordset and to an element of rows_.Columns. It must be
// rebound whenever rows_ is replaced, and this is why the class cannot be copied.
void Recordset::BindFields() {
  fields_.fields_.clear();
  fields_.fields_.reserve(rows_.Columns.size());
  for (size_t i = 0; i < rows_.Columns.size(); i++)
    fields_.fields_.push_back(Field(this, &rows_.Columns[i], static_cast<int>(i)));
}

void Recordset::CheckOpen() const {
  if (!open_) RaiseAdoError(adErrObjectClosed, kRecordsetSource);
}

void Recordset::Close() {
  CheckOpen();
  open_ = false;
  rows_ = TRowSet();
  fields_.fields_.clear();
  position_ = 0;
}

bool Recordset::Bof() const {
  CheckOpen();
  // An empty row set is both BOF and EOF. Position -1 is reached only by MovePrevious from the
  // first record.
  return rows_.Rows.empty() || position_ < 0;
}

bool Recordset::Eof() const {
  CheckOpen();
  return rows_.Rows.empty() || position_ >= static_cast<int64_t>(rows_.Rows.size());
}

int64_t Recordset::RecordCount() const {
  CheckOpen();
  return static_cast<int64_t>(rows_.Rows.size());
}

// Bof and Eof check that the recordset is open, so a closed recordset raises here. Position 0
// reports 1.
int64_t Recordset::AbsolutePosition() const { return Bof() || Eof() ? -1 : position_ + 1; }

void Recordset::MoveFirst() {
  CheckOpen();
  if (rows_.Rows.empty()) RaiseAdoError(adErrNoCurrentRecord, kRecordsetSource);
  position_ = 0;
}

void Recordset::MoveLast() {
  CheckOpen();
  if (rows_.Rows.empty()) RaiseAdoError(adErrNoCurrentRecord, kRecordsetSource);
  position_ = static_cast<int64_t>(rows_.Rows.size()) - 1;
}

void Recordset::MoveNext() {
  // From the last record this moves to Count, which is EOF. Eof also raises for a closed
  // recordset.
  if (Eof()) RaiseAdoError(adErrNoCurrentRecord, kRecordsetSource);
  position_++;
}

void Recordset::MovePrevious() {
  // From the first record this moves to -1, which is BOF.
  if (Bof()) RaiseAdoError(adErrNoCurrentRecord, kRecordsetSource);
  position_--;
}

const Fields& Recordset::Fields() const {
  CheckOpen();
  return fields_;
}

// --- Fields -------------------------------------------------------------------------------

const Field& Fields::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound, "ADODB.Fields");
  return fields_[static_cast<size_t>(index)];
}

const Field* Fields::Find(std::string_view name) const {
  // With duplicate column names, the first match wins.
  for (const Field& f : fields_)
    if (AsciiSameText(f.Name(), name)) return &f;
  return nullptr;
}

const Field& Fields::Item(std::string_view name) const {
  const Field* f = Find(name);
  if (f == nullptr) RaiseAdoError(adErrItemNotFound, "ADODB.Fields");
  return *f;
}

const Variant& Field::Value() const {
  // Value goes through the owner's Bof and Eof, so it checks the open state as well as the
  // position.
  if (owner_->Bof() || owner_->Eof()) RaiseAdoError(adErrNoCurrentRecord, "ADODB.Field");
  return owner_->rows_.Rows[static_cast<size_t>(owner_->position_)][static_cast<size_t>(index_)];
}

int32_t Field::ActualSize() const {
  const Variant& v = Value();
  if (v.IsNull() || v.IsEmpty()) return 0;
  // A byte array reports its byte count and a string the size of its std::string. Any other type
  // reports the column's defined size.
  if (v.VarType() == (varArray | varByte)) return static_cast<int32_t>(v.AsBytes().size());
  if (v.VarType() == varOleStr) return static_cast<int32_t>(v.AsString().size());
  return DefinedSize();
}

int32_t Field::Attributes() const {
  // Every field reports itself updatable. It is also fixed when its type has no length or is one
  // of the fixed-width char and binary types.
  int32_t a = adFldUpdatable;
  if (info_->Nullable) a |= adFldIsNullable | adFldMayBeNull;
  if (!IsVariableLengthType(info_->Type) || info_->Type == adChar || info_->Type == adWChar || info_->Type == adBinary)
    a |= adFldFixed;
  if (info_->Type == adLongVarChar || info_->Type == adLongVarWChar || info_->Type == adLongVarBinary) a |= adFldLong;
  return a;
}

// --- Parameters and commands --------------------------------------------------------------

void Parameters::Append(std::unique_ptr<Parameter> parameter) {
  if (!parameter) RaiseAdoError(adErrInvalidArgument, "ADODB.Parameters");
  // A variable-length type needs a positive size. For example, an adVarChar parameter with size 0
  // is rejected.
  if (parameter->Type() == adEmpty || (IsVariableLengthType(parameter->Type()) && parameter->Size() <= 0))
    RaiseAdoError(adErrInvalidParamInfo, "ADODB.Parameters");
  if (parameter->Direction() != adParamInput) RaiseAdoError(adErrFeatureNotAvailable, "ADODB.Parameters");
  items_.push_back(std::move(parameter));
}

Parameter& Parameters::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound, "ADODB.Parameters");
  return *items_[static_cast<size_t>(index)];
}

Parameter& Parameters::Item(std::string_view name) const {
  for (const auto& p : items_)
    if (AsciiSameText(p->Name(), name)) return *p;
  RaiseAdoError(adErrItemNotFound, "ADODB.Parameters");
}

void Parameters::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseAdoError(adErrItemNotFound, "ADODB.Parameters");
  items_.erase(items_.begin() + index);
}

std::unique_ptr<Parameter> Command::CreateParameter(std::string name, DataTypeEnum type,
                                                    ParameterDirectionEnum direction, int32_t size,
                                                    Variant value) const {
  return std::make_unique<Parameter>(std::move(name), type, direction, size, std::move(value));
}

std::unique_ptr<Recordset> Command::Execute(int64_t* recordsAffected, const std::vector<Variant>* values,
                                            int32_t options) {
  if (connection_ == nullptr || connection_->State() != adStateOpen)
    RaiseAdoError(adErrInvalidConnection, kCommandSource);
  int32_t type = type_;
  // Options change the command type only when they carry bits besides adExecuteNoRecords. Passing
  // just adExecuteNoRecords keeps type_.
  if (options != -1 && (options & ~adExecuteNoRecords) != 0) type = options & ~adExecuteNoRecords;
  if (type == adCmdStoredProc) RaiseAdoError(adErrFeatureNotAvailable, kCommandSource);
  // values may be shorter than the parameter list, and parameters past its end keep their own
  // values. A longer list is refused.
  if (values != nullptr && static_cast<int>(values->size()) > parameters_.Count())
    RaiseAdoError(adErrInvalidArgument, kCommandSource);

  std::vector<TParameterValue> bound;
  bound.reserve(static_cast<size_t>(parameters_.Count()));
  for (int i = 0; i < parameters_.Count(); i++) {
    bound.push_back(parameters_.Item(i).Description());
    // Only the value is replaced. Name, type, size and precision come from the appended parameter.
    if (values != nullptr && static_cast<size_t>(i) < values->size()) bound.back().Value = (*values)[static_cast<size_t>(i)];
  }
  const std::string text = IsTableCommand(type) ? TableStatement(text_) : text_;
  TStatementResult result = connection_->Run(text, bound, kCommandSource);
  if (recordsAffected != nullptr) *recordsAffected = result.RecordsAffected;
  const bool noRecords = options != -1 && (options & adExecuteNoRecords) != 0;
  if (!result.HasRows || noRecords) return std::make_unique<Recordset>();
  return std::make_unique<Recordset>(std::move(result.Rows));
}

}  // namespace ado
