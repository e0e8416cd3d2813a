#pragma once
// ContactExport1: the object through which a client drives one export after another. The client
// hands it contacts (its ContactList, an export-state XML document or a QNXML text), names the
// profile (SourceName) and the target (ExportTargetID) and calls Export; the run opens the
// progress window, loads the profile, runs the wizard when the target needs it, builds and
// normalises the contact tree, drives the target's exporter through its stages and keeps two
// status marks per profile and target. Everything else a client passes goes through Command.
//
// While the export thread works, the main thread pumps window messages, so automation calls can
// arrive during a run. Calls that would change what the run is using (Export, Reset,
// DisableTarget, the property writes and the commands that load or set something) are refused
// on the running object with EExportInProgress; reading the results is served.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/XELT_TLB.h"
#include "platform/automation/connpoint.h"
#include "platform/automation/dispatch.h"
#include "platform/exception.h"

class IExportProgress;
class IExportWizard;
class IXELT1Adapter_ContactList;
class TExportConfiguration;
class TExportTargetInfo;
class TExporterBase;
class TInputDelivery;
class TStringList;
class TTargetSelectHookManager;
class TTovaContactTree;
class TObject;

namespace XELT {

inline constexpr TGUID IID_IContactExport1 = GUIDFromText("{48B0433C-9C2A-4F2C-9BA1-6A53B09FD7FA}");
inline constexpr TGUID DIID_IContactExport1Events = GUIDFromText("{30CD551A-6C39-475A-ADD6-5CEFD115ABFF}");

namespace DispIdContactExport1 {
inline constexpr DISPID ContactList = 201;
inline constexpr DISPID ExportTargetID = 202;
inline constexpr DISPID ErrorCode = 203;
inline constexpr DISPID ErrorMessage = 204;
inline constexpr DISPID CompaniesExported = 205;
inline constexpr DISPID PeopleExported = 206;
inline constexpr DISPID SourceName = 207;
inline constexpr DISPID Reset = 208;
inline constexpr DISPID Export = 209;
inline constexpr DISPID DisableTarget = 210;
inline constexpr DISPID Command = 211;
inline constexpr DISPID ExportTargetString = 212;
}  // namespace DispIdContactExport1

class IContactExport1 : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IContactExport1;

  virtual TInterfaceRef<IContactList> Get_ContactList() = 0;
  virtual int32_t Get_ExportTargetID() = 0;
  virtual void Set_ExportTargetID(int32_t Value) = 0;
  virtual std::string Get_ExportTargetString() = 0;
  virtual int32_t Get_ErrorCode() = 0;
  virtual std::string Get_ErrorMessage() = 0;
  virtual int32_t Get_CompaniesExported() = 0;
  virtual int32_t Get_PeopleExported() = 0;
  virtual std::string Get_SourceName() = 0;
  virtual void Set_SourceName(std::string_view Value) = 0;
  virtual void Reset() = 0;
  virtual void Export() = 0;
  virtual void DisableTarget(int32_t TargetID) = 0;
  virtual std::string Command(std::string_view Name, std::string_view Value) = 0;

protected:
  ~IContactExport1() = default;
};

extern const TDispInterface DispIntf_IContactExport1;
// The events interface: no members.
extern const TDispInterface DispIntf_IContactExport1Events;

}  // namespace XELT

// A call refused because an export of the same object is running.
VELMORA_EXCEPTION(EExportInProgress, Exception);

// The error codes of a run.
inline constexpr int32_t ecExportSuccess = 0;
inline constexpr int32_t ecExportError = 1;
inline constexpr int32_t ecExportCanceled = 2;

