// The data module's export commands with the real window offscreen and a fake exporter on a
// private bus; the hub verb items in the grid's menu, their data, and verb calls reaching a
// fake hub server on the same bus.
#include "capture/app/export/MainDMExport.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/export/AvenorBusClient.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/export/tests/FakeExporterConnections.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "capture/app/zanAvenorClient.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/dbus/BusRegistration.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "testing/support/recordingdispatch.h"
#include "testing/xeltfake/FakeContactExport1.h"
#include "ui/kvrMemTableModel.h"

namespace {

// Runs once before any test: it sets up the main-thread queue and the user action records, so they
// exist before a fixture builds its actions module and window.
class ExportEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    mainthread::InitMainThread();
    InitUserActions();
  }
};

// Registering through a constant's initializer adds the environment before the tests run; gtest
// takes ownership of the object passed to AddGlobalTestEnvironment.
[[maybe_unused]] ::testing::Environment* const kExportEnvironment =
    ::testing::AddGlobalTestEnvironment(new ExportEnvironment);

// Installs itself as the program's prompt for its lifetime and removes itself on destruction; it
// answers every yes/no question with no and every accumulator dialog with 0, so no modal question
// waits for a person.
class TNoPrompt : public ILumivoxPrompt {
public:
  TNoPrompt() { SetLumivoxPrompt(this); }
  ~TNoPrompt() override { SetLumivoxPrompt(nullptr); }
  bool ConfirmYesNo(std::string_view) override { return false; }
  int32_t ShowAccumulatorDialog(int32_t) override { return 0; }
};

