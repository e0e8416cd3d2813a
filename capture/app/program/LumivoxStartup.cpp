#include "capture/app/program/LumivoxStartup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <unistd.h>

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "capture/app/InstanceControl.h"
#include "capture/app/KeywordManager.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/Normalization.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/ScriptDM.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/UserTagPresets.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/export/AvenorBusClient.h"
#include "capture/app/export/MainDMExport.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/zanAvenorClient.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/LumivoxAvenorServer.h"
#include "capture/app/automation/LumivoxServer.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/CaptureOverlay.h"
#include "capture/app/forms/CaptureAnimFrm.h"
#include "capture/app/forms/DialogsDM.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/LumivoxQtPrompt.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/MergeFrm.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "capture/app/forms/zanHTTPDownloader.h"
#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/app/program/LumivoxCreateSteps.h"
#include "capture/app/program/LumivoxInstance.h"
#include "capture/app/program/SplashFrm.h"
#include "capture/app/zanPellixDownloader.h"
#include "components/records/KovraCommon.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanNameTableLookup.h"
#include "components/records/zanRegPaths.h"
#include "components/base/process/kvrStartup.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/kvrContactFields.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "platform/ansicase.h"
#include "platform/codepage.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "platform/sysobjects.h"
#include "ui/QtClipboard.h"
#include "ui/QtMainThreadPump.h"

TStartupSwitches ReadStartupSwitches(const std::vector<std::string>& Args) {
  TStartupSwitches s;
  s.Shutdown = FindCmdLineSwitch(Args, "shutdown");
  s.StartupLog = FindCmdLineSwitch(Args, "startuplog");
  s.AutoStart = FindCmdLineSwitch(Args, "autostart");
  s.TestSplash = FindCmdLineSwitch(Args, "testsplash");
  s.NoSplash = FindCmdLineSwitch(Args, "nosplash");
  s.NoHook = FindCmdLineSwitch(Args, "nohook");
  s.InternalDebug = FindCmdLineSwitch(Args, "internaldebug");
  s.NoTray = FindCmdLineSwitch(Args, "notray");
  s.DevMode = FindCmdLineSwitch(Args, "devmode");
  s.NoMinimize = FindCmdLineSwitch(Args, "nominimize");
  return s;
}

std::uint32_t SplashRemainingWait(std::uint32_t StartTick, std::uint32_t Now) {
  const std::uint32_t elapsed = Now - StartTick;
  return elapsed < SplashMinimumMs ? SplashMinimumMs - elapsed : 0;
}

std::string StartupLogLine(std::string_view Text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + ": " + std::string(Text);
}

std::string StartupLogFileName() {
  return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "lumivox_startup.log";
}

namespace {

// The start-up log: lines collected while the program starts, written once at the end.
class TStartupLog {
public:
  bool On = false;
  std::string FileName;
  std::vector<std::string> Lines;
  bool Written = false;

  void Add(std::string_view Text) {
    if (On) Lines.push_back(StartupLogLine(Text));
  }
  void Write() {
    if (!On || Written || FileName.empty()) return;
    Written = true;
    std::ofstream out(fileutils::ToSystemName(FileName), std::ios::binary | std::ios::trunc);
    for (const std::string& line : Lines) out << line << '\n';
  }
};

QString ToQt(const std::string& Text) { return QString::fromStdString(codepage::Cp1252ToUtf8(Text)); }

// The application's standard exception box; nobody could answer it on the offscreen platform,
// so there the message goes to the error output only.
void ShowException(const std::string& Message) {
  std::fprintf(stderr, "lumivox: %s\n", codepage::Cp1252ToUtf8(Message).c_str());
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  QMessageBox::critical(nullptr, QStringLiteral("Lumivox"), ToQt(Message));
}

}  // namespace

TProgramObjects::TProgramObjects() = default;

TProgramObjects::~TProgramObjects() {
  // The plug-in host writes its cache as it goes.
  ::dmScripts = nullptr;
  dmScripts.reset();
  AlertForm.reset();
  MainForm.reset();
  dmActions.reset();
  dmStyle.reset();
  dmMain.reset();
  SetLumivoxPrompt(nullptr);
  Prompt.reset();
}

