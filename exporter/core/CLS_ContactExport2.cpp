#include "exporter/core/CLS_ContactExport2.h"

#include <memory>
#include <string>

#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterBase.h"

namespace XELT {

namespace {

constexpr TDispMember kContactExport2Members[] = {
    DispMethod<&IContactExport2::RunWizard>("RunWizard", DispIdContactExport2::RunWizard),
    DispMethod<&IContactExport2::AutoWizard>("AutoWizard", DispIdContactExport2::AutoWizard),
};

constexpr TDispMember kContactExport2EventsMembers[] = {
    DispMethod<&IContactExport2Events::OnWizardIdle>("OnWizardIdle", DispIdContactExport2Events::OnWizardIdle),
    DispMethod<&IContactExport2Events::Notify>("Notify", DispIdContactExport2Events::Notify),
};

}  // namespace

constinit const TDispInterface DispIntf_IContactExport2 = {"IContactExport2", IID_IContactExport2,
                                                           &DispIntf_IContactExport1, kContactExport2Members,
                                                           &DispCast<IContactExport2>};
constinit const TDispInterface DispIntf_IContactExport2Events = {"IContactExport2Events",
                                                                 DIID_IContactExport2Events, nullptr,
                                                                 kContactExport2EventsMembers,
                                                                 &DispCast<IContactExport2Events>};

}  // namespace XELT

TContactExport2::TContactExport2()
    : TContactExport2(XELT::DispIntf_IContactExport2, XELT::DIID_IContactExport2Events) {}

TContactExport2::TContactExport2(const TDispInterface& DispIntf, const TGUID& EventsIID)
    : TContactExport1(DispIntf, EventsIID) {}

// ---- the wizard members -------------------------------------------------------------------------

bool TContactExport2::RunWizard() { return WizardCall(&TContactExport2::RunChooseTargetWizardEx); }

bool TContactExport2::AutoWizard() { return WizardCall(&TContactExport2::RunAutoWizard); }

bool TContactExport2::WizardCall(void (TContactExport2::*Run)()) {
  // A wizard is part of a run: while it shows, the calls that would change what it works on are
  // refused, a second wizard or an Export of the object included. The object lives on until the
  // wizard has closed, even when the client lets go of it meanwhile.
  CheckNotRunning();
  CheckNoOtherRun();
  const bool counted = RefCount() > 0;
  if (counted) _AddRef();
  struct TCallEnd {
    TContactExport2* Self;
    bool Counted;
    ~TCallEnd() {
      Self->SetRunning(false);
      if (Counted) Self->_Release();
    }
  };
  SetRunning(true);
  TCallEnd callEnd{this, counted};
  try {
    (this->*Run)();
    return true;
  } catch (const ECancelExport& e) {
    FErrorCode = ecExportCanceled;
    FErrorMessage = e.Message;
  } catch (const Exception& e) {
    FErrorCode = ecExportError;
    FErrorMessage = e.Message;
  }
  return false;
}

// ---- the replaced steps -------------------------------------------------------------------------

void TContactExport2::PrepareTarget() {
  if (!FWizardDone) RunAutoWizard();
}

void TContactExport2::LoadExportProfile() { EnsureConfigurationLoaded(); }

void TContactExport2::DoReset() {
  TContactExport1::DoReset();
  FWizardDone = false;
  FConfigurationLoaded = false;
}

void TContactExport2::EnsureConfigurationLoaded() {
  if (FConfigurationLoaded) return;
  FConfiguration->Load(FSourceName, -1);
  FConfigurationLoaded = true;
}

// ---- the wizards --------------------------------------------------------------------------------

void TContactExport2::RunAutoWizard() {
  if (FExportTargetID <= 0) {
    RunChooseTargetWizardEx();
    return;
  }
  FConfiguration->CurrentTarget = FExportTargetID;
  if (StatusMarkExists(FailureKeyPath(), FExportTargetID)) RunChooseTargetWizardEx();
  else if (FResellerMode || TargetNeedsWizard()) RunTargetWizardEx();
  // Otherwise no wizard is needed: the target and the done mark stay as they are.
}

void TContactExport2::RunTargetWizardEx() { RunWizardEx(false); }

void TContactExport2::RunChooseTargetWizardEx() { RunWizardEx(true); }

void TContactExport2::RunWizardEx(bool ChooseTarget) {
  std::unique_ptr<IExportWizard> wizard = NewExportWizard();
  const TWizardHold hold(*this, wizard.get());

  // Without a sink the wizard runs no callback timer at all.
  if (EventSink()) wizard->SetOnCallback([this] { FireWizardIdle(); });
  FireNotify("WIZARDOPEN", "");
  FireNotify("APPHANDLE", std::to_string(ExporterApplicationHandle()));
  FireNotify("WIZARDHANDLE", std::to_string(wizard->GetWindowHandle()));

  bool filled = false;
  try {
    FillWizardTargets(*wizard);
    PrepareWizard(*wizard);
    filled = true;
    // A wizard before the first Export works on the profile's settings, not on the defaults.
    EnsureConfigurationLoaded();
    wizard->SetConfiguration(*FConfiguration);
    BringExporterToFront();

    const int result = ShowWizard(*wizard, ChooseTarget, FExportTargetID);
    // Choosing a target without an export (Ctrl+P on the list) is a cancel for this object.
    if (result != mrWizardExport) throw ECancelExport("Export canceled");

    wizard->GetConfiguration(*FConfiguration);
    FWizardDone = true;
    FConfiguration->SaveCurrent(FSourceName);
    FExportTargetID = FConfiguration->CurrentTarget;
    SaveWizardSortMode(wizard->GetSortMode());
  } catch (...) {
    ReadBackFailedWizard(*wizard, filled);
    FireNotify("WIZARDCLOSE", "");
    throw;
  }
  ReadBackWizard(*wizard);
  FireNotify("WIZARDCLOSE", "");
}

// ---- the events ---------------------------------------------------------------------------------

TInterfaceRef<IDispatch> TContactExport2::EventSink() {
  // A ContactExport3 keeps a sink of its memberless events interface: it is never called.
  TConnectionPoint& point = EventsConnectionPoint();
  if (point.ConnectionInterface() != XELT::DIID_IContactExport2Events) return {};
  return TInterfaceRef<IDispatch>(point.Sink());
}

void TContactExport2::FireNotify(std::string_view Name, std::string_view Value) {
  // The reference is the call's own: the handler may disconnect the sink while it runs.
  TInterfaceRef<IDispatch> sink = EventSink();
  if (!sink) return;
  try {
    DispInvoke(sink.Get(), XELT::DispIdContactExport2Events::Notify, DISPATCH_METHOD,
               {Variant(std::string(Name)), Variant(std::string(Value))});
  } catch (const Exception&) {
    // A client's failing handler is the client's affair; the wizard goes on.
  }
}

void TContactExport2::FireWizardIdle() {
  // While the call waits for a slow client, the window's timer goes on ticking in the nested
  // message loop; those ticks are skipped instead of stacking calls on the client.
  if (FIdleInProgress) return;
  TInterfaceRef<IDispatch> sink = EventSink();
  if (!sink) return;
  FIdleInProgress = true;
  try {
    DispInvoke(sink.Get(), XELT::DispIdContactExport2Events::OnWizardIdle, DISPATCH_METHOD);
  } catch (const Exception&) {
    // As for Notify.
  }
  FIdleInProgress = false;
}