// The window over a contacts table of the test's own data folder, and a fake exporter.
class ExportCommand : public ::testing::Test {
protected:
  // The data module comes first, since the window is built over the actions module and reads the
  // data module's table; showing and pumping once lets the window's queued setup run before the
  // settings are forced, with success alerts on and clearing after export off, which each test
  // changes as it needs.
  ExportCommand() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    alerts = std::make_unique<TAlertForm>();
    form->show();
    Pump();
    dm->GetSettings().SetShowExportSuccess(true);
    dm->GetSettings().SetClearAfterExport(false);
  }
  // The exporter's bus is dropped and the fake reset before any form goes, and the forms go in
  // reverse order of creation; pending main-thread work runs after the data module and hub client
  // are freed and before the tray alerts are freed.
  ~ExportCommand() override {
    SetXELTClientBus(nullptr);
    FakeExporter().Reset();
    CloseAllTrayAlerts();
    alerts.reset();
    form.reset();
    actions.reset();
    dm.reset();
    FreeAvenorClient();
    mainthread::ProcessPending();
    FreeTrayAlerts();
  }
  // The fake's target name "Text file" is the name every expected alert message ends with;
  // OnExport records whether the window was visible at the moment the export ran, and the commands
  // are wired only once the fake's connections are open.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(connections.Open(bus.Address()));
    FakeExporter().Script.TargetString = "Text file";
    FakeExporter().OnExport = [this] { VisibleDuringExport = form->isVisible(); };
    WireExportCommands(*form, *dm);
  }

  // Both queues are run: the program's own queued main-thread calls, then Qt's events.
  void Pump() {
    mainthread::ProcessPending();
    QApplication::processEvents();
  }
  // Waits for what is expected, however long a loaded machine takes.
  bool PumpUntil(const std::function<bool()>& Done) {
    // Polls every 5 ms up to a 30-second deadline and answers false on timeout instead of failing,
    // so the caller decides how to report it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      Pump();
      if (Done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      usleep(5000);
    }
  }
  // An action follows the table on the actions' idle update, which a loaded machine runs late:
  // the test waits for the action to come on, as a person waits for the button.
  void Trigger(QAction* Action) {
    // A disabled QAction ignores trigger(), so the test waits for it to come on; a timeout fails
    // the test with the action's object name.
    ASSERT_TRUE(PumpUntil([Action] { return Action->isEnabled(); })) << Action->objectName().toStdString();
    Action->trigger();
  }
  memtable::TMemTable& Table() { return dm->tblContacts; }
  // Fields not named keep the table's defaults; each row is posted before the next is appended.
  void AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) Table().FieldByName(name).SetAsString(value);
    Table().Post();
  }
  // One person and three companies.
  void AddFour() {
    // Tests rely on these indices: row 0 is the person, rows 1 to 3 are companies only.
    AddRow({{"FirstName", "Ann"}, {"LastName", "Avery"}});
    AddRow({{"Company", "Acme"}});
    AddRow({{"Company", "Birch"}});
    AddRow({{"Company", "Corvid"}});
  }
  void SelectRows(std::initializer_list<int> Rows) {
    // Adds to the selection without clearing any earlier one, selecting whole rows through column
    // 0.
    for (int row : Rows)
      form->GridSelection->select(form->GridModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<std::string> Column(const char* Name) {
    std::vector<std::string> values;
    // Walks from first to last and moves the table's cursor, which ends at Eof.
    for (Table().First(); !Table().Eof(); Table().Next()) values.push_back(Table().FieldByName(Name).AsString());
    return values;
  }
  std::string AlertText() {
    // An empty answer means the export alert is hidden.
    return alerts->ExportCompleteAlert->isVisible() ? alerts->ExportCompleteAlert->MessageText().toStdString() : "";
  }
  int Occurrences(const std::string& Text, const std::string& Part) {
    int n = 0;
    // The search resumes one past each hit, so overlapping matches count: "aa" in "aaa" counts 2.
    for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
  }

  // The scratch data folder and the prompt are declared before the data module, so they are built
  // before the constructor makes it and are destroyed only after it.
  maindmtest::TScratchDataFolder data;
  TNoPrompt prompt;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TAlertForm> alerts;
  TPrivateBus bus;
  exporttest::TFakeExporterConnections connections;
  // Starts true so a test sees false only when OnExport ran with the window hidden.
  bool VisibleDuringExport = true;
};

TEST_F(ExportCommand, TheAlertSaysWhatWasExportedAndWhere) {
  struct TCase {
    int32_t People, Companies;
    const char* Message;
  };
  // The message names each count with its own singular or plural and drops a zero count, e.g. 1
  // and 3 give "1 contact, 3 companies", 0 and 1 give "1 company"; both zero give "No data
  // exported".
  const TCase cases[] = {
      {1, 3, "1 contact, 3 companies exported to Text file"},
      {0, 0, "No data exported to Text file"},
      {2, 0, "2 contacts exported to Text file"},
      {0, 1, "1 company exported to Text file"},
      {3, 1, "3 contacts, 1 company exported to Text file"},
  };
  AddFour();
  for (const TCase& c : cases) {
    // Closing earlier alerts first makes AlertText read only this run's alert.
    CloseAllTrayAlerts();
    FakeExporter().Script.PeopleExported = c.People;
    FakeExporter().Script.CompaniesExported = c.Companies;
    Trigger(actions->actRibbonExportAll);
    Pump();
    EXPECT_EQ(dm->ExportResultMessage, c.Message);
    EXPECT_EQ(AlertText(), c.Message);
  }
  // Clearing after export is off in the fixture, so all four rows survive the five runs.
  EXPECT_EQ(Table().RecordCount(), 4);

  // Off: no message is built and no alert shows.
  CloseAllTrayAlerts();
  Pump();
  // With success alerts off the message stays empty and no alert shows; ExportAll is called
  // directly instead of through the action.
  dm->GetSettings().SetShowExportSuccess(false);
  dm->ExportAll(-1);
  EXPECT_EQ(dm->ExportResultMessage, "");
  EXPECT_EQ(AlertText(), "");
}

TEST_F(ExportCommand, TheWindowIsHiddenDuringTheExportAndComesBackUnlessTheExporterIsInFront) {
  AddFour();
  // The fake reports its foreground state as text; "0" means the exporter is not in front, so the
  // window comes back after the run.
  FakeExporter().Script.IsInForeground = "0";
  FakeExporter().Script.ChosenTargetID = 7;
  dm->ExportAll(-1);
  EXPECT_FALSE(VisibleDuringExport);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dm->LastExportTargetId, 7);
  EXPECT_EQ(dm->LastExportTarget, "Text file");
  // The target the user was given the choice of.
  const std::vector<std::string>& calls = FakeExporter().Calls;
  // The call log shows the target id the data module sent to the exporter.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ExportTargetID := -1"), calls.end());

  VisibleDuringExport = true;
  FakeExporter().Script.IsInForeground = "1";
  dm->ExportAll(-1);
  EXPECT_FALSE(VisibleDuringExport);
  // With the exporter in front the window stays hidden after the run.
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ExportCommand, ClearAfterExportDeletesOnlyWhatTheExporterCountedAsExported) {
  dm->GetSettings().SetClearAfterExport(true);
  AddFour();
  // Fewer than sent: every record stays.
  FakeExporter().Script.PeopleExported = 1;
  FakeExporter().Script.CompaniesExported = 2;
  dm->ExportAll(-1);
  EXPECT_EQ(Table().RecordCount(), 4);
  // A cancelled run: a silent abort, the records and the last target stay.
  FakeExporter().Script.CompaniesExported = 3;
  // Error code 2 is a cancel: ExportAll itself throws EAbort, and nothing is deleted, recorded,
  // hidden or announced.
  FakeExporter().Script.ErrorCode = 2;
  EXPECT_THROW(dm->ExportAll(-1), EAbort);
  EXPECT_EQ(Table().RecordCount(), 4);
  EXPECT_EQ(dm->LastExportTargetId, -1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(AlertText(), "");
  // Every row counted: the table is emptied.
  FakeExporter().Script.ErrorCode = 0;
  // 1 + 3 = 4 counted against 4 sent: every row is deleted.
  dm->ExportAll(-1);
  EXPECT_EQ(Table().RecordCount(), 0);
}

TEST_F(ExportCommand, TheCommandShowsAnExportersErrorAndIsSilentOnACancel) {
  dm->GetSettings().SetClearAfterExport(true);
  AddFour();
  FakeExporter().Script.PeopleExported = 1;
  FakeExporter().Script.CompaniesExported = 3;
  // Error code 1 with a message; the counts add up to all four rows, yet the error keeps every
  // record.
  FakeExporter().Script.ErrorCode = 1;
  FakeExporter().Script.ErrorMessage = "The target refused the file";
  std::string shown;
  // The hook closes the message box as soon as it is shown and keeps its text, so the modal loop
  // ends.
  testsupport::WhenModalShows([&](QWidget* box) {
    shown = static_cast<QMessageBox*>(box)->text().toStdString();
    box->close();
  }, "QMessageBox");
  Trigger(actions->actRibbonExportAll);
  Pump();
  EXPECT_EQ(shown, "The target refused the file");
  EXPECT_EQ(Table().RecordCount(), 4);
  // The busy count returns to 0 after the error.
  EXPECT_EQ(form->BusyCount(), 0);
  EXPECT_TRUE(form->isVisible());

  shown.clear();
  // Through the action, a cancel shows no box; only a direct ExportAll call lets EAbort reach the
  // caller.
  FakeExporter().Script.ErrorCode = 2;
  Trigger(actions->actRibbonExportAll);
  Pump();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(Table().RecordCount(), 4);
  EXPECT_EQ(AlertText(), "");
}

TEST_F(ExportCommand, ExportingTheSelectionSendsCompaniesFirstAndDeletesExactlyTheSelectedRecords) {
  dm->GetSettings().SetClearAfterExport(true);
  AddRow({{"FirstName", "Ann"}, {"LastName", "Avery"}, {"Company", "Acme"}});  // a person of a selected company
  AddRow({{"FirstName", "Bob"}, {"LastName", "Brown"}});
  AddRow({{"Company", "Acme"}, {"City", "Boston"}});
  AddRow({{"Company", "Corvid"}});
  // Rows 0, 2 and 3 are selected: Ann of Acme, Acme in Boston, and Corvid; Bob in row 1 is not.
  SelectRows({0, 2, 3});
  ASSERT_EQ(form->GetSelectedCount(), 3);
  FakeExporter().Script.PeopleExported = 1;
  // 1 + 2 = 3 counted equals the 3 selected, so exactly those three are deleted and only Brown is
  // left.
  FakeExporter().Script.CompaniesExported = 2;
  Trigger(actions->actGridExportSelected);
  Pump();
  // The person sits under its company, which came first; no company was made up for it.
  const std::string& document = FakeExporter().Document;
  EXPECT_EQ(Occurrences(document, "<REFERENCE_ONLY>true"), 0) << document;
  EXPECT_EQ(Occurrences(document, "<CONTACT_TYPE>Company</CONTACT_TYPE>"), 2);
  EXPECT_EQ(Occurrences(document, "<LAST>Avery</LAST>"), 1);
  EXPECT_EQ(Occurrences(document, "Brown"), 0);
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Brown"}));
  EXPECT_EQ(dm->ExportResultMessage, "1 contact, 2 companies exported to Text file");
}

TEST_F(ExportCommand, ExportingTheSelectionKeepsEveryRecordWhenTheRunFallsShort) {
  dm->GetSettings().SetClearAfterExport(true);
  AddFour();
  // Rows 1 and 2 are two companies; 1 counted against 2 sent keeps all four records.
  SelectRows({1, 2});
  FakeExporter().Script.CompaniesExported = 1;
  dm->ExportSelected(-1);
  EXPECT_EQ(Table().RecordCount(), 4);
}

// ---- hub verbs ----

constexpr const char* kOrvantClass = "{6D1C2B3A-4F5E-4A7B-9C8D-0E1F2A3B4C5D}";
constexpr const char* kOrvantBusName = "com.velmora.test.Orvant";
// The hub's registry root as a string, for joining key paths.
const std::string kHubRoot = std::string(AvenorRegistryRoot);

// Opens the key under the hub root on the local machine, creating it; an empty name creates the
// key with no value, which is how AddVerb registers a verb. The ASSERT returns from this helper
// only.
void WriteHubValue(const std::string& Key, const std::string& Name, const std::string& Text) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(kHubRoot + "\\" + Key, true));
  if (!Name.empty()) reg.WriteString(Name, Text);
}

