/*
 * Runs one callback on a worker thread while the calling thread loops, redrawing a small wait
 * window and running calls posted to the main thread. TAsyncAnimThread runs the callback and
 * records the first outcome under its lock through Decide. It then passes that outcome to a
 * completion that calls OperationDone on the form, whose atomic done flag the wait loop polls.
 * After the loop the caller joins the worker, hides the form and turns the stored outcome into a
 * return value or a rethrown exception. TDefaultAsyncAnimForm draws nine grey bars whose shade and
 * offset follow a millisecond tick.
 */
#include "exporter/forms/zanAsyncAnim.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include "exporter/core/zanFunctionTimeout.h"
#include "platform/exception.h"
#include "platform/mainthread.h"
#include "ui/uiStrings.h"

void ShowErrorMessage(const std::string& Message) {
  QMessageBox box(QMessageBox::Critical, "Error", ToQString(Message), QMessageBox::Ok);
  box.setObjectName("ErrorMessage");
  box.exec();
}

// ---- TAsyncAnimForm -------------------------------------------------------------------------

TAsyncAnimForm::TAsyncAnimForm(QWidget* Parent) : QWidget(Parent) {}
TAsyncAnimForm::~TAsyncAnimForm() = default;

std::string TAsyncAnimForm::GetOperation() { return ""; }
void TAsyncAnimForm::SetOperation(const std::string&) {}
void TAsyncAnimForm::Animate() {}
void TAsyncAnimForm::Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

void TAsyncAnimForm::ResetState() {
  // The release store pairs with the acquire in Done(). A form passed to RunAsyncWithAnimation
  // again needs this first: with the flag still set, the wait loop does not run at all.
  FDone.store(false, std::memory_order_release);
  ExceptionMessage.clear();
}

void TAsyncAnimForm::OperationDone(uint8_t AStatus, const std::string& AClass, const std::string& AMessage,
                                   std::exception_ptr AError) {
  // Runs on the worker thread through the completion, once per call, since Execute moves the
  // completion out before calling it.
  Status = AStatus;
  ExceptionMessage = AMessage;
  ExceptionClass = AClass;
  Error = std::move(AError);
  // Last: the waiting thread reads the fields once it sees the flag.
  FDone.store(true, std::memory_order_release);
}

// ---- TDefaultAsyncAnimForm ------------------------------------------------------------------

