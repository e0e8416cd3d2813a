/*
 * An automation object that takes contacts from a client, is set up through properties and text
 * commands, and runs exports. Export goes through DoExport: it loads the saved profile for the
 * source name, settles the target (possibly through a wizard), fills a contact tree from an input
 * delivery, builds the target's exporter and waits on its export stage while pumping messages,
 * with the exporter's events feeding a progress window. A per-object running flag and a
 * process-wide count keep setters and a second run out while a run is under way. Failures of an
 * Exception kind end as ErrorCode and ErrorMessage rather than as a thrown error.
 */
#include "exporter/core/CLS_ContactExport1.h"

#include <atomic>
#include <utility>
#include <vector>

#include "components/base/process/kvrExportSession.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/ResellerExportLogging.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTInputDelivery.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/core/XELTXMLReader.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "platform/workercall.h"

namespace XELT {

namespace {

// Each property or method a client can call by name, with its dispatch id; only ExportTargetID and
// SourceName can be written.
constexpr TDispMember kContactExport1Members[] = {
    DispGet<&IContactExport1::Get_ContactList>("ContactList", DispIdContactExport1::ContactList),
    DispGet<&IContactExport1::Get_ExportTargetID>("ExportTargetID", DispIdContactExport1::ExportTargetID),
    DispPut<&IContactExport1::Set_ExportTargetID>("ExportTargetID", DispIdContactExport1::ExportTargetID),
    DispGet<&IContactExport1::Get_ExportTargetString>("ExportTargetString",
                                                      DispIdContactExport1::ExportTargetString),
    DispGet<&IContactExport1::Get_ErrorCode>("ErrorCode", DispIdContactExport1::ErrorCode),
    DispGet<&IContactExport1::Get_ErrorMessage>("ErrorMessage", DispIdContactExport1::ErrorMessage),
    DispGet<&IContactExport1::Get_CompaniesExported>("CompaniesExported", DispIdContactExport1::CompaniesExported),
    DispGet<&IContactExport1::Get_PeopleExported>("PeopleExported", DispIdContactExport1::PeopleExported),
    DispGet<&IContactExport1::Get_SourceName>("SourceName", DispIdContactExport1::SourceName),
    DispPut<&IContactExport1::Set_SourceName>("SourceName", DispIdContactExport1::SourceName),
    DispMethod<&IContactExport1::Reset>("Reset", DispIdContactExport1::Reset),
    DispMethod<&IContactExport1::Export>("Export", DispIdContactExport1::Export),
    DispMethod<&IContactExport1::DisableTarget>("DisableTarget", DispIdContactExport1::DisableTarget),
    DispMethod<&IContactExport1::Command>("Command", DispIdContactExport1::Command),
};

}  // namespace

constinit const TDispInterface DispIntf_IContactExport1 = {"IContactExport1", IID_IContactExport1, nullptr,
                                                           kContactExport1Members, &DispCast<IContactExport1>};
// The events interface lists no members.
constinit const TDispInterface DispIntf_IContactExport1Events = {
    "IContactExport1Events", DIID_IContactExport1Events, nullptr, {}, &DispCast<IDispatch>};

}  // namespace XELT

namespace {

// ExportBreathe and an unforced PumpMessages run the message queue at most once per this many
// ticks of ExportTickCount.
constexpr uint32_t kPumpInterval = 200;
// ExportProgress shows a time estimate only for a run of at least kEstimateMinTotal records, past
// kEstimateMinPosition, and after kEstimateDelay ticks in the export stage.
constexpr int32_t kEstimateMinTotal = 100;
constexpr int32_t kEstimateMinPosition = 20;
constexpr uint32_t kEstimateDelay = 20000;

// SetParameter's line-break rule.
std::string FoldLineBreaks(std::string_view Value) {
  std::string out;
  out.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '\r') {
      out += ' ';
      if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    } else {
      out += Value[i];
    }
  }
  return out;
}

}  // namespace

TContactExport1::TContactExport1() : TContactExport1(XELT::DispIntf_IContactExport1, XELT::DIID_IContactExport1Events) {}

TContactExport1::TContactExport1(const TDispInterface& DispIntf, const TGUID& EventsIID)
    : TAutoIntfObject(DispIntf),
      FConfiguration(std::make_unique<TExportConfiguration>()),
      FParameters(std::make_unique<TStringList>()),
      FHookManager(std::make_unique<TTargetSelectHookManager>()),
      FResellerClientIDs(std::make_unique<TStringList>()),
      FResellerClientNames(std::make_unique<TStringList>()),
      FEvents(EventsIID) {}

