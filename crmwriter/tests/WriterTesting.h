/*
 * Sets up the writer tests against a database server that is started once per test suite and reset
 * before each test. WriteAliases rebuilds the numbered registry keys that Dravik::SLXExport reads
 * for its connection aliases. Only the first key points at the server's data source. SetUp clears
 * and reseeds the security-code, user, user-security and plugin tables, writes three aliases and
 * makes a new writer. A test then calls Begin to open an export, and checks the result through
 * Report and Query.
 */
#pragma once
// What the writer tests share: the SalesLogix stand-in with the tables the writer reads and
// writes, seeded with owners, users and groups, and the connection aliases in the registry.

#include <gtest/gtest.h>

#include <string>

#include "SlxRowTesting.h"
#include "crmwriter/component/SLXExport.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/ContactData.h"
#include "platform/ado/testsupport/slxStandIn.h"
#include "platform/registry.h"

namespace slxtest {

inline constexpr const char* kUser = "jsmith";
// A password with the characters a connection string must quote.
inline constexpr const char* kPassword = "pa;ss\"word";
// SetUp writes this as the first alias, so Begin reaches the only key whose Initial Catalog is the
// server's data source.
inline constexpr const char* kAlias = "SalesLogix Main";

// The numbered alias keys 1 to Count, each with its alias (an empty alias for the names given
// as ""), the stand-in's provider settings on the first.
inline void WriteAliases(const std::vector<std::string>& aliases, const std::string& dataSource) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // The whole tree is removed first so that keys from an earlier, longer list do not survive:
  // after three aliases, a two-alias list would otherwise leave key 3 in place.
  registry.DeleteKey("\\Software\\Saleslogix");
  for (size_t i = 0; i < aliases.size(); i++) {
    // Keys are numbered from 1. An ASSERT in this void helper returns only from WriteAliases; the
    // calling test keeps running with the failure recorded.
    ASSERT_TRUE(registry.OpenKey("\\" + Dravik::SLXExport::ConnectionKey(static_cast<int>(i + 1)), true));
    registry.WriteString("Alias", aliases[i]);
    registry.WriteString("Provider", "SLXOLEDB.1");
    registry.WriteString("Data Source", "SLXSERVER");
    // The later keys name a catalog the server lacks, so any connection made through them cannot
    // reach the seeded data.
    registry.WriteString("Initial Catalog", i == 0 ? dataSource : "NOSUCHSOURCE");
    registry.WriteString("Extended Properties", "PORT=1706;LOG=ON");
    registry.CloseKey();
  }
}