class TContactExport1 : public TAutoIntfObject,
                        public virtual XELT::IContactExport1,
                        public virtual IConnectionPointContainer {
public:
  static constexpr int DisabledTargetCount = 256;
  // The target a "VELMORAONLY" object locks every wizard to.
  static constexpr int32_t VelmoraTargetID = 20;
  static constexpr const char* BusyMessage =
      "An export of this object is running; the call is refused until the export has finished";
  static constexpr const char* OtherRunMessage =
      "Another export is running; the call is refused until that export has finished";
  static constexpr const char* SettingsKey = "Software\\Velmora Technologies\\Exporter\\Settings";

  TContactExport1();
  ~TContactExport1() override;

  // ---- IContactExport1 ----
  TInterfaceRef<XELT::IContactList> Get_ContactList() override;
  int32_t Get_ExportTargetID() override { return FExportTargetID; }
  void Set_ExportTargetID(int32_t Value) override;
  std::string Get_ExportTargetString() override;
  int32_t Get_ErrorCode() override { return FErrorCode; }
  std::string Get_ErrorMessage() override { return FErrorMessage; }
  int32_t Get_CompaniesExported() override { return FCompaniesExported; }
  int32_t Get_PeopleExported() override { return FPeopleExported; }
  std::string Get_SourceName() override { return FSourceName; }
  void Set_SourceName(std::string_view Value) override;
  void Reset() override;
  void Export() override;
  void DisableTarget(int32_t TargetID) override;
  std::string Command(std::string_view Name, std::string_view Value) override;

  // The events connection point; it takes one sink.
  TConnectionPoint& EventsConnectionPoint() { return FEvents; }
  TConnectionPoint* FindConnectionPoint(const TGUID& EventsIID) override {
    return EventsIID == FEvents.ConnectionInterface() ? &FEvents : nullptr;
  }
  void* GetInterface(const TGUID& IID) override {
    return IID == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
  }

  // ---- the overridable steps, in slot order ----
  virtual void DoExport();
  virtual void PrepareTarget();
  virtual void LoadExportProfile();
  virtual void DoReset();

  // True from the start of a run to its end, the wizard included.
  bool ExportRunning() const { return FRunning; }
  bool TargetDisabled(int32_t TargetID) const;
  bool VelmoraOnly() const { return FVelmoraOnly; }
  const std::string& AvailableFields() const { return FAvailableFields; }
  const std::string& DefaultGridLayout() const { return FDefaultGridLayout; }
  const std::string& PreferredTargets() const { return FPreferredTargets; }
  // The parameters the wizard pages read by name.
  const TStringList& Parameters() const { return *FParameters; }
  TTargetSelectHookManager& HookManager() const { return *FHookManager; }
  TExportConfiguration& Configuration() const { return *FConfiguration; }
  // The input of the next run; null until a load command or a run sets it.
  TInputDelivery* Delivery() const { return FDelivery.get(); }
  // The tree of the current or last run and its adapter view; null before the first run.
  TTovaContactTree* ContactTree() const { return FContactTree.get(); }
  IXELT1Adapter_ContactList* AdapterList() const { return FAdapterList.Get(); }

  // ---- command handlers ----
  void LoadFromXMLString(std::string_view Document);
  void LoadFromQNXML(std::string_view Text);
  // CR LF and then a lone CR become one blank each; LF alone stays.
  void SetParameter(std::string_view Key, std::string_view Value);
  // "%"-entries naming an extended field become the field's own name (see the .cpp).
  static std::string TranslateAvailableFields(std::string_view Value);

  // The status mark keys of this object's profile.
  std::string ReusableKeyPath() const;
  std::string FailureKeyPath() const;

protected:
  // For the derived classes: their own member table and events interface.
  TContactExport1(const TDispInterface& DispIntf, const TGUID& EventsIID);

  // ---- the wizard frame ----
  void RunTargetWizard();
  void RunChooseTargetWizard(int32_t PreselectedID);
  // The frame both share: fills the wizard, runs it and reads it back.
  void RunWizard(bool ChooseTarget, int32_t PreselectedID);
  // Reads "WizardTargetSort": 1 for "CATEGORY" or "CATEGORIES" (any case), else 0.
  static int ReadWizardSortMode();
  static void SaveWizardSortMode(int Mode);
  void PrepareWizard(IExportWizard& Wizard);
  void ReadBackWizard(IExportWizard& Wizard);
  // ReadBackWizard after an error of a wizard that was filled; an error of its own is dropped.
  void ReadBackFailedWizard(IExportWizard& Wizard, bool Filled);
  void TargetFilter(const TExportTargetInfo& Target, bool& QuickExport, bool& Listed);
  // The target list of a new wizard: the saved sort order, the hooks and TargetFilter.
  void FillWizardTargets(IExportWizard& Wizard);
  // Shows the wizard at the target list (a VELMORAONLY object: locked to its target) or runs it
  // to the end on the current target; the wizard's modal result.
  int ShowWizard(IExportWizard& Wizard, bool ChooseTarget, int32_t PreselectedID);
  // Publishes a wizard in FWizard while the holder lives.
  class TWizardHold {
  public:
    TWizardHold(TContactExport1& Owner, IExportWizard* Wizard) : FOwner(Owner) { FOwner.FWizard = Wizard; }
    ~TWizardHold() { FOwner.FWizard = nullptr; }
    TWizardHold(const TWizardHold&) = delete;
    TWizardHold& operator=(const TWizardHold&) = delete;

  private:
    TContactExport1& FOwner;
  };

  // ---- the exporter's events ----
  void ExportProgress(int32_t Position);
  void ExportStage(uint8_t Stage, bool CanCancel);
  void ExportContinue(bool& Continue);
  void ExportBreathe();
  void PumpMessages(bool Forced);

  // ---- reseller logging (ResellerExportLogging.cpp) ----
  // "LOGRESELLER": drops the reseller state; a non-empty key asks the service for the client
  // list and switches reseller mode on when it names clients. A fault or a failed request
  // raises ETovaConnector "Reseller logging error: ..." with reseller mode off.
  void SetupResellerLogging(std::string_view Value);
  // The fingerprint of what the run exported (see ComputeExportFingerprint).
  std::string ComputeExportFingerprint();
  // The last step of every run: in reseller mode, after a run that exported a record, one log
  // entry goes to the service. Its outcome never changes the run's results.
  virtual void LogResellerExportIfNeeded();

  // Refuses a call that would change what a running export uses.
  void CheckNotRunning() const;
  // Refuses a run (an export or a wizard) while another object's run is under way: a waiting run
  // keeps serving clients, and two runs must never share the main thread's stack and settings.
  void CheckNoOtherRun() const;
  // Marks this object's run as started or ended; the process counts the running objects.
  void SetRunning(bool Value);
  // A step that may wait for a server (a sign-in, a first request), run on a worker while this
  // thread goes on serving the windows and the clients. Cancel in the progress window stops the
  // step's requests; a step that then fails ends the run as cancelled. Answers whether Cancel
  // was pressed.
  bool RunWhileServing(const std::function<void()>& Step);
  // NeedsWizard of the chosen target, through RunWhileServing when its check signs in; a Cancel
  // meanwhile ends the run as cancelled.
  bool TargetNeedsWizard();
  // The exporter's RunBeginExport, through RunWhileServing where the exporter allows it.
  void BeginExportWhileServing(TExporterBase& Exporter);

  int32_t FExportTargetID = 0;
  std::string FSourceName;
  int32_t FErrorCode = 0;
  std::string FErrorMessage;
  int32_t FPeopleExported = 0;
  int32_t FCompaniesExported = 0;
  std::array<bool, DisabledTargetCount> FDisabledTargets{};
  bool FVelmoraOnly = false;
  TInterfaceRef<XELT::IContactList> FContactList;
  std::unique_ptr<TInputDelivery> FDelivery;
  TInterfaceRef<IXELT1Adapter_ContactList> FAdapterList;
  std::unique_ptr<TTovaContactTree> FContactTree;
  std::unique_ptr<TExportConfiguration> FConfiguration;
  std::unique_ptr<TStringList> FParameters;
  std::string FAvailableFields;
  std::string FDefaultGridLayout;
  std::string FPreferredTargets;
  std::unique_ptr<TTargetSelectHookManager> FHookManager;
  IExportWizard* FWizard = nullptr;  // the wizard while it runs; owned by the wizard frame
  std::unique_ptr<IExportProgress> FProgress;
  int32_t FTotal = 0;
  uint32_t FLastPump = 0;
  uint32_t FLastBreathe = 0;
  bool FEstimating = false;
  uint32_t FEstimateStart = 0;
  int64_t FLastEstimate = 0;
  // Set when the continue handler answered false because the user pressed Cancel.
  bool FCanceledByUser = false;
  bool FRunning = false;

  // Reseller state: on after a successful "LOGRESELLER"; Reset leaves it.
  bool FResellerMode = false;
  std::string FResellerKey;
  std::string FResellerName;
  std::unique_ptr<TStringList> FResellerClientIDs;
  std::unique_ptr<TStringList> FResellerClientNames;
  std::string FResellerClientID;
  std::string FResellerComment;

private:
  TConnectionPoint FEvents;
};
