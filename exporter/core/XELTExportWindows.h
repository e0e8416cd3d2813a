#pragma once
// What the export run needs of the program's windows, without Qt: the wizard window and the
// progress window as two small interfaces holding exactly the operations the run calls, and
// the hooks the program sets at start-up (the factories of both windows, the pump of pending
// window messages, the foreground question, bringing the program to the front, and the clock).
//
// Without a wizard factory a run that needs the wizard fails with a clear message; without a
// progress factory the run shows no progress and never sees a cancel request. Without a pump
// the run only runs the calls queued for the main thread, and waits for them on the queue
// itself. Tests set fakes of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TExportConfiguration;
class TExportTargetInfo;
class TPreferredList;
class TStringList;
class TTargetSelectHookManager;

// Modal results of the wizard's run operations.
inline constexpr int mrWizardExport = 1;        // export (also "Go" and a completed automatic run)
inline constexpr int mrWizardCancel = 2;        // cancelled or closed
inline constexpr int mrWizardPseudoExport = 63; // Ctrl+P on the target list: choose, do not export

class IExportWizard;

// Decides, for one target the wizard's own rules leave to its owner, whether it is listed and
// whether it offers the quick export.
using TFilterTargetEvent =
    std::function<void(IExportWizard* Sender, const TExportTargetInfo& Target, bool& QuickExport, bool& Listed)>;

// The wizard window, in the order its owner calls it.
class IExportWizard {
public:
  virtual ~IExportWizard() = default;

  // 0 by name, 1 by category.
  virtual void SetSortMode(int Mode) = 0;
  virtual int GetSortMode() = 0;
  // The vetoes against choosing a target; not owned, none allowed.
  virtual void SetTargetSelectHooks(TTargetSelectHookManager* Hooks) = 0;
  virtual void SetOnFilterTarget(TFilterTargetEvent Event) = 0;
  virtual void FillTargetList() = 0;
  virtual void SetAvailableFields(const std::string& Fields) = 0;
  virtual void SetDefaultGridLayout(const std::string& Layout) = 0;
  // The pages read their name=value parameters from the list; not owned, it outlives the wizard.
  virtual void SetParameterList(TStringList* Parameters) = 0;
  virtual void SetResellerMode(bool On, const std::string& LastClientID, const TStringList& ClientIDs,
                               const TStringList& ClientNames, const std::string& ResellerName) = 0;
  // False, with nothing changed, when the list names no listed target.
  virtual bool SetPreferredTargets(const TPreferredList* List) = 0;
  // Focuses the configuration's target and works on a copy of the settings.
  virtual void SetConfiguration(const TExportConfiguration& Configuration) = 0;
  // Called every 100 ms while the window shows; an empty callback runs no timer.
  virtual void SetOnCallback(std::function<void()> Callback) = 0;
  // The window's handle as clients know it (the X11 window id); 0 where there is none.
  virtual int64_t GetWindowHandle() = 0;

  // The run operations; each answers a modal result.
  virtual int RunToEnd(int32_t TargetID, bool Locked) = 0;
  virtual int RunChooseTarget(int32_t PreselectedID) = 0;
  virtual int RunLockedTarget(int32_t TargetID) = 0;

  // The user's settings into Configuration, and the chosen target as its target id.
  virtual void GetConfiguration(TExportConfiguration& Configuration) = 0;
  // The focused target; 0 when the list is empty.
  virtual int32_t GetSelectedTargetID() = 0;
  virtual std::string GetSelectedResellerClientID() = 0;
  virtual std::string GetResellerComment() = 0;
  // False when the user made no choice of preferred targets; else the choice (List is left
  // empty when AlwaysEnableAll is set).
  virtual bool GetPreferredTargets(std::unique_ptr<TPreferredList>& List, bool& AlwaysEnableAll) = 0;
};

// The progress window of one run.
class IExportProgress {
public:
  virtual ~IExportProgress() = default;

  virtual void SetMaximum(int32_t Maximum) = 0;
  virtual void SetPosition(int32_t Position) = 0;
  // 0 connecting, 1 exporting, 2 uploading.
  virtual void SetStage(int Stage) = 0;
  virtual void SetCancelVisible(bool Visible) = 0;
  virtual bool IsCancelVisible() = 0;
  // True once the user pressed Cancel.
  virtual bool CancelRequested() = 0;
  // Seconds remaining; 0 clears the estimate.
  virtual void SetTimeEstimate(int64_t Seconds) = 0;
  // Shows the window and brings it to the front.
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
};

struct TExportRunHooks {
  std::function<std::unique_ptr<IExportWizard>()> NewWizard;
  std::function<std::unique_ptr<IExportProgress>()> NewProgress;
  // Processes the pending window messages once (the program runs its event loop and the calls
  // queued for the main thread); unset: only the queued calls run.
  std::function<void()> ProcessMessages;
  // Waits until a window message or a call queued for the main thread arrives, then processes
  // what arrived (the program blocks in its event loop, which a queued call wakes); unset: waits
  // for a queued call, then processes as ProcessMessages does.
  std::function<void()> WaitForMessages;
  // Whether one of the program's windows is the active window of the desktop; unset: false.
  std::function<bool()> IsInForeground;
  // Brings the program to the front before the wizard shows; unset: nothing.
  std::function<void()> BringToFront;
  // The millisecond tick count; unset: the system's.
  std::function<uint32_t()> TickCount;
  // The handle of the program's application window as clients know it; unset: 0.
  std::function<int64_t()> ApplicationHandle;
};

// Start-up (and tests): replaces the hooks.
void SetExportRunHooks(TExportRunHooks Hooks);
const TExportRunHooks& GetExportRunHooks();

// The operations of the hooks, with their defaults.
std::unique_ptr<IExportWizard> NewExportWizard();  // raises when the program has no wizard
std::unique_ptr<IExportProgress> NewExportProgress();  // null when the program has none
void ProcessExporterMessages();
// While the export thread works: blocks until there is something to process, then processes it.
void WaitForExporterMessages();
bool IsExporterInForeground();
void BringExporterToFront();
uint32_t ExportTickCount();
int64_t ExporterApplicationHandle();
