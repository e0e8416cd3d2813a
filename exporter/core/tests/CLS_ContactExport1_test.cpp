#include "exporter/core/CLS_ContactExport1.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "components/base/kvrExportSession.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTInputDelivery.h"
#include "exporter/core/XELTTargetHooks.h"
#include "platform/classes.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

const std::string Profiles = "Software\\Velmora Technologies\\Exporter\\Profiles\\";

// A target's settings: ready for an export without the page when "Ready" is filled in, and
// reusable when "Reuse" is on.
class TRunConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TRunConfiguration)
  bool IsComplete(bool ForReuse) const override { return ForReuse ? Reuse->Value : !Ready->IsBlank(); }

  TPersistentStringProperty* Ready = nullptr;
  TPersistentBooleanProperty* Reuse = nullptr;

protected:
  void CreateProperties() override {
    CreateProperty(Ready, "Ready");
    CreateProperty(Reuse, "Reuse");
  }
};

// ---- the fake target --------------------------------------------------------------------------

struct TExporterScript {
  std::string FailIn;  // "Prepare", "Begin" or "Export": that step raises
  bool Threaded = false;
  bool CanCancel = true;
  // When set: the progress events to raise (clock tick, position) instead of one per record.
  std::vector<std::pair<uint32_t, int32_t>> Progress;
  // Runs after each record, on the thread the export body runs on.
  std::function<void(int32_t Position)> AfterRecord;
};

struct TExporterSeen {
  int Runs = 0;
  int Records = 0;
  std::string SourceName;
  TTovaContactTree* Tree = nullptr;
  int AdapterCount = -1;
  bool OnMainThread = true;
};

TExporterScript Script;
TExporterSeen Seen;
std::atomic<uint32_t> FakeClock{0};

class TFakeExporter : public TXELT1_ExporterBase {
public:
  void Prepare(TTovaContactTree*) override {
    if (Script.FailIn == "Prepare") throw EExporter("The records cannot be prepared");
  }
  void BeginExport() override {
    if (Script.FailIn == "Begin") throw ETovaConnector("Cannot connect to the target");
  }
  bool CanRunThreaded() override { return Script.Threaded; }
  void Export() override {
    ++Seen.Runs;
    Seen.SourceName = SourceName;
    Seen.Tree = ContactTree;
    Seen.Records = ContactTree->Count();
    Seen.AdapterCount = AdapterList ? AdapterList->Count() : -1;
    Seen.OnMainThread = mainthread::IsMainThread();
    FakeClock = 1000;
    DoStage(esExporting, Script.CanCancel);
    if (!Script.Progress.empty()) {
      for (auto [tick, position] : Script.Progress) {
        FakeClock = tick;
        DoProgress(position, ProgressKindRecords);
      }
      return;
    }
    for (int i = 0; i < ContactTree->Count(); ++i) {
      if (Script.FailIn == "Export" && i == 1) throw EExporter("The target refused a record");
      if (ContactTree->GetContact(i)->IsCompany) ++CompaniesExported;
      else ++PeopleExported;
      DoProgress(i + 1, ProgressKindRecords);
      if (Script.AfterRecord) Script.AfterRecord(i + 1);
      if (!Threaded()) DoBreathe();
      if (!CheckContinue()) break;
    }
  }
};

// ---- the fake windows -------------------------------------------------------------------------

struct TWizardScript {
  int Result = mrWizardExport;
  bool Abort = false;        // the run operation raises the silent abort (a hook refused)
  int32_t Selected = 0;      // 0: the target SetConfiguration focused
  bool FillSettings = true;  // GetConfiguration makes the chosen target's settings complete
  bool Reuse = true;         // ... and reusable
  int SortMode = 0;
  bool ReturnPreferred = false;
  std::vector<int32_t> Preferred;
  bool AlwaysEnableAll = false;
};

struct TWizardLog {
  int Made = 0;
  std::string Run;  // the run operation called, with its arguments
  int SortModeSet = -1;
  int32_t ConfigurationTarget = -99;
  TStringList* Parameters = nullptr;
  std::string AvailableFields;
  std::vector<int32_t> PreferredSet;
  bool ProgressHiddenAtRun = false;
  std::map<int32_t, std::pair<bool, bool>> Filter;  // id -> (listed, quick export)
};

TWizardScript WizardScript;
TWizardLog WizardLog;

struct TProgressLog {
  int Made = 0;
  int Alive = 0;
  bool Visible = false;
  int32_t Maximum = -1;
  std::vector<int> Stages;
  std::vector<int64_t> Estimates;
  int32_t CancelAt = 0;  // Cancel is pressed once this position is reached; 0 never
  bool CancelVisible = false;
  int32_t Position = 0;
  bool AllOnMainThread = true;
};
TProgressLog ProgressLog;
int Pumps = 0;
bool InForeground = false;

