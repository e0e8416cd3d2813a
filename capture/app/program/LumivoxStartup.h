#pragma once
// The program entry of lumivox: start-up in its fixed order, the message loop and the end
// sequence. The switch decisions and the splash's minimum time are apart, so they can be
// checked without starting the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/process/kvrSysUtils.h"  // FindCmdLineSwitch

struct TStartupSwitches {
  bool Shutdown = false;
  bool StartupLog = false;
  bool AutoStart = false;
  bool TestSplash = false;
  bool NoSplash = false;
  bool NoHook = false;
  bool InternalDebug = false;
  bool NoTray = false;
  bool DevMode = false;
  bool NoMinimize = false;
  // "testsplash", or neither "autostart" nor "nosplash".
  bool SplashEnabled() const { return TestSplash || (!AutoStart && !NoSplash); }
  // The window shows at the end of start-up unless "autostart" was given, or the program
  // starts minimised and "nominimize" was not given.
  bool ShowMainWindow(bool AutoMinimize) const { return !AutoStart && (NoMinimize || !AutoMinimize); }
};

// Args: the whole command line, the program's own name first.
TStartupSwitches ReadStartupSwitches(const std::vector<std::string>& Args);

// The splash stays at least this long.
inline constexpr std::uint32_t SplashMinimumMs = 750;
// How long the start-up still waits for the splash at tick Now (unsigned difference, so a
// wrapped tick count counts right).
std::uint32_t SplashRemainingWait(std::uint32_t StartTick, std::uint32_t Now);

// The start-up log's line for Text at the current time: date, time, ": ", Text.
std::string StartupLogLine(std::string_view Text);
// The log's file: the per-user data folder + "lumivox_startup.log".
std::string StartupLogFileName();

// The whole program; answers its exit status.
int LumivoxMain(int argc, char** argv);
