// The main window's private messages, the global hot key, the tray icon and the end of the
// desktop session.
//
// Work that must wait until the current event has finished is posted to the window's own queue
// (platform/mainthread) as one of its private messages; the keyboard-hook library posts 9218,
// the tray icon and a second copy of the program 9219. The window procedure below sees those
// messages before the window's other handlers.

#include "capture/app/forms/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWindow>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/MainDM.h"
#include "capture/app/kvrKeyHook.h"
#include "capture/app/kvriScreenCap.h"
#include "capture/app/forms/AboutFrm.h"
#include "capture/app/forms/CaptureAnimFrm.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/parser/engine/LVECommonTypes.h"
#include "components/records/CustomFields.h"
#include "platform/clipboard.h"
#include "platform/dynlib.h"
#include "platform/mainthread.h"
#include "ui/uiStrings.h"

namespace {

constexpr std::intptr_t kLeftButtonDown = 513;   // WM_LBUTTONDOWN
constexpr std::intptr_t kRightButtonDown = 516;  // WM_RBUTTONDOWN
constexpr int kDefaultHotKeyLetter = 67;         // "C"
// How long the status area says that a capture found nothing.
constexpr int kCaptureFailureShownMs = 20000;
const char* const kHotKeyWhileOptionsOpen =
    "Capture hotkey is disabled while the Settings window is open.\rPlease close the Settings window and try again.";

// The number of "LumivoxSysCommand", the same in the whole process.
unsigned SysCommandMessage() {
  static const unsigned number = mainthread::RegisterWindowMessage("LumivoxSysCommand");
  return number;
}

// The hot key as the busy state suspends it.
class TBusyHotKey : public IBusyKeyboardHook {
public:
  explicit TBusyHotKey(TGlobalKeyboardHook& Hook) : FHook(Hook) {}
  void Suspend() override { FHook.Suspend(); }
  void Resume() override { FHook.Resume(); }

private:
  TGlobalKeyboardHook& FHook;
};

// SIGTERM ends the session as the session manager would: the signal only writes a byte, and the
// window's notifier reads it on the main thread.
int sessionEndPipe[2] = {-1, -1};
struct sigaction previousTermAction {};
QSocketNotifier* sessionEndNotifier = nullptr;

void TermSignalHandler(int) {
  const char byte = 1;
  if (sessionEndPipe[1] >= 0) (void)!write(sessionEndPipe[1], &byte, 1);
}

// A picture linked into the program's image as a "GENERIC" resource; null when it has none.
QImage LoadProgramPicture(const char* Name, const char* Format) {
  QImage picture;
  if (dynlib::ModuleHandle module = dynlib::ModuleOfAddress(reinterpret_cast<const void*>(&LoadProgramPicture))) {
    if (dynlib::ResourceHandle resource = dynlib::FindResource(module, Name, "GENERIC")) {
      const auto* bytes = static_cast<const uchar*>(dynlib::LockResource(dynlib::LoadResource(module, resource)));
      const auto size = dynlib::SizeofResource(module, resource);
      if (bytes && size > 0) picture.loadFromData(bytes, static_cast<int>(size), Format);
    }
    dynlib::FreeLibrary(module);
  }
  return picture;
}

// The program's "SMALLTRAYICON" picture; the style's computer icon when the image has none.
QIcon SmallTrayIcon(const QWidget* Window) {
  const QImage picture = LoadProgramPicture("SMALLTRAYICON", "PNG");
  if (picture.isNull()) return Window->style()->standardIcon(QStyle::SP_ComputerIcon);
  return QIcon(QPixmap::fromImage(picture));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and destruction

void TMainForm::CreateWindowMessageHandlers() {
  FWindowProcHookId = mainthread::HookMainWindow(
      [this](unsigned Message, std::uintptr_t W, std::intptr_t L) { return WindowProc(Message, W, L); });

  // The deferred work of the window's own parts; a part of the program that owns one of these
  // messages puts its own handler in the table in place of the one here. The skin's message
  // (9227) is the window state's, the context panel's (9230) the window's own.
  MessageHandlers.emplace(WM_LV_FOCUSEDFIELDUPDATE, [this](std::uintptr_t, std::intptr_t) {
    memtable::TField* field = GetFocusedGridField();
    FCurrentField = field;
    if (FSingleViewPanel) FSingleViewPanel->GridFocusedFieldChanged(field);
  });
  MessageHandlers.emplace(WM_LV_COLUMNCLEANUP, [this](std::uintptr_t, std::intptr_t) { GridColumnCleanup(); });
  MessageHandlers.emplace(WM_LV_SHOWOPTIONS, [this](std::uintptr_t, std::intptr_t Page) {
    const int32_t flags = Page == 1 ? 1 : Page == 2 ? 4 : 0;
    if (OnShowOptions) OnShowOptions(flags);
  });
  MessageHandlers.emplace(WM_LV_CUSTOMFIELDRELAYOUT, [this](std::uintptr_t, std::intptr_t) {
    if (FSingleViewPanel) FSingleViewPanel->LayoutCustomFields();
  });
  MessageHandlers.emplace(WM_LV_USERTAGSPANEL, [this](std::uintptr_t, std::intptr_t) {
    if (FSingleViewPanel) FSingleViewPanel->ApplyTagPanelMode();
    mainthread::PostMainWindowMessage(WM_LV_RIBBONBUTTONS);
  });

  if (!HasTrayIcon)
    HasTrayIcon = [this] { return FTrayIconAdded && QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!OnApplyHotKeyLetter) OnApplyHotKeyLetter = [this](int Letter) { SetHotKeyLetter(Letter); };
  if (!OnScreenCapture)
    OnScreenCapture = [this] { return CallInternalScreenCapture(static_cast<std::uint32_t>(GetHandle()), ""); };
  // The error of a capture that ran on its own thread, once it has ended.
  SetCaptureErrorDisplay([this](std::exception_ptr Error) { ShowCaptureFailure(Error); });
  if (!OnEndProgram)
    OnEndProgram = [] {
      QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    };

  popTray = new QMenu(this);
  popTray->setObjectName("popTray");
  for (QAction* action : {FActions->actTrayCaptureFromClipboard, FActions->actShowMainWindow, FActions->actOptions,
                          FActions->actShutdown})
    if (action) popTray->addAction(action);

  // The end of the session: the session manager's request to save, or SIGTERM.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SessionEnd(); });
  // Whoever ends the program's loop (the session's end, another part of the program), the exit
  // that follows keeps the contacts as the shutdown request does.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    IsShuttingDown = true;
    SaveOnExit = true;
  });
  if (!sessionEndNotifier && pipe2(sessionEndPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    sessionEndNotifier = new QSocketNotifier(sessionEndPipe[0], QSocketNotifier::Read, this);
    connect(sessionEndNotifier, &QSocketNotifier::activated, this, [this] {
      char bytes[16];
      while (read(sessionEndPipe[0], bytes, sizeof bytes) > 0) {
      }
      SessionEnd();
    });
    struct sigaction action {};
    action.sa_handler = TermSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTermAction);
  }
}