TContactExport1::~TContactExport1() {
  // The adapter view reads the tree: it goes first.
  FAdapterList = nullptr;
  FContactTree.reset();
}

void TContactExport1::CheckNotRunning() const {
  if (FRunning) throw EExportInProgress(BusyMessage);
}

namespace {
// The objects whose run (an export or a wizard) is under way, in the whole process.
std::atomic<int> gRunningObjects{0};
}  // namespace

// Only an object that is not itself running is refused, and only while any other object in the
// process is running; a running object is left to CheckNotRunning.
void TContactExport1::CheckNoOtherRun() const {
  if (!FRunning && gRunningObjects.load(std::memory_order_acquire) > 0) throw EExportInProgress(OtherRunMessage);
}

void TContactExport1::SetRunning(bool Value) {
  // Setting the same value twice changes nothing, so the process-wide count moves once per start
  // and once per end.
  if (FRunning == Value) return;
  FRunning = Value;
  gRunningObjects.fetch_add(Value ? 1 : -1, std::memory_order_acq_rel);
}

bool TContactExport1::TargetDisabled(int32_t TargetID) const {
  return TargetID >= 0 && TargetID < DisabledTargetCount && FDisabledTargets[static_cast<size_t>(TargetID)];
}

std::string TContactExport1::ReusableKeyPath() const { return TExportConfiguration::ReusableKeyPath(FSourceName); }

std::string TContactExport1::FailureKeyPath() const { return TExportConfiguration::FailureKeyPath(FSourceName); }

// ---- properties and methods ---------------------------------------------------------------------

TInterfaceRef<XELT::IContactList> TContactExport1::Get_ContactList() {
  // Made on first read; every later read returns the same list, which LoadFromXMLString and the
  // default delivery also fill from.
  if (!FContactList) FContactList = TInterfaceRef<XELT::IContactList>(new XELT::TContactList());
  return FContactList;
}

void TContactExport1::Set_ExportTargetID(int32_t Value) {
  CheckNotRunning();
  FExportTargetID = Value;
}

std::string TContactExport1::Get_ExportTargetString() {
  const TExportTargetInfo* target = GetExportTargets()->FindTarget(FExportTargetID);
  // An id for which FindTarget finds nothing gives an empty string.
  return target ? target->ShortLabel : std::string();
}

void TContactExport1::Set_SourceName(std::string_view Value) {
  CheckNotRunning();
  FSourceName = Trim(Value);
}

void TContactExport1::Reset() {
  CheckNotRunning();
  DoReset();
}

void TContactExport1::Export() {
  CheckNotRunning();
  CheckNoOtherRun();
  DoExport();
}

void TContactExport1::DisableTarget(int32_t TargetID) {
  CheckNotRunning();
  if (TargetID >= 0 && TargetID < DisabledTargetCount) FDisabledTargets[static_cast<size_t>(TargetID)] = true;
}

void TContactExport1::DoReset() {
  // The contact list, source name, delivery, parameters and VELMORAONLY mode are left as they are,
  // while a target NOVELMORA disabled is enabled again.
  FDisabledTargets.fill(false);
  FErrorCode = 0;
  FErrorMessage.clear();
  FExportTargetID = -1;
  FPeopleExported = 0;
  FCompaniesExported = 0;
}

// ---- the command interpreter --------------------------------------------------------------------

