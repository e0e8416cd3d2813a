// The recruiting targets whose BeginExport or settings check waits for a file another program
// holds or for an outside program: run on a worker, as the export run starts them, while the
// main thread answers another thread's calls; the test lets the wait end from one of those
// calls, and the export then writes what it always writes, read back with plain SQL.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CAPSFake.h"
#include "OrvantTables.h"
#include "TamrinTables.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/recruiting/Exporter_MaxHire.h"
#include "exporter/targets/recruiting/Exporter_Tamrin.h"
#include "exporter/targets/recruiting/Exporter_TamrinNorvel.h"
#include "exporter/targets/recruiting/Exporter_VelmoraPlan.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"
#include "platform/ado/adodbrecordset.h"
#include "platform/automation/comobj.h"
#include "platform/mainthread.h"
#include "testing/support/leasedfile.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/servedrun.h"
#include "testing/support/stallgate.h"

namespace begin_on_worker_test {

using tamrintest::Rows;
using tamrintest::Sql;

// What a call waits on: a file the test holds, or a gate of a stand-in.
struct THold {
  // When not empty, RunHeld leases this path before Call starts, so the target's open of the file
  // blocks until the lease is released. Gate is then not read.
  std::string File;                       // held with a lease when not empty
  // Read only when File is empty, and RunHeld then uses it without a check, so a case that leases
  // nothing must point this at a gate.
  testsupport::TStallGate* Gate = nullptr;  // otherwise this gate
};

// Runs Call as the export run does and checks that the main thread served while it waited.
testsupport::TServedRun RunHeld(const THold& Hold, const std::function<void()>& Call) {
  // The lease is optional so that a gate case holds none, and the two lambdas below choose their
  // branch by testing whether it was emplaced.
  std::optional<testsupport::TLeasedFile> lease;
  if (!Hold.File.empty()) {
    // The lease is taken before Call runs, so the target finds the file already held when it opens
    // it.
    lease.emplace(Hold.File);
    // Without a lease Call would not wait at all, so the case fails here and returns an empty run
    // instead of running a check that proves nothing.
    if (!lease->Held()) {
      ADD_FAILURE() << "no lease on " << Hold.File;
      return {};
    }
  }
  // The second lambda tells when Call has reached its wait: the lease saw an open wait on it, or
  // the gate counts one holder when asked with a zero timeout. The third lambda ends the wait by
  // releasing the lease or opening the gate, so only that step lets Call go on.
  const testsupport::TServedRun run = testsupport::RunWhileTheMainThreadServes(
      Call, [&] { return lease ? lease->Waited() : Hold.Gate->WaitHeld(1, std::chrono::milliseconds(0)); },
      [&] { lease ? lease->Release() : Hold.Gate->Open(); });
  // The run is returned after this check so that the caller can still test its Error.
  testsupport::ExpectServedWhileWaiting(run);
  return run;
}

// Each test starts from one Tamrin database and one Orvant install with versions 2 and 3. Each has
// one folder row that the configurations below point at.
class RecruitingTargetsOnAWorker : public ::testing::Test {
protected:
  void SetUp() override {
    // The worker's wait is released from the main thread, so the fixture must start on it.
    ASSERT_TRUE(mainthread::IsMainThread());
    // Databases that an earlier test left open are freed first, so their files can be created
    // again and leased.
    FreeTamrinDatabases();
    FreeOrvantDatabases();
    tamrintest::CreateTamrinTables(tamrin.path());
    // Folder 17 "Accounts" is what FolderID "17:Accounts" names, and the exported search row
    // carries it as PARENT_ID 17.
    Sql(tamrin / "SEARCH.adt", "INSERT INTO SEARCH (DBID, CAT_ID, PARENT_ID, LABEL, SEARCH_TYPE) VALUES (17, 0, 0, 'Accounts', 0)");
    tamrintest::RegisterTamrin(tamrin.path());
    orvant.MakeOrvant2();
    orvant.MakeOrvant3();
    orvanttest::RegisterOrvant(&orvant.Program2, &orvant.Data3);
    // Folder 7 matches PlanID 7 of the version 3 configurations, so the COMPANY row is expected
    // with FOLDER_ID 7.
    Sql(orvant.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts')");
    // Plan folder 4 matches PlanID 4 of the version 2 configuration, so the PLAN row is expected
    // with FOLDER_ID 4.
    Sql(orvant.File2("PLAN_FOLDER"), "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (4, 0, 'Prospects')");
    ado::RegisterAdoRecordsetClass();
  }
  void TearDown() override {
    // The MaxHire case's Arrange replaces the recordset class with a stalling one. Registering the
    // plain class again keeps that replacement from reaching later tests.
    ado::RegisterAdoRecordsetClass();
    FreeTamrinDatabases();
    FreeOrvantDatabases();
    tamrintest::ForgetTamrin();
    orvanttest::ForgetOrvant();
  }

  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir tamrin;
  // Holds the Norvel report, and nothing else in these tests.
  ostest::TempDir out;
  orvanttest::TOrvantInstall orvant;
};

// Each target's BeginExport waits on what it opens; the export that follows writes its rows.
TEST_F(RecruitingTargetsOnAWorker, BeginExportWaitsOnAWorkerWhileTheMainThreadServes) {
  auto orvant3 = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  // PlanID and PlanName together name folder 7 from SetUp. ExportContacts is set here only, so
  // only this case expects a CONTACT row.
  orvant3->PlanID->Value = 7;
  orvant3->PlanName->Value = "Accounts";
  orvant3->ExportContacts->Value = true;
  auto orvant2 = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  // TargetVersion "2" sends this export to the version 2 tables, which File2 reads back.
  orvant2->TargetVersion->Value = "2";
  orvant2->PlanID->Value = 4;
  orvant2->PlanName->Value = "Prospects";
  auto tamrinConfig = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  tamrinConfig->FolderID->Value = "17:Accounts";
  auto norvel = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  norvel->Filename->Value = out / "report.xls";
  norvel->AutoOpen->Value = false;
  // A placeholder is written so that there is a file to lease before the export. The Norvel check
  // then sees it replaced.
  ostest::WriteFile(out / "report.xls", "old");
  testsupport::TStallGate recordsetGate;

  // One company with one person, so each case expects one company exported, and the Orvant 3 case
  // one person too.
  const std::string sketch = "company Acme\n  person Ann Smith\n";
  const struct {
    const char* What;
    std::function<TExporterBase*()> New;
    TConnectorConfiguration* Config;
    THold Hold;
    std::function<void()> Arrange;
    std::string ExportError;
    // After the export stage, before the clean-up.
    std::function<void(TExporterBase&)> Check;
  } cases[] = {
      {"Orvant 3, its company table held", [] { return new TVelmoraPlanExporter(); }, orvant3.get(),
       {orvant.File3("COMPANY")}, {}, "",
       [&](TExporterBase& e) {
         // FOLDER_ID 7 comes from PlanID and COMPANY from the sketch; Rows joins the columns with
         // '|'.
         EXPECT_EQ(Rows(orvant.File3("COMPANY"), "SELECT FOLDER_ID, COMPANY FROM COMPANY"),
                   (std::vector<std::string>{"7|Acme"}));
         EXPECT_EQ(Rows(orvant.File3("CONTACT"), "SELECT NAME_FIRST, NAME_LAST FROM CONTACT"),
                   (std::vector<std::string>{"Ann|Smith"}));
         EXPECT_EQ(e.CompaniesExported, 1);
         EXPECT_EQ(e.PeopleExported, 1);
       }},
      {"Orvant 2, its plan table held", [] { return new TVelmoraPlanExporter(); }, orvant2.get(),
       {orvant.File2("PLAN")}, {}, "",
       [&](TExporterBase& e) {
         EXPECT_EQ(Rows(orvant.File2("PLAN"), "SELECT FOLDER_ID, COMPANY FROM PLAN"),
                   (std::vector<std::string>{"4|Acme"}));
         EXPECT_EQ(e.CompaniesExported, 1);
       }},
      {"Tamrin, its search table held", [] { return new TTamrinExporter(); }, tamrinConfig.get(),
       {tamrin / "SEARCH.adt"}, {}, "",
       [&](TExporterBase& e) {
         // SEARCH_TYPE 4 keeps out the type 0 folder row from SetUp. The new row hangs under
         // folder 17, with the label "Company: " plus the name and the name quoted as its
         // keywords.
         EXPECT_EQ(Rows(tamrin / "SEARCH.adt", "SELECT PARENT_ID, LABEL, KEYWORDS FROM SEARCH WHERE SEARCH_TYPE = 4"),
                   (std::vector<std::string>{"17|Company: Acme|\"Acme\""}));
         EXPECT_EQ(e.CompaniesExported, 1);
       }},
      {"Norvel, the report file held", [] { return new TTamrinNorvelExporterXLS(); }, norvel.get(),
       {out / "report.xls"}, {}, "",
       [&](TExporterBase&) {
         // A compound document now, where the placeholder was.
         EXPECT_EQ(ostest::ReadFile(out / "report.xls").substr(0, 4), std::string("\xD0\xCF\x11\xE0", 4));
       }},
      {"MaxHire, its recordset class slow to answer", [] { return new TMaxHire3Exporter(); }, nullptr,
       {"", &recordsetGate},
       [&] {
         // The factory holds on the gate before it creates the recordset, so BeginExport stalls on
         // the worker until RunHeld opens the gate.
         RegisterOleClass(ado::AdoRecordsetProgID, [&recordsetGate] {
           recordsetGate.Hold();
           return ado::NewAdoRecordset();
         });
       },
       "MaxHire is not installed",
       [&](TExporterBase& e) {
         // MaxHire itself is not installed; the recordset is there with its 44 columns.
         const Variant fields = DispGet(static_cast<TMaxHire3Exporter&>(e).Recordset.Get(), "Fields");
         EXPECT_EQ(DispGet(fields.AsDispatch(), "Count").AsInteger(), 44);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Leases depend on the file system, so a case that can't have one is reported as skipped
    // rather than failed.
    if (!c.Hold.File.empty() && !testsupport::TLeasedFile::Offered(c.Hold.File)) {
      std::cout << "[ SKIPPED  ] " << c.What << ": this file system offers no file leases\n";
      continue;
    }
    FreeTamrinDatabases();
    // Arrange runs before the exporter exists, so the stalling class is already registered when
    // BeginExport asks for a recordset.
    if (c.Arrange) c.Arrange();
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    TExporterPtr exporter(c.New());
    exporter->TargetConfiguration = c.Config;
    exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    // A target that could not begin on a worker would never reach the served wait that the test is
    // about.
    ASSERT_TRUE(exporter->CanBeginThreaded());
    const testsupport::TServedRun run = RunHeld(c.Hold, [&] { exporter->RunBeginExport(); });
    EXPECT_EQ(run.Error, "");
    // The export stage runs only after a clean BeginExport. Its Exception message must equal the
    // case's ExportError, so MaxHire's expected failure still leads to its recordset check.
    if (run.Error.empty()) {
      std::string error;
      try {
        exporter->RunExportStage();
      } catch (const Exception& e) {
        error = e.Message;
      }
      EXPECT_EQ(error, c.ExportError);
      c.Check(*exporter);
    }
    // Cleanup runs for every case that got this far, even after a failed stage.
    exporter->RunCleanup();
  }
}

// The settings checks that open a table or start CAPS's data pump run on the worker too.
TEST_F(RecruitingTargetsOnAWorker, SettingsChecksThatWaitRunOnAWorkerWhileTheMainThreadServes) {
  auto orvant3 = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  orvant3->PlanID->Value = 7;
  orvant3->PlanName->Value = "Accounts";
  auto caps = TPersistentConfiguration::Create<TCAPSConfiguration>();
  // The UserList "*ann, bo" is expected back as the users "ann" and "bo", so the leading '*' is
  // not kept as part of a name.
  caps->UserID->Value = "bo";
  capsfake::TDataPumpRegistration pump;
  pump.State->UserList = "*ann, bo";
  testsupport::TStallGate pumpGate;
  // This registration replaces the one pump made and adds a hold on pumpGate. It counts objects in
  // the same shared state, and pump's destructor still unregisters the class.
  RegisterOleClass(CAPSDataPumpProgID, [state = pump.State, &pumpGate] {
    pumpGate.Hold();
    ++state->Objects;
    return TInterfaceRef<IDispatch>(new capsfake::TFakeDataPump(state));
  });

  const struct {
    const char* What;
    TConnectorConfiguration* Config;
    THold Hold;
  } cases[] = {
      {"Orvant, its plan table held", orvant3.get(), {orvant.File3("FOLDER")}},
      {"CAPS, its data pump slow to start", caps.get(), {"", &pumpGate}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (!c.Hold.File.empty() && !testsupport::TLeasedFile::Offered(c.Hold.File)) {
      std::cout << "[ SKIPPED  ] " << c.What << ": this file system offers no file leases\n";
      continue;
    }
    // The test is only about checks that sign in, so a configuration that does not report this
    // fails the test before anything is held.
    ASSERT_TRUE(c.Config->IsCompleteSignsIn());
    bool complete = false;
    const testsupport::TServedRun run = RunHeld(c.Hold, [&] { complete = c.Config->IsComplete(false); });
    EXPECT_EQ(run.Error, "");
    EXPECT_TRUE(complete);
  }
  // One object over both cases, because only the CAPS check starts the pump, and it does so once.
  EXPECT_EQ(pump.State->Objects, 1);
  // The CAPS check's pre-query keeps the pump's user list split on commas and trimmed, with the
  // '*' dropped.
  EXPECT_EQ(GetCAPSPreQuery().Users, (std::vector<std::string>{"ann", "bo"}));
}

}  // namespace begin_on_worker_test
