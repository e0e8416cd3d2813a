/*
 * Runs the contact export objects (ContactExport1, 2 and 3) end to end against fakes. A fake
 * exporter and a signing-in exporter are registered in a TExporterFactory, and a fake wizard and a
 * fake progress window are installed through TExportRunHooks. The fakes read their orders from
 * file-level scripts and write what they saw into file-level logs. Each test fills the scripts,
 * runs the object, and then checks the logs and the object's results. Fresh clears every script
 * and log and makes a new object, so table-driven tests call it once per row. Each row also points
 * the registry directory variable at its own temporary folder, so profiles and status marks
 * written in one row never reach the next.
 */
#include "exporter/core/CLS_ContactExport1.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "components/base/process/kvrExportSession.h"
#include "components/contacts/Tova_Contact.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/CLS_ContactExport2.h"
#include "exporter/core/CLS_ContactExport3.h"
#include "exporter/core/CLS_ExportBuffer.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/tests/ContactExport3Sink.h"
#include "exporter/core/tests/ExportRunHookReset.h"
#include "exporter/core/tests/QNXMLTreeText.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTInputDelivery.h"
#include "exporter/core/XELTTargetHooks.h"
#include "platform/classes.h"
#include "platform/http.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Registry prefix of the profiles: a profile name and a subkey are appended to it, as in Profiles
// + "Default\\Target Settings", by StoreSettings, SavedTarget and the checks on the Customize key.
const std::string Profiles = "Software\\Velmora Technologies\\Exporter\\Profiles\\";

// A target's settings: ready for an export without the page when "Ready" is filled in, and
// reusable when "Reuse" is on.
class TRunConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TRunConfiguration)
  bool IsComplete(bool ForReuse) const override { return ForReuse ? Reuse->Value : !Ready->IsBlank(); }

  // Both pointers are bound by CreateProperties; IsComplete dereferences them with no null check.
  TPersistentStringProperty* Ready = nullptr;
  TPersistentBooleanProperty* Reuse = nullptr;

protected:
  // Binds Ready and Reuse to properties named "Ready" and "Reuse". GetConfiguration and
  // StoreSettings later set their values through the pointers.
  void CreateProperties() override {
    CreateProperty(Ready, "Ready");
    CreateProperty(Reuse, "Reuse");
  }
};

// ---- the fake target --------------------------------------------------------------------------

struct TExporterScript {
  std::string FailIn;  // "Prepare", "Begin" or "Export": that step raises
  // Returned by CanRunThreaded, which lets the run move Export onto a thread of its own.
  bool Threaded = false;
  // Passed to DoStage with the exporting stage; the pump test sets it to false.
  bool CanCancel = true;
  // When set: the progress events to raise (clock tick, position) instead of one per record.
  std::vector<std::pair<uint32_t, int32_t>> Progress;
  // Runs after each record, on the thread the export body runs on.
  std::function<void(int32_t Position)> AfterRecord;
};

// What the last Export of a TFakeExporter recorded. Fresh clears it, so Runs counts the runs since
// the last Fresh.
struct TExporterSeen {
  int Runs = 0;
  int Records = 0;
  std::string SourceName;
  TTovaContactTree* Tree = nullptr;
  // Stays -1 while Export has not run, and also when the exporter had no AdapterList.
  int AdapterCount = -1;
  // Written from the thread Export runs on; the threaded tests expect false here.
  bool OnMainThread = true;
  // With RenderTree set: the tree as the exporter's Prepare and Export saw it.
  std::string Prepared;
  std::string Exported;
};

// Read by every TFakeExporter; a test fills it before Export runs.
TExporterScript Script;
TExporterSeen Seen;
// When set, the exporter renders the tree into Seen as text; this is left off elsewhere, because
// rendering every tree would cost time.
bool RenderTree = false;

// Atomic because a threaded Export writes it while the main thread reads it through the TickCount
// hook. The run's time estimate and its pump throttle therefore measure this fake time and not the
// real clock.
std::atomic<uint32_t> FakeClock{0};

// Fake exporter: Prepare and BeginExport fail on request, and Export walks the tree, counting
// records and reporting progress, or else replays Script.Progress.
class TFakeExporter : public TXELT1_ExporterBase {
public:
  void Prepare(TTovaContactTree* Tree) override {
    // The tree is rendered before the failure check, so Seen.Prepared is filled even on a row that
    // fails in Prepare.
    if (RenderTree) Seen.Prepared = QNXMLTreeText(*Tree);
    if (Script.FailIn == "Prepare") throw EExporter("The records cannot be prepared");
  }
  void BeginExport() override {
    if (Script.FailIn == "Begin") throw ETovaConnector("Cannot connect to the target");
  }
  bool CanRunThreaded() override { return Script.Threaded; }
  // Records its inputs first, so the tests can check them even when the export later fails or is
  // cancelled.
  void Export() override {
    ++Seen.Runs;
    Seen.SourceName = SourceName;
    Seen.Tree = ContactTree;
    Seen.Records = ContactTree->Count();
    Seen.AdapterCount = AdapterList ? AdapterList->Count() : -1;
    Seen.OnMainThread = mainthread::IsMainThread();
    if (RenderTree) Seen.Exported = QNXMLTreeText(*ContactTree);
    // Sets the start time of the exporting stage. The estimate rows measure from here: tick 22000
    // is 21 s into the export.
    FakeClock = 1000;
    DoStage(esExporting, Script.CanCancel);
    // Replay mode: only the listed (tick, position) pairs are reported. No record is counted, so
    // People and Companies stay at 0.
    if (!Script.Progress.empty()) {
      for (auto [tick, position] : Script.Progress) {
        FakeClock = tick;
        DoProgress(position, ProgressKindRecords);
      }
      return;
    }
    for (int i = 0; i < ContactTree->Count(); ++i) {
      // Fails at the second record, after the first one has been counted and reported. The rows
      // still expect 0 people and 0 companies afterwards.
      if (Script.FailIn == "Export" && i == 1) throw EExporter("The target refused a record");
      if (ContactTree->GetContact(i)->IsCompany) ++CompaniesExported;
      else ++PeopleExported;
      // Positions are 1-based. With CancelAt 2, the run stops after the company and its person,
      // which gives the row's 1 person and 1 company. With CancelAt 1 on a thread, the run stops
      // after the company alone.
      DoProgress(i + 1, ProgressKindRecords);
      if (Script.AfterRecord) Script.AfterRecord(i + 1);
      // Only on the main thread: a threaded export leaves pumping to the main thread's wait.
      if (!Threaded()) DoBreathe();
      // Polls for cancel after each record, so a cancel takes effect at the next record boundary.
      if (!CheckContinue()) break;
    }
  }
};

// ---- a target that signs in --------------------------------------------------------------------

// What the sign-in of the settings check and of BeginExport do, on whatever thread they run.
struct TSignInScript {
  std::function<void()> InCheck;  // inside IsComplete(false)
  std::function<void()> InBegin;  // inside BeginExport
};
// What the signing-in target saw. The tests expect both the check and BeginExport to run off the
// main thread.
struct TSignInSeen {
  int Checks = 0;
  bool CheckOnMainThread = true;
  bool BeginOnMainThread = true;
  bool ExportOnMainThread = true;
};
TSignInScript SignInScript;
TSignInSeen SignInSeen;

// Complete when "Ready" is filled in and its sign-in does not fail, as a web target's check.
class TSignInConfiguration : public TRunConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSignInConfiguration)
  bool IsCompleteSignsIn() const override { return true; }
  // For reuse or blank settings, this defers to TRunConfiguration. Otherwise it counts the check,
  // notes the thread and runs the scripted sign-in. Any exception makes the settings incomplete,
  // which the failure test expects to bring up the wizard page.
  bool IsComplete(bool ForReuse) const override {
    if (ForReuse || Ready->IsBlank()) return TRunConfiguration::IsComplete(ForReuse);
    ++SignInSeen.Checks;
    SignInSeen.CheckOnMainThread = mainthread::IsMainThread();
    try {
      if (SignInScript.InCheck) SignInScript.InCheck();
      return true;
    } catch (...) {
      return false;
    }
  }
};

// Exporter of target 41. CanBeginThreaded returns true, so its BeginExport is expected on a worker
// thread.
class TSignInExporter : public TXELT1_ExporterBase {
public:
  bool CanBeginThreaded() override { return true; }
  void BeginExport() override {
    SignInSeen.BeginOnMainThread = mainthread::IsMainThread();
    if (SignInScript.InBegin) SignInScript.InBegin();
  }
  void Export() override {
    SignInSeen.ExportOnMainThread = mainthread::IsMainThread();
    // Counts people only and never touches Seen, so Seen.Runs shows whether a TFakeExporter ran at
    // the same time.
    for (int i = 0; i < ContactTree->Count(); ++i)
      if (!ContactTree->GetContact(i)->IsCompany) ++PeopleExported;
  }
};

// A port on 127.0.0.1 that takes connections (the system's backlog completes them) and never
// answers: a server that is silent after the connect.
class TSilentPort {
public:
  // The zero-initialised address leaves port 0, so bind takes a free loopback port and getsockname
  // reads it back. listen lets connects complete in the backlog without any accept.
  TSilentPort() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Any failed step throws, so no TSilentPort exists without a bound and listening socket.
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(FSocket, 16) != 0 || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback port");
    FPort = ntohs(address.sin_port);
  }
  ~TSilentPort() { close(FSocket); }
  // The URL of a sign-in request that connects and then waits on a server that never replies.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/login"; }

private:
  int FSocket = -1;
  int FPort = 0;
};

// Set once a sign-in to the silent port has begun.
std::atomic<bool> SigningIn{false};

// A sign-in to the silent port: raises the request's error, as a target's login does.
void SignInTo(const TSilentPort& Port) {
  // Set before the request starts, so the user thread presses Cancel only once the sign-in is
  // under way.
  SigningIn = true;
  http::Request request;
  request.Url = Port.Url();
  const http::Response answer = http::Get(request);
  // A failed request raises ETovaConnector with the request's error text.
  if (!answer.Ok()) throw ETovaConnector(answer.ErrorText);
}

// Set from another thread: the user presses Cancel in the progress window.
std::atomic<bool> CancelPressed{false};

// ---- the fake windows -------------------------------------------------------------------------