// Deletes the whole hub tree; the result is not checked, so a missing tree is fine.
void ClearHub() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(kHubRoot);
}

// One shared slot: NewHubObject reads it at each object creation, so SetUp can put a fresh
// recorder here while the factory stays a plain function.
std::shared_ptr<recording::TRecorder>& HubRecorder() {
  static auto recorder = std::make_shared<recording::TRecorder>();
  return recorder;
}

// A plain function, with no captures, because the bus class registration takes a function pointer.
IDispatch* NewHubObject() { return new recording::TRecordingDispatch(HubRecorder(), ""); }

class HubVerbs : public ExportCommand {
protected:
  // The hub's server entry gets a name and a class id under its CLSID key; verbs are added by each
  // test.
  void SetUp() override {
    ExportCommand::SetUp();
    ClearHub();
    HubRecorder() = std::make_shared<recording::TRecorder>();
    WriteHubValue("Servers\\Orvant", "ServerName", "Velmora Orvant");
    WriteHubValue("Servers\\Orvant\\CLSID", "Avenor", kOrvantClass);
  }
  void TearDown() override {
    // Verb threads must finish before the apartment factory and the class registration go.
    EXPECT_TRUE(WaitForVerbs());
    SetAvenorApartmentFactory(nullptr);
    UnregisterBusClass("Orvant.Avenor", GUIDFromText(kOrvantClass));
    ClearHub();
  }
  void AddVerb(const std::string& Verb) { WriteHubValue("Verbs\\Orvant\\" + Verb, "", ""); }
  // The fake hub server: its class entry and its class on a connection of its own.
  void ServeHub() {
    // The fake server owns its own connection: it registers the class, takes the well-known name,
    // and enters the class with that bus name; /usr/bin/true as the server path is a program that
    // exits at once.
    hub = std::make_unique<TAutomationBus>(bus.Address());
    hub->RegisterClass("Orvant.Avenor", GUIDFromText(kOrvantClass), &NewHubObject);
    ASSERT_TRUE(hub->RequestName(kOrvantBusName));
    TBusClassEntry entry;
    entry.ProgID = "Orvant.Avenor";
    entry.CLSID = GUIDFromText(kOrvantClass);
    entry.Description = "Orvant hub";
    entry.BusName = kOrvantBusName;
    entry.ServerPath = "/usr/bin/true";
    ASSERT_TRUE(RegisterBusClass(entry));
  }
  // The grid menu's hub items, by caption, with their enabled state after the menu's update.
  std::map<std::string, bool> HubItems() {
    std::map<std::string, bool> items;
    // Emitting aboutToShow runs the menu's update handler as it would before opening, without
    // showing the menu; only captions starting with the hub's prefix are kept.
    QMetaObject::invokeMethod(form->popGrid, "aboutToShow");
    for (QAction* action : form->popGrid->actions())
      if (action->text().startsWith("Orvant: ")) items[action->text().toStdString()] = action->isEnabled();
    return items;
  }
  // The verb threads end while this thread serves the hub's calls.
  bool WaitForVerbs() {
    // Up to 1000 waits of 5 ms plus pumping time; pumping is needed because the hub server's calls
    // are served on this thread.
    for (int i = 0; i < 1000 && TAvenorClientThread::RunningCount() > 0; ++i) {
      Pump();
      usleep(5000);
    }
    return TAvenorClientThread::RunningCount() == 0;
  }

