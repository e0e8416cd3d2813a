#include "ui/kvrAsyncModal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/exception.h"
#include "platform/http.h"
#include "ui/uiStrings.h"

// ---- the hand-over of finished workers to the main thread --------------------------------------

// A worker that has finished goes to the main thread through this queue, under its lock, and a
// queued call of a slot by its name, so that Qt makes and frees the call's event itself: a call
// made with a function object would have the worker build that object and the main thread run
// and free it, handed over inside Qt, where the thread sanitizer's build cannot see it.
class TAsyncModalDoneQueue : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Main thread: the queue, made for the application's life (the application owns it).
  static TAsyncModalDoneQueue* Instance() {
    static QPointer<TAsyncModalDoneQueue> queue;
    if (!queue) queue = new TAsyncModalDoneQueue(qApp);
    return queue;
  }
  // Worker thread.
  void Post(std::shared_ptr<TAsyncModalThreadBase> Worker) {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FDone.push_back(std::move(Worker));
    }
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
  }
  Q_INVOKABLE void Deliver() {
    for (;;) {
      std::shared_ptr<TAsyncModalThreadBase> worker;
      {
        std::lock_guard<std::mutex> guard(FLock);
        if (FDone.empty()) return;
        worker = std::move(FDone.front());
        FDone.pop_front();
      }
      worker->NotifyDone();
    }
  }

private:
  std::mutex FLock;
  std::deque<std::shared_ptr<TAsyncModalThreadBase>> FDone;
};

// ---- TAsyncModalThreadBase ------------------------------------------------------------------

TAsyncModalThreadBase::~TAsyncModalThreadBase() {
  if (FThread.joinable()) {
    // The last share may go with the thread itself.
    if (FThread.get_id() == std::this_thread::get_id())
      FThread.detach();
    else
      FThread.join();
  }
}

void TAsyncModalThreadBase::Start() {
  TAsyncModalDoneQueue* done = TAsyncModalDoneQueue::Instance();
  FThread = std::thread([self = shared_from_this(), done] {
    self->Execute();
    if (self->Terminated()) return;  // cancelled: the outcome reaches nobody
    done->Post(self);
  });
}

void TAsyncModalThreadBase::Abort() {
  Decide(AsyncModalCancelled);
  FTerminated.store(true, std::memory_order_release);
  Completion = nullptr;
  if (FThread.joinable()) FThread.detach();
}

void TAsyncModalThreadBase::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

uint8_t TAsyncModalThreadBase::Status() const {
  const int status = FStatus.load(std::memory_order_acquire);
  return status < 0 ? AsyncModalDone : static_cast<uint8_t>(status);
}

bool TAsyncModalThreadBase::Decide(uint8_t Status) {
  int undecided = -1;
  return FStatus.compare_exchange_strong(undecided, Status, std::memory_order_acq_rel);
}

void TAsyncModalThreadBase::NotifyDone() {
  if (Completion) Completion();
}

// ---- TAsyncModalThread ----------------------------------------------------------------------

TAsyncModalThread::TAsyncModalThread(TAsyncModalProc Proc, std::shared_ptr<TObject> Context, int32_t Argument,
                                     TAsyncModalMethod Method)
    : FProc(Proc), FMethod(std::move(Method)), FContext(std::move(Context)), FArgument(Argument) {}

void TAsyncModalThread::Execute() {
  // Cancel also stops a web request the operation has in flight, instead of leaving it to
  // wait for a silent server until its time-out.
  http::CancelScope cancel([this] { return Terminated(); });
  // The message is in place before the status says 2, so a reader that sees 2 sees it too.
  try {
    Run();
    Decide(AsyncModalDone);
  } catch (const std::exception& e) {
    FErrorMessage = e.what();
    Decide(AsyncModalFailed);
  } catch (...) {
    // Anything else would end the process from a worker thread.
    FErrorMessage = "Unknown error";
    Decide(AsyncModalFailed);
  }
}

void TAsyncModalThread::Run() {
  if (FMethod)
    FMethod(FContext, FArgument);
  else if (FProc)
    FProc(FContext, FArgument);
}

// ---- TAsyncModalDialog ----------------------------------------------------------------------

TAsyncModalDialog::TAsyncModalDialog(std::shared_ptr<TAsyncModalThread> Worker, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FWorker(std::move(Worker)) {
  setObjectName("AsyncModalDialog");
  setWindowTitle("Please wait...");
  setFont(QFont("Tahoma", 8));
  setFixedSize(210, 95);

  lblMessage = new QLabel("Message", this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblMessage->setGeometry(0, 15, 210, 26);

  WaitingGradient = new QProgressBar(this);
  WaitingGradient->setObjectName("WaitingGradient");
  WaitingGradient->setGeometry(24, 44, 153, 12);
  WaitingGradient->setTextVisible(false);

  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(64, 60, 75, 25);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  FormCreate();
}

TAsyncModalDialog::~TAsyncModalDialog() = default;

void TAsyncModalDialog::SetMessage(const std::string& Message) { lblMessage->setText(ToQString(Message)); }

void TAsyncModalDialog::FormCreate() {
  // A range of 0..0 is Qt's running, indeterminate bar.
  WaitingGradient->setRange(0, 0);
}

void TAsyncModalDialog::Complete() {
  FCompleted = true;
  if (isVisible()) done(Accepted);
  // Otherwise showEvent closes it: the worker may end before exec() has shown the dialog.
}

void TAsyncModalDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FCompleted) QMetaObject::invokeMethod(this, [this] { done(Accepted); }, Qt::QueuedConnection);
}

void TAsyncModalDialog::btnCancelClick() {
  if (FWorker) FWorker->Abort();
  done(Rejected);
}

void TAsyncModalDialog::reject() { btnCancelClick(); }

void TAsyncModalDialog::FormClose() {
  if (FWorker && !FCompleted && !FWorker->Decided()) FWorker->Abort();
}

void TAsyncModalDialog::closeEvent(QCloseEvent* Event) {
  FormClose();
  QDialog::closeEvent(Event);
}

// ---- RunAsyncModal --------------------------------------------------------------------------

uint8_t RunAsyncModal(TAsyncModalProc Proc, std::shared_ptr<TObject> Context, int32_t Argument,
                      TAsyncModalMethod Method, const std::string& Message, std::string& ErrorMessage) {
  ErrorMessage.clear();
  auto worker = std::make_shared<TAsyncModalThread>(Proc, std::move(Context), Argument, std::move(Method));
  TAsyncModalDialog dialog(worker);
  dialog.SetMessage(Message);
  worker->Completion = [&dialog] { dialog.Complete(); };
  worker->Start();
  dialog.exec();
  // exec() also ends when the application quits; that counts as a cancel.
  if (!worker->Decided()) worker->Abort();
  worker->Completion = nullptr;
  const uint8_t status = worker->Status();
  worker->WaitFor();  // returns at once for a worker left to finish on its own
  if (status == AsyncModalFailed) ErrorMessage = worker->ErrorMessage();
  return status;
}

uint8_t RunAsyncModalMethod(std::shared_ptr<TObject> Context, int32_t Argument, const std::string& Message,
                            TAsyncModalMethod Method, std::string& ErrorMessage) {
  return RunAsyncModal(nullptr, std::move(Context), Argument, std::move(Method), Message, ErrorMessage);
}

#include "kvrAsyncModal.moc"