std::string TContactExport1::Command(std::string_view Name, std::string_view Value) {
  // The command name is matched trimmed and in upper case; the value is passed on as given except
  // where upperValue is used. A name that matches no branch returns an empty string without an
  // error.
  const std::string n = UpperCase(Trim(Name));
  auto upperValue = [&] { return UpperCase(Trim(Value)); };

  if (n == "LOADFROMXMLSTRING") {
    CheckNotRunning();
    LoadFromXMLString(Value);
  } else if (n == "LOADFROMQNXML") {
    CheckNotRunning();
    LoadFromQNXML(Value);
  } else if (n == "LOGRESELLER") {
    CheckNotRunning();
    SetupResellerLogging(Value);
  } else if (n.size() == 23 && n.starts_with("SETCUSTOMFIELDNAMEUSER") && n[22] >= '1' && n[22] <= '4') {
    CheckNotRunning();
    SetParameter(std::string("CustomFieldNameUser") + n[22], Value);
  } else if (n == "SETDEFAULTGOOGLEKEYWORDS") {
    CheckNotRunning();
    SetParameter("DefaultGoogleKeywords", Value);
  } else if (n == "SETDEFAULTGOOGLESEARCHDESCRIPTION") {
    CheckNotRunning();
    SetParameter("DefaultGoogleSearchDescription", Value);
  } else if (n == "ISINFOREGROUND") {
    // ISINFOREGROUND and SUPPORTS skip the running check, so they answer during a run too.
    return IsExporterInForeground() ? "1" : "0";
  } else if (n == "PROHIBITTARGET") {
    CheckNotRunning();
    FHookManager->AddProhibitRule(Value);
  } else if (n == "PRAGMA") {
    CheckNotRunning();
    const std::string v = upperValue();
    if (v == "VELMORAONLY") {
      FVelmoraOnly = true;
    } else if (v == "NOVELMORA") {
      FVelmoraOnly = false;
      FDisabledTargets[VelmoraTargetID] = true;
    }
  } else if (n == "SETAVAILABLEFIELDS") {
    CheckNotRunning();
    FAvailableFields = TranslateAvailableFields(Value);
  } else if (n == "SETDEFAULTGRIDLAYOUT") {
    CheckNotRunning();
    FDefaultGridLayout = std::string(Value);
  } else if (n == "SUPPORTS") {
    const std::string v = upperValue();
    if (v == "LOADFROMXMLSTRING" || v == "LOADFROMQNXML") return "1";
  } else if (n == "SETPREFERREDTARGETS") {
    CheckNotRunning();
    FPreferredTargets = upperValue();
  }
  return {};
}

void TContactExport1::LoadFromXMLString(std::string_view Document) {
  // Dropping a QNXML delivery makes the next run deliver from the contact list again.
  FDelivery.reset();
  TXELTXMLReader reader;
  reader.ContactList = Get_ContactList();
  reader.ReadText(Document);
  // The document's source counts only when the client has set no source name.
  if (FSourceName.empty()) FSourceName = reader.Source();
}

void TContactExport1::LoadFromQNXML(std::string_view Text) {
  FDelivery.reset();
  // Only the text is kept here; it is read when DoExport calls Prepare and Fill on the delivery.
  auto delivery = std::make_unique<TQNXMLInputDelivery>();
  delivery->QNXML = std::string(Text);
  FDelivery = std::move(delivery);
}

void TContactExport1::SetParameter(std::string_view Key, std::string_view Value) {
  FParameters->SetValues(Key, FoldLineBreaks(Value));
}

