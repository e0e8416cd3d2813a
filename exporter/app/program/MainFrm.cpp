/*
 * The exporter's hidden main window: it owns the Exit action and the tray menu holding it, adds
 * and removes a tray icon on request, and decides whether Exit may end the program. Three
 * process-wide callbacks are set through the static setters and read at click or exit time: bring
 * the newest wizard forward, count live objects, and ask the exit question. TheMainForm points at
 * the most recently constructed form. Tray clicks go through TrayClicked, and Exit goes through
 * CanExit before the window closes and the loop quits.
 */
#include "exporter/app/program/MainFrm.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSystemTrayIcon>

#include "components/base/process/kvrExportSession.h"
#include "exporter/app/XELTProgram.h"

namespace {
TMainForm* TheMainForm = nullptr;
// Function-local statics, so each setter and its reader share one object per process. Passing
// nullptr empties the function, which then counts as unset.
std::function<void()>& BringNewest() {
  static std::function<void()> handler;
  return handler;
}
std::function<int()>& LiveObjectCount() {
  static std::function<int()> count;
  return count;
}
std::function<bool(const std::string&)>& ConfirmExit() {
  static std::function<bool(const std::string&)> ask;
  return ask;
}
}  // namespace

TMainForm::TMainForm() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("MainForm"));
  actExit = new QAction(QStringLiteral("Exit"), this);
  actExit->setObjectName(QStringLiteral("actExit"));
  connect(actExit, &QAction::triggered, this, [this] { actExitExecute(); });
  popTray = new QMenu(this);
  popTray->setObjectName(QStringLiteral("popTray"));
  // Exit1 and actExit are one action, so the menu's single entry runs actExitExecute.
  Exit1 = actExit;
  popTray->addAction(Exit1);
  TheMainForm = this;
}

TMainForm::~TMainForm() {
  // The icon goes before QWidget's destructor runs. The instance pointer is cleared only if no
  // newer form has replaced it.
  RemoveTrayIcon();
  if (TheMainForm == this) TheMainForm = nullptr;
}

TMainForm* TMainForm::Instance() { return TheMainForm; }

void TMainForm::SetBringNewestWizardToFront(std::function<void()> Handler) { BringNewest() = std::move(Handler); }

void TMainForm::SetLiveObjectCount(std::function<int()> Count) { LiveObjectCount() = std::move(Count); }

void TMainForm::SetConfirmExit(std::function<bool(const std::string& Message)> Ask) { ConfirmExit() = std::move(Ask); }

void TMainForm::AddTrayIcon() {
  // A repeated call does nothing, so the icon and its connection are made once until
  // RemoveTrayIcon resets FAdded.
  if (FAdded) return;
  FTrayIcon = new QSystemTrayIcon(this);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTrayIcon->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  FTrayIcon->setToolTip(QString::fromLatin1(XELTApplicationTitle));
  // Trigger opens nothing but the wizard path; Context opens the menu; other reasons, such as a
  // double click, are ignored.
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) TrayClicked(false);
    else if (reason == QSystemTrayIcon::Context) TrayClicked(true);
  });
  FTrayIcon->show();
  FAdded = true;
}

void TMainForm::RemoveTrayIcon() {
  if (!FAdded) return;
  FTrayIcon->hide();
  delete FTrayIcon;
  FTrayIcon = nullptr;
  FAdded = false;
}

void TMainForm::actExitExecute() {
  if (!CanExit()) return;
  close();
  // Closing the hidden window alone does not end the loop, because the application does not quit
  // when its last window closes.
  QCoreApplication::quit();
}

bool TMainForm::CanExit() {
  if (!IsExportSessionIdle()) return false;
  // An unset count, or a count of zero or below, lets Exit through with no question. For example,
  // a count of 1 with no ConfirmExit set shows the warning box, with No as the default.
  if (!LiveObjectCount() || LiveObjectCount()() <= 0) return true;
  if (ConfirmExit()) return ConfirmExit()(ActiveObjectsWarning);
  return QMessageBox::warning(nullptr, QString::fromLatin1(XELTApplicationTitle),
                              QString::fromLatin1(ActiveObjectsWarning), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

bool TMainForm::TrayClicked(bool RightButton) {
  if (!RightButton) {
    // It returns false even when the handler ran, because no menu was opened.
    if (BringNewest()) BringNewest()();
    return false;
  }
  // The menu stays shut during an export, so Exit cannot be reached in the middle of a run.
  if (!IsExportSessionIdle()) return false;
  popTray->popup(QCursor::pos());
  return true;
}

void TMainForm::changeEvent(QEvent* event) {
  // Minimising the hidden window hides it instead.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    // Returning here skips the base handler for this state change.
    hide();
    return;
  }
  QWidget::changeEvent(event);
}
