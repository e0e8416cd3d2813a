#include "exporter/app/program/XELTMain.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "components/base/process/kvrStartup.h"
#include "exporter/app/XELTProgram.h"
#include "exporter/app/program/MainFrm.h"
#include "exporter/app/program/XELTAutomationClasses.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/core/XELTAdvConfig.h"
#include "exporter/core/XELT_TLBDisp.h"
#include "exporter/forms/AboutFrm.h"
#include "exporter/forms/GlobalSettingsFrm.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/ixoDBManageAdsFRM.h"
#include "platform/codepage.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "ui/QtClipboard.h"
#include "ui/QtMainThreadPump.h"

namespace {

// The session ends: the exporter never holds it up and ends at once, even during an export.
void EndAtOnce(int) { _exit(0); }

QString ToQt(const std::string& text) { return QString::fromStdString(codepage::Cp1252ToUtf8(text)); }

}  // namespace

int XELTMain(int argc, char** argv, TExporterRegistrationTable Table) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(XELTApplicationTitle));
  QApplication::setQuitOnLastWindowClosed(false);
  std::signal(SIGTERM, &EndAtOnce);
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { _exit(0); });

  mainthread::InitMainThread();
  InitFoundation();
  InstallQtMainThreadWakeUp();
  TExportRunHooks runHooks;
  runHooks.ProcessMessages = [] {
    QCoreApplication::processEvents();
    mainthread::ProcessPending();
  };
  // While the export thread works the main thread sleeps in the event loop; each record the
  // thread hands over wakes it at once.
  runHooks.WaitForMessages = [] { WaitForQtEventsAndCalls(); };
  runHooks.IsInForeground = [] { return QApplication::activeWindow() != nullptr; };
  // Clients are told the hidden main window as the application's window: its X11 id under X11.
  runHooks.ApplicationHandle = []() -> int64_t {
    TMainForm* form = TMainForm::Instance();
    if (!form || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    return static_cast<int64_t>(form->winId());
  };
  SetExportRunHooks(runHooks);
  // The program's windows: the wizard and progress window of every run, the database windows,
  // the desktop's clipboard, and the questions and errors of the targets.
  InstallExportWindowFactories();
  InitDBForms();
  InitQtClipboard();
  // A client's own contact objects are read through the contact interfaces like the server's own.
  XELT::InitXELTDispWrappers();
  SetShowErrorHook([](const std::string& Text) {
    QMessageBox::critical(nullptr, QString::fromLatin1(XELTApplicationTitle), ToQt(Text));
  });
  // The registry's reports (settings that cannot be saved, a damaged hive replaced), already on
  // the error output, in the error box once the loop runs: an export thread's access never waits.
  // Nobody could answer a box on the offscreen platform.
  SetRegistryErrorDisplay([](const std::string& Text) {
    mainthread::Post([Text] {
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) ShowErrorBox(Text);
    });
  });
  SetConfirmHook([](const std::string& Caption, const std::string& Message) {
    return QMessageBox::warning(nullptr, ToQt(Caption), ToQt(Message), QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  });
  SetShowInformationHook([](const std::string& Text) {
    QMessageBox::information(nullptr, QString::fromLatin1(XELTApplicationTitle), ToQt(Text));
  });
  SetYesNoHook([](const std::string& Caption, const std::string& Message, TQuestionIcon Icon) {
    QMessageBox box(nullptr);
    box.setWindowTitle(Caption.empty() ? QString::fromLatin1(XELTApplicationTitle) : ToQt(Caption));
    box.setText(ToQt(Message));
    switch (Icon) {
      case TQuestionIcon::Question: box.setIcon(QMessageBox::Question); break;
      case TQuestionIcon::Information: box.setIcon(QMessageBox::Information); break;
      case TQuestionIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case TQuestionIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  });
  SetXELTTestWizard([] { TWizardForm::RunTestWizard(nullptr); });
  // The advanced settings store answers every query from now on.
  GetAdvancedConfig();
  SetXELTSettingsWindow([] { ShowGlobalSettings(nullptr); });
  SetWizardNormalizerSettingsHook([](QWidget* Parent) { ShowGlobalSettings(Parent); });
  SetWizardAboutHook([](QWidget* Parent) { ShowAboutBox(Parent); });
  SetWizardTrayIconHook([] {
    if (TMainForm* form = TMainForm::Instance()) form->AddTrayIcon();
  });
  TMainForm::SetBringNewestWizardToFront([] { TWizardForm::BringNewestWizardToFront(); });

  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);

  std::unique_ptr<TAutomationBus> bus;
  std::unique_ptr<TMainForm> mainForm;
  TXELTProgramHooks hooks;
  hooks.StartServing = [&](bool EndWithLastClient) {
    bus = std::make_unique<TAutomationBus>();
    if (!bus->Connected()) return false;
    RegisterXELTClasses(*bus);
    if (EndWithLastClient) bus->SetOnLastRelease([] { QCoreApplication::quit(); });
    // A bus name has one owner: a second server in automation mode has nothing to serve.
    return bus->RequestName(XELTServiceName);
  };
  hooks.ShowMessage = [](const std::string& text) {
    QMessageBox::information(nullptr, QString::fromLatin1(XELTApplicationTitle), ToQt(text));
  };
  hooks.ShowError = [](const std::string& text) {
    QMessageBox::critical(nullptr, QString::fromLatin1(XELTApplicationTitle), ToQt(text));
  };
  hooks.CreateMainWindow = [&] { mainForm = std::make_unique<TMainForm>(); };
  hooks.RunMessageLoop = [] { return QApplication::exec(); };
  // Exit asks first while clients still hold objects of the program.
  TMainForm::SetLiveObjectCount([&bus] { return bus ? bus->LiveObjectCount() : 0; });
  const int rc = RunXELT(args, QCoreApplication::applicationFilePath().toStdString(), Table, hooks);
  TMainForm::SetLiveObjectCount(nullptr);
  SetRegistryErrorDisplay(nullptr);
  mainForm.reset();
  bus.reset();
  SetExportRunHooks({});
  return rc;
}