namespace {
// Milliseconds from a monotonic clock, so the animation does not jump when the wall clock is
// changed; BarGrey and FirstBarLeft are periodic in it, so only its phase matters.
int64_t TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TDefaultAsyncAnimForm::TDefaultAsyncAnimForm(QWidget* Parent)
    : TAsyncAnimForm(Parent) {
  // CustomizeWindowHint with only the title hint gives a titled window without close or other
  // title buttons; it stays on top and cannot be resized.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setObjectName("DefaultAsyncAnimForm");
  setWindowTitle("Please wait...");
  setFont(QFont("MS Sans Serif", 8));
  setFixedSize(120, 45);
  lblOperation = new QLabel(this);
  lblOperation->setObjectName("lblOperation");
  lblOperation->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblOperation->setGeometry(0, 0, 120, 16);
  PaintBox = new QWidget(this);
  PaintBox->setObjectName("PaintBox");
  PaintBox->setGeometry(14, 24, 90, 8);
  PaintBox->installEventFilter(this);
  // One pixel outside the bar box on each side, (13, 23) and 92 x 10. paintEvent takes one off the
  // right and bottom because a one-pixel pen strokes a rectangle one pixel larger than its size.
  FrameRect = PaintBox->geometry().adjusted(-1, -1, 1, 1);
  // Centred on the primary screen's full geometry, not its available area; without a screen the
  // form stays where Qt puts it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

std::string TDefaultAsyncAnimForm::GetOperation() { return FromQString(lblOperation->text()); }
void TDefaultAsyncAnimForm::SetOperation(const std::string& Text) { lblOperation->setText(ToQString(Text)); }

int TDefaultAsyncAnimForm::BarGrey(int64_t T, int I) {
  // A sine of period 1600 ms, each bar 100 ms ahead of its left neighbour, scaled to 128 ± 88, so
  // greys stay within 40 to 216. Example: T = 0, I = 4 gives sin(π/2)·88 + 128 = 216.
  return static_cast<int>(std::lround(std::sin(static_cast<double>(T + 100 * I) * std::numbers::pi / 800) * 88 + 128));
}

double TDefaultAsyncAnimForm::FirstBarLeft(int64_t T, int Width) {
  const double w = Width / 8.0;
  // The bars shift one bar width every 100 ms, moving right as the phase grows. Example: Width 90,
  // T = 1250 gives w = 11.25, phase 0.5 and a first left edge of −5.625.
  const double phase = static_cast<double>(T % 100) / 100.0;
  return -(1 - phase) * w;
}

void TDefaultAsyncAnimForm::PaintBars(QPainter& Painter, int64_t T, int Width, int Height) {
  const double w = Width / 8.0;
  const double x0 = FirstBarLeft(T, Width);
  // Nine bars of width Width/8 cover the box even when the first starts a whole width to its left.
  // Example: width 90 at phase 0 gives x0 = −11.25, and bar 8 ends exactly at 90. Painting to the
  // left of the widget is clipped. Both edges are rounded from the same double positions, so
  // neighbouring bars meet without gaps.
  for (int i = 0; i <= 8; i++) {
    const int left = static_cast<int>(std::lround(x0 + i * w));
    const int right = static_cast<int>(std::lround(x0 + (i + 1) * w));
    const int g = BarGrey(T, i);
    Painter.fillRect(left, 0, right - left, Height, QColor(g, g, g));
  }
}

void TDefaultAsyncAnimForm::Animate() {
  // The tick is stored first, so the immediate repaint, and the PaintBox paint it includes, draws
  // this frame; repaint does not wait for an event loop.
  Tick = TickCount();
  if (isVisible()) repaint();
}

bool TDefaultAsyncAnimForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The bars are painted for PaintBox from the form. Returning true keeps the plain QWidget from
  // handling the event.
  if (Watched == PaintBox && Event->type() == QEvent::Paint) {
    QPainter painter(PaintBox);
    PaintBars(painter, Tick, PaintBox->width(), PaintBox->height());
    return true;
  }
  return TAsyncAnimForm::eventFilter(Watched, Event);
}

void TDefaultAsyncAnimForm::paintEvent(QPaintEvent* Event) {
  TAsyncAnimForm::paintEvent(Event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(FrameRect.adjusted(0, 0, -1, -1));
}

// ---- TAsyncAnimThread -----------------------------------------------------------------------

TAsyncAnimThread::TAsyncAnimThread(TAsyncAnimProc Proc, TAsyncAnimMethod Method, TAsyncAnimParams Params,
                                   int Milliseconds, TCompletion Completion)
    : FProc(Proc),
      FMethod(std::move(Method)),
      FParams(std::move(Params)),
      FMilliseconds(Milliseconds),
      FCompletion(std::move(Completion)) {}

// The last shared_ptr may be dropped on the worker thread itself: by the Start lambda, or by a
// callback that ran past its time-out. Joining the calling thread is impossible, so the thread is
// detached then.
TAsyncAnimThread::~TAsyncAnimThread() {
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id())
      FThread.detach();
    else
      FThread.join();
  }
}

void TAsyncAnimThread::Start() {
  // The lambda's shared_ptr keeps the object alive until Execute returns. Start needs an object
  // already owned by a shared_ptr, or shared_from_this throws.
  FThread = std::thread([self = shared_from_this()] { self->Execute(); });
}

void TAsyncAnimThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

bool TAsyncAnimThread::Decide(uint8_t Status, const std::string& ExceptionClass, const std::string& Message,
                              std::exception_ptr Error) {
  std::lock_guard lock(FLock);
  // With a time-out, the callback's thread and Execute both call here; whichever comes first fixes
  // the outcome.
  if (FDecided) return false;
  FDecided = true;
  FStatus = Status;
  FExceptionClass = ExceptionClass;
  FMessage = Message;
  FError = std::move(Error);
  return true;
}

