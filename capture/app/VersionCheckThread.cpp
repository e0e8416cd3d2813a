/*
 * Runs at most one background check for a newer build at a time. StartVersionCheck registers a
 * TVersionCheckThread in runningCheck under checkLock. The thread waits out its delay, reads the
 * current build and service address on the main thread, fetches the answer over HTTP and posts it
 * through Report. StopVersionCheck sets Terminated under the same lock and then waits for
 * Finished, which lets the worker end both its wait and its posting. The parsing and formatting
 * helpers at the end share no state with the thread.
 */
#include "capture/app/VersionCheckThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/MainDMIntf.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/http.h"
#include "platform/mainthread.h"

namespace {

class TVersionCheckThread;

// The running check and the lock that guards it, its flags and the report.
std::mutex checkLock;
// Signalled under checkLock by a start the user asked for and by the exit's stop, so that the
// delay wait in Execute wakes early.
std::condition_variable checkWake;
std::unique_ptr<TVersionCheckThread> runningCheck;
std::string lastError;
// Atomic because the worker reads it without the lock when it builds the request, so a change only
// affects checks that reach that point later.
std::atomic<long> totalTimeoutMs{30'000};

class TVersionCheckThread {
public:
  TVersionCheckThread(bool AQuiet, std::uint32_t ADelay) : Quiet(AQuiet), Delay(ADelay) {}
  ~TVersionCheckThread() {
    if (FThread.joinable()) FThread.join();
  }

  // The thread captures this, so the object must outlive it; the destructor joins before the
  // members go away.
  void Start() { FThread = std::thread([this] { Execute(); }); }

  // Atomic because StartVersionCheck can clear it while the thread runs, which turns a quiet check
  // into one that reports failures.
  std::atomic<bool> Quiet;
  std::atomic<bool> SkipDelay{false};
  std::atomic<bool> Terminated{false};
  std::atomic<bool> Finished{false};
  std::uint32_t Delay;
  // Written inside the main-thread step, then overwritten by the answer's build number before
  // Report posts it.
  std::int32_t Build = 0;

private:
  void Execute();
  void Report(bool Failed, const std::string& Why);

  std::thread FThread;
};

void TVersionCheckThread::Execute() {
  {
    // Waits out the delay; a start by the user or the program's exit cuts it short.
    std::unique_lock<std::mutex> Guard(checkLock);
    checkWake.wait_for(Guard, std::chrono::milliseconds(Delay),
                       [this] { return SkipDelay.load() || Terminated.load(); });
  }
  try {
    if (Terminated) throw EAbort();
    http::Request Request;
    std::string Service;
    // The data module and the service address are read on the main thread. The worker waits here,
    // which is why StopVersionCheck keeps processing pending main-thread work.
    mainthread::Send([this, &Request, &Service] {
      IMainDataModuleInfo* Info = MainDataModuleInfoIntf();
      Build = Info ? Info->GetCurrentBuild() : 0;
      Service = GetVersionServiceURL();
      Request.UserAgent.clear();
      Request.MaxRedirects = 20;
    });
    // Checked again because the exit may have come during the main-thread step.
    if (Terminated) throw EAbort();
    std::random_device Seed;
    std::mt19937 Generator(Seed());
    Request.Url = BuildVersionCheckURL(Service, Build, std::uniform_int_distribution<int>(0, 9999)(Generator));
    Request.ConnectTimeoutMs = 15'000;
    Request.TotalTimeoutMs = totalTimeoutMs;
    // Keeps the connect limit inside the total limit: with a total of 10000 ms, the connect limit
    // drops from 15000 to 10000.
    Request.ConnectTimeoutMs = std::min(Request.ConnectTimeoutMs, Request.TotalTimeoutMs);
    Request.MaxBodyBytes = 64 * 1024;
    // Answers false once Terminated is set, so the transfer can see the exit's stop.
    Request.Progress = [this](std::int64_t, std::int64_t) { return !Terminated.load(); };
    const http::Response Response = http::Get(Request);
    if (!Response.Ok()) {
      Report(true, Response.ErrorText);
    } else if (!ParseBuildNumber(Response.Body, Build) || Build == 0) {
      // A failed parse leaves Build at the running build. Clearing it keeps that value from
      // standing in for an answer.
      Build = 0;
      Report(true, "The version service did not answer with a build number.");
    } else {
      Report(false, {});
    }
  } catch (...) {
    // Nothing reaches the user from a check that could not run.
  }
  // Finished is set under the lock even when the check threw, so StartVersionCheck and
  // IsVersionCheckRunning never see a check that has ended but still counts as running.
  std::lock_guard<std::mutex> Guard(checkLock);
  Finished = true;
}

void TVersionCheckThread::Report(bool Failed, const std::string& Why) {
  // Under the lock, so that no report follows the exit's stop.
  std::lock_guard<std::mutex> Guard(checkLock);
  // StopVersionCheck sets Terminated while holding this lock, so once it has released the lock no
  // later report can post.
  if (Terminated) return;
  if (Failed) {
    if (Quiet) return;
    lastError = Why;
    mainthread::PostMainWindowMessage(WM_VERSIONCHECKRESULT, 0, kVersionCheckFailed);
    return;
  }
  mainthread::PostMainWindowMessage(WM_VERSIONCHECKRESULT, static_cast<std::uint32_t>(Build), 0);
}

}  // namespace

void StartVersionCheck(bool Quiet, std::uint32_t DelayMs) {
  std::unique_ptr<TVersionCheckThread> Done;
  {
    std::lock_guard<std::mutex> Guard(checkLock);
    // A quiet request to a running check changes nothing. A request from the user wakes the check
    // from its delay; for example, the start-up check with its 5000 ms delay then goes ahead at
    // once and reports failures.
    if (runningCheck && !runningCheck->Finished) {
      if (!Quiet) {
        runningCheck->Quiet = false;
        runningCheck->SkipDelay = true;
        checkWake.notify_all();
      }
      return;
    }
    Done = std::move(runningCheck);
    runningCheck = std::make_unique<TVersionCheckThread>(Quiet, DelayMs);
    runningCheck->Start();
  }
  // A finished thread is joined outside the lock.
  Done.reset();
}

void StartupStartVersionCheck(bool NotifyUpdates) {
  if (NotifyUpdates) StartVersionCheck(true, 5000);
}

bool IsVersionCheckRunning() {
  std::lock_guard<std::mutex> Guard(checkLock);
  return runningCheck && !runningCheck->Finished;
}

void StopVersionCheck() {
  std::unique_ptr<TVersionCheckThread> Check;
  {
    std::lock_guard<std::mutex> Guard(checkLock);
    if (!runningCheck) return;
    runningCheck->Terminated = true;
    checkWake.notify_all();
    Check = std::move(runningCheck);
  }
  // The thread may be waiting for its preparation step on this thread: keep pumping.
  while (!Check->Finished) {
    mainthread::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Check.reset();
}

// Example: 0 or -5 gives 30000 ms; 12000 gives 12000.
void SetVersionCheckTimeout(long TotalMs) { totalTimeoutMs = TotalMs > 0 ? TotalMs : 30'000; }

std::string LastVersionCheckError() {
  std::lock_guard<std::mutex> Guard(checkLock);
  return lastError;
}

std::string BuildVersionCheckURL(const std::string& Service, std::int32_t CurrentBuild, int Random) {
  return Service + "?d=8-&a=v2&v=" + std::to_string(CurrentBuild) + "&r=" + std::to_string(Random);
}

// The 10-character limit keeps the 64-bit sum from overflowing. "4294967295" passes that limit but
// fails the INT32_MAX test. On any failure Build is left untouched; " 123456 " gives 123456.
bool ParseBuildNumber(const std::string& Answer, std::int32_t& Build) {
  const std::string Text = Trim(Answer);
  if (Text.empty() || Text.size() > 10) return false;
  std::int64_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  if (Value > INT32_MAX) return false;
  Build = static_cast<std::int32_t>(Value);
  return true;
}

// Example: 1203045 gives "12.3.45" (1203045 / 100000 = 12, 3045 / 1000 = 3, 1203045 % 1000 = 45).
std::string FormatBuildNumber(std::int32_t Build) {
  return std::to_string(Build / 100000) + "." + std::to_string((Build % 100000) / 1000) + "." +
         std::to_string(Build % 1000);
}