void TMainForm::CreateBrandingPanel() {
  pnlBranding = new QWidget(centralWidget());
  pnlBranding->setObjectName("pnlBranding");
  auto* row = new QHBoxLayout(pnlBranding);
  row->setContentsMargins(2, 2, 2, 2);
  imgLogo = new QLabel(pnlBranding);
  imgLogo->setObjectName("imgLogo");
  const QImage logo = LoadProgramPicture("CAPTUREANIMLOGO", "JPEG");
  if (!logo.isNull()) imgLogo->setPixmap(QPixmap::fromImage(logo));
  row->addWidget(imgLogo);
  pnlAdvertisement = new QWidget(pnlBranding);
  pnlAdvertisement->setObjectName("pnlAdvertisement");
  pnlAdvertisement->hide();
  row->addWidget(pnlAdvertisement, 1);
  if (QLayout* layout = centralWidget()->layout()) layout->addWidget(pnlBranding);

  // Nothing ever fills the cycler, so the panel stays empty and no browser is made for it:
  // a request to navigate finds no active panel.
  FAdCycler = std::make_unique<TAdCycler>();
  FAdCycler->OnSetPanelStatus = [this](bool Visible) {
    FAdPanelActive = Visible;
    pnlAdvertisement->setVisible(Visible);
  };
  FAdCycler->OnNavigate = [](const std::string&) {};
  FAdCycler->OnStopNavigation = [] {};
  FAdCycler->Reset();
}

