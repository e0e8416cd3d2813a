#include "platform/workercall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/exception.h"
#include "platform/http.h"
#include "platform/mainthread.h"
#include "testing/support/loopbackhttp.h"

namespace {

VELMORA_EXCEPTION(EWorkerTestFailure, Exception);

using namespace std::chrono_literals;

class WorkerCallTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(mainthread::IsMainThread()); }
  void TearDown() override {
    while (mainthread::ProcessPending() > 0) {
    }
  }
};

// A server that takes the connection and reads the request, then says nothing for an hour.
struct TSilentServer {
  testsupport::TRawHttpServer Server;
  TSilentServer() {
    Server.AddStep("", std::chrono::hours(1));
    Server.Start();
  }
  http::Response SignIn() const {
    http::Request request;
    request.Url = Server.Url("/login");
    return http::Get(request);
  }
};

}  // namespace

TEST_F(WorkerCallTest, RunsOnAnotherThreadAndHandsBackTheResult) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran;
  const int value = workercall::RunFor<int>([&] {
    ran = std::this_thread::get_id();
    return 42;
  });
  EXPECT_EQ(value, 42);
  EXPECT_NE(ran, caller);
}

TEST_F(WorkerCallTest, TheMainThreadServesWhatTheWorkerSendsWhileItWaits) {
  // The worker cannot end before the main thread has run its call: a wait that blocked the main
  // thread would never return.
  bool ranOnMain = false;
  workercall::Run([&] { mainthread::Send([&] { ranOnMain = mainthread::IsMainThread(); }); },
                  {[] { mainthread::WaitForPending(200); }, {}});
  EXPECT_TRUE(ranOnMain);
}

TEST_F(WorkerCallTest, TheWorkersExceptionIsRaisedAgainOnTheMainThread) {
  try {
    workercall::Run([] { throw EWorkerTestFailure("Sign-in refused"); });
    FAIL() << "no exception";
  } catch (const EWorkerTestFailure& e) {
    EXPECT_EQ(e.Message, "Sign-in refused");
    EXPECT_STREQ(e.ClassName(), "EWorkerTestFailure");
  }
}

TEST_F(WorkerCallTest, OffTheMainThreadTheCallRunsWhereItIsMade) {
  std::thread::id outer, inner;
  std::thread other([&] {
    outer = std::this_thread::get_id();
    workercall::Run([&] { inner = std::this_thread::get_id(); });
  });
  other.join();
  EXPECT_EQ(inner, outer);
}

TEST_F(WorkerCallTest, CancelOfTheWaitStopsARequestToASilentServer) {
  TSilentServer silent;
  const auto start = std::chrono::steady_clock::now();
  http::Response answer;
  // Asked on the main thread after each pump; the first answers come before the request has run
  // long, the later ones say stop.
  int asked = 0;
  bool askedOnMain = true;
  workercall::Run([&] { answer = silent.SignIn(); },
                  {[] { mainthread::WaitForPending(100); },
                   [&] {
                     askedOnMain = askedOnMain && mainthread::IsMainThread();
                     ++asked;
                     return std::chrono::steady_clock::now() - start > 300ms;
                   }});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(answer.Code, http::Error::Cancelled) << answer.ErrorText;
  EXPECT_TRUE(askedOnMain);
  EXPECT_GT(asked, 1);
  // Well under the idle time-out of two minutes: the request ended on the cancel.
  EXPECT_LT(took, 30s);
}

TEST_F(WorkerCallTest, TheCallersCancelScopeIsAskedOnTheMainThread) {
  TSilentServer silent;
  const auto start = std::chrono::steady_clock::now();
  bool askedOnMain = true;
  http::CancelScope scope([&] {
    askedOnMain = askedOnMain && mainthread::IsMainThread();
    return std::chrono::steady_clock::now() - start > 300ms;
  });
  http::Response answer;
  workercall::Run([&] { answer = silent.SignIn(); });
  EXPECT_EQ(answer.Code, http::Error::Cancelled) << answer.ErrorText;
  EXPECT_TRUE(askedOnMain);
  // The scope remembers that it stopped a request, as it does for one of its own thread.
  EXPECT_TRUE(scope.Cancelled());
}

TEST_F(WorkerCallTest, AFailingPumpStopsTheWorkersRequestAndTravelsOn) {
  TSilentServer silent;
  http::Response answer;
  int pumps = 0;
  try {
    workercall::Run([&] { answer = silent.SignIn(); },
                    {[&] {
                       mainthread::WaitForPending(100);
                       if (++pumps == 3) throw EWorkerTestFailure("Window gone");
                     },
                     {}});
    FAIL() << "no exception";
  } catch (const EWorkerTestFailure& e) {
    EXPECT_EQ(e.Message, "Window gone");
  }
  // The worker was waited for: its request ended as cancelled before the error came here.
  EXPECT_EQ(answer.Code, http::Error::Cancelled) << answer.ErrorText;
}