const int32_t kProbeTargets[] = {5, 9, 20, 34};

class TFakeWizard : public IExportWizard {
public:
  void SetSortMode(int Mode) override { WizardLog.SortModeSet = Mode; }
  int GetSortMode() override { return WizardScript.SortMode; }
  void SetTargetSelectHooks(TTargetSelectHookManager*) override {}
  void SetOnFilterTarget(TFilterTargetEvent Event) override { FFilter = std::move(Event); }
  void FillTargetList() override {
    for (int32_t id : kProbeTargets) {
      const TExportTargetInfo* target = GetExportTargets()->FindTarget(id);
      bool listed = true;
      bool quick = false;
      if (FFilter) FFilter(this, *target, quick, listed);
      WizardLog.Filter[id] = {listed, quick};
    }
  }
  void SetAvailableFields(const std::string& Fields) override { WizardLog.AvailableFields = Fields; }
  void SetDefaultGridLayout(const std::string&) override {}
  void SetParameterList(TStringList* Parameters) override { WizardLog.Parameters = Parameters; }
  void SetResellerMode(bool, const std::string&, const TStringList&, const TStringList&, const std::string&) override {}
  bool SetPreferredTargets(const TPreferredList* List) override {
    WizardLog.PreferredSet = List->Items();
    return true;
  }
  void SetConfiguration(const TExportConfiguration& Configuration) override {
    WizardLog.ConfigurationTarget = Configuration.CurrentTarget;
    FFocused = Configuration.CurrentTarget;
  }
  int RunToEnd(int32_t TargetID, bool Locked) override {
    return Run("RunToEnd(" + std::to_string(TargetID) + "," + (Locked ? "locked" : "open") + ")", TargetID);
  }
  int RunChooseTarget(int32_t PreselectedID) override {
    return Run("RunChooseTarget(" + std::to_string(PreselectedID) + ")", PreselectedID);
  }
  int RunLockedTarget(int32_t TargetID) override {
    return Run("RunLockedTarget(" + std::to_string(TargetID) + ")", TargetID);
  }
  void GetConfiguration(TExportConfiguration& Configuration) override {
    Configuration.CurrentTarget = GetSelectedTargetID();
    auto* settings = dynamic_cast<TRunConfiguration*>(Configuration.Find(Configuration.CurrentTarget));
    if (settings && WizardScript.FillSettings) {
      settings->Ready->Value = "yes";
      settings->Reuse->Value = WizardScript.Reuse;
    }
  }
  int32_t GetSelectedTargetID() override { return WizardScript.Selected ? WizardScript.Selected : FFocused; }
  std::string GetSelectedResellerClientID() override { return {}; }
  std::string GetResellerComment() override { return {}; }
  bool GetPreferredTargets(std::unique_ptr<TPreferredList>& List, bool& AlwaysEnableAll) override {
    if (!WizardScript.ReturnPreferred) return false;
    AlwaysEnableAll = WizardScript.AlwaysEnableAll;
    List = std::make_unique<TPreferredList>();
    for (int32_t id : WizardScript.Preferred) List->AddUnique(id);
    return true;
  }

private:
  int Run(std::string Call, int32_t Focus) {
    WizardLog.Run = std::move(Call);
    WizardLog.ProgressHiddenAtRun = ProgressLog.Alive > 0 && !ProgressLog.Visible;
    if (Focus > 0) FFocused = Focus;
    if (WizardScript.Abort) throw EAbort();
    return WizardScript.Result;
  }

  TFilterTargetEvent FFilter;
  int32_t FFocused = 0;
};

class TFakeProgress : public IExportProgress {
public:
  TFakeProgress() {
    ++ProgressLog.Made;
    ++ProgressLog.Alive;
  }
  ~TFakeProgress() override { --ProgressLog.Alive; }
  void SetMaximum(int32_t Maximum) override {
    Check();
    ProgressLog.Maximum = Maximum;
  }
  void SetPosition(int32_t Position) override {
    Check();
    ProgressLog.Position = Position;
  }
  void SetStage(int Stage) override {
    Check();
    ProgressLog.Stages.push_back(Stage);
  }
  void SetCancelVisible(bool Visible) override { ProgressLog.CancelVisible = Visible; }
  bool IsCancelVisible() override { return ProgressLog.CancelVisible; }
  bool CancelRequested() override { return ProgressLog.CancelAt > 0 && ProgressLog.Position >= ProgressLog.CancelAt; }
  void SetTimeEstimate(int64_t Seconds) override { ProgressLog.Estimates.push_back(Seconds); }
  void ShowWindow() override { ProgressLog.Visible = true; }
  void HideWindow() override { ProgressLog.Visible = false; }

private:
  static void Check() {
    if (!mainthread::IsMainThread()) ProgressLog.AllOnMainThread = false;
  }
};

