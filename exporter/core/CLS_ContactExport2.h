#pragma once
// ContactExport2: a ContactExport object whose client can run the wizard on its own, before and
// apart from Export. RunWizard always offers the target list; AutoWizard runs a wizard only when
// the target needs one. Once a wizard of the object has completed, Export runs without one (and
// loads no profile again) until Reset.
//
// While a client's sink is connected to the object's events point, every wizard tells it when
// its window opens and closes, with the window handles, and calls it every 100 ms while the
// window shows. Events are calls of the sink's members by DISPID on the main thread: the wizard
// waits for the client's handler, and the client's own calls are served meanwhile.

#include <string_view>

#include "exporter/core/CLS_ContactExport1.h"

namespace XELT {

inline constexpr TGUID IID_IContactExport2 = GUIDFromText("{C2EE5B01-CB33-4195-9C1A-620564F5A0A3}");
inline constexpr TGUID DIID_IContactExport2Events = GUIDFromText("{60D95D5A-0C15-432F-BFD6-FA577AA3C7AA}");
inline constexpr TGUID CLSID_ContactExport2 = GUIDFromText("{6089A8B8-668B-4F6E-B29F-5CD32144C6F3}");

namespace DispIdContactExport2 {
inline constexpr DISPID RunWizard = 301;
inline constexpr DISPID AutoWizard = 302;
}  // namespace DispIdContactExport2

namespace DispIdContactExport2Events {
inline constexpr DISPID OnWizardIdle = 201;
inline constexpr DISPID Notify = 202;
}  // namespace DispIdContactExport2Events

class IContactExport2 : public virtual IContactExport1 {
public:
  static constexpr const TGUID& InterfaceID = IID_IContactExport2;
  // True when the wizard completed.
  virtual bool RunWizard() = 0;
  // True when the wizard completed or none was needed.
  virtual bool AutoWizard() = 0;

protected:
  ~IContactExport2() = default;
};

// What a client's sink implements; the object calls it through IDispatch.
class IContactExport2Events : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = DIID_IContactExport2Events;
  virtual void OnWizardIdle() = 0;
  virtual void Notify(std::string_view Name, std::string_view Value) = 0;

protected:
  ~IContactExport2Events() = default;
};

extern const TDispInterface DispIntf_IContactExport2;
extern const TDispInterface DispIntf_IContactExport2Events;

}  // namespace XELT

class TContactExport2 : public TContactExport1, public virtual XELT::IContactExport2 {
public:
  TContactExport2();

  // ---- IContactExport2 ----
  // Both turn an error into false: ErrorCode 2 and "Export canceled" for a cancelled wizard, 1
  // and the error's message for any other error. On success the results stay as they were.
  bool RunWizard() override;
  bool AutoWizard() override;

  // ---- the steps of the run this class replaces ----
  // Decides on the wizard only while no wizard of the object has completed.
  void PrepareTarget() override;
  // Loads the profile once after creation or Reset.
  void LoadExportProfile() override;
  void DoReset() override;

  bool WizardDone() const { return FWizardDone; }
  bool ConfigurationLoaded() const { return FConfigurationLoaded; }

protected:
  // For ContactExport3: its own member table and events interface.
  TContactExport2(const TDispInterface& DispIntf, const TGUID& EventsIID);

  // The target wizard when the target needs one (or its last export failed: then the target
  // list); nothing when its settings are complete.
  void RunAutoWizard();
  void RunTargetWizardEx();
  void RunChooseTargetWizardEx();
  void EnsureConfigurationLoaded();

  // The events. Sent only while a sink of IContactExport2Events is connected; a sink that fails
  // (its handler raises, its client has gone) does not disturb the wizard.
  void FireNotify(std::string_view Name, std::string_view Value);
  void FireWizardIdle();

  bool FWizardDone = false;
  bool FConfigurationLoaded = false;

private:
  // The frame of both wizard runs.
  void RunWizardEx(bool ChooseTarget);
  // A wizard member: refused while a run of the object is on; errors become its result.
  bool WizardCall(void (TContactExport2::*Run)());
  TInterfaceRef<IDispatch> EventSink();

  // Set while OnWizardIdle waits for the client.
  bool FIdleInProgress = false;
};
