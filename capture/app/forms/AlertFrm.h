#pragma once
// The hidden form with the program's own alerts (the program is active, an export is
// complete), the one the rest of the program calls for every alert, the version alerts
// included; and the main window's handler of the version check's message 9220.
//
// The main window installs HandleVersionCheckMessage among its message hooks (or calls it
// from its own handler); start-up calls StartupShowHotKeyHint for its hot-key hint step.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class TDesktopAlert;

class TAlertForm : public QWidget {
  Q_OBJECT
public:
  explicit TAlertForm(QWidget* Parent = nullptr);
  ~TAlertForm() override;

  // The "active" alert with the hint of the current hot key.
  void ShowHotKeyHint();
  void ShowExportComplete(const std::string& Text);
  // Forwarded to the tray alerts, with the download page's address.
  void ShowNewVersion(const std::string& YourVersion, const std::string& NewVersion);
  void ShowVersionUpToDate();
  // A check the user asked for could not be made; Reason says why.
  void ShowVersionCheckFailed(const std::string& Reason);

  std::unique_ptr<TDesktopAlert> AppIsActiveAlert;
  std::unique_ptr<TDesktopAlert> ExportCompleteAlert;
  std::unique_ptr<TDesktopAlert> VersionCheckFailedAlert;
};

// The form while it exists (set by its constructor, cleared by its destructor).
TAlertForm* AlertForm();

// Message 9220 of the version check: the new-version alert when the latest build (wParam) is
// greater than the current one, else the up-to-date alert; a failed check the user asked for
// gets its own alert. True when the message was 9220 (handled, also without the form).
bool HandleVersionCheckMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);

// Start-up: the hot-key hint unless started with "nohook" or the user turned it off.
void StartupShowHotKeyHint(bool NoHook, bool InformHotKey);
