#pragma once
// What the row and writer tests share: a clock that moves one second at each reading, a
// connection to the recording fake provider with the key function's answers queued by table,
// the row tables for the stand-in, and the comparison with golden files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "crmwriter/db/SlxDatabase.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/ContactData.h"
#include "crmwriter/rows/SlxRow.h"
#include "platform/ado/ado.h"
#include "platform/ado/fakeprovider.h"
#include "testing/support/raised.h"

namespace slxtest {

// Starts at 4 March 2025 09:30:00; reading n (from 0) is n seconds later.
class TTickingClock {
public:
  TTickingClock() : override_([this] { return Reading(count_++); }) {}
  static double Reading(int n) { return EncodeOleDate(2025, 3, 4, 9, 30, 0) + n / 86400.0; }
  int Readings() const { return count_; }

private:
  int count_ = 0;
  TSlxClockOverride override_;
};

// The class name and message of what a call raised; "" when it raised nothing.
using testsupport::Raised;

// A row set as a load reads it: the table's columns, each given value or else Null.
inline ado::TFakeReply RowReply(const TSlxTable& table, const std::map<std::string, Variant>& values) {
  std::vector<ado::TColumnInfo> columns;
  std::vector<Variant> row;
  for (int i = 0; i < table.Count(); i++) {
    const TSlxColumn& c = table.Column(i);
    ado::DataTypeEnum type = c.ParameterType == ado::adDate ? ado::adDBTimeStamp : c.ParameterType;
    columns.push_back({c.Name, type, c.Size, 0, 0, true});
    auto it = values.find(c.Name);
    row.push_back(it == values.end() ? Variant::Null() : it->second);
  }
  return ado::TFakeReply::Rows(std::move(columns), {std::move(row)});
}

// A table of the stand-in with the row object's columns, in types of the SalesLogix database's
// kind; the 16-bit columns are wider there, so a value they cannot hold can be stored.
inline std::string CreateTable(const TSlxTable& table) {
  std::string sql = std::string("CREATE TABLE sysdba.") + table.Name() + " (";
  for (int i = 0; i < table.Count(); i++) {
    const TSlxColumn& c = table.Column(i);
    if (i > 0) sql += ", ";
    sql += c.Name;
    switch (c.Kind) {
      case TSlxKind::Text:
        if (c.ParameterType == ado::adChar) sql += " CHAR(" + std::to_string(c.Size) + ")";
        else if (c.Size == 2147483647) sql += " TEXT";
        else sql += " VARCHAR(" + std::to_string(c.Size) + ")";
        break;
      case TSlxKind::DateTime: sql += " TIMESTAMP"; break;
      case TSlxKind::SmallInt: sql += " INTEGER"; break;
      case TSlxKind::Double: sql += " NUMERIC(17,4)"; break;
    }
    if (i == 0) sql += " PRIMARY KEY";
  }
  return sql + ");";
}

// The tables of the row objects on the stand-in: ADDRESS, CONTACT, ACCOUNT and ACCOUNTSUMMARY.
inline std::string RowTablesSql() {
  return CreateTable(AddressData::ColumnTable()) + CreateTable(ContactData::ColumnTable()) +
         CreateTable(AccountData::ColumnTable()) +
         "CREATE TABLE sysdba.ACCOUNTSUMMARY (ACCOUNTID CHAR(12) PRIMARY KEY, TYPE VARCHAR(64), "
         "ACCOUNT VARCHAR(128), SECCODEID CHAR(12), PARENTID CHAR(12), ACTIVE CHAR(1) DEFAULT 'T');";
}

// Text against the golden file: rewrites the file under VELMORA_REGENERATE=1, else compares.
inline void ExpectGoldenFile(const std::filesystem::path& path, const std::string& text) {
  if (std::getenv("VELMORA_REGENERATE")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::ostringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(text, stored.str()) << path;
}

class SlxFakeDatabase : public ::testing::Test {
protected:
  void SetUp() override { connection.Open("Provider=Velmora.Fake.Slx"); }

  // The next answer of the key function for the table (each queued answer serves one request).
  void QueueKey(const std::string& table, Variant key) {
    fake->ReplyTo("slx_dbids('" + table + "', 1)",
                  ado::TFakeReply::Rows({{"slx_dbids", ado::adVarChar, 12, 0, 0, true}}, {{std::move(key)}}), true);
  }
  // The key function answers with no row.
  void QueueNoKeyRow(const std::string& table) {
    fake->ReplyTo("slx_dbids('" + table + "', 1)",
                  ado::TFakeReply::Rows({{"slx_dbids", ado::adVarChar, 12, 0, 0, true}}, {}), true);
  }
  // Statements that begin with the text get the reply.
  void ReplyToPrefix(const std::string& prefix, ado::TFakeReply reply, bool once = false) {
    fake->ReplyWhen([prefix](const ado::TFakeStatement& s) { return s.Text.rfind(prefix, 0) == 0; }, std::move(reply),
                    once);
  }
  std::string Statements() const { return ado::FormatStatements(fake->Statements()); }
  // The statement texts alone, one a line.
  std::string Texts() const {
    std::string out;
    for (const ado::TFakeStatement& s : fake->Statements()) out += s.Text + "\n";
    return out;
  }

  TTickingClock clock;
  std::shared_ptr<ado::TFakeProvider> fake = std::make_shared<ado::TFakeProvider>();
  ado::TFakeProviderRegistration registration{"Velmora.Fake.Slx", fake};
  ado::Connection connection;
};

}  // namespace slxtest