std::string TContactExport1::TranslateAvailableFields(std::string_view Value) {
  // Text without any % is returned as it is.
  if (Value.find('%') == std::string_view::npos) return std::string(Value);
  std::vector<std::string> items;
  size_t start = 0;
  // Using <= also reads the item after a trailing ';', which trims to empty and is dropped; then
  // start passes the end and the loop stops.
  while (start <= Value.size()) {
    size_t end = Value.find(';', start);
    if (end == std::string_view::npos) end = Value.size();
    std::string item = Trim(Value.substr(start, end - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = end + 1;
  }
  int replaced = 0;
  for (std::string& item : items) {
    // An entry "%name|caption" names a field with its own caption; it is looked up as a whole and
    // therefore kept as it is, caption included.
    if (item[0] != '%' || item.find('|') != std::string::npos) continue;
    TTovaFieldID id = 0;
    // An entry whose name is not an extended field stays as written.
    if (!IsExtendedFieldNameEx(std::string_view(item).substr(1), id)) continue;
    item = FieldNameOfId(id);
    ++replaced;
  }
  // When nothing was replaced the original text comes back, blanks and empty entries included;
  // otherwise the trimmed, non-empty items are joined with ';'.
  if (replaced == 0) return std::string(Value);
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ';';
    out += items[i];
  }
  return out;
}

// ---- the export run -----------------------------------------------------------------------------

void TContactExport1::LoadExportProfile() { FConfiguration->Load(FSourceName, -1); }

// An id of zero or less opens the choose-target wizard with nothing preselected; a target whose
// last run left a failure mark opens that wizard with it preselected; otherwise a reseller run or
// a configuration needing it opens the wizard for the set target. The wizard may change the
// configuration's current target, so the id is read back from it at the end.
void TContactExport1::PrepareTarget() {
  if (FExportTargetID <= 0) {
    RunChooseTargetWizard(-1);
  } else {
    FConfiguration->CurrentTarget = FExportTargetID;
    if (StatusMarkExists(FailureKeyPath(), FExportTargetID)) RunChooseTargetWizard(FExportTargetID);
    else if (FResellerMode || TargetNeedsWizard()) RunTargetWizard();
  }
  FExportTargetID = FConfiguration->CurrentTarget;
}

// Runs Step through workercall::Run while this thread pumps messages and watches the progress
// window's Cancel. Once seen, cancelled stays true, and an error the step throws after it becomes
// ECancelExport; the return value tells whether a cancel was seen even when the step ended
// normally.
bool TContactExport1::RunWhileServing(const std::function<void()>& Step) {
  // The step's requests end after the advanced setting's idle time-out, as the export's do.
  http::SetDefaultIdleTimeout(AdvWebIdleTimeoutSeconds());
  bool cancelled = false;
  workercall::TWait wait;
  wait.Pump = [] { WaitForExporterMessages(); };
  wait.Cancel = [this, &cancelled] {
    cancelled = cancelled || (FProgress && FProgress->IsCancelVisible() && FProgress->CancelRequested());
    return cancelled;
  };
  try {
    workercall::Run(Step, wait);
  } catch (const ECancelExport&) {
    throw;
  } catch (const std::exception&) {
    if (cancelled) throw ECancelExport("Export canceled");
    throw;
  }
  return cancelled;
}

bool TContactExport1::TargetNeedsWizard() {
  const TConnectorConfiguration* config = FConfiguration->Find(FExportTargetID);
  // Without a configuration or a complete sign-in the configuration is asked on this thread;
  // otherwise the question runs through RunWhileServing.
  if (!config || !config->IsCompleteSignsIn()) return FConfiguration->NeedsWizard(FExportTargetID);
  bool needs = true;
  const int32_t target = FExportTargetID;
  // A sign-in the user stopped says nothing about the settings: the run ends instead of showing
  // the wizard.
  if (RunWhileServing([this, target, &needs] { needs = FConfiguration->NeedsWizard(target); }))
    throw ECancelExport("Export canceled");
  return needs;
}

void TContactExport1::BeginExportWhileServing(TExporterBase& Exporter) {
  // An exporter that cannot begin on another thread begins on this one, with no pumping or cancel
  // check.
  if (!Exporter.CanBeginThreaded()) {
    Exporter.RunBeginExport();
    return;
  }
  RunWhileServing([&Exporter] { Exporter.RunBeginExport(); });
}

void TContactExport1::DoExport() {
  // A client may drop its last reference while the run pumps messages; the object lives on until
  // the run has ended.
  const bool counted = RefCount() > 0;
  if (counted) _AddRef();
  // TRunEnd's destructor runs on every way out of DoExport once it exists, a rethrown error
  // included: it logs, ends the session, clears the running state, and releases last because the
  // release may end the object.
  struct TRunEnd {
    TContactExport1* Self;
    bool Counted;
    ~TRunEnd() {
      try {
        Self->LogResellerExportIfNeeded();
      } catch (...) {
        // Reseller logging never changes the outcome of a run.
      }
      EndExportSession();
      Self->SetRunning(false);
      if (Counted) Self->_Release();
    }
  };
  SetRunning(true);
  // Set only by ExportContinue; it decides between the canceled and success codes at the end.
  FCanceledByUser = false;
  BeginExportSession();
  TRunEnd runEnd{this, counted};

  try {
    FProgress = NewExportProgress();
    if (FProgress) {
      FProgress->SetMaximum(FTotal);
      FProgress->SetPosition(0);
      FProgress->SetStage(esConnecting);
      FProgress->ShowWindow();
    }
    ProcessExporterMessages();

    LoadExportProfile();
    FPeopleExported = 0;
    FCompaniesExported = 0;
    PrepareTarget();
    if (FProgress) FProgress->ShowWindow();
    ProcessExporterMessages();

    // A delivery made here stays for later runs until a Load command replaces or drops it.
    if (!FDelivery) {
      auto delivery = std::make_unique<TXELTContactListInputDelivery>();
      delivery->ContactList = Get_ContactList();
      FDelivery = std::move(delivery);
    }
    FDelivery->Prepare();
    // The previous run's adapter view goes before its tree, as in the destructor.
    FAdapterList = nullptr;
    FContactTree.reset();
    // The reusable mark is cleared before the run and written again only after a success for a
    // reusable configuration, so a failed run leaves no quick-export mark.
    DeleteStatusMark(ReusableKeyPath(), FExportTargetID);

    {
      TExporterPtr exporter = CreateExporterForTarget(FConfiguration.get(), FExportTargetID);
      exporter->SourceName = FSourceName;
      FContactTree = std::make_unique<TTovaContactTree>();
      exporter->SetContactTree(FContactTree.get());
      FDelivery->Fill(*FContactTree);
      FTotal = FDelivery->RecordCount;
      exporter->Prepare(FContactTree.get());
      ApplyNormalizerToTree(*FContactTree);
      if (exporter->UsesAdapterList()) {
        // FAdapterList was cleared above, so the view is built fresh from this run's tree.
        if (!FAdapterList) FAdapterList = BuildAdapterContactList(*FContactTree);
        exporter->SetAdapterList(FAdapterList.Get());
      }

      try {
        BeginExportWhileServing(*exporter);
        exporter->OnProgress = [this](TObject*, int32_t Position, int32_t) { ExportProgress(Position); };
        exporter->OnStage = [this](TObject*, uint8_t Stage, bool CanCancel) { ExportStage(Stage, CanCancel); };
        exporter->OnContinue = [this](TObject*, bool& Continue) { ExportContinue(Continue); };
        if (FProgress) FProgress->SetStage(esExporting);
        // Only an exporter whose PrepareThreading(true) answers false gets OnBreathe, which runs
        // the message queue at most once per kPumpInterval ticks.
        if (!exporter->PrepareThreading(true)) exporter->OnBreathe = [this](TObject*) { ExportBreathe(); };
        // The handlers above only show the position and answer from the window's Cancel, so the
        // stage need not wait for them record by record; a Cancel seen while the main thread
        // waits is asked about before the next record.
        exporter->HandOverInBlocks = true;
        exporter->StartExportStage();
        // Called while this thread waits on the stage: it pumps messages and, once the window's
        // Cancel was pressed, has the exporter ask before its next record.
        exporter->WaitForExportStage([this, &exporter] {
          WaitForExporterMessages();
          if (FProgress && FProgress->IsCancelVisible() && FProgress->CancelRequested())
            exporter->AskBeforeNextRecord();
        });
        exporter->RunAfterExport();
        exporter->RunCleanup();
        FPeopleExported = exporter->PeopleExported;
        FCompaniesExported = exporter->CompaniesExported;
        // A success clears the failure mark, so the next run for this target no longer opens the
        // choose-target wizard for it.
        DeleteStatusMark(FailureKeyPath(), FExportTargetID);
        if (FConfiguration->IsReusable(FExportTargetID)) WriteStatusMark(ReusableKeyPath(), FExportTargetID);
      } catch (...) {
        // Any error from the exporter marks the target as failed before it is passed on.
        WriteStatusMark(FailureKeyPath(), FExportTargetID);
        throw;
      }
    }

    FConfiguration->SaveCurrent(FSourceName);
    if (FCanceledByUser) {
      // The user stopped the run in the progress window: what was exported stays counted, but the
      // client must not take the run for a complete one.
      FErrorCode = ecExportCanceled;
      FErrorMessage = "Export canceled";
    } else {
      FErrorCode = ecExportSuccess;
      FErrorMessage = "Success";
    }
    FProgress.reset();
  } catch (const Exception& e) {
    FProgress.reset();
    // A pseudo export chosen in the wizard reports success with the exception's message, a cancel
    // reports canceled, and any other Exception reports an error; errors of other kinds are not
    // turned into codes and leave Export.
    if (dynamic_cast<const EPseudoExport*>(&e)) FErrorCode = ecExportSuccess;
    else if (dynamic_cast<const ECancelExport*>(&e)) FErrorCode = ecExportCanceled;
    else FErrorCode = ecExportError;
    FErrorMessage = e.Message;
  } catch (...) {
    FProgress.reset();
    throw;
  }
}

// ---- the wizard frame ---------------------------------------------------------------------------

void TContactExport1::RunTargetWizard() { RunWizard(false, FExportTargetID); }

void TContactExport1::RunChooseTargetWizard(int32_t PreselectedID) { RunWizard(true, PreselectedID); }

void TContactExport1::RunWizard(bool ChooseTarget, int32_t PreselectedID) {
  std::unique_ptr<IExportWizard> wizard = NewExportWizard();
  const TWizardHold hold(*this, wizard.get());
  FillWizardTargets(*wizard);

  // Records whether PrepareWizard finished, so a failed wizard reads back its choices only once it
  // was set up.
  bool filled = false;
  try {
    PrepareWizard(*wizard);
    filled = true;
    wizard->SetConfiguration(*FConfiguration);
    BringExporterToFront();

    const int result = ShowWizard(*wizard, ChooseTarget, PreselectedID);
    // Only the choose-target wizard can end in a pseudo export: the chosen target is kept and
    // EPseudoExport ends the run, which DoExport reports as success.
    if (result == mrWizardPseudoExport && ChooseTarget) {
      FExportTargetID = wizard->GetSelectedTargetID();
      throw EPseudoExport("Pseudo export");
    }
    if (result != mrWizardExport) throw ECancelExport("Export canceled");

    wizard->GetConfiguration(*FConfiguration);
    FConfiguration->SaveCurrent(FSourceName);
    SaveWizardSortMode(wizard->GetSortMode());
  } catch (...) {
    ReadBackFailedWizard(*wizard, filled);
    throw;
  }
  // On success the choices are read back here; on failure ReadBackFailedWizard does it and
  // swallows its own errors.
  ReadBackWizard(*wizard);
}

void TContactExport1::FillWizardTargets(IExportWizard& Wizard) {
  Wizard.SetSortMode(ReadWizardSortMode());
  Wizard.SetTargetSelectHooks(FHookManager.get());
  Wizard.SetOnFilterTarget([this](IExportWizard*, const TExportTargetInfo& Target, bool& QuickExport,
                                  bool& Listed) { TargetFilter(Target, QuickExport, Listed); });
  Wizard.FillTargetList();
}

int TContactExport1::ShowWizard(IExportWizard& Wizard, bool ChooseTarget, int32_t PreselectedID) {
  // In VELMORAONLY mode both wizards are locked to VelmoraTargetID.
  if (ChooseTarget)
    return FVelmoraOnly ? Wizard.RunLockedTarget(VelmoraTargetID) : Wizard.RunChooseTarget(PreselectedID);
  return FVelmoraOnly ? Wizard.RunToEnd(VelmoraTargetID, true) : Wizard.RunToEnd(FExportTargetID, false);
}

int TContactExport1::ReadWizardSortMode() {
  std::string mode;
  try {
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(SettingsKey) && reg.ValueExists("WizardTargetSort")) mode = reg.ReadString("WizardTargetSort");
  } catch (const Exception&) {
    // An unreadable value sorts by name.
  }
  mode = UpperCase(mode);
  // CATEGORY or CATEGORIES in any case gives 1, anything else (a missing value included) gives 0;
  // SaveWizardSortMode writes Categories for 1 and Names otherwise, which read back to the same
  // mode.
  return (mode == "CATEGORY" || mode == "CATEGORIES") ? 1 : 0;
}