  std::unique_ptr<TAutomationBus> hub;
};

// The URL quick search stays off for a row with only a company name, while the add verb is on for
// it.
TEST_F(HubVerbs, TheItemsFollowTheRegisteredVerbsAndTheRegistryChangedSignal) {
  AddVerb("QuickSearchURL");
  AddVerb("AddNewCompaniesXML");
  TAutomationBus program(bus.Address());
  // The registry watch listens on its own connection to the private bus.
  WatchAvenorRegistry(program);
  dm->BindHubClient();
  AddRow({{"Company", "Acme"}});
  EXPECT_EQ(HubItems(), (std::map<std::string, bool>{{"Orvant: Quick search this company", false},
                                                     {"Orvant: Add this company", true}}));
  // One separator before the first hub item.
  const QList<QAction*> list = form->popGrid->actions();
  // Checks that exactly one separator precedes the hub items and none sits between the first and
  // the next.
  for (int i = 0; i < list.size(); ++i)
    if (list[i]->text() == "Orvant: Quick search this company") {
      ASSERT_GT(i, 0);
      EXPECT_TRUE(list[i - 1]->isSeparator());
      EXPECT_FALSE(list[i + 1]->isSeparator());
      EXPECT_EQ(list[i]->toolTip(), "Run a Orvant quick search on the current record");
    }

  // The verbs go and the hub's list says it changed: the items go.
  ClearHub();
  TAutomationBus registrar(bus.Address());
  ASSERT_TRUE(registrar.Broadcast("KVAvenorRegistryUpdated"));
  EXPECT_TRUE(PumpUntil([&] { return HubItems().empty(); }));
  EXPECT_EQ(dm->AddNewCompaniesXMLVerb, nullptr);
}