struct TWizardScript {
  // The code the run operation returns. Besides mrWizardExport, the rows use 2 for cancel and 63
  // for Ctrl+P.
  int Result = mrWizardExport;
  bool Abort = false;        // the run operation raises the silent abort (a hook refused)
  int32_t Selected = 0;      // 0: the target SetConfiguration focused
  bool FillSettings = true;  // GetConfiguration makes the chosen target's settings complete
  bool Reuse = true;         // ... and reusable
  // Returned by GetSortMode: the mode the user left the list in.
  int SortMode = 0;
  // When false, GetPreferredTargets reports nothing to read back, and Preferred and
  // AlwaysEnableAll go unused.
  bool ReturnPreferred = false;
  std::vector<int32_t> Preferred;
  bool AlwaysEnableAll = false;
  int IdleTicks = 0;  // callbacks the run operation fires while it "shows"
};

// What the wizard was asked, for the checks. Fresh resets it, and the wizard-member rows reset it
// again before the call.
struct TWizardLog {
  int Made = 0;
  std::string Run;  // the run operation called, with its arguments
  // Stays -1 while SetSortMode has not been called.
  int SortModeSet = -1;
  // Stays -99 while SetConfiguration has not been called.
  int32_t ConfigurationTarget = -99;
  TStringList* Parameters = nullptr;
  std::string AvailableFields;
  std::vector<int32_t> PreferredSet;
  // True only when a progress window exists and is hidden at the moment a run operation starts.
  bool ProgressHiddenAtRun = false;
  // Filled by FillTargetList for each id in kProbeTargets.
  std::map<int32_t, std::pair<bool, bool>> Filter;  // id -> (listed, quick export)
};

TWizardScript WizardScript;
TWizardLog WizardLog;
// The callback the owner set on the wizard last made; empty when none.
std::function<void()> WizardCallback;
// What the wizard was asked to do and what a sink received, in order.
std::vector<std::string> EventLog;

// What the progress windows were asked. It is shared by every TFakeProgress and reset by Fresh.
struct TProgressLog {
  int Made = 0;
  // Raised in the constructor and lowered in the destructor; after every run the test expects 0.
  int Alive = 0;
  bool Visible = false;
  // Stays -1 until SetMaximum; the estimate rows expect the record count here.
  int32_t Maximum = -1;
  std::vector<int> Stages;
  std::vector<int64_t> Estimates;
  int32_t CancelAt = 0;  // Cancel is pressed once this position is reached; 0 never
  bool CancelVisible = false;
  int32_t Position = 0;
  // Cleared when SetMaximum, SetPosition or SetStage runs off the main thread.
  bool AllOnMainThread = true;
};
TProgressLog ProgressLog;
// Counts the ProcessMessages hook calls, which is how the pump tests measure how often the main
// thread pumps.
int Pumps = 0;
// Answered by the IsInForeground hook, and so by the IsInForeground command.
bool InForeground = false;

// The ids FillTargetList runs through the filter. The loop dereferences FindTarget's result, so
// GetExportTargets must know each of these ids.
const int32_t kProbeTargets[] = {5, 9, 20, 34};

// Fake wizard: it logs each call, runs the idle callback while a run operation "shows", and hands
// back a scripted result, target and settings.
class TFakeWizard : public IExportWizard {
public:
  void SetSortMode(int Mode) override { WizardLog.SortModeSet = Mode; }
  int GetSortMode() override { return WizardScript.SortMode; }
  void SetTargetSelectHooks(TTargetSelectHookManager*) override {}
  void SetOnFilterTarget(TFilterTargetEvent Event) override { FFilter = std::move(Event); }
  // Each target starts as listed and without quick export, and the owner's filter may change both.
  // The filter's answer is logged per id.
  void FillTargetList() override {
    EventLog.push_back("fill");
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
  // Copies the list's items, so the check does not depend on the list outliving the call.
  bool SetPreferredTargets(const TPreferredList* List) override {
    WizardLog.PreferredSet = List->Items();
    return true;
  }
  // The target in the configuration becomes the focus. A run operation given no positive id keeps
  // this focus, which is why the no-target rows see the profile's last target.
  void SetConfiguration(const TExportConfiguration& Configuration) override {
    EventLog.push_back("settings");
    WizardLog.ConfigurationTarget = Configuration.CurrentTarget;
    FFocused = Configuration.CurrentTarget;
  }
  void SetOnCallback(std::function<void()> Callback) override { WizardCallback = std::move(Callback); }
  // The value the owner sends in the WIZARDHANDLE notification.
  int64_t GetWindowHandle() override { return 4242; }
  // The call text records the id and whether the target is locked. The rows compare against this
  // exact text.
  int RunToEnd(int32_t TargetID, bool Locked) override {
    return Run("RunToEnd(" + std::to_string(TargetID) + "," + (Locked ? "locked" : "open") + ")", TargetID);
  }
  int RunChooseTarget(int32_t PreselectedID) override {
    return Run("RunChooseTarget(" + std::to_string(PreselectedID) + ")", PreselectedID);
  }
  int RunLockedTarget(int32_t TargetID) override {
    return Run("RunLockedTarget(" + std::to_string(TargetID) + ")", TargetID);
  }
  // Writes the chosen target back into the configuration and makes its settings complete, so the
  // run after the wizard exports without asking again. TSignInConfiguration derives from
  // TRunConfiguration, so the cast also works for target 41.
  void GetConfiguration(TExportConfiguration& Configuration) override {
    Configuration.CurrentTarget = GetSelectedTargetID();
    auto* settings = dynamic_cast<TRunConfiguration*>(Configuration.Find(Configuration.CurrentTarget));
    if (settings && WizardScript.FillSettings) {
      settings->Ready->Value = "yes";
      settings->Reuse->Value = WizardScript.Reuse;
    }
  }
  // A scripted selection wins; 0 means the user kept the focused target.
  int32_t GetSelectedTargetID() override { return WizardScript.Selected ? WizardScript.Selected : FFocused; }
  std::string GetSelectedResellerClientID() override { return {}; }
  std::string GetResellerComment() override { return {}; }
  // Any preferred list is rebuilt from the script, and AddUnique drops repeated ids.
  bool GetPreferredTargets(std::unique_ptr<TPreferredList>& List, bool& AlwaysEnableAll) override {
    EventLog.push_back("read back");
    if (!WizardScript.ReturnPreferred) return false;
    AlwaysEnableAll = WizardScript.AlwaysEnableAll;
    List = std::make_unique<TPreferredList>();
    for (int32_t id : WizardScript.Preferred) List->AddUnique(id);
    return true;
  }

private:
  // The order matters. The hidden-window state is taken before anything else, the focus is set,
  // and "run" is logged before the idle callbacks fire. Only then does the scripted abort or
  // result follow, so in EventLog the idle events always come after "run".
  int Run(std::string Call, int32_t Focus) {
    WizardLog.Run = std::move(Call);
    WizardLog.ProgressHiddenAtRun = ProgressLog.Alive > 0 && !ProgressLog.Visible;
    if (Focus > 0) FFocused = Focus;
    EventLog.push_back("run");
    // The loop re-reads WizardCallback on each tick, so a callback cleared during a tick stops the
    // remaining ticks.
    for (int i = 0; i < WizardScript.IdleTicks && WizardCallback; ++i) WizardCallback();
    // The hook-refusal case, standing in for a hook that refuses the run.
    if (WizardScript.Abort) throw EAbort();
    return WizardScript.Result;
  }

  TFilterTargetEvent FFilter;
  int32_t FFocused = 0;
};

// Fake progress window. Every setter that moves the display checks that it runs on the main
// thread.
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
  // No thread check here, so the tests can set CancelVisible directly before a run.
  void SetCancelVisible(bool Visible) override { ProgressLog.CancelVisible = Visible; }
  bool IsCancelVisible() override { return ProgressLog.CancelVisible; }
  // Cancel comes either from the user thread's CancelPressed or from the position reaching a
  // non-zero CancelAt.
  bool CancelRequested() override {
    return CancelPressed || (ProgressLog.CancelAt > 0 && ProgressLog.Position >= ProgressLog.CancelAt);
  }
  // Logs every estimate shown, so the rows can compare the whole sequence.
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

// ASSERT_TRUE leaves only this helper on failure; the calling test goes on.
void WriteValue(const std::string& key, const std::string& name, const std::string& value) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString(name, value);
}

class ContactExport1Test : public ::testing::Test {
protected:
  // Declared before env, so the folder exists by the time the environment variable is set to its
  // path.
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TExporterFactory factory;
  // Owned through ref; this raw pointer reaches members that the interface does not show.
  TContactExport1* object = nullptr;
  TInterfaceRef<XELT::IContactExport1> ref;

  // Registers the fake targets, then points the object's exporter lookups and target
  // configurations at this factory. It installs the fake windows and hooks, then makes the first
  // object.
  void SetUp() override {
    // Targets 5, 9 and 20 share the fake settings and the fake exporter, so they differ only in
    // id.
    factory.RegisterExporter(5, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Text", nullptr,
                             ExporterClassOf<TFakeExporter>());
    factory.RegisterExporter(9, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Bullhorn", nullptr,
                             ExporterClassOf<TFakeExporter>());
    factory.RegisterExporter(20, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Velmora", nullptr,
                             ExporterClassOf<TFakeExporter>());
    // Registered with settings but without an exporter.
    factory.RegisterExporter(41, ConfigurationClassOf<TSignInConfiguration>(), nullptr, "SignIn", nullptr,
                             ExporterClassOf<TSignInExporter>());
    // An empty exporter class: exporting to 12 ends with "This export format not implemented yet.
    // (ID 12)".
    factory.RegisterExporter(12, ConfigurationClassOf<TRunConfiguration>(), nullptr, "Pending", nullptr,
                             TExporterClass{});
    // Both lambdas capture this, so they call into this fixture's factory.
    SetExporterFactoryLookup({[this](int32_t id) { return factory.GetExporterClass(id); },
                              [this](int32_t id) { return factory.GetRecordJumpClass(id); }});
    SetTargetConfigurationsHook([this] { return factory.CreateTargetConfigurations(); });
    TExportRunHooks hooks;
    hooks.NewWizard = [] {
      ++WizardLog.Made;
      return std::make_unique<TFakeWizard>();
    };
    hooks.NewProgress = [] { return std::make_unique<TFakeProgress>(); };
    // Besides counting the pump, this runs the tasks that other threads queued with
    // mainthread::Send or Post. That is how a worker's Send is served while the run waits.
    hooks.ProcessMessages = [] {
      ++Pumps;
      mainthread::ProcessPending();
    };
    hooks.IsInForeground = [] { return InForeground; };
    // The run reads time only through this hook, so FakeClock controls both the estimate and the
    // pump throttle.
    hooks.TickCount = [] { return FakeClock.load(); };
    hooks.ApplicationHandle = [] { return int64_t{777}; };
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
    SignInScript = {};
    SignInSeen = {};
    CancelPressed = false;
    RenderTree = false;
    FakeClock = 0;
    InForeground = false;
    WizardCallback = nullptr;
    EventLog.clear();
    // A new object with no contacts, target or commands. The previous one goes when ref is
    // reassigned.
    object = new TContactExport1();
    ref = TInterfaceRef<XELT::IContactExport1>(object);
  }
  // The object's reference is dropped before the hooks are cleared.
  void TearDown() override {
    ref = nullptr;
    ClearExportRunHooks();
  }

