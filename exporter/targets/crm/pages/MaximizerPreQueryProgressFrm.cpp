#include "exporter/targets/crm/pages/MaximizerPreQueryProgressFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "exporter/targets/crm/Tova_Maximizer.h"
#include "platform/exception.h"
#include "platform/mainthread.h"

TMaximizerPreQueryProgressForm::TMaximizerPreQueryProgressForm(QWidget* Parent) : TAsyncAnimForm(Parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setObjectName("MaximizerPreQueryProgressForm");
  setWindowTitle("Please wait...");
  setFont(QFont("MS Sans Serif", 8));
  setFixedSize(125, 43);
  Label1 = new QLabel("Checking Database List", this);
  Label1->setObjectName("Label1");
  Label1->move(4, 4);
  Label1->adjustSize();
  PaintBox = new QWidget(this);
  PaintBox->setObjectName("PaintBox");
  PaintBox->setGeometry(14, 24, 90, 8);
  PaintBox->installEventFilter(this);
  FrameBounds = PaintBox->geometry().adjusted(-1, -1, 1, 1);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TMaximizerPreQueryProgressForm::SetResult(bool Success, TMaximizerPreQueryNode* List,
                                               const std::string& Message) {
  Succeeded = Success;
  ResultList = List;
  ErrorMessage = Message;
  // Sets the done flag last: the waiting thread reads the fields above once it sees it.
  OperationDone(Success ? aasSuccess : aasRaised, "", Message, nullptr);
}

void TMaximizerPreQueryProgressForm::Animate() {
  AnimateAt(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count());
}

void TMaximizerPreQueryProgressForm::AnimateAt(int64_t T) {
  Tick = T;
  if (isVisible()) repaint();
}

void TMaximizerPreQueryProgressForm::Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

bool TMaximizerPreQueryProgressForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == PaintBox && Event->type() == QEvent::Paint) {
    QPainter painter(PaintBox);
    TDefaultAsyncAnimForm::PaintBars(painter, Tick, PaintBox->width(), PaintBox->height());
    return true;
  }
  return TAsyncAnimForm::eventFilter(Watched, Event);
}

void TMaximizerPreQueryProgressForm::paintEvent(QPaintEvent* Event) {
  TAsyncAnimForm::paintEvent(Event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(FrameBounds.adjusted(0, 0, -1, -1));
}

void RunMaximizerPreQuery(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                          const std::string& SQLPassword, TMaximizerPreQueryNode*& List) {
  List = nullptr;
  auto form = std::make_unique<TMaximizerPreQueryProgressForm>();
  TMaximizerPreQueryProgressForm* window = form.get();
  // The worker touches the window only through SetResult, and nothing after it: the window
  // outlives the wait.
  StartMaximizerPreQueryThread(Server, UseNTSecurity, SQLUser, SQLPassword,
                               [window](bool Success, TMaximizerPreQueryNode* Result, const std::string& Message) {
                                 window->SetResult(Success, Result, Message);
                               });
  QPointer<QWidget> active = QApplication::activeWindow();
  window->show();
  window->raise();
  window->repaint();
  std::exception_ptr postedError;
  while (!window->Done()) {
    window->Animate();
    // Calls posted to the main thread run here, so a worker that waits for one goes on.
    try {
      mainthread::ProcessPending();
    } catch (...) {
      if (!postedError) postedError = std::current_exception();
    }
    QCoreApplication::sendPostedEvents(window);
    if (!window->Done()) window->Idle();
  }
  window->hide();
  // The window that was active gets its input back, and with it the focus its page asks for.
  if (active) active->activateWindow();
  // A posted call that raised belongs to the main loop, as if it had run there.
  if (postedError) mainthread::Post([postedError] { std::rethrow_exception(postedError); });
  if (!window->Succeeded) throw Exception(window->ErrorMessage);
  List = window->ResultList;
}