const std::vector<TCreateStep>& ProgramCreateSteps() {
  static const std::vector<TCreateStep> steps = {
      // The main data module asks its questions through the prompt, so the prompt comes first.
      {"TdmMain",
       [](TProgramObjects& o, const TStartupSwitches& s) {
         o.Prompt = std::make_unique<TLumivoxQtPrompt>();
         SetLumivoxPrompt(o.Prompt.get());
         TdmMain::InternalDebugSwitch = s.InternalDebug;
         o.dmMain = std::make_unique<TdmMain>();
         o.dmMain->MergeProcedure = MergeContacts;
         // The window and the later steps (hot-key hint, version check) read the user's stored
         // settings, not the defaults.
         o.dmMain->LoadSettings();
       }},
      {"TdmStyle", [](TProgramObjects& o, const TStartupSwitches&) { o.dmStyle = std::make_unique<TdmStyle>(); }},
      // The window binds the actions when it is made, so their module is made just before it.
      {"TdmActions", [](TProgramObjects& o, const TStartupSwitches&) { o.dmActions = std::make_unique<TdmActions>(); }},
      {"TMainForm",
       [](TProgramObjects& o, const TStartupSwitches& s) {
         o.MainForm = std::make_unique<TMainForm>(o.dmActions.get(),
                                                  TMainFormOptions{s.InternalDebug, s.NoTray, s.NoHook});
       }},
      {"TCaptureAnimForm",
       [](TProgramObjects& o, const TStartupSwitches&) {
         GetCaptureAnimForm();
         // The capture client shows its status on the overlay, over the main window.
         InstallCaptureOverlay([&o]() -> QWidget* { return o.MainForm.get(); });
       }},
      {"TAlertForm", [](TProgramObjects& o, const TStartupSwitches&) { o.AlertForm = std::make_unique<TAlertForm>(); }},
      // The plug-in host; its load step loads no plug-in.
      {"TdmScripts",
       [](TProgramObjects& o, const TStartupSwitches&) {
         o.dmScripts = std::make_unique<TdmScripts>();
         ::dmScripts = o.dmScripts.get();
       }},
      // The options dialog offers the style module's skins; the window owns it.
      {"TOptionsForm",
       [](TProgramObjects& o, const TStartupSwitches&) {
         if (o.MainForm) o.MainForm->CreateOptionsForm(o.dmStyle.get());
       }},
      {"TdmDialogs", [](TProgramObjects&, const TStartupSwitches&) { GetDialogsModule(); }},
  };
  return steps;
}

// What the units of the program set up before anything else, in this order.
void InitProgramUnits(int argc, char** argv) {
  InitFoundation();
  InitKovraCommon();
  InitKeywordManager();
  InitVersionTexts();
  InitHotKeyHelpTexts();
  RegisterContactFields();
  RegisterTovaContactFields();
  RegisterNormalizerChoices();
  LumivoxSysCommandMessage();
  InitProgramSettings();
  InitUserActions();
  InitDevMode(argc, argv);
  // The desktop's clipboard, before any window enables or runs a capture from it.
  InitQtClipboard();
}

namespace {

// Activation and the system command from another copy: only from the same user.
int HookInstanceMessages(TMainForm* const* MainForm) {
  return mainthread::HookMainWindow([MainForm](unsigned Msg, std::uintptr_t W, std::intptr_t L) {
    const bool mine = Msg == WM_LV_ACTIVATE || Msg == LumivoxSysCommandMessage();
    if (!mine) return false;
    if (mainthread::MainWindowMessageSender() != geteuid()) return true;
    if (Msg == WM_LV_ACTIVATE) {
      if (W == ActivateWParam && L == ActivateLParam && *MainForm) (*MainForm)->ShowAndActivate();
      return true;
    }
    if (W == 1) QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    return true;
  });
}

// The hub registration of the units and the server's own: with "REGSERVER" or "UNREGSERVER" the
// program registers or unregisters itself and ends. It needs no window system, so an installer
// may run it anywhere.
bool RunRegistration(int argc, char** argv, const std::vector<std::string>& Args, int& Status) {
  if (!FindCmdLineSwitch(Args, "regserver") && !FindCmdLineSwitch(Args, "unregserver")) return false;
  QCoreApplication app(argc, argv);
  InitProgramUnits(argc, argv);
  TLumivoxRegistration registration;
  registration.ExePath = QCoreApplication::applicationFilePath().toStdString();
  registration.Broadcast = [](const std::string& Message) {
    TAutomationBus bus;
    if (bus.Connected()) bus.Broadcast(Message);
  };
  registration.ReportError = [](const std::string& Text) {
    std::fprintf(stderr, "lumivox: %s\n", codepage::Cp1252ToUtf8(Text).c_str());
  };
  return HandleLumivoxRegistration(Args, registration, Status);
}

}  // namespace