  // A company with one person, and one person without a company.
  void AddContacts() {
    // The tree then holds three records, the company, its person and the loose person, which gives
    // the runs' 3 records, 2 people and 1 company.
    auto list = object->Get_ContactList();
    auto company = list->AddCompanyEx("Acme");
    company->Get_ContactList()->AddPersonEx("Ann Lee");
    list->AddPersonEx("Bob Ray");
  }
  // Stores the settings of a target in the profile, then sets the profile's last target to 77
  // so that a run that saves the profile shows.
  static void StoreSettings(int32_t id, bool ready, bool reuse, const std::string& profile = "Default") {
    // A configuration holds settings for each registered target; Find picks the settings of this
    // target. ASSERT_NE leaves the helper early if the target has none.
    TExportConfiguration c;
    auto* settings = dynamic_cast<TRunConfiguration*>(c.Find(id));
    ASSERT_NE(settings, nullptr);
    settings->Ready->Value = ready ? "yes" : "";
    settings->Reuse->Value = reuse;
    c.CurrentTarget = id;
    c.Save(profile, true);
    // Written after Save, so "77" survives only if no later run saves the profile's target.
    WriteValue(Profiles + profile + "\\Target Settings", "target", "77");
  }
  static std::string SavedTarget(const std::string& profile = "Default") {
    return ReadValue(Profiles + profile + "\\Target Settings", "target");
  }
  // Both read the status marks under the key paths the configuration builds. Failure marks a
  // target whose last run failed; Reusable marks a target whose settings can be reused without the
  // page.
  static bool Failure(int32_t id) { return StatusMarkExists(TExportConfiguration::FailureKeyPath(""), id); }
  static bool Reusable(int32_t id) { return StatusMarkExists(TExportConfiguration::ReusableKeyPath(""), id); }
};

// ---- the outcome of a run ---------------------------------------------------------------------

TEST_F(ContactExport1Test, OutcomeOfEachKindOfRun) {
  // One run per row. The expected columns are the error code and message, both status marks after
  // the run, whether the profile was saved, the counts, the wizard call text and the target
  // afterwards.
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
  // Worked row, "the user picks another target": the failure mark on 5 brings up
  // RunChooseTarget(5). Selected 9 makes GetConfiguration fill 9's settings, and the run exports
  // to 9. The marks checked are still those of 5: the failure stays and no reusable mark appears.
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
    // Each row gets a registry of its own, so the marks and profiles of one row never reach the
    // next.
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    Fresh();
    AddContacts();
    // The pseudo-export row uses target 0, which has no settings, so it stores and marks target 5
    // instead.
    StoreSettings(row.target == 0 ? 5 : row.target, row.ready, row.reuse);
    const int32_t marked = row.target == 0 ? 5 : row.target;
    if (row.failureBefore) WriteStatusMark(TExportConfiguration::FailureKeyPath(""), marked);
    if (row.reusableBefore) WriteStatusMark(TExportConfiguration::ReusableKeyPath(""), marked);
    WizardScript.Result = row.wizardResult;
    WizardScript.Abort = row.wizardAbort;
    WizardScript.Selected = row.wizardSelected;
    // Copied so that settings filled by the wizard are as reusable as the stored ones.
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
    // The streamed value shows the stored target when the check fails.
    EXPECT_EQ(SavedTarget() != "77", row.saved) << SavedTarget();
    EXPECT_EQ(object->Get_PeopleExported(), row.people);
    EXPECT_EQ(object->Get_CompaniesExported(), row.companies);
    EXPECT_EQ(WizardLog.Run, row.wizardRun);
    // A wizard is made exactly on the rows that expect a run operation.
    EXPECT_EQ(WizardLog.Made, *row.wizardRun ? 1 : 0);
    EXPECT_EQ(object->Get_ExportTargetID(), row.targetAfter);
    // The window lives for the run only; the run ends its session and leaves the object free.
    EXPECT_EQ(ProgressLog.Made, 1);
    EXPECT_EQ(ProgressLog.Alive, 0);
    EXPECT_TRUE(IsExportSessionIdle());
    EXPECT_FALSE(object->ExportRunning());
  }
}

// ---- which wizard runs, and what it is given -------------------------------------------------

TEST_F(ContactExport1Test, WhichWizardRuns) {
  struct Row {
    const char* name;
    int32_t target;
    bool ready, failure, velmoraOnly;
    const char* wizardRun;
    int32_t focused;  // the target the wizard was given to focus
  };
  const Row rows[] = {
      {"no target: the profile's last one is focused", 0, true, false, false, "RunChooseTarget(-1)", 9},
      {"a negative target behaves the same", -1, true, false, false, "RunChooseTarget(-1)", 9},
      {"a failed target, complete or not", 5, true, true, false, "RunChooseTarget(5)", 5},
      {"incomplete settings", 5, false, false, false, "RunToEnd(5,open)", 5},
      {"locked: incomplete settings", 5, false, false, true, "RunToEnd(20,locked)", 5},
      {"locked: no target", 0, true, false, true, "RunLockedTarget(20)", 9},
      {"locked: a failed target", 5, true, true, true, "RunLockedTarget(20)", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    Fresh();
    AddContacts();
    StoreSettings(5, row.ready, true);
    // The profile's last target is 9, so the rows without a target expect the wizard to focus 9.
    WriteValue(Profiles + "Default\\Target Settings", "target", "9");
    if (row.failure) WriteStatusMark(TExportConfiguration::FailureKeyPath(""), 5);
    if (row.velmoraOnly) object->Command("PRAGMA", " velmoraonly ");
    object->Set_ExportTargetID(row.target);
    object->Export();
    EXPECT_EQ(WizardLog.Run, row.wizardRun);
    EXPECT_EQ(WizardLog.ConfigurationTarget, row.focused);
    // In every row the progress window exists and is hidden while the wizard runs.
    EXPECT_TRUE(WizardLog.ProgressHiddenAtRun);
    EXPECT_EQ(object->Get_ErrorCode(), 0);
  }
}

TEST_F(ContactExport1Test, WizardIsGivenTheObjectsSettings) {
  AddContacts();
  StoreSettings(5, false, false);
  object->Command("SetAvailableFields", "FirstName;LastName");
  object->Command("SetCustomFieldNameUser1", "Region");
  object->DisableTarget(9);
  object->Command("PRAGMA", "NOVELMORA");
  WriteStatusMark(TExportConfiguration::ReusableKeyPath(""), 5);
  // Target 9 gets a reusable mark too, yet it stays unlisted and without quick export, because it
  // was disabled.
  WriteStatusMark(TExportConfiguration::ReusableKeyPath(""), 9);
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(WizardLog.AvailableFields, "FirstName;LastName");
  ASSERT_EQ(WizardLog.Parameters, &object->Parameters());
  EXPECT_EQ(WizardLog.Parameters->Values("CustomFieldNameUser1"), "Region");
  // Listed and quick-export flags: disabled targets and targets that cannot export are not listed;
  // a listed target offers the quick export when its reusable mark is set.
  EXPECT_EQ(WizardLog.Filter[5], std::make_pair(true, true));
  EXPECT_EQ(WizardLog.Filter[9], std::make_pair(false, false));
  EXPECT_EQ(WizardLog.Filter[20], std::make_pair(false, false));
  EXPECT_EQ(WizardLog.Filter[34], std::make_pair(false, false));
}

TEST_F(ContactExport1Test, SortModeIsReadAndKept) {
  struct Row {
    // For the run: the stored sort text, the wizard's result, the mode the user left, the mode the
    // wizard was given, and the text stored afterwards.
    const char* stored;  // null: no value
    int result;
    int chosen;
    int mode;
    const char* after;
  };
  // With result 1, the chosen mode is stored as "Names" (0) or "Categories" (1). With result 2
  // (cancel), the stored text stays as it was. Reading: a missing value, "tree" and " categories"
  // give 0, while "Category" and "CATEGORIES" give 1.
  const Row rows[] = {
      {nullptr, 1, 1, 0, "Categories"},      {"Category", 1, 0, 1, "Names"},
      {" categories", 1, 0, 0, "Names"},     {"CATEGORIES", 2, 0, 1, "CATEGORIES"},
      {"Names", 2, 1, 0, "Names"},           {"tree", 1, 1, 0, "Categories"},
  };
  const std::string key = "Software\\Velmora Technologies\\Exporter\\Settings";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored ? row.stored : "(none)");
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    Fresh();
    AddContacts();
    StoreSettings(5, false, false);
    if (row.stored) WriteValue(key, "WizardTargetSort", row.stored);
    WizardScript.Result = row.result;
    WizardScript.SortMode = row.chosen;
    object->Set_ExportTargetID(5);
    object->Export();
    EXPECT_EQ(WizardLog.SortModeSet, row.mode);
    EXPECT_EQ(ReadValue(key, "WizardTargetSort"), row.after);
  }
}

TEST_F(ContactExport1Test, PreferredTargetsAreOfferedAndKeptEvenWhenCancelled) {
  AddContacts();
  // The customisation belongs to a named profile.
  object->Set_SourceName("Capture");
  StoreSettings(5, false, false, "Capture");
  // Sent to the wizard as ids 5 and 9, as PreferredSet shows.
  object->Command("SetPreferredTargets", "5, 9");
  WizardScript.Result = mrWizardCancel;
  WizardScript.ReturnPreferred = true;
  WizardScript.Preferred = {9, 20};
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportCanceled);
  EXPECT_EQ(WizardLog.PreferredSet, (std::vector<int32_t>{5, 9}));
  // The read-back list is stored in the named profile's Customize key, even though the wizard was
  // cancelled.
  EXPECT_EQ(ReadValue(Profiles + "Capture\\Customize", "PreferredTargets"), "9;20");
  // AlwaysEnableAll was read back as false and has no value afterwards.
  EXPECT_EQ(ReadValue(Profiles + "Capture\\Customize", "AlwaysEnableAll"), "(none)");
}

