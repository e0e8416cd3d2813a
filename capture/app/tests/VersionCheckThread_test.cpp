/*
 * Tests the background version check: a thread asks a version service over HTTP for the latest
 * build and posts the answer to the main window as WM_VERSIONCHECKRESULT. Each fixture test points
 * the registry's service address at a local test server and hooks the main window to collect
 * reports. It then pumps main-thread work until the check ends, because the check needs the main
 * thread before it sends its request. Quiet checks report only a build number, while checks a user
 * asked for also report failures.
 */
#include "capture/app/VersionCheckThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/MainDMIntf.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/loopbackhttp.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::int32_t kCurrentBuild = 100500;  // 1.0.500

// Parameters of one result message: the build found or 0, and 0 or kVersionCheckFailed.
struct TReport {
  std::uintptr_t WParam;
  std::intptr_t LParam;
};

// Gives the check the running build, which becomes the v parameter of each request.
class TFakeInfo : public IMainDataModuleInfo {
public:
  std::int32_t GetCurrentBuild() override { return Build; }
  void SetCurrentBuild(std::int32_t ABuild) override { Build = ABuild; }
  std::int32_t Build = kCurrentBuild;
};

// The check takes its service address from this registry value, so writing it first sends the
// check to the test server.
void SetVersionService(const std::string& Url) {
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Reg.OpenKey(kWebAddressesKey, true));
  Reg.WriteString("VersionService", Url);
}

class VersionCheck : public ::testing::Test {
protected:
  void SetUp() override {
    mainthread::InitMainThread();
    SetMainDataModuleInfoIntf(&Info);
    HookId = mainthread::HookMainWindow([this](unsigned Msg, std::uintptr_t W, std::intptr_t L) {
      if (Msg != WM_VERSIONCHECKRESULT) return false;
      Reports.push_back({W, L});
      return true;
    });
  }
  void TearDown() override {
    // The check is stopped before the hook that collects its reports is removed. The timeout goes
    // back to 0 so a test's setting does not carry over.
    StopVersionCheck();
    SetVersionCheckTimeout(0);
    mainthread::UnhookMainWindow(HookId);
    SetMainDataModuleInfoIntf(nullptr);
  }

  // Pumps the main thread until the check has finished and its report is in.
  void RunToEnd(int TimeoutMs = 10000) {
    const auto End = Clock::now() + milliseconds(TimeoutMs);
    // Main-thread work is processed while waiting because the check cannot progress without it.
    // The last ProcessPending delivers a report posted just as the thread ended.
    while (Clock::now() < End && (IsVersionCheckRunning() || mainthread::PendingCount() > 0)) {
      mainthread::ProcessPending();
      std::this_thread::sleep_for(milliseconds(5));
    }
    mainthread::ProcessPending();
    ASSERT_FALSE(IsVersionCheckRunning());
  }

  TFakeInfo Info;
  int HookId = 0;
  std::vector<TReport> Reports;
};

TEST(VersionCheckTexts, BuildNumbersAndTheRequestAddress) {
  // By these cases the last three digits form the third part, the two before them the second, and
  // the rest the first.
  EXPECT_EQ(FormatBuildNumber(123456), "1.23.456");
  EXPECT_EQ(FormatBuildNumber(100500), "1.0.500");
  EXPECT_EQ(FormatBuildNumber(0), "0.0.0");
  EXPECT_EQ(BuildVersionCheckURL("https://x.example/apps.dll", 100500, 42),
            "https://x.example/apps.dll?d=8-&a=v2&v=100500&r=42");
  struct {
    const char* Answer;
    std::optional<std::int32_t> Build;
  } const Cases[] = {{"123456", 123456}, {" 123456\r\n", 123456}, {"0", 0},        {"oops", std::nullopt},
                     {"", std::nullopt}, {"12a", std::nullopt},   {"-5", std::nullopt},
                     {"99999999999", std::nullopt}};
  // By these cases, only an unsigned decimal that fits in 32 bits, optionally wrapped in blanks,
  // parses. Build is compared only on success.
  for (const auto& Case : Cases) {
    std::int32_t Build = -1;
    EXPECT_EQ(ParseBuildNumber(Case.Answer, Build), Case.Build.has_value()) << Case.Answer;
    if (Case.Build) {
      EXPECT_EQ(Build, *Case.Build) << Case.Answer;
    }
  }
}

