#pragma once
// The exporter's hidden main window: never shown, it holds the tray icon (shown from the first
// wizard window on) and its menu with the one command Exit. The menu and Exit work only while
// no export runs, so the user cannot end the program in the middle of an export; while clients
// still hold objects of the program, Exit first asks whether to close anyway.

#include <functional>
#include <string>

#include <QtWidgets/QWidget>

class QAction;
class QMenu;
class QSystemTrayIcon;

class TMainForm : public QWidget {
public:
  TMainForm();
  ~TMainForm() override;

  // Once per process: shows the tray icon with the application title as its tip.
  void AddTrayIcon();
  void RemoveTrayIcon();
  bool TrayIconAdded() const { return FAdded; }
  static constexpr const char* ActiveObjectsWarning =
      "There are still active automation objects in this application. One or more clients may hold "
      "references to these objects, so closing this application may cause those clients to fail.\n\n"
      "Are you sure you want to close this application?";

  // Closes the main window, which ends the program, when CanExit agrees.
  void actExitExecute();
  // False while an export runs; while clients hold objects, the answer to ActiveObjectsWarning.
  bool CanExit();
  // A click on the tray icon: the left button brings the newest wizard to the front, the right
  // one opens the menu while no export runs. True when the menu was opened.
  bool TrayClicked(bool RightButton);

  // Brings the newest wizard window to the front (set by the wizard windows when they exist).
  static void SetBringNewestWizardToFront(std::function<void()> Handler);
  // The window of the process (null before it is made); the wizard calls AddTrayIcon on it.
  static TMainForm* Instance();
  // The number of objects clients still hold (set by the program from its bus); unset: none.
  static void SetLiveObjectCount(std::function<int()> Count);
  // Asks the question of Exit; unset: a warning box with Yes and No, No the default.
  static void SetConfirmExit(std::function<bool(const std::string& Message)> Ask);

  QMenu* popTray = nullptr;
  QAction* Exit1 = nullptr;
  QAction* actExit = nullptr;

protected:
  void changeEvent(QEvent* event) override;

private:
  QSystemTrayIcon* FTrayIcon = nullptr;
  bool FAdded = false;
};
