/*
 * Routes every window operation of the export run through one process-wide set of hooks and falls
 * back to a default when a hook is unset. The defaults use the main-thread queue, the system tick
 * count, null or 0 answers, or an exception when there is no wizard.
 */
#include "exporter/core/XELTExportWindows.h"

#include "platform/exception.h"
#include "platform/mainthread.h"
#include "platform/sysobjects.h"

namespace {

constexpr int kPumpWaitMs = 200;

// Function-local static, so the hooks exist before any caller needs them.
TExportRunHooks& Hooks() {
  static TExportRunHooks hooks;
  return hooks;
}

}  // namespace

void SetExportRunHooks(TExportRunHooks NewHooks) { Hooks() = std::move(NewHooks); }

const TExportRunHooks& GetExportRunHooks() { return Hooks(); }

std::unique_ptr<IExportWizard> NewExportWizard() {
  std::unique_ptr<IExportWizard> wizard;
  if (Hooks().NewWizard) wizard = Hooks().NewWizard();
  // Raised both when no factory is set and when the factory returns null.
  if (!wizard) throw Exception("The export wizard cannot be shown: this program has no wizard window");
  return wizard;
}

std::unique_ptr<IExportProgress> NewExportProgress() {
  if (!Hooks().NewProgress) return nullptr;
  return Hooks().NewProgress();
}

void ProcessExporterMessages() {
  if (Hooks().ProcessMessages) Hooks().ProcessMessages();
  else mainthread::ProcessPending();
}

void WaitForExporterMessages() {
  if (Hooks().WaitForMessages) {
    Hooks().WaitForMessages();
    return;
  }
  // Bounded, so that a program pump set without a wait of its own still runs now and then.
  mainthread::WaitForPending(kPumpWaitMs);
  // Processes whatever arrived, or just ran out the 200 ms wait.
  ProcessExporterMessages();
}

// False when the hook is unset.
bool IsExporterInForeground() { return Hooks().IsInForeground && Hooks().IsInForeground(); }

void BringExporterToFront() {
  if (Hooks().BringToFront) Hooks().BringToFront();
}

uint32_t ExportTickCount() {
  if (Hooks().TickCount) return Hooks().TickCount();
  return sysobjects::GetTickCount();
}

int64_t ExporterApplicationHandle() { return Hooks().ApplicationHandle ? Hooks().ApplicationHandle() : 0; }
