/*
 * Provides a scriptable in-process provider for tests: rules added with ReplyTo or ReplyWhen
 * decide what each executed statement returns. Every statement, masked connection string and open
 * session is recorded so tests can check them afterwards. Sessions from Connect keep a raw pointer
 * to the provider and route Execute to Run, so the provider must outlive them. One mutex guards
 * all shared lists, and the accessors return copies taken under it. The formatting helpers render
 * recorded statements as text: one line for the statement and one for each parameter.
 */
#include "platform/ado/fakeprovider.h"

#include <cstdio>

#include "platform/ansicase.h"

namespace ado {

TFakeReply TFakeReply::Rows(std::vector<TColumnInfo> columns, std::vector<std::vector<Variant>> rows) {
  TFakeReply r;
  // HasRows is set even for zero rows, so the reply still reads as a result set.
  r.Result.HasRows = true;
  r.Result.Rows.Columns = std::move(columns);
  r.Result.Rows.Rows = std::move(rows);
  return r;
}

TFakeReply TFakeReply::Affected(int64_t count) {
  TFakeReply r;
  r.Result.RecordsAffected = count;
  return r;
}

// The reply makes Run raise one provider error with these details instead of returning a result.
TFakeReply TFakeReply::Error(std::string description, std::string sqlState, int32_t nativeError) {
  TFakeReply r;
  TProviderError e;
  e.Description = std::move(description);
  e.SQLState = std::move(sqlState);
  e.NativeError = nativeError;
  e.Source = "Velmora fake provider";
  r.Errors.push_back(std::move(e));
  return r;
}

class TFakeProvider::TSession : public TProviderSession {
public:
  explicit TSession(TFakeProvider* owner) : owner_(owner) {}
  // Destroying an open session closes it, so OpenSessions drops back.
  ~TSession() override { Close(); }

  TStatementResult Execute(const std::string& text, const std::vector<TParameterValue>& parameters) override {
    // A closed session raises before reaching Run, so the statement is neither recorded nor
    // matched.
    if (closed_) throw EProviderError({TFakeReply::Error("The session is closed").Errors});
    return owner_->Run(TFakeStatement{text, parameters});
  }

  TRowSet OpenSchema(SchemaEnum schema) override {
    std::lock_guard<std::mutex> guard(owner_->lock_);
    for (const auto& [s, rows] : owner_->schemas_)
      if (s == schema) return rows;
    return TRowSet();
  }

  std::vector<std::string> PrimaryKeyColumns(const std::string& table) override {
    std::lock_guard<std::mutex> guard(owner_->lock_);
    for (const auto& [t, columns] : owner_->keys_)
      if (AsciiSameText(t, table)) return columns;
    return {};
  }

  // Names come back unquoted, so recorded text reads exactly as it was built.
  std::string QuoteIdentifier(const std::string& name) const override { return name; }

  void Close() override {
    // This guard keeps the count from dropping twice when the destructor follows an explicit
    // Close.
    if (closed_) return;
    closed_ = true;
    std::lock_guard<std::mutex> guard(owner_->lock_);
    owner_->openSessions_--;
  }

private:
  TFakeProvider* owner_;
  bool closed_ = false;
};

TFakeProvider::TFakeProvider() = default;
TFakeProvider::~TFakeProvider() = default;

std::unique_ptr<TProviderSession> TFakeProvider::Connect(const TConnectionString& properties,
                                                         const TConnectOptions&) {
  std::lock_guard<std::mutex> guard(lock_);
  // The connection string is recorded even when this connect is made to fail.
  connects_.push_back(properties.MaskedText());
  if (!connectErrors_.empty()) {
    std::vector<TProviderError> errors = std::move(connectErrors_);
    // The failure applies to one Connect only; clear() leaves the moved-from vector empty, so the
    // next Connect succeeds.
    connectErrors_.clear();
    throw EProviderError(std::move(errors));
  }
  openSessions_++;
  return std::make_unique<TSession>(this);
}

void TFakeProvider::ReplyTo(std::string exactText, TFakeReply reply, bool once) {
  // The match is exact, including case and whitespace.
  ReplyWhen([text = std::move(exactText)](const TFakeStatement& s) { return s.Text == text; }, std::move(reply),
            once);
}

void TFakeProvider::ReplyWhen(std::function<bool(const TFakeStatement&)> match, TFakeReply reply, bool once) {
  std::lock_guard<std::mutex> guard(lock_);
  // Rules are tried in the order they were added, so an earlier match shadows a later one.
  rules_.push_back(TRule{std::move(match), std::move(reply), once});
}

void TFakeProvider::FailNextConnect(std::vector<TProviderError> errors) {
  std::lock_guard<std::mutex> guard(lock_);
  connectErrors_ = std::move(errors);
}

void TFakeProvider::SetSchema(SchemaEnum schema, TRowSet rows) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& [s, r] : schemas_)
    if (s == schema) {
      r = std::move(rows);
      return;
    }
  // A schema set again replaces its earlier rowset in place.
  schemas_.emplace_back(schema, std::move(rows));
}

void TFakeProvider::SetPrimaryKey(const std::string& table, std::vector<std::string> columns) {
  std::lock_guard<std::mutex> guard(lock_);
  keys_.emplace_back(table, std::move(columns));
}

std::vector<TFakeStatement> TFakeProvider::Statements() const {
  std::lock_guard<std::mutex> guard(lock_);
  return statements_;
}

void TFakeProvider::ClearStatements() {
  std::lock_guard<std::mutex> guard(lock_);
  statements_.clear();
}