TEST_F(HubVerbs, QuickSearchIsOfferedOnlyForWhatItsVerbsSearch) {
  AddVerb("QuickSearchCompanyName");
  dm->BindHubClient();
  // The company-name search is off for a row with only a web address and comes on once the row has
  // a company.
  AddRow({{"Web", "www.acme.test"}});
  EXPECT_EQ(HubItems(), (std::map<std::string, bool>{{"Orvant: Quick search this company", false}}));
  Table().Edit();
  Table().FieldByName("Company").SetAsString("Acme");
  Table().Post();
  EXPECT_EQ(HubItems(), (std::map<std::string, bool>{{"Orvant: Quick search this company", true}}));
  Table().EmptyTable();
  // On an empty table the update answers false.
  EXPECT_FALSE(dm->QuickSearchUpdate());
}

TEST_F(HubVerbs, TheAddVerbReachesTheHubServerWithTheCompanyAsXML) {
  AddVerb("AddNewCompaniesXML");
  AddVerb("QuickSearchURL");
  ServeHub();
  InstallAvenorBusClient(bus.Address());
  dm->BindHubClient();
  AddRow({{"Company", "A & B"}});
  // The company name is XML-escaped, "&" becoming "&amp;", and PLAN comes before NAME.
  const std::string xml = "<COMPANIES><ITEM><PLAN>Imported</PLAN><NAME>A &amp; B</NAME></ITEM></COMPANIES>";
  EXPECT_EQ(dm->BuildAddCompanyXML(), xml);
  // The preset gives the recorder the reply for this exact call; the log must then hold just that
  // one call.
  HubRecorder()->Preset("AvenorExec('AddNewCompaniesXML', '" + xml + "')", Variant(std::string()));
  dm->AddCompanyExecute();
  ASSERT_TRUE(WaitForVerbs());
  EXPECT_EQ(HubRecorder()->Log(), (std::vector<std::string>{"AvenorExec('AddNewCompaniesXML', '" + xml + "')"}));

  // The quick search prefers the web address.
  Table().Edit();
  Table().FieldByName("Web").SetAsString("www.ab.test");
  Table().Post();
  // With a web address present the URL verb is called with it.
  HubRecorder()->Preset("AvenorExec('QuickSearchURL', 'www.ab.test')", Variant(std::string()));
  dm->QuickSearchExecute();
  ASSERT_TRUE(WaitForVerbs());
  EXPECT_EQ(HubRecorder()->Log().back(), "AvenorExec('QuickSearchURL', 'www.ab.test')");
}