void TMainForm::DestroyHotKeyAndTray() {
  if (sessionEndNotifier && sessionEndNotifier->parent() == this) {
    sigaction(SIGTERM, &previousTermAction, nullptr);
    delete sessionEndNotifier;
    sessionEndNotifier = nullptr;
    for (int& fd : sessionEndPipe) {
      ::close(fd);
      fd = -1;
    }
  }
  SetCaptureErrorDisplay(nullptr);
  if (FWindowProcHookId) mainthread::UnhookMainWindow(FWindowProcHookId);
  FWindowProcHookId = 0;
  if (KeyboardHook == FBusyHotKey.get()) KeyboardHook = nullptr;
  FBusyHotKey.reset();
  // Uninstalled by its destructor; with "nohook" there is none.
  FHotKeyHook.reset();
  RemoveTrayIcon();
}

void TMainForm::SetUpHotKeyAndTray() {
  if (!FOptions.NoHook) SetUpHotKey();
  AddTrayIcon();
}

void TMainForm::SetUpHotKey() {
  if (!FHotKeyHook) FHotKeyHook = std::make_unique<TCtrlBasedGlobalKeyboardHook>();
  FHotKeyHook->SetTargetWindow(static_cast<std::uint32_t>(GetHandle()));
  FHotKeyHook->SetTargetMessage(WM_LV_HOTKEY);
  FHotKeyHook->SetKeys(kDefaultHotKeyLetter, kDefaultHotKeyLetter);
  FHotKeyHook->Install();
  FBusyHotKey = std::make_unique<TBusyHotKey>(*FHotKeyHook);
  KeyboardHook = FBusyHotKey.get();
  // The stored letter, which the settings may have applied before the hook existed.
  SetHotKeyLetter(dmMain ? dmMain->GetHotKey() : FHotKeyLetter);
}

void TMainForm::SetHotKeyLetter(int Letter) {
  FHotKeyLetter = Letter >= 65 && Letter <= 90 ? Letter : kDefaultHotKeyLetter;
  if (FHotKeyHook) FHotKeyHook->SetKeys(kDefaultHotKeyLetter, FHotKeyLetter);
}

void TMainForm::AddTrayIcon() {
  if (FTrayIconAdded) return;
  FTrayIcon = new QSystemTrayIcon(this);
  FTrayIcon->setObjectName("TrayIcon");
  FTrayIcon->setIcon(SmallTrayIcon(this));
  FTrayIcon->setToolTip(QStringLiteral("Lumivox"));
  // The icon's clicks come to the window as its tray message, as a second copy's wake-up does.
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, [](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger)
      mainthread::DispatchMainWindowMessage(WM_LV_TRAYICON, 0, kLeftButtonDown);
    else if (Reason == QSystemTrayIcon::Context)
      mainthread::DispatchMainWindowMessage(WM_LV_TRAYICON, 0, kRightButtonDown);
  });
  FTrayIcon->show();
  // From now on the window shows when the user asks for it; the start-up decides the first time.
  FTrayIconAdded = true;
}

void TMainForm::RemoveTrayIcon() {
  if (!FTrayIconAdded) return;
  FTrayIcon->hide();
  delete FTrayIcon;
  FTrayIcon = nullptr;
  FTrayIconAdded = false;
}