void TAsyncAnimThread::RunCallback() {
  // The platform Exception keeps its class name, while standard and unknown exceptions report
  // "Exception". Each keeps the thrown object, so the caller's thread can rethrow the same
  // exception.
  try {
    if (FMethod)
      FMethod(this, FParams);
    else if (FProc)
      FProc(this, FParams);
    Decide(aasSuccess, "", "", nullptr);
  } catch (const Exception& e) {
    Decide(aasRaised, e.ClassName(), e.Message, std::current_exception());
  } catch (const std::exception& e) {
    Decide(aasRaised, "Exception", e.what(), std::current_exception());
  } catch (...) {
    Decide(aasRaised, "Exception", "Unknown error", std::current_exception());
  }
}

void TAsyncAnimThread::Execute() {
  // Zero or less: the callback runs on this worker thread with no limit.
  if (FMilliseconds <= 0) {
    RunCallback();
  } else {
    // The callback's thread holds its own share of this object and of the params.
    auto self = shared_from_this();
    // A false return is recorded as a time-out, unless the callback had already decided.
    if (!RunThreadWithTimeout(static_cast<uint32_t>(FMilliseconds), [self] { self->RunCallback(); }))
      Decide(aasTimedOut, "", "", nullptr);
  }
  uint8_t status;
  std::string exceptionClass, message;
  std::exception_ptr error;
  {
    // Copied under the lock, since a callback past its time-out may still be calling Decide on its
    // own thread.
    std::lock_guard lock(FLock);
    status = FStatus;
    exceptionClass = FExceptionClass;
    message = FMessage;
    error = FError;
  }
  // Moved out so the completion, which captures the form, runs once and is not kept by this object
  // afterwards.
  TCompletion completion = std::move(FCompletion);
  if (completion) completion(status, exceptionClass, message, error);
}

// ---- running with the wait window ---------------------------------------------------------------

bool RunAsyncWithAnimation(TAsyncAnimProc Proc, const TAsyncAnimParams& Params, const std::string& Operation,
                           int Milliseconds, TAsyncAnimForm* Form, TAsyncAnimMethod Method) {
  // A default form is made, and destroyed, here only when the caller passes none.
  std::unique_ptr<TAsyncAnimForm> own;
  if (!Form) {
    own = std::make_unique<TDefaultAsyncAnimForm>();
    Form = own.get();
  }
  Form->SetOperation(Operation);
  auto worker = std::make_shared<TAsyncAnimThread>(
      Proc, std::move(Method), Params, Milliseconds,
      [Form](uint8_t Status, const std::string& Class, const std::string& Message, std::exception_ptr Error) {
        Form->OperationDone(Status, Class, Message, std::move(Error));
      });
  worker->Start();
  // The worker starts before the form shows, so a call that ends at once leaves Done already set.
  // repaint draws the first frame without an event loop.
  Form->show();
  Form->raise();
  Form->repaint();

  std::exception_ptr postedError;
  while (!Form->Done()) {
    Form->Animate();
    // Calls posted to the main thread run here, so a callback that waits for one goes on.
    try {
      mainthread::ProcessPending();
    } catch (...) {
      // Only the first exception is kept; later ones are dropped so the loop goes on.
      if (!postedError) postedError = std::current_exception();
    }
    // Only events posted to the form are delivered, so other windows get no input. Idle's sleep
    // paces the loop, about 20 frames a second with the default form.
    QCoreApplication::sendPostedEvents(Form);
    Form->Idle();
  }
  worker->WaitFor();
  Form->hide();
  // A posted call that raised belongs to the main loop, as if it had run there.
  if (postedError) mainthread::Post([postedError] { std::rethrow_exception(postedError); });

  // Copied before own.reset, which may delete the form holding them.
  const uint8_t status = Form->Status;
  std::exception_ptr error = Form->Error;
  const std::string message = Form->ExceptionMessage;
  own.reset();
  if (status == aasRaised) {
    if (error) std::rethrow_exception(error);
    // Without a stored exception object, the message alone is raised as a platform Exception.
    throw Exception(message);
  }
  // A time-out gives false.
  return status == aasSuccess;
}

bool RunWithWaitAnimation(const TAsyncAnimParams& Params, const std::string& Operation, TAsyncAnimForm* Form,
                          int Milliseconds, TAsyncAnimMethod Method) {
  // The method only, with no plain routine; note that the form and time-out come in the other
  // order here.
  return RunAsyncWithAnimation(nullptr, Params, Operation, Milliseconds, Form, std::move(Method));
}
