// The hot-key component and the screen-capture call, against recording stand-ins of the two
// libraries placed in a scratch common folder with their trusted digests; and the real
// screen-capture library on a private Xvfb.
#include "capture/app/kvrKeyHook.h"
#include "capture/app/kvriScreenCap.h"

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/xvfbserver.h"
#include "testing/support/missingpackage.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

// Each test gets its own scratch registry, named through VELMORA_REGISTRY_DIR, and its own common
// folder whose path is written there. The libraries under test are looked up in that folder.
class KeyHook : public ::testing::Test {
protected:
  KeyHook() {
    // Runs after every member is built, so the registry directory and the environment variable
    // already exist when the folder's path is written.
    TScratchNameLibrary::WriteMachine("Software\\Velmora Technologies", "Common", common.path());
  }
  ~KeyHook() override {
    // Unbinding first drops the component's own handle, so the next test binds afresh against its
    // own folder. The held handle is closed only after that.
    UnbindKeyHookLibrary();
    if (held) dlclose(held);
  }
  // Places a library under its Linux file name in the common folder; trusted unless told.
  void UseLibrary(const std::string& Source, const std::string& FileName, bool Trusted = true) {
    const std::string bytes = ostest::ReadFile(Source);
    ASSERT_FALSE(bytes.empty()) << Source;
    ostest::WriteFile(common / FileName, bytes);
    // The SHA-256 digest of the bytes is recorded for the file name. With Trusted false a digest
    // of zeros is recorded instead, and the tests expect such a library to be refused.
    TScratchNameLibrary::Trust(FileName, Trusted ? HexSHA256(bytes) : std::string(64, '0'));
  }
  // The stand-in's log; empty while the component has not loaded it.
  std::string Log(const std::string& FileName = "libkvrkeyhook32.so") {
    // RTLD_NOLOAD gives a handle only when the library is already loaded, so reading the log never
    // loads it. The dlclose returns the extra reference this dlopen took.
    void* module = dlopen((common / FileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return {};
    using TLogProc = const char* (*)();
    auto log = reinterpret_cast<TLogProc>(dlsym(module, "KeyHookTestLog"));
    std::string text = log ? log() : "";
    dlclose(module);
    return text;
  }
  void ClearLog() {
    if (void* module = dlopen((common / "libkvrkeyhook32.so").c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      reinterpret_cast<void (*)()>(dlsym(module, "KeyHookTestClear"))();
      dlclose(module);
    }
  }
  // Keeps a library loaded (and its log alive) across the calls that free it.
  void Hold(const std::string& FileName) { held = dlopen((common / FileName).c_str(), RTLD_NOW); }

  TempDir registry;
  ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", registry.path()};
  TempDir common;
  void* held = nullptr;
};

TEST_F(KeyHook, KeysSetBeforeInstallingStayInTheRecordAndInstallHandsItOver) {
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvrkeyhook32.so");
  TCtrlBasedGlobalKeyboardHook hook;
  hook.SetTargetWindow(4711);
  hook.SetTargetMessage(9218);
  hook.SetKeys(67, 67);
  // While the hook is not installed, the setters, Suspend and Resume change only the record kept
  // in the component.
  hook.Suspend();
  hook.Resume();
  EXPECT_EQ(Log(), "");  // not even loaded
  EXPECT_EQ(hook.Config().Style, 2);
  EXPECT_EQ(hook.Config().Window, 4711u);
  EXPECT_FALSE(hook.Active());

  hook.Install();
  EXPECT_TRUE(hook.Active());
  EXPECT_EQ(hook.HookId(), 7);
  // Install asks whether style 2 is supported and whether a slot is free. Only then does it add
  // the hook with style 2, keys 67 and 0, window 4711 and message 9218; the returned 7 becomes the
  // hook id.
  EXPECT_EQ(Log(), "SupportsKeyHookStyle 2\nHasFreeHookSlot\nAddGlobalKeyHook 2 67 0 4711 9218\n");
  ClearLog();
  hook.Install();  // already active
  EXPECT_EQ(Log(), "");
}

TEST_F(KeyHook, EachKeyPairGivesItsStyleAndIsPushedAtOnce) {
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvrkeyhook32.so");
  TCtrlBasedGlobalKeyboardHook hook;
  hook.SetTargetWindow(12);
  hook.SetTargetMessage(9218);
  hook.SetKeys(67, 67);
  hook.Install();
  ASSERT_TRUE(hook.Active());
  // Keys 67 and 67 give style 2, with the second key sent as 0. Two different keys give style 3,
  // with both sent. A second key of 0 gives style 1.
  struct Case {
    int First, Second;
    const char* Pushed;
  } cases[] = {
      {67, 67, "SetKeyHookConfig 7 2 67 0 12 9218\n"},
      {67, 75, "SetKeyHookConfig 7 3 67 75 12 9218\n"},
      {67, 0, "SetKeyHookConfig 7 1 67 0 12 9218\n"},
  };
  for (const Case& c : cases) {
    ClearLog();
    hook.SetKeys(c.First, c.Second);
    EXPECT_EQ(Log(), c.Pushed) << c.First << " " << c.Second;
  }
  ClearLog();
  hook.SetTargetMessage(9300);
  EXPECT_EQ(Log(), "SetKeyHookConfig 7 1 67 0 12 9300\n");
}

TEST_F(KeyHook, SuspendsNestAndDestructionUninstalls) {
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvrkeyhook32.so");
  {
    TCtrlBasedGlobalKeyboardHook hook;
    hook.SetKeys(67, 67);
    hook.Install();
    ClearLog();
    hook.Suspend();
    hook.Suspend();
    hook.Resume();
    // Only the first of the two Suspend calls reaches the library, and the first Resume only
    // lowers the count from 2 to 1.
    EXPECT_EQ(Log(), "SuspendKeyHook 7\n");
    EXPECT_EQ(hook.SuspendCount(), 1);
    hook.Resume();
    EXPECT_EQ(Log(), "SuspendKeyHook 7\nResumeKeyHook 7\n");
    ClearLog();
  }
  // The destructor removes hook 7. The log is still readable because the library stays bound until
  // the fixture's destructor unbinds it.
  EXPECT_EQ(Log(), "RemoveGlobalKeyHook 7\n");
}

TEST_F(KeyHook, ALibraryWithoutAFreeSlotExportInstallsNothing) {
  UseLibrary(TEST_KEYHOOK_NOSLOT_PATH, "libkvrkeyhook32.so");
  TCtrlBasedGlobalKeyboardHook hook;
  hook.SetKeys(67, 67);
  hook.Install();
  EXPECT_FALSE(hook.Active());
  EXPECT_EQ(hook.HookId(), 0);
  // Without the HasFreeHookSlot export, the style check is the last call, so nothing is added and
  // the id stays 0.
  EXPECT_EQ(Log(), "SupportsKeyHookStyle 2\n");
}

TEST_F(KeyHook, AnUntrustedLibraryInTheProgramsFoldersIsNeverLoaded) {
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvrkeyhook32.so", false);
  EXPECT_FALSE(BindKeyHookLibrary());
  TCtrlBasedGlobalKeyboardHook hook;
  hook.SetKeys(67, 67);
  hook.Install();
  EXPECT_FALSE(hook.Active());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(dlopen((common / "libkvrkeyhook32.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(KeyHook, WithoutAnXDisplayTheRealLibraryOffersNoSlot) {
  ScopedEnv display("DISPLAY", nullptr);
  UseLibrary(KEYHOOK_LIBRARY_PATH, "libkvrkeyhook32.so");
  TCtrlBasedGlobalKeyboardHook hook;
  hook.SetKeys(67, 67);
  hook.Install();
  EXPECT_FALSE(hook.Active());
}

TEST_F(KeyHook, ScreenCaptureCallsTheExportWithTheWindowAndName) {
  // The logging library is copied under the screen-capture file name, so each call's window and
  // file name land in its log.
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvriscreencap.so");
  Hold("libkvriscreencap.so");
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(CallInternalScreenCapture(42, "shot.png"));
  EXPECT_TRUE(CallInternalScreenCapture(43, ""));
  EXPECT_EQ(Log("libkvriscreencap.so"), "InternalScreenCapture 42 [shot.png]\nInternalScreenCapture 43 []\n");
}

TEST_F(KeyHook, ScreenCaptureIsFalseWithoutTheLibraryOrItsExport) {
  EXPECT_FALSE(CallInternalScreenCapture(42, ""));
  // A library of the right name without the export.
  UseLibrary(TEST_PELLIX_V1_PATH, "libkvriscreencap.so");
  EXPECT_FALSE(CallInternalScreenCapture(42, ""));
  UseLibrary(TEST_KEYHOOK_FULL_PATH, "libkvriscreencap.so", false);
  EXPECT_FALSE(CallInternalScreenCapture(42, ""));
}

// ---- the real screen-capture library on a private X server ----

std::pair<int, int> PNGSize(const std::string& Bytes) {
  // Returns -1, -1 unless there are at least 24 bytes that start with the PNG signature and have
  // an IHDR chunk at byte 12. Width and height are then read as big-endian 32-bit values at bytes
  // 16 and 20.
  if (Bytes.size() < 24 || Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 || Bytes.compare(12, 4, "IHDR") != 0)
    return {-1, -1};
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(Bytes[at]) << 24) | (static_cast<unsigned char>(Bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(Bytes[at + 2]) << 8) | static_cast<unsigned char>(Bytes[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

TEST_F(KeyHook, TheScreenCaptureLibrarySavesAPictureOfTheWindow) {
  testsupport::TXvfbServer xvfb;
  if (!testsupport::TXvfbServer::Installed())
    VELMORA_SKIP_WITHOUT_PACKAGE("xvfb", "the hook is tried on a private X server");
  ASSERT_TRUE(xvfb.Started());
  ScopedEnv display("DISPLAY", xvfb.Display());
  UseLibrary(SCREENCAP_LIBRARY_PATH, "libkvriscreencap.so");

  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, 64, 48, 0, 0, 0xFF0000);
  XMapWindow(x, window);
  // XSync waits until the server has handled the create and map requests, so the capture finds the
  // window in place.
  XSync(x, False);

  TempDir out;
  const std::string named = out / "named.png";
  EXPECT_TRUE(CallInternalScreenCapture(static_cast<std::uint32_t>(window), named));
  EXPECT_EQ(PNGSize(ostest::ReadFile(named)), std::make_pair(64, 48));
  EXPECT_FALSE(std::filesystem::exists(named + ".part"));

  // No name: a dated file in the home folder when the desktop names no pictures folder.
  ScopedEnv home("HOME", out.path());
  // Points at a folder this test never creates, so no pictures folder is configured.
  ScopedEnv config("XDG_CONFIG_HOME", out / "config");
  // Window 0 with no name captures the private server's whole screen, which the size check below
  // expects to be 640 by 480.
  EXPECT_TRUE(CallInternalScreenCapture(0, ""));
  int dated = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Screen capture ", 0) == 0 && entry.path().extension() == ".png") {
      ++dated;
      EXPECT_EQ(PNGSize(ostest::ReadFile(entry.path().string())), std::make_pair(640, 480));
    }
  }
  EXPECT_EQ(dated, 1);
  XDestroyWindow(x, window);
  XCloseDisplay(x);
}

}  // namespace
