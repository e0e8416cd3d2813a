#pragma once
// One call on a worker thread while the calling (main) thread shows a small always-on-top
// "Please wait..." window with moving grey bars, then reports success, time-out or the call's
// exception. The wait loop draws the window itself and runs the calls other threads post to
// the main thread, so a callback that needs the main thread does not dead-lock; input to other
// windows stays blocked until the call ends.
//
// A callback given up at its time-out is left to finish on its own: the worker holds a share of
// the params and of itself, so the callback may go on using the params after the caller has
// dropped its share; its late result is ignored. Like the modal wait of ui/kvrAsyncModal, a
// callback must reach the caller's objects only through the params.

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes.h"

class QLabel;
class QPainter;
class QPaintEvent;
class TAsyncAnimThread;

// Inputs and outputs of a callback, shared by the caller and the worker.
using TAsyncAnimParams = std::shared_ptr<std::vector<std::shared_ptr<TObject>>>;
inline TAsyncAnimParams NewAsyncAnimParams() { return std::make_shared<std::vector<std::shared_ptr<TObject>>>(); }

using TAsyncAnimProc = void (*)(TAsyncAnimThread* Thread, const TAsyncAnimParams& Params);
using TAsyncAnimMethod = std::function<void(TAsyncAnimThread* Thread, const TAsyncAnimParams& Params)>;

// Outcome of a call.
inline constexpr uint8_t aasSuccess = 0;
inline constexpr uint8_t aasTimedOut = 1;
inline constexpr uint8_t aasRaised = 2;

// An error box with an OK button.
void ShowErrorMessage(const std::string& Message);

class TAsyncAnimForm : public QWidget {
  Q_OBJECT
public:
  explicit TAsyncAnimForm(QWidget* Parent = nullptr);
  ~TAsyncAnimForm() override;

  virtual std::string GetOperation();
  virtual void SetOperation(const std::string& Text);
  // One frame of the animation.
  virtual void Animate();
  // Sleeps 50 ms.
  virtual void Idle();
  // Clears the done flag and the message, so the form can serve another call.
  virtual void ResetState();

  // Worker thread: stores the outcome, then sets the done flag.
  void OperationDone(uint8_t Status, const std::string& ExceptionClass, const std::string& Message,
                     std::exception_ptr Error);
  bool Done() const { return FDone.load(std::memory_order_acquire); }

  uint8_t Status = aasSuccess;
  std::string ExceptionMessage;
  std::string ExceptionClass;
  std::exception_ptr Error;

private:
  std::atomic<bool> FDone{false};
};

// The default wait window: 120 x 45, "Please wait...", the operation text at the top and nine
// bars moving right in a 90 x 8 box at (14, 24), framed in black.
class TDefaultAsyncAnimForm : public TAsyncAnimForm {
  Q_OBJECT
public:
  explicit TDefaultAsyncAnimForm(QWidget* Parent = nullptr);

  std::string GetOperation() override;
  void SetOperation(const std::string& Text) override;
  // Draws the bars for the current tick and the frame, now.
  void Animate() override;

  // Grey level of bar I (0 to 8) at tick T.
  static int BarGrey(int64_t T, int I);
  // Left edge of the first bar at tick T for a box W wide.
  static double FirstBarLeft(int64_t T, int Width);
  // The nine bars of tick T across a box of that size, its top left at the painter's origin;
  // other wait windows draw their bars with it too.
  static void PaintBars(QPainter& Painter, int64_t T, int Width, int Height);

  QLabel* lblOperation;
  QWidget* PaintBox;
  QRect FrameRect;
  int64_t Tick = 0;  // the tick the last frame was drawn for

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The worker of RunAsyncWithAnimation. Owned through shared_ptr by the caller and by its own
// thread; a callback given up at its time-out keeps it alive until the callback returns.
class TAsyncAnimThread : public std::enable_shared_from_this<TAsyncAnimThread> {
public:
  using TCompletion = std::function<void(uint8_t Status, const std::string& ExceptionClass, const std::string& Message,
                                         std::exception_ptr Error)>;
  TAsyncAnimThread(TAsyncAnimProc Proc, TAsyncAnimMethod Method, TAsyncAnimParams Params, int Milliseconds,
                   TCompletion Completion);
  ~TAsyncAnimThread();
  TAsyncAnimThread(const TAsyncAnimThread&) = delete;
  TAsyncAnimThread& operator=(const TAsyncAnimThread&) = delete;

  void Start();
  // Waits for the thread once it has reported.
  void WaitFor();
  const TAsyncAnimParams& Params() const { return FParams; }

private:
  void Execute();
  void RunCallback();
  // The first outcome stays: a callback that ends after its time-out changes nothing.
  bool Decide(uint8_t Status, const std::string& ExceptionClass, const std::string& Message, std::exception_ptr Error);

  TAsyncAnimProc FProc;
  TAsyncAnimMethod FMethod;
  TAsyncAnimParams FParams;
  int FMilliseconds;
  TCompletion FCompletion;
  std::mutex FLock;
  bool FDecided = false;
  uint8_t FStatus = aasSuccess;
  std::string FExceptionClass;
  std::string FMessage;
  std::exception_ptr FError;
  std::thread FThread;
};

// Runs the method (else the routine) with the params on a worker while the wait window shows
// the operation text; the given form stays the caller's, without one a default form is made
// for the call. True when the call ended, false at the time-out (0 or less: no time-out); an
// exception of the call is raised again here, the same object.
bool RunAsyncWithAnimation(TAsyncAnimProc Proc, const TAsyncAnimParams& Params, const std::string& Operation,
                           int Milliseconds, TAsyncAnimForm* Form, TAsyncAnimMethod Method);
bool RunWithWaitAnimation(const TAsyncAnimParams& Params, const std::string& Operation, TAsyncAnimForm* Form,
                          int Milliseconds, TAsyncAnimMethod Method);