int LumivoxMain(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (int status = 0; RunRegistration(argc, argv, args, status)) return status;
  QApplication app(argc, argv);
  mainthread::InitMainThread();
  InstallQtMainThreadWakeUp();
  // A caller's capture waits for the work on its document in the event loop, serving the bus.
  SetApplicationMessageWait(WaitForQtEventsAndCalls);
  InitProgramUnits(argc, argv);
  // The registry's reports (settings that cannot be saved, a damaged hive replaced) go to the
  // error output at once and into a box once the loop runs, never holding up the access.
  SetRegistryErrorDisplay([](const std::string& Text) {
    mainthread::Post([Text] {
      if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Lumivox"), ToQt(Text));
    });
  });

  // 1. Seed and program folder.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const std::string programFolder =
      fileutils::IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath().toStdString());
  (void)programFolder;

  std::unique_ptr<TLumivoxInstance> instance;
  bool busMissing = false;
  std::string busError;
  try {
    // 2. The marker.
    const bool markerExisted = CreateLumivoxMarker();
    // 3. A shutdown request goes to the running copy; this copy ends at once.
    if (FindCmdLineSwitch(args, "shutdown")) {
      SendShutdownRequest();
      return 0;
    }
    // 4. Another copy runs: it is woken and this copy ends.
    instance = std::make_unique<TLumivoxInstance>();
    busMissing = !instance->BusConnected();
    busError = instance->BusError();
    if (instance->CheckPreviousInstance(markerExisted)) return 0;
    // The exporter the bus starts for an export shows on this copy's display.
    if (instance->BusConnected()) ShareDisplayWithActivatedPrograms();
  } catch (const std::exception& E) {
    ShowException(E.what());
    return 1;
  }

  // 5. The start-up log.
  TStartupLog log;
  const TStartupSwitches switches = ReadStartupSwitches(args);
  log.On = switches.StartupLog;
  TComLastReleaseHandler lastRelease;
  std::unique_ptr<TProgramObjects> objects;
  TMainForm* mainForm = nullptr;
  int hookId = 0;
  std::unique_ptr<TSplashForm> splash;
  auto endSequence = [&](int Status) {
    log.Write();
    SetRegistryErrorDisplay(nullptr);
    SetCaptureFailureDisplay(nullptr);
    if (hookId) mainthread::UnhookMainWindow(hookId);
    StopVersionCheck();
    mainForm = nullptr;
    splash.reset();
    DoneCaptureOverlay();
    objects.reset();
    FreeAvenorClient();
    // A verb call still on its way gets a moment to end before the bus goes.
    TAvenorClientThread::WaitForAll(2000);
    SetXELTClientBus(nullptr);
    FreeTrayAlerts();
    FreeUserTagPresets();
    DoneLumivoxNormalizerSettings();
    instance.reset();
    return Status;
  };
  try {
    // 5-7. The log's file lies in the data folder, which "devmode" moves.
    if (log.On) {
      log.FileName = StartupLogFileName();
      std::remove(fileutils::ToSystemName(log.FileName).c_str());
    }
    InitDataPaths();
    // 8-9. The automation server offers its classes, and its last-release handler.
    if (TAutomationBus* bus = instance->Bus()) {
      RegisterLumivoxDispatchWrappers();
      for (const TLumivoxServedClass& c : LumivoxServedClasses()) bus->RegisterClass(c.ProgID, c.CLSID, c.Create);
    }
    lastRelease.Install(instance->Bus());
    // 10.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lumivox"));
    QApplication::setApplicationName(QStringLiteral("Lumivox"));
    log.Add("Initialized");
    if (busMissing) log.Add("No session bus (" + busError + "): no automation server");

    // 11. The splash.
    splash = std::make_unique<TSplashForm>();
    if (switches.SplashEnabled()) {
      if (switches.TestSplash) {
        splash->ShowForTest();
      } else {
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();
      }
    }
    const std::uint32_t splashStart = sysobjects::GetTickCount();
    log.Add("Splash created");

    // 12-13. The data modules and forms, in their order.
    QApplication::setQuitOnLastWindowClosed(false);
    GetImagesModule();
    objects = std::make_unique<TProgramObjects>();
    hookId = HookInstanceMessages(&mainForm);
    for (const TCreateStep& step : ProgramCreateSteps()) {
      step.Create(*objects, switches);
      if (objects->MainForm && !mainForm) mainForm = objects->MainForm.get();
    }
    // 14. The window's dialogs, once every form exists.
    if (mainForm) mainForm->WireDialogs();
    // The export commands and the hub: exports talk to the exporter over this program's own
    // connection (so that its calls back are served while the export waits), verb threads over
    // connections of their own, and the hub's registry-changed signal reloads the hub client.
    if (mainForm) WireExportCommands(*mainForm, *objects->dmMain);
    SetXELTClientBus(instance->Bus());
    InstallAvenorBusClient();
    if (instance->Bus()) WatchAvenorRegistry(*instance->Bus());
    objects->dmMain->BindHubClient();
    // A capture that an automation client started and that failed shows its message over the
    // window, after the call has returned.
    SetCaptureFailureDisplay([&mainForm](const std::string& Message) {
      if (mainForm) mainForm->ShowMessage(Message);
    });
    log.Add("Forms created 1");

    // 15. The name library, downloaded when missing.
    InitHTTPDownloader();
    if (!EnsureNameLibrary()) return endSequence(0);
    // 16.
    if (switches.SplashEnabled() && !splash->isVisible()) {
      splash->show();
      splash->repaint();
    }
    // 17.
    EnsureNameLookupLoaded();
    log.Add("Name table loaded");
    log.Add("Forms created 2");

    // 18. The splash stays at least its minimum time.
    if (switches.SplashEnabled()) {
      try {
        if (const std::uint32_t wait = SplashRemainingWait(splashStart, sysobjects::GetTickCount())) sysobjects::Sleep(wait);
        splash->hide();
      } catch (const std::exception&) {
      }
    }
    splash.reset();
    log.Add("Splash freed");

    // 19. The hot key (unless "nohook") and the tray icon.
    if (mainForm) mainForm->SetUpHotKeyAndTray();
    log.Add("Hook/tray initialized");
    // 20.
    TProgramSettings& settings = objects->dmMain->GetSettings();
    StartupShowHotKeyHint(switches.NoHook, settings.InformHotKey());
    log.Add("Hotkey dialog");
    // 21.
    if (settings.NotifyUpdates()) {
      StartupStartVersionCheck(true);
      log.Add("Version check started");
    }
    // 22. The contacts and the preprocessor script of the last run.
    if (mainForm) mainForm->LoadPreviousContacts();
    log.Add("Auto loaded");
    log.Add("OK");
  } catch (const Exception& E) {
    if (objects) objects->MainForm.reset();
    mainForm = nullptr;
    log.Add("Error: " + E.Message);
    ShowException(E.Message);
    return endSequence(1);
  }

  // 23.
  log.Write();
  // 24.
  if (switches.ShowMainWindow(ReadAutoMinimizeSetting())) {
    mainForm->show();
    mainForm->ShowAndActivate();
  }
  // 25.
  instance->PublishMainWindowHandle();
  // 26. The loop ends when the main window closes for good, or on a shutdown request.
  QObject::connect(&app, &QGuiApplication::lastWindowClosed, [&mainForm] {
    if (mainForm && !mainForm->isVisible()) QCoreApplication::quit();
  });
  const int status = QApplication::exec();
  // 27.
  return endSequence(status);
}
