/*
 * Checks the wait-animation runner. A callback receives a shared params list, and the runner
 * returns true once the callback ends. If the callback throws, the runner rethrows the exception
 * with its class and message. If the time-out passes first, the runner returns false while the
 * callback keeps its own share of the params. While it waits, the runner lets the callback send
 * work to the main thread. The default form's layout and its bar colour and position formulas are
 * checked with computed values.
 */
#include "exporter/forms/zanAsyncAnim.h"

#include <QApplication>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/mainthread.h"
#include "testing/qt/qtTestSupport.h"

namespace {

// A distinct class name, so the rethrown copy can be checked for its class and not only its
// message.
VELMORA_EXCEPTION(ETestConnectFailed, Exception);

// Shared with a callback that may outlive the call.
class TFlags : public TObject {
public:
  // Atomic because the callback writes these on the worker thread while the test reads them; Open
  // is the gate the hanging callback waits on.
  std::atomic<bool> Open{false};
  std::atomic<bool> Finished{false};
  std::atomic<bool> RanOnMain{false};
};

// Casts without a check, so only a list built by ParamsWithFlags, with a TFlags at index 0, may be
// passed.
TFlags& FlagsOf(const TAsyncAnimParams& Params) { return static_cast<TFlags&>(*(*Params)[0]); }

TAsyncAnimParams ParamsWithFlags() {
  TAsyncAnimParams params = NewAsyncAnimParams();
  params->push_back(std::make_shared<TFlags>());
  params->push_back(std::make_shared<TStringList>());
  return params;
}

TEST(AsyncAnim, ACallThatReturnsGivesTrueAndItsOutputs) {
  TAsyncAnimParams params = ParamsWithFlags();
  EXPECT_TRUE(RunWithWaitAnimation(params, "Connecting", nullptr, 5000, [](TAsyncAnimThread*, const TAsyncAnimParams& p) {
    static_cast<TStringList&>(*(*p)[1]).Add("db1");
  }));
  EXPECT_EQ(static_cast<TStringList&>(*(*params)[1]).Text(), "db1\r\n");
  // No time-out: the call runs on the worker without a guard.
  EXPECT_TRUE(RunAsyncWithAnimation([](TAsyncAnimThread*, const TAsyncAnimParams& p) { FlagsOf(p).Finished = true; },
                                    params, "Connecting", 0, nullptr, nullptr));
  EXPECT_TRUE(FlagsOf(params).Finished);
}

TEST(AsyncAnim, AnExceptionOfTheCallIsRaisedAgainWithItsClassAndMessage) {
  for (int timeout : {0, 5000}) {
    try {
      RunWithWaitAnimation(ParamsWithFlags(), "Connecting", nullptr, timeout, [](TAsyncAnimThread*, const TAsyncAnimParams&) {
        throw ETestConnectFailed("Login refused");
      });
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), "ETestConnectFailed");
      EXPECT_EQ(e.Message, "Login refused");
    }
  }
}

TEST(AsyncAnim, AHangingCallIsGivenUpAndFinishesLaterOnItsOwnShare) {
  std::weak_ptr<TObject> flags;
  {
    TAsyncAnimParams params = ParamsWithFlags();
    flags = (*params)[0];
    const auto start = std::chrono::steady_clock::now();
    // The callback spins until Open is set, which only happens after the call returns, so the 100
    // ms limit must pass and the result is false.
    EXPECT_FALSE(RunWithWaitAnimation(params, "Connecting", nullptr, 100, [](TAsyncAnimThread*, const TAsyncAnimParams& p) {
      while (!FlagsOf(p).Open) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      static_cast<TStringList&>(*(*p)[1]).Add("late");
      FlagsOf(p).Finished = true;
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  // The caller's params are gone; the callback still holds them.
  auto alive = std::static_pointer_cast<TFlags>(flags.lock());
  // The lock succeeds only because the callback still holds a share after the caller's params went
  // out of scope.
  ASSERT_NE(alive, nullptr);
  alive->Open = true;
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return alive->Finished.load(); }));
  alive.reset();
  // With the test's own share dropped, the object must be freed once the callback ends, so nothing
  // else owns it.
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return flags.expired(); }));
}

TEST(AsyncAnim, ACallbackThatNeedsTheMainThreadGoesOnDuringTheWait) {
  TAsyncAnimParams params = ParamsWithFlags();
  EXPECT_TRUE(RunWithWaitAnimation(params, "Reading", nullptr, 5000, [](TAsyncAnimThread*, const TAsyncAnimParams& p) {
    // True and RanOnMain together show the runner let the sent lambda run on the main thread while
    // it waited.
    mainthread::Send([&p] { FlagsOf(p).RanOnMain = mainthread::IsMainThread(); });
  }));
  EXPECT_TRUE(FlagsOf(params).RanOnMain);
}

TEST(AsyncAnim, AFormOfTheCallersIsKeptAndMustBeResetBeforeReuse) {
  TDefaultAsyncAnimForm form;
  EXPECT_TRUE(RunWithWaitAnimation(ParamsWithFlags(), "First", &form, 5000, nullptr));
  EXPECT_TRUE(form.Done());
  EXPECT_EQ(form.GetOperation(), "First");
  EXPECT_FALSE(form.isVisible());
  form.ResetState();
  EXPECT_FALSE(form.Done());
  EXPECT_TRUE(RunWithWaitAnimation(ParamsWithFlags(), "Second", &form, 5000, nullptr));
  EXPECT_EQ(form.GetOperation(), "Second");
}

TEST(AsyncAnim, TheDefaultFormAndItsBars) {
  TDefaultAsyncAnimForm form;
  EXPECT_EQ(form.windowTitle(), "Please wait...");
  EXPECT_EQ(form.size(), QSize(120, 45));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.PaintBox->geometry(), QRect(14, 24, 90, 8));
  EXPECT_EQ(form.FrameRect, QRect(13, 23, 92, 10));
  EXPECT_EQ(form.lblOperation->objectName(), "lblOperation");
  // sin(0) = 0: mid grey; a quarter period (400 ms) later the lightest, then the darkest.
  EXPECT_EQ(TDefaultAsyncAnimForm::BarGrey(0, 0), 128);
  // Mid grey 128 swings 88 either way, giving 216 at the crest and 40 at the trough; 1200 ms is
  // three quarters of the 1600 ms period. Bar 4 already stands at the crest at time 0.
  EXPECT_EQ(TDefaultAsyncAnimForm::BarGrey(0, 4), 216);
  EXPECT_EQ(TDefaultAsyncAnimForm::BarGrey(1200, 0), 40);
  // The bars move right by one width (90 / 8) every 100 ms.
  EXPECT_DOUBLE_EQ(TDefaultAsyncAnimForm::FirstBarLeft(0, 90), -11.25);
  EXPECT_DOUBLE_EQ(TDefaultAsyncAnimForm::FirstBarLeft(50, 90), -5.625);
  EXPECT_DOUBLE_EQ(TDefaultAsyncAnimForm::FirstBarLeft(100, 90), -11.25);
  form.show();
  form.Animate();  // draws without events in between
  form.hide();
}

}  // namespace
