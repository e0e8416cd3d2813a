// The SalesLogix export on the real writer library and the SalesLogix stand-in: each contact
// tree of data/saleslogix is exported through libdravik.so, and the rows it left are read back
// with plain SQL and compared with the tree's .expected file (VELMORA_REGENERATE=1 rewrites
// them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SalesLogixTesting.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/Exporter_SalesLogix.h"
#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "platform/ado/testsupport/slxStandIn.h"
#include "platform/automation/classfactory.h"
#include "platform/dynlib.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

// Named, so that the helpers stay apart from other tests compiled in the same batch.
namespace saleslogix_export_test {

namespace fs = std::filesystem;

using slxtarget::kMarkerPassword;
using slxtarget::Raised;

constexpr const char* kUser = "jsmith";
constexpr const char* kAlias = "SalesLogix Main";

// With VELMORA_TEST_DATA unset, the case folder resolves to "data" relative to the working
// directory.
std::string TestData(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/" + name;
}

using ostest::ReadFile;

// The aliases of the user's SalesLogix connections, the first on the stand-in.
void WriteAliases(const std::vector<std::string>& aliases, const std::string& dataSource) {
  // The whole key is deleted first, so aliases left by an earlier test or run cannot lengthen the
  // list.
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.DeleteKey("\\Software\\Saleslogix");
  for (size_t i = 0; i < aliases.size(); i++) {
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Saleslogix\\ADOLogin\\Connection" + std::to_string(i + 1), true));
    registry.WriteString("Alias", aliases[i]);
    registry.WriteString("Provider", "SLXOLEDB.1");
    registry.WriteString("Data Source", "SLXSERVER");
    registry.WriteString("Initial Catalog", i == 0 ? dataSource : "NOSUCHSOURCE");
    registry.WriteString("Extended Properties", "PORT=1706;LOG=ON");
    registry.CloseKey();
  }
}

// The result of one export run.
struct TRun {
  int Companies = 0;
  int People = 0;
  std::vector<int32_t> Progress;
  std::string Error;  // class and message; "" when the export succeeded
};

class SalesLogixExport : public ::testing::Test {
protected:
  // Static and run once for the suite, so the login and tables are made once; SetUp afterwards
  // resets only the rows.
  static void SetUpTestSuite() {
    odbc_ = new testsupport::TOdbcTestEnvironment();
    slx_ = new testsupport::TSlxStandIn(*odbc_);
    slx_->AddLogin(kUser, kMarkerPassword);
    slx_->Execute(slxtarget::StandInRowTablesSql() + testsupport::TSlxStandIn::UserTablesSql());
  }
  static void TearDownTestSuite() {
    delete slx_;
    delete odbc_;
    slx_ = nullptr;
    odbc_ = nullptr;
  }
  void SetUp() override {
    // Cached lists from an earlier test would otherwise leak in; the refused-login test expects
    // the pre-query cache to be empty.
    ResetSalesLogixCaches();
    // Points the export at Dravik.dll beside the built library; TearDown restores the default
    // name.
    SetSLXExportLibrary((fs::path(DRAVIK_LIBRARY_PATH).parent_path() / "Dravik.dll").string());
    // Restarting slx_key_seq makes the generated keys repeat from test to test, so the rows can be
    // compared as text. The two 'Globex' accounts give the cases a duplicate account name to meet.
    slx_->Execute(
        "DELETE FROM address; DELETE FROM contact; DELETE FROM account; DELETE FROM accountsummary;"
        "DELETE FROM seccode; DELETE FROM userinfo; DELETE FROM usersecurity; DELETE FROM plugin;"
        "DELETE FROM adhocgroup; ALTER SEQUENCE sysdba.slx_key_seq RESTART;"
        "INSERT INTO seccode VALUES ('SVLMRA900001', 'Sales Team', 'G');"
        "INSERT INTO userinfo VALUES ('UVLMRA900001', 'Smith', 'John'), ('UVLMRA900002', 'Doe', 'Jane');"
        "INSERT INTO usersecurity VALUES ('UVLMRA900001', 'jsmith', 'M', 'T'), ('UVLMRA900002', 'jdoe', 'M', 'T');"
        "INSERT INTO plugin VALUES ('PVLMRA900001', 'Key Accounts', 8, 'ACCOUNT', convert_to('<AdHocGroup/>!', "
        "'UTF8'), 'SYST00000001');"
        "INSERT INTO account (accountid, account, seccodeid) VALUES ('AVLMRA900001', 'Globex', 'SYST00000001'),"
        " ('AVLMRA900002', 'Globex', 'SYST00000001');");
    // The empty alias of the third key ends the list.
    WriteAliases({kAlias, "Other", ""}, slx_->DataSource());
    // Settings are made anew for each test, so a test's changes, such as a wrong password or a
    // group name, do not carry over.
    settings = TPersistentConfiguration::Create<TSalesLogixExportConfiguration>();
    settings->ConnectionName->Value = kAlias;
    settings->U->Value = kUser;
    settings->P->Password = kMarkerPassword;
    settings->P->Remember = true;
    settings->RecordOwner->Value = "Everyone";
    settings->AccountManager->Value = "jdoe";
  }
  void TearDown() override {
    SetSLXExportLibrary("dravik.dll");
    ResetSalesLogixCaches();
  }