void TContactExport1::SaveWizardSortMode(int Mode) {
  try {
    TRegistry reg;
    if (reg.OpenKey(SettingsKey, true)) reg.WriteString("WizardTargetSort", Mode == 1 ? "Categories" : "Names");
  } catch (const Exception&) {
    // The sort order is a display preference: failing to keep it does not fail the export.
  }
}

void TContactExport1::PrepareWizard(IExportWizard& Wizard) {
  Wizard.SetAvailableFields(FAvailableFields);
  Wizard.SetDefaultGridLayout(FDefaultGridLayout);
  if (FProgress) FProgress->HideWindow();
  const std::string lastClientID = FResellerMode ? ReadResellerClientID(FSourceName) : std::string();
  Wizard.SetParameterList(FParameters.get());
  Wizard.SetResellerMode(FResellerMode, lastClientID, *FResellerClientIDs, *FResellerClientNames, FResellerName);
  if (!FPreferredTargets.empty()) {
    std::unique_ptr<TPreferredList> commandList = ParsePreferredTargetsCommand(FPreferredTargets);
    // A command that does not parse, or a customization that loads to nothing, leaves the wizard's
    // preferred targets unset.
    if (commandList) {
      bool alwaysEnableAll = false;
      std::unique_ptr<TPreferredList> list = LoadTargetCustomization(FSourceName, commandList.get(), alwaysEnableAll);
      if (list) Wizard.SetPreferredTargets(list.get());
    }
  }
}