TEST_F(VersionCheck, AnswersOfTheServiceBecomeReports) {
  struct {
    const char* Answer;
    bool Quiet;
    std::optional<TReport> Expected;  // none: nothing posted
  } const Cases[] = {
      {"123456", true, TReport{123456, 0}},
      {"123456", false, TReport{123456, 0}},
      {"100500", true, TReport{100500, 0}},  // the current build: up to date, also quietly
      {"oops", true, std::nullopt},
      {"oops", false, TReport{0, kVersionCheckFailed}},
      {"0", true, std::nullopt},
      {"0", false, TReport{0, kVersionCheckFailed}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Answer) + (Case.Quiet ? " quiet" : " not quiet"));
    testsupport::TLoopbackHttpServer Server;
    std::mutex Lock;
    std::vector<testsupport::HttpTestRequest> Requests;
    // The handler runs on the server's thread, so the request list is guarded by a lock.
    Server.Get("/apps.dll", [&](const testsupport::HttpTestRequest& Req, testsupport::HttpTestResponse& Res) {
      std::lock_guard<std::mutex> Guard(Lock);
      Requests.push_back(Req);
      Res.Body = Case.Answer;
    });
    Server.Start();
    SetVersionService(Server.Url("/apps.dll"));
    Reports.clear();
    StartVersionCheck(Case.Quiet, 0);
    RunToEnd();
    ASSERT_EQ(Requests.size(), 1u);
    const auto& Req = Requests[0];
    auto Param = [&](const char* Name) {
      auto It = Req.Params.find(Name);
      return It == Req.Params.end() ? std::string("<none>") : It->second;
    };
    EXPECT_EQ(Param("d"), "8-");
    EXPECT_EQ(Param("a"), "v2");
    EXPECT_EQ(Param("v"), "100500");
    const int R = std::stoi(Param("r"));
    EXPECT_GE(R, 0);
    EXPECT_LE(R, 9999);
    EXPECT_EQ(Req.Header("User-Agent"), "");
    // A build number is reported even quietly and even when it equals the current build. A bad
    // answer or 0 is reported only when not quiet.
    if (!Case.Expected) {
      EXPECT_TRUE(Reports.empty());
    } else {
      ASSERT_EQ(Reports.size(), 1u);
      EXPECT_EQ(Reports[0].WParam, Case.Expected->WParam);
      EXPECT_EQ(Reports[0].LParam, Case.Expected->LParam);
      if (Case.Expected->LParam == kVersionCheckFailed) {
        EXPECT_EQ(LastVersionCheckError(), "The version service did not answer with a build number.");
      }
    }
  }
}

TEST_F(VersionCheck, FollowsARedirectChain) {
  testsupport::TLoopbackHttpServer Server;
  Server.Redirect("/apps.dll", "/step1");
  Server.Redirect("/step1", "/step2", 301);
  Server.Redirect("/step2", "/latest");
  Server.Serve("/latest", "123456");
  Server.Start();
  SetVersionService(Server.Url("/apps.dll"));
  StartVersionCheck(true, 0);
  RunToEnd();
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].WParam, 123456u);
}

TEST_F(VersionCheck, NetworkFailuresAreReportedOnlyToTheUserWhoAsked) {
  testsupport::TRawHttpServer Silent;  // reads the request and never answers in time
  // The server holds the request for 20 s, so the 1 s timeout set next ends the check as a
  // failure.
  Silent.AddStep("", milliseconds(20000));
  Silent.Start();
  SetVersionCheckTimeout(1000);
  // A loopback port with no listener makes the connection fail at once.
  const std::string Refused = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/apps.dll";
  for (const std::string& Url : {Refused, Silent.Url("/apps.dll")}) {
    for (bool Quiet : {true, false}) {
      SCOPED_TRACE(Url + (Quiet ? " quiet" : " not quiet"));
      SetVersionService(Url);
      Reports.clear();
      StartVersionCheck(Quiet, 0);
      RunToEnd();
      if (Quiet) {
        EXPECT_TRUE(Reports.empty());
      } else {
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].WParam, 0u);
        EXPECT_EQ(Reports[0].LParam, kVersionCheckFailed);
        EXPECT_FALSE(LastVersionCheckError().empty());
      }
    }
  }
  Silent.Stop();
}