  // Exports the tree as the export run does: begin and clean-up here, the body on the stage
  // thread.
  TRun Export(const std::string& Sketch) {
    TTovaContactTree tree;
    contactsketch::Fill(Sketch, tree);
    // The list is built from the local tree; both stay alive until the export has ended and been
    // cleaned up in this function.
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    TRun run;
    auto* exporter = new TSalesLogixExporter();
    // hold owns the exporter and frees it at return, after RunCleanup; the raw pointer only
    // reaches the derived members.
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = settings.get();
    exporter->SetAdapterList(list.Get());
    exporter->OnProgress = [&run](TObject*, int32_t Position, int32_t) { run.Progress.push_back(Position); };
    // Raised runs the steps and returns the exception's class and message, or "" if nothing was
    // raised. PrepareThreading must come before StartExportStage so that the stage runs on its own
    // thread.
    run.Error = Raised([&] {
      exporter->RunBeginExport();
      exporter->PrepareThreading(true);
      exporter->StartExportStage();
      exporter->WaitForExportStage();
    });
    // Clean-up runs after a failure too, because Raised has already caught the exception.
    exporter->RunCleanup();
    run.Companies = exporter->CompaniesExported;
    run.People = exporter->PeopleExported;
    return run;
  }

  // What the database holds now, table by table.
  static std::string Rows() {
    // Each query is ordered by its key, so the dump is stable for comparison with the .expected
    // file.
    return "ACCOUNT\n" +
           slx_->Query("SELECT accountid, account, mainphone, fax, email, addressid, accountmanagerid FROM account "
                       "ORDER BY accountid") +
           "CONTACT\n" +
           slx_->Query("SELECT contactid, accountid, account, firstname, lastname, title, workphone, mobile, email, "
                       "secondaryemail, email3, addressid FROM contact ORDER BY contactid") +
           "ADDRESS\n" +
           slx_->Query("SELECT addressid, entityid, description, address1, address2, city, state, postalcode, "
                       "country, isprimary FROM address ORDER BY addressid");
  }

  static testsupport::TOdbcTestEnvironment* odbc_;
  static testsupport::TSlxStandIn* slx_;
  std::unique_ptr<TSalesLogixExportConfiguration> settings;
};

testsupport::TOdbcTestEnvironment* SalesLogixExport::odbc_ = nullptr;
testsupport::TSlxStandIn* SalesLogixExport::slx_ = nullptr;

// Every .txt file of the folder is one case, compared with its .expected file or rewritten when
// VELMORA_REGENERATE is set.
TEST_F(SalesLogixExport, TreesGiveTheirRows) {
  const fs::path dir = TestData("saleslogix");
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // The fixture calls SetUp only once per test, but here several cases share one test, so each
    // case resets the rows itself.
    SetUp();
    const TRun run = Export(ReadFile(entry.path()));
    std::string progress;
    for (int32_t p : run.Progress) progress += (progress.empty() ? "" : " ") + std::to_string(p);
    const std::string result = "error: " + run.Error + "\ncompanies " + std::to_string(run.Companies) + ", people " +
                               std::to_string(run.People) + ", progress " + progress + "\n" + Rows();
    // The whole result, error text included, must not contain the password.
    EXPECT_EQ(result.find(kMarkerPassword), std::string::npos);
    crmtest::ExpectCaseResult(entry.path(), result, regenerate);
    cases++;
  }
  // Requiring at least four cases keeps an empty or misplaced folder from passing.
  EXPECT_GE(cases, 4);
}

TEST_F(SalesLogixExport, ThePeopleOfACompanyJoinTheAccountItsRecordMade) {
  // Progress gives one position per exported record: one company and two people give 1, 2, 3.
  const TRun run = Export("company Acme Tools\n  person Ann Smith\n  person Bob Jones\n");
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Companies, 1);
  EXPECT_EQ(run.People, 2);
  EXPECT_EQ(run.Progress, (std::vector<int32_t>{1, 2, 3}));
  const std::string account = slx_->Query("SELECT accountid FROM account WHERE account = 'Acme Tools'");
  // Query ends each row with "\n", so one 12-character id gives 13 characters, and substr(0, 12)
  // strips the newline.
  ASSERT_EQ(account.size(), 13u) << account;
  EXPECT_EQ(slx_->Query("SELECT firstname FROM contact WHERE accountid = '" + account.substr(0, 12) +
                        "' ORDER BY firstname"),
            "Ann\nBob\n");
}

