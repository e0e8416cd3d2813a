// The writer's connection, reports and look-ups on the SalesLogix stand-in, case by case.
#include "WriterTesting.h"

namespace {

using slxtest::kAlias;
using slxtest::kPassword;
using slxtest::kUser;
using slxtest::Raised;
using slxtest::WriteAliases;

class Writer : public slxtest::WriterOnStandIn {};

// WriteAliases rewrites the alias keys for each case, and GetSlxConnections must join them with
// '|'. The second case shows a leading empty alias is still listed, as the empty text before "|B",
// and the list stops at the next empty one. The third shows an eleven-alias list with no empty one
// stops after ten.
TEST_F(Writer, ConnectionAliasesEndAtTheFirstEmptyOne) {
  struct {
    std::vector<std::string> Aliases;
    const char* Listed;
  } cases[] = {
      {{"A", "B", "C", ""}, "A|B|C"},
      {{"", "B", ""}, "|B"},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, "1|2|3|4|5|6|7|8|9|10"},
  };
  for (const auto& c : cases) {
    WriteAliases(c.Aliases, slx_->DataSource());
    EXPECT_EQ(writer->GetSlxConnections(), c.Listed);
    // No case leaves a report, so a list that stops at an empty alias or after ten is not an
    // error.
    EXPECT_EQ(Report(), "");
  }
}

// Three aliases with no empty one after them make the listing read a fourth key that the test
// never wrote.
TEST_F(Writer, AMissingAliasKeyFailsTheListingWithItsReport) {
  const std::string missing4 = "Unable to open registry key \"HKEY_CURRENT_USER\\Software\\Saleslogix\\ADOLogin\\"
                               "Connection4\\Alias\" for reading.";
  WriteAliases({"A", "B", "C"}, slx_->DataSource());
  EXPECT_EQ(Raised([&] { writer->GetSlxConnections(); }), "EOleException: " + missing4);
  // The report carries the same message as the exception, followed by a code in parentheses.
  EXPECT_EQ(Report(), missing4 + " (-2147024894)");
  // BeginExport fails the same way, the listing's report kept.
  writer->LastErrorClear();
  // The report is cleared just before this call, so the report checked next can only have come
  // from BeginExport.
  EXPECT_EQ(Raised([&] { writer->BeginExport(kUser, kPassword, "B"); }), "EOleException: " + missing4);
  EXPECT_EQ(Report(), missing4 + " (-2147024894)");
  // BeginExport failed, so no export is open and GetAccountID only reports its precondition.
  writer->GetAccountID("x");
  EXPECT_EQ(Report(), "Must call BeginExport before calling GetAccountID. (0)");
}

TEST_F(Writer, AliasesMatchWithoutCaseAndAnUnknownOneTakesTheKeyAfterTheList) {
  WriteAliases({"Other", kAlias, ""}, slx_->DataSource());
  // The second key holds the stand-in's settings only when it is the first: rewrite it so.
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // OpenKey is passed false, so a missing key fails the assertion instead of being created.
  ASSERT_TRUE(registry.OpenKey("\\" + Dravik::SLXExport::ConnectionKey(2), false));
  registry.WriteString("Initial Catalog", slx_->DataSource());
  registry.CloseKey();
  writer->BeginExport(kUser, kPassword, "SALESLOGIX MAIN");
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(writer->GetSLXOwners().substr(0, 9), "*Everyone");
  // A second begin meets the open connection: the call fails and the first export goes on.
  EXPECT_NE(Raised([&] { writer->BeginExport(kUser, kPassword, kAlias); }), "");
  // The first export still answers look-ups after the refused second begin: an unknown name gives
  // an empty id and leaves no report.
  EXPECT_EQ(writer->GetAccountID("none"), "");
  EXPECT_EQ(Report(), "");
  writer->EndExport();

  // Not on the list: the third key, whose empty alias ended it, and which has no data source.
  ASSERT_TRUE(registry.OpenKey("\\" + Dravik::SLXExport::ConnectionKey(3), false));
  // Without "Data Source", the fallback key for an unlisted alias cannot be read, and the error
  // names that value.
  registry.DeleteValue("Data Source");
  registry.CloseKey();
  EXPECT_EQ(Raised([&] { writer->BeginExport(kUser, kPassword, "Elsewhere"); }),
            "EOleException: Unable to open registry key \"HKEY_CURRENT_USER\\Software\\Saleslogix\\ADOLogin\\"
            "Connection3\\Data Source\" for reading.");
  writer->GetSLXOwners();
  // After the failed begin no export is open, so GetSLXOwners reports its precondition.
  EXPECT_EQ(Report(), "Must call BeginExport before using GetSLXOwners. (0)");
}

