/*
 * Drives the tray-alert form and the shared tray-alerts module the way the app calls them. It
 * covers showing each alert, stacking them in the screen's corner, closing them by timer, by click
 * or through CloseAllTrayAlerts, and routing the version-check message to the right alert. The
 * fixture frees the shared module before and after each test. It also points the main data-module
 * info at a fake whose build is 100500, so every version comparison runs against one fixed current
 * build. Link tests put an executable named xdg-open first on PATH that logs each address it is
 * handed, so what an alert opened can be read back line by line.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "capture/app/MainDMIntf.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "capture/app/LumivoxWebAddresses.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Reports and stores a build number in memory only; the value 100500 is the current build that the
// version-message cases are compared against.
class TFakeInfo : public IMainDataModuleInfo {
public:
  std::int32_t GetCurrentBuild() override { return Build; }
  void SetCurrentBuild(std::int32_t ABuild) override { Build = ABuild; }
  std::int32_t Build = 100500;
};

// Writes one named web address into the settings key the alerts read their links from, opening the
// key with creation allowed; ASSERT_TRUE here only ends this helper, not the calling test.
void SetAddress(const char* Name, const std::string& Url) {
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Reg.OpenKey(kWebAddressesKey, true));
  Reg.WriteString(Name, Url);
}

// A stand-in for the desktop's opener on PATH that notes every target it is given.
class TRecordingOpener {
public:
  // Runs after both members are built, so the folder exists and PATH already points at it when the
  // script is written.
  TRecordingOpener() {
    const std::string Script = Dir / "xdg-open";
    // The script appends its first argument and a newline to the log, so Opened() returns every
    // target in call order, one per line.
    ostest::WriteFile(Script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + Log() + "'\n");
    // Without the execute bits the shell would not run the script when PATH lookup reaches it.
    chmod(Script.c_str(), 0755);
  }
  std::string Log() const { return Dir / "opened.txt"; }
  // Reads the whole log; if nothing was opened the file does not exist and the result is empty.
  std::string Opened() const {
    std::ifstream In(Log());
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // Declared before Path because Path's initialiser uses Dir.path(); destruction runs in reverse,
  // so PATH is restored before the folder is removed.
  ostest::TempDir Dir;
  // Prepends the folder so its script is found before any system opener; an unset PATH becomes an
  // empty tail rather than a null dereference.
  ostest::ScopedEnv Path{"PATH", Dir.path() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")};
};

class TrayAlerts : public ::testing::Test {
protected:
  void SetUp() override {
    QGuiApplication::setApplicationDisplayName("Lumivox");
    // Drops any module left by an earlier test so each test starts with fresh alerts and an empty
    // stack.
    FreeTrayAlerts();
    SetMainDataModuleInfoIntf(&Info);
    Form = std::make_unique<TAlertForm>();
  }
  void TearDown() override {
    // Tears down in reverse of SetUp: the form first, then the shared module, and last the info
    // pointer, which would otherwise outlive the fixture's Info.
    Form.reset();
    FreeTrayAlerts();
    SetMainDataModuleInfoIntf(nullptr);
  }
  TdmTrayAlerts& Module() { return *GetTrayAlerts(); }

  TFakeInfo Info;
  std::unique_ptr<TAlertForm> Form;
};

TEST(TrayAlertsModule, ClosingAllBeforeAnyAlertDoesNothing) {
  FreeTrayAlerts();
  CloseAllTrayAlerts();
  EXPECT_FALSE(TrayAlertsExist());
}

// Checks each alert's texts and timing, the new-version alert's label layout, and how four open
// alerts stack.
TEST_F(TrayAlerts, TheAlertsTexts) {
  Form->ShowHotKeyHint();
  EXPECT_EQ(Form->AppIsActiveAlert->HeaderText(), "Lumivox is now active");
  EXPECT_EQ(Form->AppIsActiveAlert->MessageText(),
            "Hold down 'Ctrl' and tap C twice to capture contacts from selected text.");
  EXPECT_EQ(Form->AppIsActiveAlert->DisplayTime, 10000);
  EXPECT_TRUE(Form->AppIsActiveAlert->isVisible());

  Form->ShowExportComplete("12 contacts were exported.");
  EXPECT_EQ(Form->ExportCompleteAlert->HeaderText(), "Export complete");
  EXPECT_EQ(Form->ExportCompleteAlert->MessageText(), "12 contacts were exported.");

  Form->ShowVersionUpToDate();
  EXPECT_EQ(Module().VersionUpToDateAlert->HeaderText(), "Lumivox version checked");
  EXPECT_EQ(Module().VersionUpToDateAlert->MessageText(), "Your version of Lumivox is up to date!");
  EXPECT_EQ(Module().VersionUpToDateAlert->DisplayTime, 20000);

  Form->ShowNewVersion("1.0.500", "1.23.456");
  EXPECT_EQ(Module().NewVersionAlert->HeaderText(), "A new version of Lumivox is available");
  EXPECT_EQ(Module().lblYourVersionCaption->text(), "Your version:");
  EXPECT_EQ(Module().lblNewVersionCaption->text(), "New version available:");
  EXPECT_EQ(Module().lblYourVersion->text(), "<b>1.0.500</b>");
  EXPECT_EQ(Module().lblNewVersion->text(), "<b>1.23.456</b>");
  EXPECT_NE(Module().lblGetNewVersion->text().indexOf(">Get new version</a>"), -1);
  // The labels sit above the link, the version texts level with their captions.
  EXPECT_EQ(Module().lblNewVersionCaption->geometry().bottom() + 1 + 10, Module().lblGetNewVersion->y());
  EXPECT_EQ(Module().lblYourVersion->y(), Module().lblYourVersionCaption->y());
  EXPECT_EQ(Module().lblNewVersion->y(), Module().lblNewVersionCaption->y());
  // The new-version alert grows past its base height by exactly the link's height plus the same
  // 10-pixel gap.
  EXPECT_EQ(Module().NewVersionAlert->height(),
            Module().NewVersionAlert->BaseHeight() + Module().lblGetNewVersion->height() + 10);

  // Four alerts up: stacked upward from the corner of the available area, none overlapping.
  const auto& Showing = Module().AlertStack.Showing();
  ASSERT_EQ(Showing.size(), 4u);
  const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
  // Positions are polled while events are pumped, so placement applied later in the event loop
  // still counts; the oldest alert must sit above the available area's bottom edge.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return Showing[0]->geometry().bottom() < Area.bottom(); }));
  for (size_t I = 1; I < Showing.size(); ++I) {
    // Each later alert's bottom must end above the previous alert's top, so the stack grows upward
    // without overlap, and all share the first alert's right edge.
    EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return Showing[I]->geometry().bottom() < Showing[I - 1]->y(); }))
        << I;
    EXPECT_EQ(Showing[I]->geometry().right(), Showing[0]->geometry().right());
  }
  CloseAllTrayAlerts();
  EXPECT_TRUE(Showing.empty());
  EXPECT_FALSE(Form->AppIsActiveAlert->isVisible());
  EXPECT_FALSE(Module().NewVersionAlert->isVisible());
}

TEST_F(TrayAlerts, AnAlertClosesAfterItsDisplayTimeAndOnAClickOfItsMessage) {
  // A 50 ms display time lets the close timer fire within the pump; the time is set back to 10000
  // so the second showing stays up until the click closes it.
  Form->ExportCompleteAlert->DisplayTime = 50;
  Form->ShowExportComplete("Done");
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return !Form->ExportCompleteAlert->isVisible(); }));
  Form->ExportCompleteAlert->DisplayTime = 10000;
  Form->ShowExportComplete("Done");
  ASSERT_TRUE(Form->ExportCompleteAlert->isVisible());
  Form->ExportCompleteAlert->OnMessageClick();
  EXPECT_FALSE(Form->ExportCompleteAlert->isVisible());
}

TEST_F(TrayAlerts, TheLinkOpensOnlyTheLatestAddress) {
  TRecordingOpener Opener;
  GetTrayAlerts()->ShowNewVersion("1.0.500", "1.2.3", "https://first.example/get");
  GetTrayAlerts()->ShowNewVersion("1.0.500", "1.23.456", "https://second.example/get");
  EXPECT_EQ(Module().lblNewVersion->text(), "<b>1.23.456</b>");
  // The href passed is ignored by the check below: the address opened is the one given to the
  // latest ShowNewVersion call.
  emit Module().lblGetNewVersion->linkActivated("#");
  // Exactly one line, so the first address was never opened; activating the link also closes the
  // alert.
  EXPECT_EQ(Opener.Opened(), "https://second.example/get\n");
  EXPECT_FALSE(Module().NewVersionAlert->isVisible());
}

TEST_F(TrayAlerts, TheSampleLinkAndTheDownloadPageComeFromTheirSettings) {
  TRecordingOpener Opener;
  // Addresses are written before the alerts show; the log order then matches the order the two
  // links are activated.
  SetAddress("SamplePage", "https://samples.example/try");
  SetAddress("DownloadPage", "https://downloads.example/new");
  Form->ShowHotKeyHint();
  auto* Sample = Form->AppIsActiveAlert->findChild<QLabel*>("lblSamplePage");
  ASSERT_NE(Sample, nullptr);
  EXPECT_NE(Sample->text().indexOf(">Try it out on our sample page</a>"), -1);
  emit Sample->linkActivated("#");
  EXPECT_FALSE(Form->AppIsActiveAlert->isVisible());
  Form->ShowNewVersion("1.0.500", "1.23.456");
  emit Module().lblGetNewVersion->linkActivated("#");
  EXPECT_EQ(Opener.Opened(), "https://samples.example/try\nhttps://downloads.example/new\n");
}

TEST_F(TrayAlerts, TheVersionMessagePicksTheAlert) {
  // The message goes through the main-thread hook, so it must be initialised and
  // HandleVersionCheckMessage hooked before anything is posted.
  mainthread::InitMainThread();
  const int Hook = mainthread::HookMainWindow(HandleVersionCheckMessage);
  struct {
    std::uintptr_t WParam;
    std::intptr_t LParam;
    const char* Shown;
  } const Cases[] = {
      {123456, 0, "NewVersionAlert"},
      {100500, 0, "VersionUpToDateAlert"},
      {99999, 0, "VersionUpToDateAlert"},
      {0, kVersionCheckFailed, "VersionCheckFailedAlert"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Shown);
    // Clears the stack first so that after the message is handled exactly the one alert it chose
    // is showing.
    CloseAllTrayAlerts();
    mainthread::PostMainWindowMessage(WM_VERSIONCHECKRESULT, Case.WParam, Case.LParam);
    // Posting only queues the message; ProcessPending delivers it to the hook before the stack is
    // read.
    mainthread::ProcessPending();
    const auto& Showing = Module().AlertStack.Showing();
    ASSERT_EQ(Showing.size(), 1u);
    EXPECT_EQ(Showing[0]->objectName(), Case.Shown);
  }
  mainthread::UnhookMainWindow(Hook);
  EXPECT_EQ(Form->VersionCheckFailedAlert->HeaderText(), "Lumivox version not checked");
  EXPECT_TRUE(Form->VersionCheckFailedAlert->MessageText().startsWith("Could not check for a new version of Lumivox: "));
  CloseAllTrayAlerts();
  // Called directly, without the hook, the handler shows build 123456 as 1.23.456 next to the
  // current 1.0.500.
  HandleVersionCheckMessage(WM_VERSIONCHECKRESULT, 123456, 0);
  EXPECT_EQ(Module().lblYourVersion->text(), "<b>1.0.500</b>");
  EXPECT_EQ(Module().lblNewVersion->text(), "<b>1.23.456</b>");
  // A message other than WM_VERSIONCHECKRESULT is left unhandled, so the call returns false.
  EXPECT_FALSE(HandleVersionCheckMessage(9219, 0, 513));
}

TEST_F(TrayAlerts, StartUpShowsTheHintOnlyWhenWanted) {
  // With the flags as given, only the (false, true) call leaves the hint showing; the two calls
  // before it leave it hidden.
  StartupShowHotKeyHint(true, true);
  StartupShowHotKeyHint(false, false);
  EXPECT_FALSE(Form->AppIsActiveAlert->isVisible());
  StartupShowHotKeyHint(false, true);
  EXPECT_TRUE(Form->AppIsActiveAlert->isVisible());
}

// Saves the new-version alert for a person to look at, when VELMORA_SCREENSHOT_DIR names a folder.
TEST_F(TrayAlerts, Screenshot) {
  const char* Dir = std::getenv("VELMORA_SCREENSHOT_DIR");
  // Without an output folder named in the environment the test is skipped rather than failed.
  if (!Dir) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
  Form->ShowNewVersion("1.0.500", "1.23.456");
  // grab() renders the alert to a pixmap; the assertion fails if the PNG cannot be written.
  ASSERT_TRUE(Module().NewVersionAlert->grab().save(QString(Dir) + "/NewVersionAlert.png"));
}

}  // namespace
