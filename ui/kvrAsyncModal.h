#pragma once
// A blocking operation run on a worker thread while the user sees a small modal
// "Please wait..." dialog with a message, a waiting bar and Cancel. The caller learns whether
// the operation finished (0), was cancelled (1) or failed (2, with the exception's message).
//
// Cancel returns at once; the worker is never killed but left to finish the operation on its
// own, after which it drops the outcome and frees itself. A web request (platform/http) the
// operation has in flight on the worker ends as cancelled within about a quarter second. It keeps the context alive until
// then, so an operation must reach the caller's objects only through the context (or objects
// it owns a share of), never through references to the caller's stack or a closing form.

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/classes.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;

// Status of a call.
constexpr uint8_t AsyncModalDone = 0;
constexpr uint8_t AsyncModalCancelled = 1;
constexpr uint8_t AsyncModalFailed = 2;

// The operation, as a plain routine or as a method (any callable).
using TAsyncModalProc = void (*)(const std::shared_ptr<TObject>& Context, int32_t Argument);
using TAsyncModalMethod = std::function<void(const std::shared_ptr<TObject>& Context, int32_t Argument)>;

// The worker. Whichever comes first, its end (0 or 2) or a cancel (1), fixes the status.
// Owned through shared_ptr: by the caller while the dialog runs, by its own thread until the
// operation has returned.
class TAsyncModalThreadBase : public std::enable_shared_from_this<TAsyncModalThreadBase> {
public:
  TAsyncModalThreadBase() = default;
  virtual ~TAsyncModalThreadBase();
  TAsyncModalThreadBase(const TAsyncModalThreadBase&) = delete;
  TAsyncModalThreadBase& operator=(const TAsyncModalThreadBase&) = delete;

  // Called on the main thread when the operation has ended and the call was not cancelled.
  std::function<void()> Completion;

  // Starts Execute on a thread of its own.
  void Start();
  // Main thread: cancels the call. The status becomes 1 unless the worker has already ended,
  // the terminate request is set, the completion is dropped and the thread is left to finish.
  void Abort();
  // Waits for a thread that was not left to finish on its own.
  void WaitFor();

  // True once the status is fixed.
  bool Decided() const { return FStatus.load(std::memory_order_acquire) >= 0; }
  // The fixed status; 0 until then.
  uint8_t Status() const;
  bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }

protected:
  virtual void Execute() = 0;
  // Fixes the status unless it is already fixed; true when this call fixed it.
  bool Decide(uint8_t Status);

private:
  friend class TAsyncModalDoneQueue;
  // Main thread: runs the completion unless the call was cancelled.
  void NotifyDone();

  std::atomic<int> FStatus{-1};
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

class TAsyncModalThread : public TAsyncModalThreadBase {
public:
  TAsyncModalThread(TAsyncModalProc Proc, std::shared_ptr<TObject> Context, int32_t Argument,
                    TAsyncModalMethod Method);

  // The failed operation's message; read it only once Status() is 2.
  const std::string& ErrorMessage() const { return FErrorMessage; }

protected:
  // Run; 0 when it returns, 2 with the message when it raises.
  void Execute() override;
  // The method with (context, argument) when set, else the routine when set, else nothing.
  void Run();

private:
  TAsyncModalProc FProc;
  TAsyncModalMethod FMethod;
  std::shared_ptr<TObject> FContext;
  int32_t FArgument;
  std::string FErrorMessage;
};

// The "Please wait..." dialog: 210 x 95, a centred message, a running waiting bar and Cancel
// (also Escape). It closes with Accepted when the worker completes, and with Rejected (after
// cancelling the worker) on Cancel, Escape or its close box.
class TAsyncModalDialog : public QDialog {
  Q_OBJECT
public:
  explicit TAsyncModalDialog(std::shared_ptr<TAsyncModalThread> Worker, QWidget* Parent = nullptr);
  ~TAsyncModalDialog() override;

  void SetMessage(const std::string& Message);
  // The worker's completion: closes the dialog with Accepted, or as soon as it shows when it
  // has not shown yet.
  void Complete();

  QLabel* lblMessage;
  QProgressBar* WaitingGradient;
  QPushButton* btnCancel;

public slots:
  // Escape and the close box end here too.
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void FormCreate();
  void FormClose();
  void btnCancelClick();

  std::shared_ptr<TAsyncModalThread> FWorker;
  bool FCompleted = false;
};

// Runs the operation (method, else routine) with (Context, Argument) behind the dialog showing
// Message, on the main thread of a running QApplication. ErrorMessage is emptied and, for
// status 2, receives the exception's message.
uint8_t RunAsyncModal(TAsyncModalProc Proc, std::shared_ptr<TObject> Context, int32_t Argument,
                      TAsyncModalMethod Method, const std::string& Message, std::string& ErrorMessage);
uint8_t RunAsyncModalMethod(std::shared_ptr<TObject> Context, int32_t Argument, const std::string& Message,
                            TAsyncModalMethod Method, std::string& ErrorMessage);
