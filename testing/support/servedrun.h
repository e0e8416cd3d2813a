#pragma once
// A call that waits on something the test holds (a file another program keeps, a server that
// does not answer yet), run on a worker as the export run does, while another thread hands the
// main thread a call every 50 ms as a bus client would. Once the call waits, a call served on
// the main thread lets it go on: so the main thread served while the call had not ended.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/exception.h"
#include "platform/mainthread.h"
#include "platform/workercall.h"

namespace testsupport {

struct TServedRun {
  bool OnWorker = false;
  // Release ran on the main thread, from a served call, while the call still waited.
  bool ReleasedWhileWaiting = false;
  int Answered = 0;
  std::chrono::milliseconds Longest{0};
  // The message of what the call raised; empty when it ended well.
  std::string Error;
};

// Runs Call on a worker from the main thread. Waiting, a quick look at the stand-in, is asked on
// the other thread before each of its calls until it answers true; that call runs Release on the
// main thread. After a minute without Waiting answering true, Release runs all the same.
inline TServedRun RunWhileTheMainThreadServes(const std::function<void()>& Call, const std::function<bool()>& Waiting,
                                              const std::function<void()>& Release) {
  TServedRun run;
  std::atomic<bool> ended{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> otherEnded{false};
  std::atomic<long long> longestMs{0};
  std::atomic<int> answered{0};
  bool released = false;
  std::thread other([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool waiting = false;
    while (!stop) {
      const auto start = std::chrono::steady_clock::now();
      if (!waiting && !released) waiting = start > deadline || Waiting();
      mainthread::Send([&] {
        answered++;
        if (waiting && !released) {
          released = true;
          run.ReleasedWhileWaiting = !ended;
          Release();
        }
      });
      const long long took =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (took > longestMs) longestMs = took;
      std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    }
    otherEnded = true;
    mainthread::Post([] {});  // wakes the wait below
  });
  try {
    workercall::Run([&] {
      run.OnWorker = !mainthread::IsMainThread();
      try {
        Call();
      } catch (...) {
        ended = true;
        throw;
      }
      ended = true;
    });
  } catch (const Exception& e) {
    run.Error = e.Message;
  } catch (const std::exception& e) {
    run.Error = e.what();
  }
  stop = true;
  // Its last call may still wait for the main thread: served until the thread has ended.
  while (!otherEnded) {
    mainthread::WaitForPending(50);
    mainthread::ProcessPending();
  }
  other.join();
  if (!released) Release();
  run.Answered = answered;
  run.Longest = std::chrono::milliseconds(longestMs.load());
  return run;
}

// What every such run shows: the call ran on a worker, the main thread served a call while it
// waited, and no call of the other thread waited a second for its answer.
inline void ExpectServedWhileWaiting(const TServedRun& Run) {
  EXPECT_TRUE(Run.OnWorker);
  EXPECT_TRUE(Run.ReleasedWhileWaiting) << "the call ended before the main thread served a call";
  EXPECT_GE(Run.Answered, 1);
  EXPECT_LT(Run.Longest, std::chrono::seconds(1));
}

}  // namespace testsupport