std::vector<std::string> TFakeProvider::Connects() const {
  std::lock_guard<std::mutex> guard(lock_);
  return connects_;
}

int TFakeProvider::OpenSessions() const {
  std::lock_guard<std::mutex> guard(lock_);
  return openSessions_;
}

TStatementResult TFakeProvider::Run(const TFakeStatement& statement) {
  // The lock is held while match predicates run; since std::mutex is not recursive, a predicate
  // that calls back into the provider would deadlock.
  std::unique_lock<std::mutex> guard(lock_);
  statements_.push_back(statement);
  // The statement is recorded before this check, so it appears even when it fails: "SELECT ?, ?"
  // with one parameter raises.
  if (CountParameterMarkers(statement.Text) != static_cast<int>(statement.Parameters.size()))
    throw EProviderError(TFakeReply::Error("COUNT field incorrect or syntax error", "07002").Errors);
  for (size_t i = 0; i < rules_.size(); i++) {
    if (!rules_[i].Match(statement)) continue;
    // The reply is copied first because erasing a once-rule destroys it.
    TFakeReply reply = rules_[i].Reply;
    // A once-rule answers a single statement; later ones fall through to the next matching rule.
    if (rules_[i].Once) rules_.erase(rules_.begin() + static_cast<long>(i));
    if (!reply.Errors.empty()) throw EProviderError(std::move(reply.Errors));
    return reply.Result;
  }
  // An unmatched statement gets a default, empty result.
  return TStatementResult();
}

TFakeProviderRegistration::TFakeProviderRegistration(std::string name, std::shared_ptr<TProvider> provider)
    : name_(std::move(name)) {
  RegisterProvider(name_, std::move(provider));
}

TFakeProviderRegistration::~TFakeProviderRegistration() { UnregisterProvider(name_); }

std::string DataTypeName(DataTypeEnum type) {
  switch (type) {
    case adEmpty: return "adEmpty";
    case adSmallInt: return "adSmallInt";
    case adInteger: return "adInteger";
    case adSingle: return "adSingle";
    case adDouble: return "adDouble";
    case adCurrency: return "adCurrency";
    case adDate: return "adDate";
    case adBSTR: return "adBSTR";
    case adBoolean: return "adBoolean";
    case adDecimal: return "adDecimal";
    case adTinyInt: return "adTinyInt";
    case adUnsignedTinyInt: return "adUnsignedTinyInt";
    case adBigInt: return "adBigInt";
    case adGUID: return "adGUID";
    case adBinary: return "adBinary";
    case adChar: return "adChar";
    case adWChar: return "adWChar";
    case adNumeric: return "adNumeric";
    case adDBDate: return "adDBDate";
    case adDBTime: return "adDBTime";
    case adDBTimeStamp: return "adDBTimeStamp";
    case adVarChar: return "adVarChar";
    case adLongVarChar: return "adLongVarChar";
    case adVarWChar: return "adVarWChar";
    case adLongVarWChar: return "adLongVarWChar";
    case adVarBinary: return "adVarBinary";
    case adLongVarBinary: return "adLongVarBinary";
  }
  // A type not listed prints as "type N" with its number.
  return "type " + std::to_string(static_cast<int>(type));
}

namespace {

std::string FormatValue(const Variant& v) {
  switch (v.VarType()) {
    case varEmpty:
    case varNull: return "NULL";
    case varOleStr: {
      std::string out = "'";
      for (char c : v.AsString()) {
        // Single quotes are doubled, so O'Brien prints as 'O''Brien'.
        if (c == '\'') out += '\'';
        out += c;
      }
      return out + "'";
    }
    case varDate: {
      const TOleDateParts p = DecodeOleDate(v.AsDate());
      char buf[48];
      // The format stops at whole seconds; any fraction is not shown.
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                    p.Second);
      return buf;
    }
    case varArray | varByte: {
      std::string out = "0x";
      // Four bytes hold two hex digits and the terminator; the bytes 0A and FF print as 0x0AFF.
      char buf[4];
      for (unsigned char c : v.AsBytes()) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
      }
      return out;
    }
    default: return v.AsString();
  }
}

}  // namespace

std::string FormatStatement(const TFakeStatement& statement) {
  std::string out = statement.Text + "\n";
  for (size_t i = 0; i < statement.Parameters.size(); i++) {
    const TParameterValue& p = statement.Parameters[i];
    // An unnamed integer parameter with value 5 prints as "  1 - adInteger = 5".
    out += "  " + std::to_string(i + 1) + " " + (p.Name.empty() ? std::string("-") : p.Name) + " " +
           DataTypeName(p.Type);
    // The size appears only for variable-length types.
    if (IsVariableLengthType(p.Type)) out += "(" + std::to_string(p.Size) + ")";
    out += " = " + FormatValue(p.Value) + "\n";
  }
  return out;
}

std::string FormatStatements(const std::vector<TFakeStatement>& statements) {
  std::string out;
  for (const TFakeStatement& s : statements) out += FormatStatement(s);
  return out;
}

// Counts the ? marks that fall outside '...', "..." and [...], so a ? inside a literal or a
// bracketed name is not a parameter.
int CountParameterMarkers(const std::string& text) {
  int count = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (quote != 0) {
      // In 'it''s ?' the second quote closes the literal and the third reopens it, so that ? is
      // still skipped.
      if (c == quote) quote = 0;  // a doubled quote closes and reopens, which counts the same
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '[') {
      quote = ']';
    } else if (c == '?') {
      count++;
    }
  }
  return count;
}

}  // namespace ado
