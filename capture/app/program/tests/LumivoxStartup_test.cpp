// The capture program's start-up: the switch decisions, the splash's minimum time, and the
// built program on a private bus with a home and registry of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include "capture/app/program/LumivoxStartup.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "testing/support/missingpackage.h"

namespace {

TEST(LumivoxSwitches, DecisionsFollowTheSwitches) {
  struct Case {
    std::vector<std::string> Args;
    bool AutoMinimize;
    bool Splash;
    bool Show;
  };
  const Case cases[] = {
      {{}, false, true, true},
      {{"-nosplash"}, false, false, true},
      {{"-autostart"}, false, false, false},
      {{"/AUTOSTART", "-TestSplash"}, false, true, false},
      {{"-autostart", "-nominimize"}, false, false, false},
      {{}, true, true, false},
      {{"-nominimize"}, true, true, true},
      {{"/NoMinimize", "-nosplash"}, true, false, true},
      // Only "-" or "/" and the whole name make a switch.
      {{"autostart", "--autostart", "-autostartx", "+nosplash"}, false, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"lumivox"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TStartupSwitches s = ReadStartupSwitches(args);
    SCOPED_TRACE(testing::PrintToString(c.Args) + (c.AutoMinimize ? " autominimize" : ""));
    EXPECT_EQ(s.SplashEnabled(), c.Splash);
    EXPECT_EQ(s.ShowMainWindow(c.AutoMinimize), c.Show);
  }
  // The program's own name is never a switch.
  EXPECT_FALSE(FindCmdLineSwitch({"-shutdown"}, "shutdown"));
  EXPECT_TRUE(FindCmdLineSwitch({"lumivox", "/ShutDown"}, "shutdown"));
}

TEST(LumivoxSwitches, SplashWaitsForTheRestOfItsMinimumTime) {
  struct Case {
    uint32_t Start, Now, Wait;
  };
  const Case cases[] = {
      {1000, 1100, 650}, {1000, 1000, 750}, {1000, 1749, 1}, {1000, 1750, 0}, {1000, 1751, 0},
      {1000, 9000, 0},
      // The tick count wrapped in between.
      {0xFFFFFFFFu - 49, 50, 650},
  };
  for (const Case& c : cases) EXPECT_EQ(SplashRemainingWait(c.Start, c.Now), c.Wait) << c.Start << " " << c.Now;
}

// ---- the built program ------------------------------------------------------------------------

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A home, a runtime folder, a registry and a private session bus of their own, with the
// version check switched off.
class LumivoxProgram : public testing::Test {
protected:
  void SetUp() override {
    if (Bus.Address().empty())
      VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "the program is tried on a private session bus");
    HomeEnv.emplace(Home);
    Env.emplace_back(std::make_unique<ostest::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", Bus.Address()));
    Env.emplace_back(std::make_unique<ostest::ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
    // In a child, so that this process's registry layer never binds to the test folder.
    ASSERT_EQ(ostest::RunChild([] {
                TRegistry reg;
                if (!reg.OpenKey(GetAppRegKeySettings(), true)) return 1;
                reg.WriteString("disable_notify_updates", "1");
                return 0;
              }),
              0);
  }
  std::string LogPath() const { return Home / "home/.local/share/Velmora Technologies/Lumivox/lumivox_startup.log"; }

  pid_t Start(std::vector<std::string> Args) {
    Args.insert(Args.begin(), LUMIVOX_PROGRAM);
    return Programs.Start(std::move(Args));
  }
  // The exit status, or -1 when the program did not end within Seconds.
  int Wait(pid_t Pid, int Seconds = 30) { return Programs.Wait(Pid, Seconds); }
  bool WaitForLog(const std::string& Last, int Seconds = 30) {
    for (int i = 0; i < Seconds * 20; ++i) {
      const std::string log = ReadFile(LogPath());
      if (log.find(": " + Last + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static std::vector<std::string> Milestones(const std::string& Log) {
    std::vector<std::string> result;
    std::istringstream in(Log);
    std::string line;
    const std::regex format(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}: (.*)$)");
    std::smatch m;
    while (std::getline(in, line)) result.push_back(std::regex_match(line, m, format) ? m[1].str() : "BAD: " + line);
    return result;
  }

  TPrivateBus Bus;
  ostest::TempDir Home;
  std::optional<ostest::ScopedProgramHome> HomeEnv;
  std::vector<std::unique_ptr<ostest::ScopedEnv>> Env;
  ostest::RunningPrograms Programs;
};

TEST_F(LumivoxProgram, StartsOnceAndEndsOnShutdown) {
  const pid_t first = Start({"-nosplash", "-startuplog", "-notray"});
  ASSERT_TRUE(WaitForLog("OK"));
  EXPECT_EQ(Milestones(ReadFile(LogPath())),
            (std::vector<std::string>{"Initialized", "Splash created", "Forms created 1", "Name table loaded",
                                      "Forms created 2", "Splash freed", "Hook/tray initialized", "Hotkey dialog",
                                      "Auto loaded", "OK"}));

  // A second copy wakes the first and ends at once, without a log of its own.
  unlink(LogPath().c_str());
  EXPECT_EQ(Wait(Start({"-startuplog"}), 10), 0);
  EXPECT_EQ(ReadFile(LogPath()), "");
  EXPECT_EQ(Wait(first, 1), -1) << "the first copy must still run";

  EXPECT_EQ(Wait(Start({"-shutdown"}), 10), 0);
  EXPECT_EQ(Wait(first, 10), 0);

  // With none running, the name is free again: a new copy becomes the owner.
  const pid_t next = Start({"-nosplash", "-startuplog", "-notray"});
  EXPECT_TRUE(WaitForLog("OK"));
  EXPECT_EQ(Wait(Start({"/SHUTDOWN"}), 10), 0);
  EXPECT_EQ(Wait(next, 10), 0);
}

// The program starts without plug-ins: one waiting in the user's plug-in folder and named in
// the cache is never loaded, and the cache written at exit names none.
TEST_F(LumivoxProgram, StartsWithoutPluginsAndWritesAnEmptyPluginCache) {
  const std::string data = Home / "home/.local/share/Velmora Technologies/Lumivox/";
  const std::string plugin = data + "Plugins/never.lvscript";
  ASSERT_EQ(system(("mkdir -p '" + data + "Plugins'").c_str()), 0);
  std::ofstream(plugin) << "## LANGUAGE = JScript\nfunction LV_OnBeginCapture() { throw new Error('x'); }\n";
  std::ofstream(data + "PluginCache.ini") << "[General]\nPluginCount=1\n[Plugin_0]\nFilename=" << plugin
                                          << "\nStatus=1\n[Other]\nKept=yes\n";
  const pid_t first = Start({"-nosplash", "-startuplog", "-notray"});
  ASSERT_TRUE(WaitForLog("OK"));
  EXPECT_EQ(Wait(Start({"-shutdown"}), 10), 0);
  EXPECT_EQ(Wait(first, 10), 0);
  const std::string cache = ReadFile(data + "PluginCache.ini");
  EXPECT_NE(cache.find("[General]\r\nPluginCount=0\r\n"), std::string::npos) << cache;
  EXPECT_EQ(cache.find("Plugin_"), std::string::npos) << cache;
  EXPECT_NE(cache.find("Kept=yes"), std::string::npos) << cache;
}

// The end of the session reaches the program as SIGTERM: the window's exit path runs and the
// program ends normally, whether the window shows or lives in the tray.
TEST_F(LumivoxProgram, SigtermEndsTheProgramThroughItsExitPath) {
  for (const char* tray : {"-notray", "-nominimize"}) {
    unlink(LogPath().c_str());
    const pid_t running = Start({"-nosplash", "-startuplog", tray});
    ASSERT_TRUE(WaitForLog("OK")) << tray;
    ASSERT_EQ(kill(running, SIGTERM), 0);
    EXPECT_EQ(Wait(running, 10), 0) << tray;
  }
}

// The exit saves run on both roads out of a running program: SIGTERM with "auto_save" on
// writes the auto-save snapshot; the shutdown request writes it with "auto_save" off and marks
// it for the next start.
TEST_F(LumivoxProgram, SigtermAndTheShutdownRequestWriteTheExitSnapshot) {
  const std::string snapshot = Home / "home/.local/share/Velmora Technologies/Lumivox/autosave.cvxml";
  auto setAutoSave = [](const char* Value) {
    return ostest::RunChild([Value] {
      TRegistry reg;
      if (!reg.OpenKey(GetAppRegKeySettings(), true)) return 1;
      reg.WriteString("auto_save", Value);
      return 0;
    });
  };
  auto suspended = [] {
    return ostest::RunChild([] {
      TRegistry reg;
      if (!reg.OpenKeyReadOnly("\\" + GetAppRegKeySystem())) return 2;
      return reg.ValueExists("SuspendedSnapshotFile") ? 0 : 1;
    });
  };

  ASSERT_EQ(setAutoSave("1"), 0);
  unlink(LogPath().c_str());
  pid_t running = Start({"-nosplash", "-startuplog", "-notray"});
  ASSERT_TRUE(WaitForLog("OK"));
  ASSERT_EQ(kill(running, SIGTERM), 0);
  ASSERT_EQ(Wait(running, 10), 0);
  EXPECT_EQ(access(snapshot.c_str(), F_OK), 0) << "SIGTERM with auto_save on";
  EXPECT_NE(suspended(), 0);

  ASSERT_EQ(unlink(snapshot.c_str()), 0);
  ASSERT_EQ(setAutoSave("0"), 0);
  unlink(LogPath().c_str());
  running = Start({"-nosplash", "-startuplog", "-notray"});
  ASSERT_TRUE(WaitForLog("OK"));
  EXPECT_EQ(Wait(Start({"-shutdown"}), 10), 0);
  ASSERT_EQ(Wait(running, 10), 0);
  EXPECT_EQ(access(snapshot.c_str(), F_OK), 0) << "the shutdown request saves with auto_save off";
  EXPECT_EQ(suspended(), 0);
}

TEST_F(LumivoxProgram, ShutdownWithNoneRunningSendsNothingAndWritesNoLog) {
  EXPECT_EQ(Wait(Start({"-shutdown", "-startuplog"}), 10), 0);
  EXPECT_EQ(access(LogPath().c_str(), F_OK), -1);
}

// Without a session bus the program still starts and says so; the marker alone keeps a second
// copy of the same user from starting.
TEST_F(LumivoxProgram, WithoutABusTheMarkerKeepsOneCopy) {
  ostest::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (Home / "runtime/no-such-bus"));
  const pid_t first = Start({"-nosplash", "-startuplog", "-notray"});
  ASSERT_TRUE(WaitForLog("OK"));
  const std::vector<std::string> milestones = Milestones(ReadFile(LogPath()));
  ASSERT_GE(milestones.size(), 2u);
  EXPECT_EQ(milestones[0], "Initialized");
  EXPECT_EQ(milestones[1].rfind("No session bus", 0), 0u) << milestones[1];
  EXPECT_EQ(milestones.back(), "OK");
  EXPECT_EQ(Wait(Start({"-nosplash"}), 10), 0);
  EXPECT_EQ(Wait(first, 1), -1) << "the first copy must still run";
  // No bus, nobody to send the request to: the first copy runs on.
  EXPECT_EQ(Wait(Start({"-shutdown"}), 10), 0);
  EXPECT_EQ(Wait(first, 1), -1);
}

// In process: the start-up runs in a child of this test, which grabs the window as soon as
// the start-up is done and ends the loop.
TEST_F(LumivoxProgram, MainWindowRightAfterStartUp) {
  const std::string shot = std::string(LUMIVOX_SCREENSHOT_DIR) + "/lumivox_startup.png";
  unlink(shot.c_str());
  const std::string log = LogPath();
  const int rc = ostest::RunChild([&] {
    std::thread watcher([&] {
      for (int i = 0; i < 600 && ReadFile(log).find(": OK\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      mainthread::Post([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) {
            main->grab().save(QString::fromStdString(shot), "PNG");
            if (!main->windowTitle().startsWith(QStringLiteral("Lumivox "))) std::_Exit(3);
          }
        QCoreApplication::quit();
      });
    });
    std::string a0 = "lumivox", a1 = "-nosplash", a2 = "-startuplog", a3 = "-notray";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    const int status = LumivoxMain(4, argv);
    watcher.join();
    return status;
  });
  EXPECT_EQ(rc, 0);
  struct stat st {};
  ASSERT_EQ(stat(shot.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 1000);
}

}  // namespace