// ---------------------------------------------------------------------------------------------
// The window procedure

void TMainForm::RunGuarded(const std::function<void()>& Body) {
  try {
    Body();
  } catch (...) {
    if (OnApplicationException) {
      OnApplicationException(std::current_exception());
      return;
    }
    try {
      throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      ShowMessage(e.what());
    }
  }
}

bool TMainForm::WindowProc(unsigned Message, std::uintptr_t WParam, std::intptr_t LParam) {
  const bool fromOutside = Message == WM_LV_TRAYICON || Message == SysCommandMessage();
  // What another user sends goes on to the instance hooks, which refuse it.
  if (fromOutside && mainthread::MainWindowMessageSender() != geteuid()) return false;
  if (Message == SysCommandMessage()) {
    if (WParam == 1) {
      SaveOnExit = true;
      Shutdown();
    }
    return true;
  }
  switch (Message) {
    case WM_LV_HOTKEY:
      RunGuarded([this] { HotKeyCapture(); });
      return true;
    case WM_LV_TRAYICON:
      RunGuarded([this, LParam] { TrayClick(LParam); });
      return true;
    default:
      return false;
  }
}

void TMainForm::ShowCaptureFailure(std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const ENoContactsFound& e) {
    // Nothing was replaced: the status area says why the list stayed as it was.
    std::string text = e.what();
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    statusBar()->showMessage(ToQString(text + ". The list was left as it was."), kCaptureFailureShownMs);
    return;
  } catch (...) {
  }
  RunGuarded([&] { std::rethrow_exception(Error); });
}

void TMainForm::HotKeyCapture() {
  if (OptionsOpen) throw ELumivoxApp(kHotKeyWhileOptionsOpen);
  // Ctrl+C tapped twice in one of this program's own windows (a cell of the grid) copied what
  // the program already holds: that is no capture, and must not replace the list. The keys went
  // to a window of ours when one that shows has the keyboard; asked that way, the answer does
  // not hang on whether the window has handled the keys yet.
  const QWindow* keyboard = QGuiApplication::focusWindow();
  if ((keyboard && keyboard->isVisible()) || clipboard::OwnedByThisProgram()) return;
  dmMain->CaptureClipboard(false);
  ShowAndActivate();
}

void TMainForm::TrayClick(std::intptr_t MouseMessage) {
  if (MouseMessage == kLeftButtonDown) {
    Show();
    QWidget* front = this;
    if (OptionsDialog && OptionsDialog->isVisible()) front = OptionsDialog;
    else if (TCaptureAnimForm* overlay = GetCaptureAnimForm(); overlay && overlay->isVisible()) front = overlay;
    front->raise();
    front->activateWindow();
  } else if (MouseMessage == kRightButtonDown) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* about = qobject_cast<Lumivox::TAboutForm*>(widget); about && about->isVisible()) {
        about->close();
        QCoreApplication::processEvents();
      }
    if (isVisible()) activateWindow();
    popTray->popup(QCursor::pos());
  }
}

// ---------------------------------------------------------------------------------------------
// Grid column clean-up, minimising, session end

void TMainForm::GridColumnCleanup() {
  if (TCustomFieldsManager* manager = dmMain->GetCustomFields())
    for (int i = 0; i < manager->GetSlotCount(); ++i) {
      TCustomFieldSlot* slot = manager->GetSlot(i);
      if (!slot->InUse() && slot->Column()) slot->Column()->SetVisible(false);
    }
  FreeUnboundGridColumns();
}

void TMainForm::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  // Minimised, the window goes to the tray, but only while a tray icon can bring it back.
  if (Event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) return;
  if (!HasTrayIcon || !HasTrayIcon()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
      },
      Qt::QueuedConnection);
}

void TMainForm::SessionEnd() {
  if (FSessionEnding) return;
  FSessionEnding = true;
  // The close goes through and the window's exit path runs; then the program ends.
  IsShuttingDown = true;
  Shutdown();
}