TEST_F(SalesLogixExport, TheWriterAliasesComeFromTheRegistryAndTheListsFromTheDatabase) {
  TSlxList aliases;
  ASSERT_TRUE(GetSlxConnectionList(aliases));
  // The empty third alias ends the list, so there are two aliases.
  EXPECT_EQ(aliases, (TSlxList{kAlias, "Other"}));
  TSlxList groups, owners, managers;
  // The alias is given in lower case and still matches the registered alias.
  ASSERT_TRUE(LoadPreQueryLists(kUser, kMarkerPassword, "saleslogix main", groups, owners, managers));
  EXPECT_EQ(groups, TSlxList{"Key Accounts"});
  EXPECT_EQ(owners, (TSlxList{"*Everyone", "Everyone (Read Only)", "Sales Team"}));
  EXPECT_EQ(managers, (TSlxList{"*Smith, John:jsmith", "Doe, Jane:jdoe"}));
  // The group is matched regardless of case, but a manager missing from the loaded list makes the
  // settings incomplete.
  settings->GroupName->Value = "key accounts";
  EXPECT_TRUE(settings->IsComplete(false));
  settings->AccountManager->Value = "nobody";
  EXPECT_FALSE(settings->IsComplete(false));
}

TEST_F(SalesLogixExport, ARefusedLoginEndsTheExportWithTheWritersTextAndNoPassword) {
  // The wrong password starts with the marker, so the checks below also keep the wrong password
  // out of the errors.
  settings->P->Password = std::string(kMarkerPassword) + "-wrong";
  const TRun run = Export("person Ann Smith\n");
  EXPECT_EQ(run.Error.rfind("ETovaConnector: ", 0), 0u) << run.Error;
  EXPECT_EQ(run.Error.find(kMarkerPassword), std::string::npos) << run.Error;
  EXPECT_EQ(slx_->Query("SELECT count(*) FROM contact"), "0\n");
  TSlxList groups, owners, managers;
  const std::string refused = Raised([&] {
    LoadPreQueryLists(kUser, settings->P->Password, kAlias, groups, owners, managers);
  });
  EXPECT_EQ(refused.rfind("ETovaConnector: ", 0), 0u) << refused;
  EXPECT_EQ(refused.find(kMarkerPassword), std::string::npos) << refused;
  EXPECT_FALSE(ValidateSelections(kUser, settings->P->Password, kAlias, "", "Everyone", "jdoe"));
  // The refused login leaves nothing in the pre-query cache.
  EXPECT_EQ(GetSalesLogixPreQueryCache().Count(), 0);
}

TEST_F(SalesLogixExport, AComponentThatCannotBeMadeIsTheExportsError) {
  ostest::TempDir empty;
  // The temporary folder holds no library, so the component cannot be made.
  SetSLXExportLibrary((fs::path(empty.path()) / "Dravik.dll").string());
  const TRun run = Export("person Ann Smith\n");
  EXPECT_EQ(run.Error.rfind("EOleSysError: Class not registered (", 0), 0u) << run.Error;
  EXPECT_EQ(run.Error.find(kMarkerPassword), std::string::npos) << run.Error;
  try {
    CreateSLXExportObject((fs::path(empty.path()) / "Dravik.dll").string());
    ADD_FAILURE() << "no library, yet an object";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode, REGDB_E_CLASSNOTREG);
  }
  // The page's list of aliases meets the same failure, unchanged.
  TSlxList aliases;
  EXPECT_EQ(Raised([&] { GetSlxConnectionList(aliases); }).rfind("EOleSysError: Class not registered (", 0), 0u);
  // The settings cannot be complete when the alias list cannot be loaded.
  EXPECT_FALSE(settings->IsComplete(false));

  // The default name goes through the library search path, which holds no writer library here;
  // once an earlier test of this run has loaded the build's library, the name finds that one.
  SetSLXExportLibrary("dravik.dll");
  // If an earlier test has already loaded the library, "dravik.dll" resolves to it and the
  // missing-library case cannot be shown, so the test ends here; FreeLibrary drops the extra
  // reference taken by this load.
  dynlib::ModuleHandle reachable = dynlib::LoadLibrary("dravik.dll");
  if (reachable) {
    dynlib::FreeLibrary(reachable);
    return;
  }
  const TRun byName = Export("person Ann Smith\n");
  // The error text names the library's file name, libdravik.so.
  EXPECT_EQ(byName.Error.rfind("EOleSysError: Class not registered (libdravik.so", 0), 0u) << byName.Error;
}

}  // namespace saleslogix_export_test