TEST_F(ContactExport1Test, WithoutAWizardWindowARunThatNeedsOneFails) {
  // Copies the installed hooks and clears only NewWizard, so everything else stays faked.
  TExportRunHooks hooks = GetExportRunHooks();
  hooks.NewWizard = nullptr;
  SetExportRunHooks(hooks);
  AddContacts();
  StoreSettings(5, false, false);
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportError);
  // The run fails before any export, because these settings need the wizard.
  EXPECT_EQ(object->Get_ErrorMessage(), "The export wizard cannot be shown: this program has no wizard window");
  EXPECT_EQ(Seen.Runs, 0);
}

// ---- runs one after the other -----------------------------------------------------------------

TEST_F(ContactExport1Test, ASecondExportExportsTheSameContactsAgain) {
  AddContacts();
  StoreSettings(5, true, true);
  object->Set_SourceName("Capture");
  // Both profiles hold complete settings; the object's source name picks the named one.
  StoreSettings(5, true, true, "Capture");
  object->Set_ExportTargetID(5);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    object->Export();
    EXPECT_EQ(object->Get_ErrorMessage(), "Success");
    EXPECT_EQ(Seen.Runs, run);
    EXPECT_EQ(Seen.Records, 3);
    EXPECT_EQ(Seen.AdapterCount, 2);
    EXPECT_EQ(Seen.SourceName, "Capture");
    // Each run hands the exporter the object's own tree and not a copy, as the pointer comparison
    // shows.
    EXPECT_EQ(Seen.Tree, object->ContactTree());
    ASSERT_NE(object->AdapterList(), nullptr);
    EXPECT_EQ(object->AdapterList()->Count(), 2);
    EXPECT_EQ(object->Get_PeopleExported(), 2);
    EXPECT_EQ(object->Get_CompaniesExported(), 1);
  }
  // Only the named profile is saved; the default profile keeps the "77" written by StoreSettings.
  EXPECT_EQ(SavedTarget("Capture"), "5");
  EXPECT_EQ(SavedTarget(), "77");

  // A QNXML input stays the input of the next runs too.
  object->Command("LoadFromQNXML", "<Contacts><Contact><Fields><LastName>Kim</LastName></Fields></Contact></Contacts>");
  object->Export();
  object->Export();
  EXPECT_EQ(Seen.Runs, 4);
  // The QNXML input replaces the contact list as the run's input: one record, on both runs.
  EXPECT_EQ(Seen.Records, 1);
  EXPECT_EQ(object->Get_PeopleExported(), 1);
}

TEST_F(ContactExport1Test, MalformedQNXMLFailsTheRunNotTheCommand) {
  StoreSettings(5, true, true);
  // The command accepts the malformed text and answers ""; the parse fails only when Export uses
  // it.
  EXPECT_EQ(object->Command("LOADFROMQNXML", "<Contacts><Contact>"), "");
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportError);
  EXPECT_FALSE(object->Get_ErrorMessage().empty());
  // A failed parse sets no failure mark on the target, and the exporter never runs.
  EXPECT_FALSE(Failure(5));
  EXPECT_EQ(Seen.Runs, 0);
}

TEST_F(ContactExport1Test, TheTreeIsNormalisedAfterPrepareAndBeforeTheExport) {
  namespace fs = std::filesystem;
  ostest::TempDir home;
  // Both XDG folders point into the temporary home, so the scheme copied below is the one found.
  ostest::ScopedEnv data("XDG_DATA_HOME", home.path() + "/data");
  ostest::ScopedEnv shared("XDG_DATA_DIRS", home.path() + "/shared");
  // Called before and after the test, around the scheme set up here.
  DoneXELTNormalizer();
  const char* d = std::getenv("VELMORA_TEST_DATA");
  const fs::path fixtures = fs::path(d ? d : "data") / "normalizer";
  const fs::path common = fs::path(home.path()) / "data/Velmora Technologies/Common/Normalizer";
  fs::create_directories(common);
  fs::copy_file(fixtures / "Office.qvs", common / "Office.qvs");
  WriteNormalizerSchemeSetting((common / "Office.qvs").string());

  const std::string document = ostest::ReadFile((fixtures / "Office.xml").string());
  // The same document read without the run, giving the tree as it stands before normalisation, for
  // comparison with what Prepare saw.
  TTovaContactTree plain;
  TQNXMLInputDelivery delivery;
  delivery.QNXML = document;
  delivery.Fill(plain);

  StoreSettings(5, true, true);
  RenderTree = true;
  object->Command("LoadFromQNXML", document);
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(Seen.Prepared, QNXMLTreeText(plain));
  EXPECT_EQ(Seen.Exported, ostest::ReadFile((fixtures / "Office.expected").string()));
  // Proves that the normaliser changed the tree between Prepare and Export.
  EXPECT_NE(Seen.Exported, Seen.Prepared);
  DoneXELTNormalizer();
}

// ---- progress, estimate and pumping -----------------------------------------------------------