void TContactExport1::ReadBackWizard(IExportWizard& Wizard) {
  if (FResellerMode) {
    FResellerClientID = Wizard.GetSelectedResellerClientID();
    FResellerComment = Wizard.GetResellerComment();
    WriteResellerClientID(FSourceName, FResellerClientID);
  }
  std::unique_ptr<TPreferredList> list;
  bool alwaysEnableAll = false;
  if (Wizard.GetPreferredTargets(list, alwaysEnableAll))
    SaveTargetCustomization(FSourceName, list.get(), alwaysEnableAll);
}

void TContactExport1::ReadBackFailedWizard(IExportWizard& Wizard, bool Filled) {
  if (!Filled) return;
  try {
    ReadBackWizard(Wizard);
  } catch (...) {
    // The error that ended the wizard is the one to report.
  }
}

void TContactExport1::TargetFilter(const TExportTargetInfo& Target, bool& QuickExport, bool& Listed) {
  // The filter can only take a target off the list, never add one; quick export needs the target
  // listed and a reusable mark, which only a successful earlier run writes.
  if (!Target.HasCapability(etcExport) || TargetDisabled(Target.GlobalID)) Listed = false;
  QuickExport = Listed && StatusMarkExists(ReusableKeyPath(), Target.GlobalID);
}