// ---- the fixture ------------------------------------------------------------------------------

std::string ReadValue(const std::string& key, const std::string& name) {
  TRegistry reg(KEY_READ);
  if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return "(none)";
  return reg.ReadString(name);
}

void WriteValue(const std::string& key, const std::string& name, const std::string& value) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString(name, value);
}

class ContactExport1Test : public ::testing::Test {
protected:
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TExporterFactory factory;
  TContactExport1* object = nullptr;
  TInterfaceRef<XELT::IContactExport1> ref;

  void SetUp() override {
    factory.RegisterExporter(5, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Text", nullptr,
                             ExporterClassOf<TFakeExporter>());
    factory.RegisterExporter(9, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Bullhorn", nullptr,
                             ExporterClassOf<TFakeExporter>());
    factory.RegisterExporter(20, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Velmora", nullptr,
                             ExporterClassOf<TFakeExporter>());
    // Registered with settings but without an exporter.
    factory.RegisterExporter(12, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Pending", nullptr,
                             TExporterClass{});
    SetExporterFactoryLookup({[this](int32_t id) { return factory.GetExporterClass(id); },
                              [this](int32_t id) { return factory.GetRecordJumpClass(id); }});
    SetTargetConfigurationsHook([this] { return factory.CreateTargetConfigurations(); });
    TExportRunHooks hooks;
    hooks.NewWizard = [] {
      ++WizardLog.Made;
      return std::make_unique<TFakeWizard>();
    };
    hooks.NewProgress = [] { return std::make_unique<TFakeProgress>(); };
    hooks.ProcessMessages = [] {
      ++Pumps;
      mainthread::ProcessPending();
    };
    hooks.IsInForeground = [] { return InForeground; };
    hooks.TickCount = [] { return FakeClock.load(); };
    SetExportRunHooks(hooks);
    Fresh();
  }
  // Empty scripts and logs, and a new object.
  void Fresh() {
    Script = {};
    Seen = {};
    WizardScript = {};
    WizardLog = {};
    ProgressLog = {};
    Pumps = 0;
    FakeClock = 0;
    InForeground = false;
    object = new TContactExport1();
    ref = TInterfaceRef<XELT::IContactExport1>(object);
  }
  void TearDown() override {
    ref = nullptr;
    SetExportRunHooks({});
    SetExporterFactoryLookup({});
    SetTargetConfigurationsHook(nullptr);
  }

  // A company with one person, and one person without a company.
  void AddContacts() {
    auto list = object->Get_ContactList();
    auto company = list->AddCompanyEx("Acme");
    company->Get_ContactList()->AddPersonEx("Ann Lee");
    list->AddPersonEx("Bob Ray");
  }
  // Stores the settings of a target in the profile, then sets the profile's last target to 77
  // so that a run that saves the profile shows.
  static void StoreSettings(int32_t id, bool ready, bool reuse, const std::string& profile = "Default") {
    TExportConfiguration c;
    auto* settings = dynamic_cast<TRunConfiguration*>(c.Find(id));
    ASSERT_NE(settings, nullptr);
    settings->Ready->Value = ready ? "yes" : "";
    settings->Reuse->Value = reuse;
    c.CurrentTarget = id;
    c.Save(profile, true);
    WriteValue(Profiles + profile + "\\Target Settings", "target", "77");
  }
  static std::string SavedTarget(const std::string& profile = "Default") {
    return ReadValue(Profiles + profile + "\\Target Settings", "target");
  }
  static bool Failure(int32_t id) { return StatusMarkExists(TExportConfiguration::FailureKeyPath(""), id); }
  static bool Reusable(int32_t id) { return StatusMarkExists(TExportConfiguration::ReusableKeyPath(""), id); }
};

// ---- the outcome of a run ---------------------------------------------------------------------