TEST_F(ContactExport1Test, TimeEstimateOnlyGoesDownAndNeverBelowZero) {
  struct Row {
    const char* name;
    int contacts;
    std::vector<std::pair<uint32_t, int32_t>> progress;  // tick, position
    std::vector<int64_t> estimates;
  };
  // Row 2: ticks 20000 and 21000 are 19 s and 20 s after the start at 1000, so neither may show an
  // estimate. Row 4: position 250 of 200 leaves a negative rest, which is shown as 0; it is below
  // 63, so it is shown.
  const Row rows[] = {
      {"fewer than 100 records", 99, {{25000, 50}, {40000, 90}}, {}},
      {"not in the first 20 seconds", 200, {{20000, 50}, {21000, 20}}, {}},
      // 150 left at 21 s for 50: 63 s; then 100 left at 41 s for 100: 40 s; 80 left at 80 s
      // for 120 would be 53 s, more than shown, so not shown.
      {"goes down only", 200, {{22000, 50}, {41000, 100}, {81000, 120}}, {63, 40}},
      {"beyond the total", 200, {{22000, 50}, {41000, 250}}, {63, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    Fresh();
    auto list = object->Get_ContactList();
    // The estimate needs at least 100 records, so the first row uses 99 and the others 200.
    for (int i = 0; i < row.contacts; ++i) list->AddPersonEx("Ann Lee");
    StoreSettings(5, true, true);
    Script.Progress = row.progress;
    object->Set_ExportTargetID(5);
    object->Export();
    EXPECT_EQ(object->Get_ErrorCode(), 0);
    EXPECT_EQ(ProgressLog.Estimates, row.estimates);
    EXPECT_EQ(ProgressLog.Maximum, row.contacts);
  }
}

TEST_F(ContactExport1Test, ProgressPumpsAtMostEvery200Milliseconds) {
  auto list = object->Get_ContactList();
  for (int i = 0; i < 100; ++i) list->AddPersonEx("Ann Lee");
  StoreSettings(5, true, true);
  // One event every 10 ms for a second, then the last position.
  for (int32_t position = 1; position < 100; ++position)
    Script.Progress.push_back({1000 + static_cast<uint32_t>(position) * 10, position});
  Script.Progress.push_back({2000, 100});
  object->Set_ExportTargetID(5);
  // The rows only check pumps and stages here, so the stage is set without Cancel.
  Script.CanCancel = false;
  object->Export();
  // Around the run: two pumps before the export, the forced one of the stage, one per 200 ms of
  // progress (five) and the forced one of the last position.
  EXPECT_GE(Pumps, 7);
  EXPECT_LE(Pumps, 10);
  EXPECT_EQ(ProgressLog.Stages, (std::vector<int>{0, 1, 1}));
}

// ---- a threaded run and calls that arrive during it -------------------------------------------

TEST_F(ContactExport1Test, CallsDuringAThreadedRunAreServedOrRefused) {
  AddContacts();
  StoreSettings(5, true, true);
  Script.Threaded = true;
  // A second object whose call must be served while the first one runs.
  TContactExport1* other = new TContactExport1();
  TInterfaceRef<XELT::IContactExport1> otherRef(other);
  std::vector<std::string> refused;
  std::string readDuringRun;
  std::string otherAnswer;
  // Runs on the export thread once, after the first record.
  Script.AfterRecord = [&](int32_t position) {
    if (position != 1) return;
    // The client's calls arrive on the main thread while it pumps.
    mainthread::Send([&] {
      IDispatch* dispatch = ref.Get();
      // Collects the message of each refused call, so the check can count the refusals and compare
      // their texts.
      auto attempt = [&](const std::function<void()>& call) {
        try {
          call();
        } catch (const EOleException& e) {
          refused.push_back(e.Message);
        }
      };
      // Six calls that would change the running object; each is expected to fail with BusyMessage.
      attempt([&] { DispCall(dispatch, "Export"); });
      attempt([&] { DispCall(dispatch, "Reset"); });
      attempt([&] { DispCall(dispatch, "DisableTarget", {Variant(7)}); });
      attempt([&] { DispCall(dispatch, "Command", {Variant("LoadFromQNXML"), Variant("<Contacts/>")}); });
      attempt([&] { DispCall(dispatch, "Command", {Variant("SetAvailableFields"), Variant("x")}); });
      attempt([&] { DispPut(dispatch, "SourceName", Variant("Other")); });
      // Reads are served during the run: ErrorMessage is still empty and Supports answers "1".
      readDuringRun = DispGet(dispatch, "ErrorMessage").AsString() + "|" +
                      DispCall(dispatch, "Command", {Variant("Supports"), Variant("LoadFromQNXML")}).AsString();
      // A call to another object changes that object even while this one runs.
      otherAnswer = DispCall(otherRef.Get(), "Command", {Variant("SetDefaultGridLayout"), Variant("L")}).AsString();
    });
  };
  object->Set_ExportTargetID(5);
  object->Export();

  EXPECT_FALSE(Seen.OnMainThread);
  EXPECT_TRUE(ProgressLog.AllOnMainThread);
  ASSERT_EQ(refused.size(), 6u);
  for (const std::string& message : refused) EXPECT_EQ(message, TContactExport1::BusyMessage);
  EXPECT_EQ(readDuringRun, "|1");
  EXPECT_EQ(other->DefaultGridLayout(), "L");
  // The run went on undisturbed.
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(object->Get_PeopleExported(), 2);
  EXPECT_EQ(Seen.Runs, 1);
  // The refused calls left no trace: target 7 is not disabled, and the fields and source name are
  // unchanged.
  EXPECT_FALSE(object->TargetDisabled(7));
  EXPECT_EQ(object->AvailableFields(), "");
  EXPECT_EQ(object->Get_SourceName(), "");
  // Afterwards the same calls are served again.
  object->DisableTarget(7);
  EXPECT_TRUE(object->TargetDisabled(7));
}

TEST_F(ContactExport1Test, AClientThatLetsGoDuringARunDoesNotEndIt) {
  AddContacts();
  StoreSettings(5, true, true);
  Script.Threaded = true;
  Script.AfterRecord = [&](int32_t position) {
    // The client drops its reference on the main thread in the middle of the run.
    if (position == 1) mainthread::Send([&] { ref = nullptr; });
  };
  object->Set_ExportTargetID(5);
  // The test holds a reference of its own through the run's call, like a client's proxy would.
  object->_AddRef();
  object->Export();
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  // Only the test's own reference is left, so the run released everything it held.
  EXPECT_EQ(object->RefCount(), 1);
  object->_Release();
}

// While the export thread works the main thread sleeps until the thread hands something over:
// a slow record gives it 300 ms with nothing to do, in which a polling loop would pump every
// millisecond or so, and the waiting one at most once per 200 ms. Each record's hand-off wakes
// it at once, and the run ends as soon as the thread does.
TEST_F(ContactExport1Test, TheMainThreadSleepsUntilTheExportThreadHandsSomethingOver) {
  auto list = object->Get_ContactList();
  for (int i = 0; i < 20; ++i) list->AddPersonEx("Ann Lee");
  StoreSettings(5, true, true);
  Script.Threaded = true;
  int pumpsBefore = -1;
  int pumpsAfter = -1;
  Script.AfterRecord = [&](int32_t position) {
    // Only the tenth record is slow; the other nineteen hand off at once.
    if (position != 10) return;
    mainthread::Send([&] { pumpsBefore = Pumps; });
    // The slow record itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mainthread::Send([&] { pumpsAfter = Pumps; });
  };
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(object->Get_PeopleExported(), 20);
  ASSERT_GE(pumpsBefore, 0);
  // At most five pumps in the 300 ms of the slow record, in line with one pump per 200 ms plus the
  // wake-ups.
  EXPECT_LE(pumpsAfter - pumpsBefore, 5);
}

// ---- sign-ins that wait for a server -----------------------------------------------------------

// The settings check that signs in and BeginExport run on a worker; meanwhile the main thread
// serves the calls of clients: reads are answered, an Export of the running object is refused,
// and so is an Export of any other object, since a second run would nest inside this one.
TEST_F(ContactExport1Test, SignInsRunOnAWorkerWhileTheMainThreadServesOrRefusesCalls) {
  AddContacts();
  StoreSettings(41, true, true);
  // A second object with a target of its own; its Export must be refused while this object's run
  // lasts.
  TContactExport1* other = new TContactExport1();
  TInterfaceRef<XELT::IContactExport1> otherRef(other);
  other->Set_ExportTargetID(5);
  std::vector<std::string> answers;
  auto callsFromClients = [&] {
    // The worker waits here until the main thread has served the calls.
    mainthread::Send([&] {
      answers.push_back(mainthread::IsMainThread() ? "main" : "not main");
      // Calls Export on the running object first, then on the other one.
      for (IDispatch* dispatch : {static_cast<IDispatch*>(ref.Get()), static_cast<IDispatch*>(otherRef.Get())}) {
        try {
          DispCall(dispatch, "Export");
          answers.push_back("exported");
        } catch (const EOleException& e) {
          answers.push_back(e.Message);
        }
      }
      // A read, which is served.
      answers.push_back(DispGet(ref.Get(), "ExportTargetString").AsString());
    });
  };
  SignInScript.InCheck = callsFromClients;
  SignInScript.InBegin = callsFromClients;
  object->Set_ExportTargetID(41);
  object->Export();

  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(object->Get_PeopleExported(), 2);
  EXPECT_EQ(SignInSeen.Checks, 1);
  EXPECT_FALSE(SignInSeen.CheckOnMainThread);
  EXPECT_FALSE(SignInSeen.BeginOnMainThread);
  EXPECT_EQ(WizardLog.Made, 0);
  // The expected string is the target's short label, or empty when the targets list has no 41.
  const std::string targetString = GetExportTargets()->FindTarget(41) ? GetExportTargets()->FindTarget(41)->ShortLabel : "";
  // One answer block per sign-in: served on the main thread, own Export busy, the other object's
  // Export refused because another run is going, and the read answered. The check and BeginExport
  // each produce one block.
  const std::vector<std::string> once = {"main", TContactExport1::BusyMessage, TContactExport1::OtherRunMessage,
                                         targetString};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(answers, twice);
  // The other object's refused Export never reached the fake exporter.
  EXPECT_EQ(Seen.Runs, 0);  // the other object exported nothing
  EXPECT_TRUE(ProgressLog.AllOnMainThread);
  // Once the run has ended the other object exports again.
  other->Get_ContactList()->AddPersonEx("Cy Dee");
  StoreSettings(5, true, true);
  other->Export();
  EXPECT_EQ(other->Get_ErrorMessage(), "Success");
}

TEST_F(ContactExport1Test, AFailureOfTheWorkersSignInReachesTheRun) {
  AddContacts();
  StoreSettings(41, true, true);
  // The settings check that fails shows the page; a failing BeginExport ends the run with its
  // error and the failure mark.
  SignInScript.InCheck = [] { throw ETovaConnector("Invalid login"); };
  SignInScript.InBegin = [] { throw ETovaConnector("Cannot connect to the target"); };
  object->Set_ExportTargetID(41);
  object->Export();
  // The failed check made the settings incomplete, so the wizard ran to the end. GetConfiguration
  // then completed the settings, and the run went on until BeginExport failed.
  EXPECT_EQ(WizardLog.Run, "RunToEnd(41,open)");
  EXPECT_EQ(object->Get_ErrorCode(), ecExportError);
  EXPECT_EQ(object->Get_ErrorMessage(), "Cannot connect to the target");
  EXPECT_TRUE(Failure(41));
}

// Cancel in the progress window, pressed while a sign-in waits for a server that never answers,
// ends the run as cancelled at once, in the settings check as in BeginExport; the wizard does
// not show for a check the user stopped.
TEST_F(ContactExport1Test, CancelInTheProgressWindowStopsASignInToASilentServer) {
  // One silent port serves both iterations; it closes when the test ends.
  TSilentPort silent;
  for (const bool inCheck : {true, false}) {
    SCOPED_TRACE(inCheck ? "settings check" : "BeginExport");
    Fresh();
    AddContacts();
    StoreSettings(41, true, true);
    // The window offers Cancel before the run starts, as during a connect.
    ProgressLog.CancelVisible = true;  // the window offers Cancel while it connects
    (inCheck ? SignInScript.InCheck : SignInScript.InBegin) = [&silent] { SignInTo(silent); };
    SigningIn = false;
    // Stands in for the user. It waits up to a minute for the sign-in to start, then presses
    // Cancel.
    std::thread user([] {
      // The user presses Cancel once the sign-in waits for the server.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!SigningIn && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      CancelPressed = true;
      // An empty task, posted so the main thread's wait wakes and sees the cancel.
      mainthread::Post([] {});  // the click reaches the main thread's wait
    });
    const auto start = std::chrono::steady_clock::now();
    object->Set_ExportTargetID(41);
    object->Export();
    // Measured over the whole Export, to check that the cancel did not wait for the sign-in to
    // time out.
    const auto took = std::chrono::steady_clock::now() - start;
    user.join();
    EXPECT_EQ(object->Get_ErrorCode(), ecExportCanceled);
    EXPECT_EQ(object->Get_ErrorMessage(), "Export canceled");
    EXPECT_EQ(WizardLog.Made, 0);
    EXPECT_EQ(object->Get_PeopleExported(), 0);
    // Far below the idle time-out of two minutes.
    EXPECT_LT(took, std::chrono::seconds(30));
  }
}

// ---- the command interpreter ------------------------------------------------------------------

TEST_F(ContactExport1Test, Commands) {
  struct Row {
    const char* name;
    const char* value;
    const char* result;
  };
  const Row rows[] = {
      {"  supports ", "loadfromqnxml", "1"},
      {"SUPPORTS", " LoadFromXMLString ", "1"},
      {"Supports", "LoadFromBuffer", ""},
      {"Supports", "PRAGMA", ""},
      {"IsInForeground", "anything", "0"},
      {"NoSuchCommand", "x", ""},
      {"", "", ""},
      {"SETCUSTOMFIELDNAMEUSER5", "x", ""},
      {"SetDefaultGridLayout", " a;b ", ""},
      {"SetPreferredTargets", " basic, act ", ""},
      {"SetDefaultGoogleKeywords", "one\r\ntwo", ""},
      {"\tSetDefaultGoogleSearchDescription\r\n", "d", ""},
      {"SETCUSTOMFIELDNAMEUSER2", "a\r\nb\rc\nd", ""},
      {"SetCustomFieldNameUser4", "Four", ""},
      {"ProhibitTarget", "12", ""},
      {"ProhibitTarget", "0;never", ""},
      {"ProhibitTarget", " 9 ; Not here; sorry ", ""},
      {"ProhibitTarget", "12;", ""},
      {"LogReseller", "", ""},  // an empty key: reseller mode off, nothing asked
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(object->Command(row.name, row.value), row.result);
  }
  // The grid layout is kept verbatim, spaces included.
  EXPECT_EQ(object->DefaultGridLayout(), " a;b ");
  // Preferred targets are trimmed and upper-cased.
  EXPECT_EQ(object->PreferredTargets(), "BASIC, ACT");
  const TStringList& p = object->Parameters();
  // As the two rows show, "\r\n" and a lone "\r" each become a space, while a lone "\n" is kept.
  EXPECT_EQ(p.Values("CustomFieldNameUser2"), "a b c\nd");
  // Parameter names are looked up without case.
  EXPECT_EQ(p.Values("customfieldnameuser4"), "Four");
  EXPECT_EQ(p.Values("DefaultGoogleKeywords"), "one two");
  EXPECT_EQ(p.Values("DefaultGoogleSearchDescription"), "d");
  EXPECT_EQ(p.IndexOfName("CustomFieldNameUser5"), -1);
  // Setting the same field again replaces its value.
  object->Command("SetCustomFieldNameUser4", "Again");
  EXPECT_EQ(p.Values("CustomFieldNameUser4"), "Again");

  InForeground = true;
  EXPECT_EQ(object->Command("ISINFOREGROUND", ""), "1");

  // Prohibit rules: "12" alone and id 0 register nothing; "12;" shows the default message.
  EXPECT_EQ(object->HookManager().FindHook(0), nullptr);
  std::string shown;
  SetShowErrorHook([&](const std::string& message) { shown = message; });
  ASSERT_NE(object->HookManager().FindHook(12), nullptr);
  EXPECT_THROW(object->HookManager().FindHook(12)->Fire(), EAbort);
  EXPECT_EQ(shown, "Action not allowed");
  // " 9 ; Not here; sorry " registers id 9. Its message is everything after the first semicolon,
  // trimmed, so it keeps the inner semicolon.
  ASSERT_NE(object->HookManager().FindHook(9), nullptr);
  // A fired prohibit hook shows its message through the error hook, then raises EAbort.
  EXPECT_THROW(object->HookManager().FindHook(9)->Fire(), EAbort);
  EXPECT_EQ(shown, "Not here; sorry");
  SetShowErrorHook(nullptr);
  EXPECT_FALSE(object->ExportRunning());
}

TEST_F(ContactExport1Test, PragmaLocksAndUnlocksTheVelmoraTarget) {
  EXPECT_FALSE(object->VelmoraOnly());
  object->Command("pragma", " VelmoraOnly ");
  EXPECT_TRUE(object->VelmoraOnly());
  object->Command("PRAGMA", "something else");
  EXPECT_TRUE(object->VelmoraOnly());
  EXPECT_FALSE(object->TargetDisabled(20));
  object->Command("PRAGMA", "novelmora");
  EXPECT_FALSE(object->VelmoraOnly());
  // NOVELMORA both ends the lock and disables target 20.
  EXPECT_TRUE(object->TargetDisabled(20));
}

TEST_F(ContactExport1Test, AvailableFieldsTranslation) {
  struct Row {
    const char* value;
    const char* stored;
  };
  // Each row pairs a value with the stored result. The second row is trimmed, its empty entry is
  // dropped and %revenue becomes Revenue. The third and fourth rows are kept verbatim.
  const Row rows[] = {
      {" FirstName ;; LastName ;", " FirstName ;; LastName ;"},
      {" FirstName ;; %revenue ; ", "FirstName;Revenue"},
      {"%FirstName;;LastName", "%FirstName;;LastName"},
      {"%Revenue|Annual revenue; ;x", "%Revenue|Annual revenue; ;x"},
      {"%employees;%Revenue|Sales", "Employees;%Revenue|Sales"},
      {"%", "%"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    object->Command("SetAvailableFields", row.value);
    EXPECT_EQ(object->AvailableFields(), row.stored);
  }
}

// A state document with one person. The source in HEADER is padded with spaces, which the loader
// trims.
const char* const kStateDocument =
    "<?xml version=\"1.0\" ?>\n<CONTENT>\n<HEADER>\n<FILE_TYPE>XELT Export State XML</FILE_TYPE>\n"
    "<FILE_VERSION>1.1</FILE_VERSION>\n<SOURCE> Lumivox </SOURCE>\n</HEADER>\n<CONTACTS>\n"
    "<CONTACT>\n<CONTACT_TYPE>Person</CONTACT_TYPE>\n<NAME><FIRST>Ann</FIRST><LAST>Lee</LAST></NAME>\n"
    "</CONTACT>\n</CONTACTS>\n</CONTENT>\n";

TEST_F(ContactExport1Test, LoadFromXMLString) {
  // The document's source names the profile only when the client has not named one.
  object->Command("LoadFromQNXML", "<Contacts/>");
  ASSERT_NE(object->Delivery(), nullptr);
  // Loading a state document drops the QNXML input, so the contact list is the input again.
  object->Command("LOADFROMXMLSTRING", kStateDocument);
  EXPECT_EQ(object->Delivery(), nullptr);
  EXPECT_EQ(object->Get_ContactList()->Get_Count(), 1);
  EXPECT_EQ(object->Get_SourceName(), "Lumivox");

  TContactExport1* named = new TContactExport1();
  TInterfaceRef<XELT::IContactExport1> namedRef(named);
  named->Set_SourceName("Client");
  named->Command("LoadFromXMLString", kStateDocument);
  EXPECT_EQ(named->Get_SourceName(), "Client");

  // A rejected document fails the call with the reader's message and adds no contact.
  std::string broken = kStateDocument;
  // Removes the 11 characters of "</CONTACTS>", so the reader rejects the document.
  broken.replace(broken.find("</CONTACTS>"), 11, "");
  try {
    object->Command("LoadFromXMLString", broken);
    FAIL();
  } catch (const ETovaConnector& e) {
    EXPECT_FALSE(e.Message.empty());
  }
  // The rejected document added nothing; the earlier contact remains.
  EXPECT_EQ(object->Get_ContactList()->Get_Count(), 1);

  // The loaded contacts are exported.
  StoreSettings(5, true, true, "Lumivox");
  object->Set_ExportTargetID(5);
  object->Export();
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(object->Get_PeopleExported(), 1);
}

TEST_F(ContactExport1Test, PropertiesAndReset) {
  // A value of whitespace only leaves the source name empty.
  object->Set_SourceName(" \t ");
  EXPECT_EQ(object->Get_SourceName(), "");
  EXPECT_EQ(object->FailureKeyPath(), Profiles + "Default\\Status\\Failure");
  EXPECT_EQ(object->ReusableKeyPath(), Profiles + "Default\\Status\\Reusable");
  // Control characters and spaces at both ends are trimmed.
  object->Set_SourceName("\x01 Capture \r\n");
  EXPECT_EQ(object->Get_SourceName(), "Capture");

  object->Set_ExportTargetID(9);
  EXPECT_EQ(object->Get_ExportTargetString(), GetExportTargets()->FindTarget(9)->ShortLabel);
  // An unknown target id gives an empty target string.
  object->Set_ExportTargetID(999);
  EXPECT_EQ(object->Get_ExportTargetString(), "");

  // Ids outside 0 to 255 are ignored, as the later checks on 0, 255 and 256 show.
  for (int32_t id : {-1, 256, 100000}) object->DisableTarget(id);
  object->DisableTarget(0);
  object->DisableTarget(255);
  EXPECT_TRUE(object->TargetDisabled(0));
  EXPECT_TRUE(object->TargetDisabled(255));
  EXPECT_FALSE(object->TargetDisabled(256));

  // A failed run, then Reset: results, disabled targets and the target id go; commands stay.
  object->Command("SetDefaultGridLayout", "L");
  // Target 12 has no exporter, so this run fails.
  StoreSettings(12, true, true, "Capture");
  object->Set_ExportTargetID(12);
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportError);
  // Reset clears the results, the disabled targets and the target id, but keeps the commands and
  // the source name.
  object->Reset();
  EXPECT_EQ(object->Get_ErrorCode(), 0);
  EXPECT_EQ(object->Get_ErrorMessage(), "");
  EXPECT_EQ(object->Get_ExportTargetID(), -1);
  EXPECT_EQ(object->Get_PeopleExported(), 0);
  EXPECT_FALSE(object->TargetDisabled(0));
  EXPECT_EQ(object->DefaultGridLayout(), "L");
  EXPECT_EQ(object->Get_SourceName(), "Capture");
}

TEST_F(ContactExport1Test, DispatchFaceAndEvents) {
  struct Member {
    const char* name;
    DISPID id;
  };
  // Names and DISPIDs clients may rely on. ExportTargetString is 212, out of order with the
  // others.
  const Member members[] = {
      {"ContactList", 201},   {"ExportTargetID", 202}, {"ExportTargetString", 212}, {"ErrorCode", 203},
      {"ErrorMessage", 204},  {"CompaniesExported", 205}, {"PeopleExported", 206}, {"SourceName", 207},
      {"Reset", 208},         {"Export", 209},          {"DisableTarget", 210},    {"Command", 211},
  };
  IDispatch* dispatch = ref.Get();
  for (const Member& m : members) {
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(m.name, id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  EXPECT_EQ(XELT::DispIntf_IContactExport1.Members.size(), 14u);

  DispPut(dispatch, "SourceName", Variant("  Web "));
  EXPECT_EQ(DispGet(dispatch, "SourceName").AsString(), "Web");
  // A property write by DISPID alone, as a late-bound client makes it.
  DispInvoke(dispatch, 202, DISPATCH_PROPERTYPUT, {Variant(36)});
  EXPECT_EQ(object->Get_ExportTargetID(), 36);
  EXPECT_EQ(DispInvoke(dispatch, 211, DISPATCH_METHOD, {Variant("supports"), Variant("loadfromqnxml")}).AsString(),
            "1");
  // The contact list is made once and kept.
  IDispatch* list = DispGet(dispatch, "ContactList").AsDispatch();
  ASSERT_NE(list, nullptr);
  // A second read returns the same dispatch pointer.
  EXPECT_EQ(list, DispGet(dispatch, "ContactList").AsDispatch());
  // An error inside a command fails the call with the error's message.
  try {
    // "<nothing/>" is not a state document, so the loader's error becomes an EOleException with
    // its message.
    DispCall(dispatch, "Command", {Variant("LoadFromXMLString"), Variant("<nothing/>")});
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_FALSE(e.Message.empty());
  }

  // One sink of the memberless events interface.
  class TSink : public TAutoIntfObject {
  public:
    // The events interface has no members; the sink only has to implement it.
    TSink() : TAutoIntfObject(XELT::DispIntf_IContactExport1Events) {}
  };
  TInterfaceRef<IDispatch> first(new TSink());
  TInterfaceRef<IDispatch> second(new TSink());
  uint32_t cookie = 0;
  uint32_t other = 0;
  EXPECT_EQ(object->EventsConnectionPoint().Advise(first.Get(), cookie), S_OK);
  // The point takes one sink; a second Advise gets CONNECT_E_ADVISELIMIT.
  EXPECT_EQ(object->EventsConnectionPoint().Advise(second.Get(), other), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(object->EventsConnectionPoint().Unadvise(cookie), S_OK);
  // A transport finds the same point through the object's query interface.
  TInterfaceRef<IConnectionPointContainer> container = Supports<IConnectionPointContainer>(dispatch);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->FindConnectionPoint(XELT::DIID_IContactExport1Events), &object->EventsConnectionPoint());
  // The object's own interface id is no events point.
  EXPECT_EQ(container->FindConnectionPoint(XELT::IID_IContactExport1), nullptr);
}

}  // namespace

// ---- ContactExport3 ---------------------------------------------------------------------------

TEST_F(ContactExport1Test, ContactExport3ExportsTheBufferAsItStandsAtEachRun) {
  StoreSettings(5, true, true);
  TInterfaceRef<XELT::IContactExport3> three(new TContactExport3());
  TInterfaceRef<XELT::IExportBuffer> buffer(new TExportBuffer());
  three->Set_ExportTargetID(5);
  for (const char* last : {"Ann", "Bob"})
    buffer->WriteQNXML(std::string("<Contact><Fields><LastName>") + last + "</LastName></Fields></Contact>");
  // Hands over the buffer through the dispatch method, as a client would.
  DispCall(three.Get(), "LoadFromBuffer", {Variant::Dispatch(buffer.Get())});
  RenderTree = true;
  three->Export();
  EXPECT_EQ(three->Get_ErrorCode(), 0) << three->Get_ErrorMessage();
  EXPECT_EQ(Seen.Records, 2);
  // The records keep the order they were written in.
  EXPECT_LT(Seen.Exported.find("Ann"), Seen.Exported.find("Bob"));
  // A write with a Contacts wrapper is also taken: the next run sees three records.
  buffer->WriteQNXML("<Contacts><Contact><Fields><LastName>Cy</LastName></Fields></Contact></Contacts>");
  three->Export();
  EXPECT_EQ(Seen.Records, 3);
  EXPECT_EQ(three->Get_PeopleExported(), 3);
  // The buffer outlives the client's reference while the object holds it.
  buffer = nullptr;
  three->Export();
  EXPECT_EQ(Seen.Records, 3);
}

TEST_F(ContactExport1Test, ContactExport3WithAForgedBufferFailsTheRun) {
  StoreSettings(5, true, true);
  // Implements the buffer interface, but is not a TExportBuffer.
  class TForged : public TAutoIntfObject, public virtual XELT::IExportBuffer {
  public:
    TForged() : TAutoIntfObject(XELT::DispIntf_IExportBuffer) {}
    void WriteQNXML(std::string_view) override {}
    // A value that does not come from a real buffer.
    int64_t __Access() override { return 0x7fff12345678; }
  };
  TInterfaceRef<XELT::IContactExport3> three(new TContactExport3());
  three->Set_ExportTargetID(5);
  three->LoadFromBuffer(TInterfaceRef<XELT::IExportBuffer>(new TForged()));
  three->Export();
  // The run fails with UnknownBufferMessage, and the exporter never runs.
  EXPECT_EQ(three->Get_ErrorCode(), ecExportError);
  EXPECT_EQ(three->Get_ErrorMessage(), TExportBufferDelivery::UnknownBufferMessage);
  EXPECT_EQ(Seen.Runs, 0);
  // Its one events point takes a sink of the memberless events interface.
  auto* container = dynamic_cast<IConnectionPointContainer*>(three.Get());
  ASSERT_NE(container, nullptr);
  EXPECT_NE(container->FindConnectionPoint(XELT::DIID_IContactExport3Events), nullptr);
  EXPECT_EQ(container->FindConnectionPoint(XELT::DIID_IContactExport1Events), nullptr);
}

// ---- ContactExport2 ---------------------------------------------------------------------------

namespace {

// A client's sink: logs what it receives into EventLog and may act while it handles a call.
class TRecordingSink : public TAutoIntfObject, public virtual XELT::IContactExport2Events {
public:
  TRecordingSink() : TAutoIntfObject(XELT::DispIntf_IContactExport2Events) {}
  // Logs "idle" first, then runs the test's handler, so a handler that throws still leaves its
  // entry.
  void OnWizardIdle() override {
    EventLog.push_back("idle");
    if (OnIdle) OnIdle();
  }
  void Notify(std::string_view Name, std::string_view Value) override {
    // Logged as NAME=VALUE, the form the expected event lists use.
    EventLog.push_back(std::string(Name) + "=" + std::string(Value));
    if (OnNotify) OnNotify(std::string(Name));
  }
  std::function<void(const std::string& Name)> OnNotify;
  std::function<void()> OnIdle;
};

// Same fakes and hooks as ContactExport1Test, plus a ContactExport2 object and one sink.
class ContactExport2Test : public ContactExport1Test {
protected:
  TContactExport2* two = nullptr;
  TInterfaceRef<XELT::IContactExport2> twoRef;

  void SetUp() override {
    ContactExport1Test::SetUp();
    FreshTwo();
  }
  void TearDown() override {
    twoRef = nullptr;
    ContactExport1Test::TearDown();
  }
  // Fresh also makes a new ContactExport1, and this then adds a ContactExport2 with one person.
  void FreshTwo() {
    Fresh();
    two = new TContactExport2();
    twoRef = TInterfaceRef<XELT::IContactExport2>(two);
    two->Get_ContactList()->AddPersonEx("Ann Lee");
  }
  // Connects a new recording sink to the object's events point.
  TRecordingSink* Connect(uint32_t* Cookie = nullptr) {
    auto* sink = new TRecordingSink();
    sinkRef = TInterfaceRef<IDispatch>(sink);
    uint32_t cookie = 0;
    EXPECT_EQ(two->EventsConnectionPoint().Advise(sink, cookie), S_OK);
    if (Cookie) *Cookie = cookie;
    return sink;
  }
  TInterfaceRef<IDispatch> sinkRef;
};

TEST_F(ContactExport2Test, TheWizardMembers) {
  struct Row {
    const char* name;
    bool autoWizard;  // AutoWizard, else RunWizard
    int32_t target;
    bool ready;        // the profile's settings of target 5
    bool failure;      // a failure mark for target 5
    bool exportFirst;  // an Export has loaded the profile before the call
    bool velmoraOnly;
    int wizardResult;
    bool abort;
    // expected
    bool result;
    int32_t code;
    const char* message;
    const char* wizardRun;
    bool done;
    int32_t targetAfter;
  };
  // Worked row, "AutoWizard after a failed export: the list": the first Export loads complete
  // settings and exports without a wizard. The failure mark then brings up RunChooseTarget(5). The
  // error message stays "Success" from that Export.
  const Row rows[] = {
      {"RunWizard shows the list, also for a complete target", false, 5, true, false, false, false, 1, false,
       true, 0, "", "RunChooseTarget(5)", true, 5},
      {"RunWizard without a target", false, 0, true, false, false, false, 1, false,
       true, 0, "", "RunChooseTarget(0)", true, 5},
      {"AutoWizard on a fresh object judges the default settings", true, 5, true, false, false, false, 1, false,
       true, 0, "", "RunToEnd(5,open)", true, 5},
      {"AutoWizard after the profile was loaded: no wizard", true, 5, true, false, true, false, 1, false,
       true, 0, "Success", "", false, 5},
      {"AutoWizard for incomplete settings", true, 5, false, false, false, false, 1, false,
       true, 0, "", "RunToEnd(5,open)", true, 5},
      {"AutoWizard after a failed export: the list", true, 5, true, true, true, false, 1, false,
       true, 0, "Success", "RunChooseTarget(5)", true, 5},
      {"AutoWizard without a target: the list", true, -1, true, false, false, false, 1, false,
       true, 0, "", "RunChooseTarget(-1)", true, 5},
      {"locked to the Velmora target", true, 5, false, false, false, true, 1, false,
       true, 0, "", "RunToEnd(20,locked)", true, 20},
      {"locked list", false, 5, false, false, false, true, 1, false,
       true, 0, "", "RunLockedTarget(20)", true, 20},
      {"Ctrl+P on the list is a cancel", false, 5, true, false, false, false, 63, false,
       false, 2, "Export canceled", "RunChooseTarget(5)", false, 5},
      {"the user cancels", true, 5, false, false, false, false, 2, false,
       false, 2, "Export canceled", "RunToEnd(5,open)", false, 5},
      {"a hook aborts the automatic run", true, 5, false, false, false, false, 1, true,
       false, 1, "Operation aborted", "RunToEnd(5,open)", false, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    FreshTwo();
    StoreSettings(5, row.ready, true);
    // Here an Export loads the profile first. Afterwards the profile is made incomplete, which the
    // call must not notice.
    if (row.exportFirst) {
      two->Set_ExportTargetID(5);
      two->Export();
      ASSERT_EQ(two->Get_ErrorMessage(), "Success");
      ASSERT_EQ(WizardLog.Made, 0);
      // The profile changes behind the object's back: the call does not read it again.
      StoreSettings(5, false, false);
    }
    if (row.failure) WriteStatusMark(TExportConfiguration::FailureKeyPath(""), 5);
    if (row.velmoraOnly) two->Command("PRAGMA", "VELMORAONLY");
    WizardScript = {};
    WizardScript.Result = row.wizardResult;
    WizardScript.Abort = row.abort;
    // With the lock, the user ends on target 20. Without a target, the user chooses 5. Otherwise
    // the user keeps the focus.
    WizardScript.Selected = row.velmoraOnly ? 20 : (row.target <= 0 ? 5 : 0);
    WizardLog = {};
    two->Set_ExportTargetID(row.target);
    const bool result = row.autoWizard ? two->AutoWizard() : two->RunWizard();
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(two->Get_ErrorCode(), row.code);
    EXPECT_EQ(two->Get_ErrorMessage(), row.message);
    EXPECT_EQ(WizardLog.Run, row.wizardRun);
    EXPECT_EQ(two->WizardDone(), row.done);
    EXPECT_EQ(two->Get_ExportTargetID(), row.targetAfter);
    // A wizard loads the profile before it works on the settings.
    EXPECT_EQ(two->ConfigurationLoaded(), row.exportFirst || *row.wizardRun);
    // The profile is saved exactly when the wizard completed.
    EXPECT_EQ(SavedTarget() != "77", row.done) << SavedTarget();
    EXPECT_FALSE(two->ExportRunning());
  }
}

TEST_F(ContactExport2Test, ConfiguringApartFromExporting) {
  StoreSettings(5, false, false);
  StoreSettings(9, false, false);
  two->Set_ExportTargetID(5);
  // RunWizard always shows the list, here RunChooseTarget(5). Its settings from GetConfiguration
  // are complete.
  ASSERT_TRUE(two->RunWizard());
  EXPECT_EQ(WizardLog.Made, 1);
  // The wizard's settings stay in the object: Export loads no profile and runs no wizard.
  StoreSettings(5, false, false);
  two->Export();
  EXPECT_EQ(two->Get_ErrorMessage(), "Success");
  EXPECT_EQ(Seen.Runs, 1);
  EXPECT_EQ(WizardLog.Made, 1);
  // Another target chosen by the client afterwards is exported with its settings as loaded, and
  // again without a wizard.
  two->Set_ExportTargetID(9);
  two->Export();
  EXPECT_EQ(two->Get_ErrorMessage(), "Success");
  EXPECT_EQ(Seen.Runs, 2);
  EXPECT_EQ(WizardLog.Made, 1);
  // Reset: the next Export loads the profile again and decides on the wizard again.
  two->Reset();
  EXPECT_FALSE(two->WizardDone());
  EXPECT_FALSE(two->ConfigurationLoaded());
  two->Set_ExportTargetID(9);
  // The settings of 9 are incomplete, so this Export shows the wizard and then exports: Seen.Runs
  // becomes 3.
  two->Export();
  EXPECT_TRUE(two->ConfigurationLoaded());
  EXPECT_EQ(WizardLog.Made, 2);
  EXPECT_EQ(WizardLog.Run, "RunToEnd(9,open)");
  EXPECT_TRUE(two->WizardDone());
  // Ctrl+P on the list inside Export cancels too, where ContactExport1 makes it a pseudo export.
  two->Reset();
  two->Set_ExportTargetID(0);
  // With no target, Export shows the list, and the fake answers Ctrl+P.
  WizardScript.Result = mrWizardPseudoExport;
  two->Export();
  EXPECT_EQ(two->Get_ErrorCode(), ecExportCanceled);
  EXPECT_EQ(two->Get_ErrorMessage(), "Export canceled");
  EXPECT_EQ(Seen.Runs, 3);
}

TEST_F(ContactExport2Test, NotificationsAroundEveryWizard) {
  struct Row {
    const char* name;
    int wizardResult;
    bool abort;
    bool throughExport;
  };
  const Row rows[] = {
      {"completed", mrWizardExport, false, false},
      {"cancelled", mrWizardCancel, false, false},
      {"aborted by a hook", mrWizardExport, true, false},
      {"inside Export", mrWizardExport, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostest::TempDir rowDir;
    ostest::ScopedEnv rowEnv{"VELMORA_REGISTRY_DIR", rowDir.path()};
    FreshTwo();
    StoreSettings(5, false, false);
    Connect();
    WizardScript.Result = row.wizardResult;
    WizardScript.Abort = row.abort;
    // Two idle ticks while the wizard shows, which gives two "idle" entries in each row.
    WizardScript.IdleTicks = 2;
    two->Set_ExportTargetID(5);
    if (row.throughExport) two->Export();
    else two->AutoWizard();
    // Notifications and wizard calls in one sequence: open and handles before the list is filled,
    // idle ticks only inside the run, and close after the read-back. The sequence is the same for
    // a cancel, a hook's abort and a wizard inside Export.
    const std::vector<std::string> expected = {
        "WIZARDOPEN=", "APPHANDLE=777", "WIZARDHANDLE=4242", "fill", "settings", "run", "idle", "idle",
        "read back", "WIZARDCLOSE="};
    EXPECT_EQ(EventLog, expected);
  }
}

TEST_F(ContactExport2Test, NoEventsWithoutASinkOfTheEventsInterface) {
  StoreSettings(5, false, false);
  WizardScript.IdleTicks = 2;
  // No sink: no notification, and the wizard runs without its callback.
  two->Set_ExportTargetID(5);
  EXPECT_TRUE(two->AutoWizard());
  // Only the wizard's own calls are logged: no notifications and no idle events.
  EXPECT_EQ(EventLog, (std::vector<std::string>{"fill", "settings", "run", "read back"}));
  EXPECT_FALSE(WizardCallback);

  // A sink that was connected and then disconnected.
  uint32_t cookie = 0;
  Connect(&cookie);
  ASSERT_EQ(two->EventsConnectionPoint().Unadvise(cookie), S_OK);
  two->Reset();
  EventLog.clear();
  two->Set_ExportTargetID(5);
  EXPECT_TRUE(two->RunWizard());
  // Again only the four wizard calls, after the sink was removed.
  EXPECT_EQ(EventLog.size(), 4u);
  EXPECT_FALSE(WizardCallback);

  // ContactExport3 takes a sink of its own memberless interface and never calls it.
  TContactExport3* three = new TContactExport3();
  TInterfaceRef<XELT::IContactExport3> threeRef(three);
  using TSink3 = TContactExport3Sink;
  auto* sink3 = new TSink3();
  TInterfaceRef<IDispatch> sink3Ref(sink3);
  EXPECT_EQ(three->EventsConnectionPoint().Advise(sink3, cookie), S_OK);
  TInterfaceRef<IDispatch> second(new TRecordingSink());
  EXPECT_EQ(three->EventsConnectionPoint().Advise(second.Get(), cookie), CONNECT_E_ADVISELIMIT);
  EventLog.clear();
  three->Set_ExportTargetID(5);
  EXPECT_TRUE(three->AutoWizard());
  EXPECT_EQ(EventLog, (std::vector<std::string>{"fill", "settings", "run", "read back"}));
  // The ContactExport3 sink is never called.
  EXPECT_EQ(sink3->Calls, 0);
  EXPECT_FALSE(WizardCallback);
}

TEST_F(ContactExport2Test, TheSinkCanCallTheObjectAndLetGoWhileItHandlesAnEvent) {
  StoreSettings(5, false, false);
  uint32_t cookie = 0;
  TRecordingSink* sink = Connect(&cookie);
  std::vector<std::string> answers;
  IDispatch* dispatch = two;
  // Acts on the WIZARDHANDLE notification only, which comes while the wizard is open.
  sink->OnNotify = [&](const std::string& Name) {
    if (Name != "WIZARDHANDLE") return;
    // Reading is served; what would change the wizard's work is refused.
    answers.push_back(std::to_string(DispGet(dispatch, "ExportTargetID").AsInteger()));
    // Members that would change the wizard's work; all four are expected to be refused with
    // BusyMessage.
    for (const char* member : {"Export", "RunWizard", "AutoWizard", "Reset"}) {
      try {
        DispCall(dispatch, member);
        answers.push_back(std::string(member) + " served");
      } catch (const EOleException& e) {
        answers.push_back(e.Message == TContactExport1::BusyMessage ? "refused" : e.Message);
      }
    }
  };
  sink->OnIdle = [&] {
    // The window's timer ticks again while the client handles the call: that tick is skipped.
    WizardCallback();
    // The client disconnects while its handler runs: the call goes on and nothing more arrives.
    EXPECT_EQ(two->EventsConnectionPoint().Unadvise(cookie), S_OK);
    sinkRef = nullptr;
  };
  // Three ticks are scripted, but only one "idle" reaches the log: the nested tick is skipped, and
  // the sink is gone before the other ticks.
  WizardScript.IdleTicks = 3;
  two->Set_ExportTargetID(5);
  EXPECT_TRUE(two->AutoWizard());
  EXPECT_EQ(answers, (std::vector<std::string>{"5", "refused", "refused", "refused", "refused"}));
  EXPECT_EQ(EventLog, (std::vector<std::string>{"WIZARDOPEN=", "APPHANDLE=777", "WIZARDHANDLE=4242", "fill",
                                                "settings", "run", "idle", "read back"}));
  EXPECT_TRUE(two->WizardDone());
}

TEST_F(ContactExport2Test, AFailingSinkDoesNotDisturbTheWizard) {
  StoreSettings(5, false, false);
  TRecordingSink* sink = Connect();
  sink->OnNotify = [](const std::string&) { throw Exception("The client's handler failed"); };
  sink->OnIdle = [] { throw Exception("The client's handler failed"); };
  WizardScript.IdleTicks = 1;
  two->Set_ExportTargetID(5);
  EXPECT_TRUE(two->AutoWizard());
  // Nine entries: the ten of the notifications test minus one idle, because only one tick is
  // scripted. The sink's exceptions disturbed neither the sequence nor the result.
  EXPECT_EQ(EventLog.size(), 9u);
  EXPECT_EQ(EventLog.back(), "WIZARDCLOSE=");
  EXPECT_EQ(two->Get_ErrorCode(), 0);
  EXPECT_EQ(two->Get_ErrorMessage(), "");
}

TEST_F(ContactExport2Test, DispatchFace) {
  struct Member {
    const TDispInterface* intf;
    const char* name;
    DISPID id;
  };
  const Member members[] = {
      {&XELT::DispIntf_IContactExport2, "Command", 211},  {&XELT::DispIntf_IContactExport2, "RunWizard", 301},
      {&XELT::DispIntf_IContactExport2, "AutoWizard", 302}, {&XELT::DispIntf_IContactExport3, "ExportTargetString", 212},
      {&XELT::DispIntf_IContactExport3, "AutoWizard", 302}, {&XELT::DispIntf_IContactExport3, "LoadFromBuffer", 401},
      {&XELT::DispIntf_IContactExport2Events, "OnWizardIdle", 201},
      {&XELT::DispIntf_IContactExport2Events, "Notify", 202},
  };
  for (const Member& m : members) {
    const TDispMember* member = m.intf->FindName(m.name);
    ASSERT_NE(member, nullptr) << m.name;
    EXPECT_EQ(member->DispId, m.id) << m.name;
  }
  // The inclusion checks show that ContactExport3 extends ContactExport2, which extends
  // ContactExport1.
  EXPECT_TRUE(XELT::DispIntf_IContactExport3.Includes(XELT::IID_IContactExport2));
  EXPECT_TRUE(XELT::DispIntf_IContactExport2.Includes(XELT::IID_IContactExport1));

  // The wizard members answer a boolean by DISPID; a cancel is a result, not a failed call.
  StoreSettings(5, true, true);
  DispPut(twoRef.Get(), "ExportTargetID", Variant(5));
  WizardScript.Result = mrWizardCancel;
  // Called by DISPID; the answer is a boolean Variant.
  Variant result = DispInvoke(twoRef.Get(), XELT::DispIdContactExport2::RunWizard, DISPATCH_METHOD);
  EXPECT_EQ(result.VarType(), varBoolean);
  EXPECT_FALSE(result.AsBoolean());
  // The cancel is reported in ErrorCode, while the call itself succeeds.
  EXPECT_EQ(DispGet(twoRef.Get(), "ErrorCode").AsInteger(), ecExportCanceled);
  // A ContactExport3 is a ContactExport2 to its clients.
  TInterfaceRef<IDispatch> three(new TContactExport3());
  EXPECT_TRUE(Supports<XELT::IContactExport2>(three.Get()));
  WizardScript.Result = mrWizardExport;
  // The settings of 5 stored above are complete, and AutoWizard answers true on a ContactExport3
  // as well.
  EXPECT_TRUE(DispCall(three.Get(), "AutoWizard").AsBoolean());
}

}  // namespace