TEST_F(Writer, ARefusedLoginIsReportedWithoutThePassword) {
  // A refused login returns 0 rather than throwing. The password contains ';' and '"', and no part
  // of it may appear in the report.
  EXPECT_EQ(writer->BeginExport(kUser, "wrong;\"pw", kAlias), 0);
  const std::string report = Report();
  EXPECT_NE(report.find("(1)"), std::string::npos) << report;
  EXPECT_EQ(report.find("wrong"), std::string::npos) << report;
  writer->GetAccountID("x");
  EXPECT_EQ(Report(), "Must call BeginExport before calling GetAccountID. (0)");
  // The same object begins once the login is right.
  Begin();
  EXPECT_EQ(writer->EndExport(), 0);
  // A second EndExport on an ended writer also returns 0 and leaves no report.
  EXPECT_EQ(writer->EndExport(), 0);
  EXPECT_EQ(Report(), "");
}

// Each row names an owner, manager and group and gives the expected SECCODEID|ACCOUNTMANAGERID
// pair. "West_Tea%" and "jsmit_" find nothing, so '%' and '_' match only themselves. "everyone"
// finds no owner while "  Everyone  " does. An owner or manager that is not found leaves its
// column empty and writes its own report.
TEST_F(Writer, LookUpsTakeNamesLiterally) {
  Begin();
  struct {
    const char* Owner;
    const char* Manager;
    const char* Group;
    const char* Account;  // SECCODEID|ACCOUNTMANAGERID
    const char* Member;   // the group the account joined
    const char* Report;
  } cases[] = {
      {"West_Team", "j_doe", "Key_Accounts", "SVLMRA900002|UVLMRA900002", "PVLMRA900002", ""},
      {"  Everyone  ", "jsmith", "Key Accounts", "SYST00000001|UVLMRA900001", "PVLMRA900001", ""},
      {"everyone", "jsmith", "Dup", "|UVLMRA900001", "PVLMRA900007", "OwnerID not found (0)"},
      {"West_Tea%", "jsmith", "Pair", "|UVLMRA900001", "PVLMRA900010", "OwnerID not found (0)"},
      {"Twice", "jsmit_", "Dup", "|", "PVLMRA900007", "AccountManagerID not found (0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Owner);
    // The group rows are emptied first, so each case's query sees only the membership that its own
    // PostRecord made.
    slx_->Execute("DELETE FROM adhocgroup;");
    writer->NewRecord("", c.Manager, c.Owner, c.Group);
    EXPECT_EQ(Report(), c.Report);
    writer->SetValue("Company", std::string("Company of ") + c.Owner);
    const std::string id = writer->PostRecord();
    EXPECT_EQ(Query("SELECT seccodeid, accountmanagerid FROM account WHERE accountid = '" + id + "'"),
              std::string(c.Account) + "\n");
    EXPECT_EQ(Query("SELECT groupid FROM adhocgroup WHERE entityid = '" + id + "'"), std::string(c.Member) + "\n");
  }
}

// Truncation traced: 40 letters in the last name are cut to 32, and 130 in the company to 128 in
// both contact.account and account.account. Of 4100 in the notes, 4000 are stored on the account.
TEST_F(Writer, ValuesAreCutToTheirColumnsAndAccountValuesAreKept) {
  Begin();
  writer->NewRecord("", kUser, "Everyone", "");
  writer->SetValue("Last Name", std::string(40, 'L'));
  writer->SetValue("Company", std::string(130, 'C'));
  writer->SetValue("Notes", std::string(4100, 'N'));
  writer->PostRecord();
  EXPECT_EQ(Query("SELECT length(lastname), length(account) FROM contact"), "32|128\n");
  EXPECT_EQ(Query("SELECT length(account), length(notes) FROM account"), "128|4000\n");
}

}  // namespace
