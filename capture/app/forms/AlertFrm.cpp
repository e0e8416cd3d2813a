/*
 * Builds the program's own desktop alerts and reaches them through a file-level pointer to the one
 * live form. The constructor adds each alert to the tray alerts module's stack, gives it that
 * module's image and display time, and wires its clicks. The new-version and up-to-date alerts are
 * handed on to the tray alerts module, while a failed check uses this form's own alert. The free
 * functions, the version-check message handler and the start-up hint, work only while a form
 * exists and do nothing visible otherwise.
 */
#include "capture/app/forms/AlertFrm.h"

#include <QLabel>

#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "components/records/zanRegPaths.h"
#include "components/base/process/kvrSysUtils.h"
#include "ui/uiStrings.h"

namespace {

// Set by the constructor; the destructor clears it only while it still points to that form, so
// destroying an older form never clears a newer one's pointer.
TAlertForm* alertForm = nullptr;

constexpr int kDefaultHotKeyLetter = 'C';

// Letters outside 'A' to 'Z' fall back to 'C'. The text is looked up by the letter's offset from
// 'A' (65), so 'C' gives index 2. If the table is shorter than that index the text is empty, and
// the hint then starts with " to capture...".
std::string HotKeyHelpText(int Letter) {
  if (Letter < 'A' || Letter > 'Z') Letter = kDefaultHotKeyLetter;
  // The table is built on first use.
  if (!HotKeyHelpTexts) InitHotKeyHelpTexts();
  const int Index = Letter - 65;
  if (Index < HotKeyHelpTexts->Count()) return HotKeyHelpTexts->Strings(Index);
  return {};
}

}  // namespace

TAlertForm::TAlertForm(QWidget* Parent)
    : QWidget(Parent),
      AppIsActiveAlert(std::make_unique<TDesktopAlert>()),
      ExportCompleteAlert(std::make_unique<TDesktopAlert>()),
      VersionCheckFailedAlert(std::make_unique<TDesktopAlert>()) {
  setObjectName("AlertForm");
  TdmTrayAlerts* Module = GetTrayAlerts();
  AppIsActiveAlert->setObjectName("AppIsActiveAlert");
  ExportCompleteAlert->setObjectName("ExportCompleteAlert");
  VersionCheckFailedAlert->setObjectName("VersionCheckFailedAlert");
  // Every alert joins the module's stack and gets a 10-second display time.
  for (TDesktopAlert* Alert : {AppIsActiveAlert.get(), ExportCompleteAlert.get(), VersionCheckFailedAlert.get()}) {
    Module->AlertStack.Add(Alert);
    Alert->SetImage(Module->AlertImage);
    Alert->DisplayTime = 10000;
  }
  // This must come after the loop, which would otherwise reset it to 10 seconds.
  VersionCheckFailedAlert->DisplayTime = 20000;
  AppIsActiveAlert->SetHeaderText("Lumivox is now active");
  ExportCompleteAlert->SetHeaderText("Export complete");
  // The alert closes before the sample page opens, so it doesn't stay on screen over the browser.
  QLabel* Sample = AddAlertLink(AppIsActiveAlert.get(), "Try it out on our sample page", [this] {
    AppIsActiveAlert->CloseAlert();
    ShellOpen(GetSamplePageURL());
  });
  Sample->setObjectName("lblSamplePage");
  ExportCompleteAlert->OnMessageClick = [this] { ExportCompleteAlert->CloseAlert(); };
  alertForm = this;
}

TAlertForm::~TAlertForm() {
  if (alertForm == this) alertForm = nullptr;
}

void TAlertForm::ShowHotKeyHint() {
  IMainDataModule* DataModule = MainDataModuleIntf();
  // Without a data module the hint shows the default letter 'C'.
  const int Letter = DataModule ? DataModule->GetHotKey() : kDefaultHotKeyLetter;
  AppIsActiveAlert->SetMessageText(ToQString(HotKeyHelpText(Letter) + " to capture contacts from selected text."));
  AppIsActiveAlert->Execute();
}

void TAlertForm::ShowExportComplete(const std::string& Text) {
  ExportCompleteAlert->SetMessageText(ToQString(Text));
  ExportCompleteAlert->Execute();
}

void TAlertForm::ShowNewVersion(const std::string& YourVersion, const std::string& NewVersion) {
  GetTrayAlerts()->ShowNewVersion(YourVersion, NewVersion, GetDownloadPageURL());
}

void TAlertForm::ShowVersionUpToDate() { GetTrayAlerts()->ShowVersionUpToDate(); }

void TAlertForm::ShowVersionCheckFailed(const std::string& Reason) {
  const QString Title = GetTrayAlerts()->Title;
  VersionCheckFailedAlert->SetHeaderText(Title + " version not checked");
  VersionCheckFailedAlert->SetMessageText("Could not check for a new version of " + Title + ": " +
                                          ToQString(Reason));
  VersionCheckFailedAlert->Execute();
}

TAlertForm* AlertForm() { return alertForm; }

bool HandleVersionCheckMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (Msg != WM_VERSIONCHECKRESULT) return false;
  TAlertForm* Form = AlertForm();
  // The message still counts as handled, so it is consumed even though no alert can be shown.
  if (!Form) return true;
  if (LParam == kVersionCheckFailed) {
    Form->ShowVersionCheckFailed(LastVersionCheckError());
    return true;
  }
  IMainDataModuleInfo* Info = MainDataModuleInfoIntf();
  const std::int32_t Current = Info ? Info->GetCurrentBuild() : 0;
  // Only the low 32 bits of wParam are taken, read as a signed build number. When there is no info
  // interface, Current is 0, so any positive latest build gives the new-version alert.
  const auto Latest = static_cast<std::int32_t>(static_cast<std::uint32_t>(WParam));
  if (Latest > Current)
    Form->ShowNewVersion(FormatBuildNumber(Current), FormatBuildNumber(Latest));
  else
    Form->ShowVersionUpToDate();
  return true;
}

void StartupShowHotKeyHint(bool NoHook, bool InformHotKey) {
  // No hint when started with "nohook" or when the user turned hints off.
  if (NoHook || !InformHotKey) return;
  if (TAlertForm* Form = AlertForm()) Form->ShowHotKeyHint();
}
