/*
 * Tests RunAsyncModal and RunAsyncModalMethod, which run an operation while a modal wait dialog
 * shows, then return a status (Done, Failed or Cancelled) and an error string. TGate is the shared
 * context. An operation can block at its gate and record what ran, so a test can hold the
 * operation open, cancel the dialog through WhenModalShows, and release the operation afterwards.
 * The tests check how thrown exceptions map to messages, the dialog's layout and text, and that
 * the worker keeps the context alive until the operation returns.
 */
#include "ui/kvrAsyncModal.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/exception.h"
#include "testing/qt/qtTestSupport.h"

namespace {

// What an operation shares with its caller: a gate it waits at, and what it saw.
class TGate : public TObject {
public:
  // Blocks until Open has been called; the predicate form returns at once if Open came first and
  // ignores spurious wakeups.
  void Wait() {
    std::unique_lock lock(FMutex);
    FOpened.wait(lock, [this] { return FOpen; });
  }
  void Open() {
    std::lock_guard lock(FMutex);
    FOpen = true;
    // FOpen stays true, so every waiter wakes now and any later Wait returns without blocking.
    FOpened.notify_all();
  }
  // These are atomic because the operation may write them on a different thread from the test
  // thread that reads them.
  std::atomic<int> Argument{0};
  std::atomic<bool> MethodRan{false};
  std::atomic<bool> ProcRan{false};
  std::atomic<bool> Returned{false};

private:
  std::mutex FMutex;
  std::condition_variable FOpened;
  bool FOpen = false;
};

// The static_cast is unchecked, so Context must really hold a TGate; every test here passes one.
TGate& GateOf(const std::shared_ptr<TObject>& Context) { return static_cast<TGate&>(*Context); }

// The plain routine: it records that it ran and the argument it got, so a test can tell it apart
// from a method.
void MarkProc(const std::shared_ptr<TObject>& Context, int32_t Argument) {
  GateOf(Context).ProcRan = true;
  GateOf(Context).Argument = Argument;
}

TAsyncModalDialog* AsDialog(QWidget* w) {
  auto* dialog = qobject_cast<TAsyncModalDialog*>(w);
  // EXPECT_NE records a failure but still returns nullptr, so callers test the result before using
  // it.
  EXPECT_NE(dialog, nullptr);
  return dialog;
}

TEST(AsyncModal, FinishedOperationReturnsDone) {
  auto gate = std::make_shared<TGate>();
  std::string error = "stale";
  // With no method, the routine runs. The error string is seeded with "stale" to prove success
  // clears it.
  EXPECT_EQ(RunAsyncModal(MarkProc, gate, 42, nullptr, "Working", error), AsyncModalDone);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(gate->ProcRan);
  EXPECT_EQ(gate->Argument, 42);
  // No modal widget is left once the call returns, so the wait dialog is closed.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AsyncModal, TheMethodGoesBeforeTheRoutine) {
  auto gate = std::make_shared<TGate>();
  std::string error;
  auto method = [](const std::shared_ptr<TObject>& c, int32_t a) {
    GateOf(c).MethodRan = true;
    GateOf(c).Argument = a;
  };
  // When both a routine and a method are given, only the method runs, and it gets the argument -7.
  EXPECT_EQ(RunAsyncModal(MarkProc, gate, -7, method, "Working", error), AsyncModalDone);
  EXPECT_TRUE(gate->MethodRan);
  EXPECT_FALSE(gate->ProcRan);
  EXPECT_EQ(gate->Argument, -7);
  // With neither a routine nor a method, the call still reports Done.
  EXPECT_EQ(RunAsyncModal(nullptr, gate, 0, nullptr, "Nothing to do", error), AsyncModalDone);
}

TEST(AsyncModal, RaisingOperationReturnsFailedWithItsMessage) {
  // Each case pairs a throw with the message expected in error: message-bearing exceptions give
  // their text, EAbort gives its own fixed text, and a thrown int gives "Unknown error".
  struct Case { void (*raise)(); const char* message; } cases[] = {
      {[] { throw Exception("Connection refused"); }, "Connection refused"},
      {[] { throw EAbort(); }, "Operation aborted"},
      {[] { throw std::runtime_error("bad reply"); }, "bad reply"},
      {[] { throw 7; }, "Unknown error"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto raise = c.raise;
    // The captureless thrower is wrapped in a capturing lambda to fit the method signature; the
    // context is nullptr because the thrower ignores it.
    uint8_t status = RunAsyncModalMethod(nullptr, 0, "Testing connection",
                                         [raise](const std::shared_ptr<TObject>&, int32_t) { raise(); }, error);
    EXPECT_EQ(status, AsyncModalFailed) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

// Cancelling while the operation blocks returns 1 at once; the worker keeps the context until
// the operation returns, then drops its outcome (here an exception) without a sound.
void ExpectCancelledBy(const std::function<void(TAsyncModalDialog*)>& cancel) {
  auto gate = std::make_shared<TGate>();
  // The weak pointer expires only when every owner, the worker included, has let go of the gate.
  std::weak_ptr<TGate> watch = gate;
  // The cancel action fires once the wait dialog shows modal, while RunAsyncModalMethod is still
  // blocked in it.
  testsupport::WhenModalShows([cancel](QWidget* w) {
    if (auto* dialog = AsDialog(w)) cancel(dialog);
  });
  std::string error = "stale";
  uint8_t status = RunAsyncModalMethod(
      gate, 0, "Testing connection",
      [](const std::shared_ptr<TObject>& c, int32_t) {
        // The gate opens only after RunAsyncModalMethod has returned, so the status seen below
        // must come from cancelling.
        GateOf(c).Wait();
        GateOf(c).Returned = true;
        throw Exception("too late");
      },
      error);
  EXPECT_EQ(status, AsyncModalCancelled);
  EXPECT_EQ(error, "");
  // Returned still false proves the call came back while the operation was still waiting.
  EXPECT_FALSE(gate->Returned);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Opening the gate lets the operation finish and throw, and dropping the test's reference leaves
  // the worker as the last owner; pumping events until it expires shows the context was released
  // and the late exception left no dialog behind.
  gate->Open();
  gate.reset();
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return watch.expired(); }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AsyncModal, CancelButtonReturnsCancelled) {
  // One of three ways to cancel, each checked through the same scenario.
  ExpectCancelledBy([](TAsyncModalDialog* d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); });
}

TEST(AsyncModal, EscapeReturnsCancelled) {
  ExpectCancelledBy([](TAsyncModalDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
}

TEST(AsyncModal, CloseBoxReturnsCancelled) {
  ExpectCancelledBy([](TAsyncModalDialog* d) { d->close(); });
}

TEST(AsyncModal, TheDialogAsTheUserSeesIt) {
  ExpectCancelledBy([](TAsyncModalDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Please wait...");
    EXPECT_EQ(d->size(), QSize(210, 95));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_EQ(d->lblMessage->text(), "Testing connection");
    EXPECT_TRUE(d->lblMessage->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(d->lblMessage->y(), 15);
    // A running bar with no end: the waiting animation.
    EXPECT_EQ(d->WaitingGradient->minimum(), 0);
    EXPECT_EQ(d->WaitingGradient->maximum(), 0);
    EXPECT_EQ(d->WaitingGradient->geometry().topLeft(), QPoint(24, 44));
    EXPECT_EQ(d->WaitingGradient->width(), 153);
    EXPECT_EQ(d->btnCancel->text(), "Cancel");
    EXPECT_EQ(d->btnCancel->geometry(), QRect(64, 60, 75, 25));
    EXPECT_TRUE(d->isModal());
    // Clicking Cancel ends the scenario as the other cancel tests do.
    QTest::mouseClick(d->btnCancel, Qt::LeftButton);
  });
}

TEST(AsyncModal, MessageCrossesIntoTheLabelAsUnicode) {
  // A worker with no routine, context or method serves only to construct a dialog.
  auto worker = std::make_shared<TAsyncModalThread>(nullptr, nullptr, 0, nullptr);
  TAsyncModalDialog dialog(worker);
  // The message is given as program-side single-byte text; the expected label holds the Unicode
  // form of the same characters.
  dialog.SetMessage("Caf\xE9 \x80");
  EXPECT_EQ(dialog.lblMessage->text(), QString::fromUtf16(u"Caf\u00E9 \u20AC"));
}

TEST(AsyncModal, ACompletionBeforeTheDialogShowsStillClosesIt) {
  auto worker = std::make_shared<TAsyncModalThread>(nullptr, nullptr, 0, nullptr);
  TAsyncModalDialog dialog(worker);
  // Complete is called before exec, yet exec must still return Accepted instead of waiting for a
  // completion that already came.
  dialog.Complete();
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