class WriterOnStandIn : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The ALTER changes account.notes after RowTablesSql has created it, so it must come after
    // that text in the script.
    slx_ = suite_.Start(kUser, kPassword,
                        RowTablesSql() + "ALTER TABLE sysdba.account ALTER COLUMN notes TYPE VARCHAR(4000);" +
                            testsupport::TSlxStandIn::UserTablesSql());
  }
  static void TearDownTestSuite() {
    // slx_ is cleared once the server stops, so it no longer points at a stopped server.
    suite_.Stop();
    slx_ = nullptr;
  }
  void SetUp() override {
    // Each test starts from the same rows. Restarting slx_key_seq makes the keys handed out repeat
    // from test to test. The seed includes names that differ only where '_' stands (West_Team and
    // WestXTeam), one name under two types, and plugin rows whose names repeat across owners.
    slx_->Execute(
        "DELETE FROM address; DELETE FROM contact; DELETE FROM account; DELETE FROM accountsummary;"
        "DELETE FROM seccode; DELETE FROM userinfo; DELETE FROM usersecurity; DELETE FROM plugin;"
        "DELETE FROM adhocgroup; ALTER SEQUENCE sysdba.slx_key_seq RESTART;"
        "INSERT INTO seccode VALUES ('SVLMRA900001', 'Sales Team', 'G'), ('SVLMRA900002', 'West_Team', 'G'),"
        " ('SVLMRA900003', 'WestXTeam', 'U'), ('SVLMRA900004', 'Twice', 'G'), ('SVLMRA900005', 'Twice', 'U'),"
        " ('SVLMRA900006', 'Hidden', 'X');"
        "INSERT INTO userinfo VALUES ('UVLMRA900001', 'Smith', 'John'), ('UVLMRA900002', 'Doe', NULL),"
        " ('UVLMRA900003', 'Admin', 'Sys'), ('UVLMRA900004', 'Pass', 'Ive'), ('UVLMRA900005', 'Off', 'Line'),"
        " ('UVLMRA900006', 'Case', 'Other');"
        "INSERT INTO usersecurity VALUES ('UVLMRA900001', 'jsmith', 'M', 'T'), ('UVLMRA900002', 'j_doe', 'M', 'T'),"
        " ('UVLMRA900003', 'ADMIN', 'M', 'T'), ('UVLMRA900004', 'passive', 'P', 'T'),"
        " ('UVLMRA900005', 'offline', 'M', 'F'), ('UVLMRA900006', 'JSMITH2', 'M', 'T');"
        "INSERT INTO plugin VALUES"
        " ('PVLMRA900001', 'Key Accounts', 8, 'ACCOUNT', convert_to('<AdHocGroup/>!', 'UTF8'), 'SYST00000001'),"
        " ('PVLMRA900002', 'Key_Accounts', 8, 'ACCOUNT', convert_to('adhocgroup!', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900003', 'Ends With', 8, 'ACCOUNT', convert_to('xAdHocGroup', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900004', 'Contacts', 8, 'CONTACT', convert_to('AdHocGroup!', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900005', 'Dynamic', 8, 'ACCOUNT', convert_to('Query!', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900006', 'Dup', 8, 'ACCOUNT', convert_to('AdHocGroup!', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900007', 'Dup', 8, 'ACCOUNT', convert_to('AdHocGroup!', 'UTF8'), 'SYST00000001'),"
        " ('PVLMRA900008', 'Dup', 8, 'ACCOUNT', convert_to('AdHocGroup!', 'UTF8'), 'UVLMRA900002'),"
        " ('PVLMRA900009', 'Pair', 8, 'ACCOUNT', convert_to('AdHocGroup!', 'UTF8'), 'UVLMRA900001'),"
        " ('PVLMRA900010', 'Pair', 8, 'ACCOUNT', convert_to('AdHocGroup!', 'UTF8'), 'UVLMRA900002');");
    // The third alias is empty, so alias listing meets an empty name.
    WriteAliases({kAlias, "Other", ""}, slx_->DataSource());
    // Each test gets a new writer; TInterfaceRef takes the new object.
    writer = new Dravik::SLXExport();
  }

  void Begin() {
    // The ASSERT returns only from Begin. The test that called it continues after a failed open.
    writer->BeginExport(kUser, kPassword, kAlias);
    ASSERT_EQ(writer->Get_LastErrorText(), "");
  }
  // The report of the last call: "text (code)", "" when it made none.
  std::string Report() {
    // A report needs text or a nonzero code. Text "X" with code 0 gives "X (0)", and empty text
    // with code 5 gives " (5)".
    if (writer->Get_LastErrorText().empty() && writer->Get_LastErrorCode() == 0) return "";
    return writer->Get_LastErrorText() + " (" + std::to_string(writer->Get_LastErrorCode()) + ")";
  }
  static std::string Query(const std::string& sql) { return slx_->Query(sql); }

  static testsupport::TSuiteSlxStandIn suite_;
  static testsupport::TSlxStandIn* slx_;
  TInterfaceRef<Dravik::SLXExport> writer;
};

// Inline definitions let every test file that includes this header share one server and one
// pointer.
inline testsupport::TSuiteSlxStandIn WriterOnStandIn::suite_;
inline testsupport::TSlxStandIn* WriterOnStandIn::slx_ = nullptr;

}  // namespace slxtest
