#pragma once
// A provider for tests that need the exact statements a unit sends: it records every statement
// with its parameters and answers from a script (rows, a count of changed rows, or errors),
// with nothing behind it. Register it under a provider name and put that name in the
// connection string:
//
//   auto fake = std::make_shared<ado::TFakeProvider>();
//   ado::TFakeProviderRegistration reg("Velmora.Fake", fake);
//   fake->ReplyTo("slx_dbids('CONTACT', 1)", ado::TFakeReply::Rows({{"ID", ado::adChar}}, {{"C00000000001"}}));
//   ... connection.Open("Provider=Velmora.Fake") ...
//   EXPECT_EQ(ado::FormatStatements(fake->Statements()), golden);
//
// Like a driver it refuses a statement whose "?" markers (outside quotes) do not match its
// parameters (SQLSTATE 07002).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ado/provider.h"

namespace ado {

struct TFakeStatement {
  std::string Text;
  std::vector<TParameterValue> Parameters;
};

struct TFakeReply {
  TStatementResult Result;
  std::vector<TProviderError> Errors;  // not empty: the statement fails with these

  // A row set; each row gives one value per column.
  static TFakeReply Rows(std::vector<TColumnInfo> columns, std::vector<std::vector<Variant>> rows);
  static TFakeReply Affected(int64_t count);
  static TFakeReply Error(std::string description, std::string sqlState = "HY000", int32_t nativeError = 0);
};

class TFakeProvider : public TProvider {
public:
  TFakeProvider();
  ~TFakeProvider() override;

  std::unique_ptr<TProviderSession> Connect(const TConnectionString& properties,
                                            const TConnectOptions& options) override;

  // Scripted answers, tried in the order given: the first rule that matches the statement
  // answers; a rule made with once answers one statement only. A statement no rule matches
  // succeeds with no rows and -1 changed rows.
  void ReplyTo(std::string exactText, TFakeReply reply, bool once = false);
  void ReplyWhen(std::function<bool(const TFakeStatement&)> match, TFakeReply reply, bool once = false);
  // The next connect fails with these errors.
  void FailNextConnect(std::vector<TProviderError> errors);
  void SetSchema(SchemaEnum schema, TRowSet rows);
  void SetPrimaryKey(const std::string& table, std::vector<std::string> columns);

  // What has been run on every session, oldest first.
  std::vector<TFakeStatement> Statements() const;
  void ClearStatements();
  // The connection properties of every connect, passwords masked.
  std::vector<std::string> Connects() const;
  int OpenSessions() const;

private:
  class TSession;
  friend class TSession;
  struct TRule {
    std::function<bool(const TFakeStatement&)> Match;
    TFakeReply Reply;
    bool Once;
  };
  TStatementResult Run(const TFakeStatement& statement);

  mutable std::mutex lock_;
  std::vector<TRule> rules_;
  std::vector<TFakeStatement> statements_;
  std::vector<std::string> connects_;
  std::vector<TProviderError> connectErrors_;
  std::vector<std::pair<SchemaEnum, TRowSet>> schemas_;
  std::vector<std::pair<std::string, std::vector<std::string>>> keys_;
  int openSessions_ = 0;
};

// Registers a provider for the life of the object.
class TFakeProviderRegistration {
public:
  TFakeProviderRegistration(std::string name, std::shared_ptr<TProvider> provider);
  ~TFakeProviderRegistration();
  TFakeProviderRegistration(const TFakeProviderRegistration&) = delete;
  TFakeProviderRegistration& operator=(const TFakeProviderRegistration&) = delete;

private:
  std::string name_;
};

// The ADO name of a type ("adChar").
std::string DataTypeName(DataTypeEnum type);
// Statements as golden text: the statement on one line, then one line per parameter,
// "  1 NAME adChar(12) = 'value'" ("NULL" for a null or empty value; numbers and dates
// unquoted, dates as yyyy-mm-dd hh:nn:ss).
std::string FormatStatement(const TFakeStatement& statement);
std::string FormatStatements(const std::vector<TFakeStatement>& statements);

// The count of "?" markers outside quoted text and quoted names.
int CountParameterMarkers(const std::string& text);

}  // namespace ado