TEST_F(HubVerbs, EveryFieldOfTheCompanyGoesInItsElement) {
  AddRow({{"Company", "Acme <East>"}, {"Web", "www.acme.test"}, {"Phone1", "555-0100 Work"}, {"Address1", "1 Main St"},
          {"Address2", "Suite 2"}, {"City", "Boston"}, {"State", "MA"}, {"Zip", "02110"}, {"Country", "USA"}});
  // Every field in a fixed order; Address1 and Address2 join with ", ", and "<" and ">" are
  // escaped.
  EXPECT_EQ(dm->BuildAddCompanyXML(),
            "<COMPANIES><ITEM><PLAN>Imported</PLAN><NAME>Acme &lt;East&gt;</NAME><URL>www.acme.test</URL>"
            "<PHONE>555-0100 Work</PHONE><ADDRESS>1 Main St, Suite 2</ADDRESS><CITY>Boston</CITY><STATE>MA</STATE>"
            "<ZIP>02110</ZIP><COUNTRY>USA</COUNTRY></ITEM></COMPANIES>");
  Table().Edit();
  Table().FieldByName("Address1").SetAsString("");
  Table().Post();
  // With Address1 empty the address is just Suite 2, with no leading separator.
  EXPECT_NE(dm->BuildAddCompanyXML().find("<ADDRESS>Suite 2</ADDRESS>"), std::string::npos);
}

TEST_F(HubVerbs, AVerbWhoseServerIsNotRegisteredEndsWithoutAnyMessage) {
  AddVerb("QuickSearchURL");
  // No ServeHub here: the verb's class has no bus entry, so the call ends with no modal, no
  // message box and nothing recorded.
  InstallAvenorBusClient(bus.Address());
  dm->BindHubClient();
  AddRow({{"Web", "www.acme.test"}});
  dm->QuickSearchExecute();
  ASSERT_TRUE(WaitForVerbs());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->inherits("QMessageBox"));
  EXPECT_TRUE(HubRecorder()->Log().empty());
}

}  // namespace