// ---- the exporter's events ----------------------------------------------------------------------

void TContactExport1::ExportProgress(int32_t Position) {
  if (!FProgress) return;
  FProgress->SetMaximum(FTotal);
  FProgress->SetPosition(Position);
  if (FTotal >= kEstimateMinTotal && FEstimating && Position > kEstimateMinPosition) {
    const uint32_t elapsed = ExportTickCount() - FEstimateStart;
    if (elapsed > kEstimateDelay) {
      // Elapsed ticks per record times the records left: FTotal 1000, Position 100 and 30000 ticks
      // give 900 × 300 = 270000, shown as 270 after the division by 1000.
      double remaining = static_cast<double>(FTotal - Position) * (static_cast<double>(elapsed) / Position);
      // A position beyond the total means nothing is left, not a negative time.
      if (remaining < 0) remaining = 0;
      const int64_t seconds = static_cast<int64_t>(remaining) / 1000;
      // The first estimate is shown, and after it only a smaller one, so the shown time never goes
      // up.
      if (FLastEstimate == 0 || seconds < FLastEstimate) {
        FProgress->SetTimeEstimate(seconds);
        FLastEstimate = seconds;
      }
    }
  }
  // The last record forces a pump; others pump at most once per kPumpInterval ticks.
  PumpMessages(Position >= FTotal);
}

void TContactExport1::ExportStage(uint8_t Stage, bool CanCancel) {
  if (!FProgress) return;
  // Leaving the export stage stops estimates; entering it starts the clock and forgets the last
  // estimate, so a later export stage estimates afresh.
  if (Stage != esExporting) {
    FEstimating = false;
  } else if (!FEstimating) {
    FEstimating = true;
    FEstimateStart = ExportTickCount();
    FLastEstimate = 0;
  }
  FProgress->SetStage(Stage);
  FProgress->SetCancelVisible(CanCancel);
  PumpMessages(true);
}

void TContactExport1::ExportContinue(bool& Continue) {
  // Without a window, or while its Cancel is hidden, Continue stays true and this event never
  // stops the run.
  Continue = true;
  if (!FProgress || !FProgress->IsCancelVisible()) return;
  PumpMessages(false);
  // The window may be gone when the pump ran a call that ended it.
  if (FProgress && FProgress->CancelRequested()) {
    Continue = false;
    FCanceledByUser = true;
  }
}

void TContactExport1::ExportBreathe() {
  const uint32_t now = ExportTickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps; ExportBreathe keeps
  // its own time stamp apart from PumpMessages's.
  if (now - FLastBreathe < kPumpInterval) return;
  ProcessExporterMessages();
  FLastBreathe = now;
}

void TContactExport1::PumpMessages(bool Forced) {
  const uint32_t now = ExportTickCount();
  if (!Forced && now - FLastPump < kPumpInterval) return;
  ProcessExporterMessages();
  FLastPump = now;
}