TEST_F(VersionCheck, AUserStartCutsTheStartUpDelayShortAndIsReportedEvenWithZero) {
  testsupport::TLoopbackHttpServer Server;
  std::atomic<int> Count{0};
  Clock::time_point Asked;
  Server.Get("/apps.dll", [&](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& Res) {
    if (Count++ == 0) Asked = Clock::now();
    Res.Body = "0";
  });
  Server.Start();
  SetVersionService(Server.Url("/apps.dll"));
  // A quiet check with a 5 s start delay; a second of pumping shows it has sent nothing yet.
  StartVersionCheck(true, 5000);
  const auto End = Clock::now() + milliseconds(1000);
  while (Clock::now() < End) {
    mainthread::ProcessPending();
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_EQ(Count, 0);
  const auto Pressed = Clock::now();
  // A user start during the delay adds no second check. The waiting check runs at once, and since
  // it is no longer quiet, it reports the 0 answer as a failure.
  StartVersionCheck(false, 0);
  RunToEnd();
  EXPECT_EQ(Count, 1);
  EXPECT_LT(Asked - Pressed, milliseconds(1500));
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].LParam, kVersionCheckFailed);
}

TEST_F(VersionCheck, StartsWhileOneRunsMakeNoSecondCheck) {
  testsupport::TLoopbackHttpServer Server;
  std::atomic<int> Count{0};
  Server.Get("/apps.dll", [&](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& Res) {
    ++Count;
    Res.Body = "123456";
  });
  Server.Start();
  SetVersionService(Server.Url("/apps.dll"));
  // Both user starts land while the first check waits its 300 ms, so the server sees one request
  // and the window gets one report.
  StartVersionCheck(true, 300);
  StartVersionCheck(false, 0);
  StartVersionCheck(false, 0);
  RunToEnd();
  EXPECT_EQ(Count, 1);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].WParam, 123456u);
  // Once it has ended, a new start makes a new check.
  StartVersionCheck(false, 0);
  RunToEnd();
  EXPECT_EQ(Count, 2);
}

TEST_F(VersionCheck, ExitDuringTheDelayReturnsAtOnceAndPostsNothing) {
  testsupport::TLoopbackHttpServer Server;
  Server.Serve("/apps.dll", "123456");
  Server.Start();
  SetVersionService(Server.Url("/apps.dll"));
  StartVersionCheck(true, 5000);
  std::this_thread::sleep_for(milliseconds(100));
  const auto Before = Clock::now();
  // Stopping must cut the 5 s delay short, and the check must neither send a request nor post.
  StopVersionCheck();
  EXPECT_LT(Clock::now() - Before, milliseconds(500));
  EXPECT_FALSE(IsVersionCheckRunning());
  mainthread::ProcessPending();
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(VersionCheck, ExitWhileTheCheckWaitsForTheMainThreadOrTheServerReturnsPromptly) {
  testsupport::TRawHttpServer Silent;
  Silent.AddStep("", milliseconds(20000));
  Silent.Start();
  SetVersionService(Silent.Url("/apps.dll"));
  // Its preparation step waits for a pump that only the stop gives.
  StartVersionCheck(false, 0);
  // Nothing is pumped here, so the check is still held at its main-thread step when the stop
  // comes.
  std::this_thread::sleep_for(milliseconds(100));
  auto Before = Clock::now();
  StopVersionCheck();
  EXPECT_LT(Clock::now() - Before, milliseconds(1000));
  // Stopped while the request waits for its answer.
  StartVersionCheck(false, 0);
  const auto End = Clock::now() + milliseconds(5000);
  // Pump until the request reaches the silent server, so the next stop lands while the check waits
  // for the answer.
  while (Silent.ConnectionCount() == 0 && Clock::now() < End) {
    mainthread::ProcessPending();
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_EQ(Silent.ConnectionCount(), 1);
  Before = Clock::now();
  StopVersionCheck();
  // The 2.5 s bound is far below the server's 20 s hold, so the stop must break off the wait. The
  // check then posts nothing even though it was not quiet.
  EXPECT_LT(Clock::now() - Before, milliseconds(2500));
  mainthread::ProcessPending();
  EXPECT_TRUE(Reports.empty());
  Silent.Stop();
}

}  // namespace