TEST_F(ContactExport1Test, OutcomeOfEachKindOfRun) {
  struct Row {
    const char* name;
    int32_t target;
    bool ready, reuse;             // the stored settings of the target
    bool failureBefore, reusableBefore;
    int wizardResult;
    bool wizardAbort;
    int32_t wizardSelected;
    const char* failIn;
    bool threaded;
    int32_t cancelAt;
    // expected
    int32_t code;
    const char* message;
    bool failureAfter, reusableAfter, saved;
    int32_t people, companies;
    const char* wizardRun;
    int32_t targetAfter;
  };
  const Row rows[] = {
      {"complete settings: no wizard", 5, true, true, false, false, 1, false, 0, "", false, 0,
       0, "Success", false, true, true, 2, 1, "", 5},
      {"the same on the export thread", 5, true, true, false, false, 1, false, 0, "", true, 0,
       0, "Success", false, true, true, 2, 1, "", 5},
      {"settings not reusable", 5, true, false, false, true, 1, false, 0, "", false, 0,
       0, "Success", false, false, true, 2, 1, "", 5},
      {"last run failed: choose-target wizard", 5, true, true, true, false, 1, false, 0, "", false, 0,
       0, "Success", false, true, true, 2, 1, "RunChooseTarget(5)", 5},
      {"the user picks another target", 5, true, true, true, false, 1, false, 9, "", false, 0,
       0, "Success", true, false, true, 2, 1, "RunChooseTarget(5)", 9},
      {"incomplete settings: wizard to the end", 5, false, false, false, false, 1, false, 0, "", false, 0,
       0, "Success", false, false, true, 2, 1, "RunToEnd(5,open)", 5},
      {"pseudo export", 0, true, true, false, true, 63, false, 9, "", false, 0,
       0, "Pseudo export", false, true, false, 0, 0, "RunChooseTarget(-1)", 9},
      {"Ctrl+P in the automatic wizard cancels", 5, false, false, false, true, 63, false, 0, "", false, 0,
       2, "Export canceled", false, true, false, 0, 0, "RunToEnd(5,open)", 5},
      {"wizard cancelled", 5, false, false, true, true, 2, false, 0, "", false, 0,
       2, "Export canceled", true, true, false, 0, 0, "RunChooseTarget(5)", 5},
      {"a hook aborted the automatic run", 5, false, false, false, true, 1, true, 0, "", false, 0,
       1, "Operation aborted", false, true, false, 0, 0, "RunToEnd(5,open)", 5},
      {"error while preparing the tree", 5, true, true, false, true, 1, false, 0, "Prepare", false, 0,
       1, "The records cannot be prepared", false, false, false, 0, 0, "", 5},
      {"target without exporter", 12, true, true, false, true, 1, false, 0, "", false, 0,
       1, "This export format not implemented yet. (ID 12)", false, false, false, 0, 0, "", 12},
      {"begin stage fails", 5, true, true, false, true, 1, false, 0, "Begin", false, 0,
       1, "Cannot connect to the target", true, false, false, 0, 0, "", 5},
      {"export thread fails", 5, true, true, false, true, 1, false, 0, "Export", true, 0,
       1, "The target refused a record", true, false, false, 0, 0, "", 5},
      {"export on the main thread fails", 5, true, true, false, false, 1, false, 0, "Export", false, 0,
       1, "The target refused a record", true, false, false, 0, 0, "", 5},
      {"cancel in the progress window", 5, true, true, true, false, 1, false, 0, "", false, 2,
       2, "Export canceled", false, true, true, 1, 1, "RunChooseTarget(5)", 5},
      {"cancel while the export thread runs", 5, true, true, false, false, 1, false, 0, "", true, 1,
       2, "Export canceled", false, true, true, 0, 1, "", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    Fresh();
    AddContacts();
    StoreSettings(row.target == 0 ? 5 : row.target, row.ready, row.reuse);
    const int32_t marked = row.target == 0 ? 5 : row.target;
    if (row.failureBefore) WriteStatusMark(TExportConfiguration::FailureKeyPath(""), marked);
    if (row.reusableBefore) WriteStatusMark(TExportConfiguration::ReusableKeyPath(""), marked);
    WizardScript.Result = row.wizardResult;
    WizardScript.Abort = row.wizardAbort;
    WizardScript.Selected = row.wizardSelected;
    WizardScript.Reuse = row.reuse;
    Script.FailIn = row.failIn;
    Script.Threaded = row.threaded;
    ProgressLog.CancelAt = row.cancelAt;

    object->Set_ExportTargetID(row.target);
    object->Export();

    EXPECT_EQ(object->Get_ErrorCode(), row.code);
    EXPECT_EQ(object->Get_ErrorMessage(), row.message);
    EXPECT_EQ(Failure(marked), row.failureAfter);
    EXPECT_EQ(Reusable(marked), row.reusableAfter);
    EXPECT_EQ(SavedTarget() != "77", row.saved) << SavedTarget();
    EXPECT_EQ(object->Get_PeopleExported(), row.people);
    EXPECT_EQ(object->Get_CompaniesExported(), row.companies);
    EXPECT_EQ(WizardLog.Run, row.wizardRun);
    EXPECT_EQ(WizardLog.Made, *row.wizardRun ? 1 : 0);
    EXPECT_EQ(object->Get_ExportTargetID(), row.targetAfter);
    // The window lives for the run only; the run ends its session and leaves the object free.
    EXPECT_EQ(ProgressLog.Made, 1);
    EXPECT_EQ(ProgressLog.Alive, 0);
    EXPECT_TRUE(IsExportSessionIdle());
    EXPECT_FALSE(object->ExportRunning());
  }
}

}  // namespace
