#include "exporter/targets/crm/pages/GoldMineQueryProgressFrm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "platform/mainthread.h"

namespace goldmine_progress {

int64_t TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace goldmine_progress

TGoldMineQueryProgressForm::TGoldMineQueryProgressForm(QWidget* Parent) : QWidget(Parent) {
  setObjectName("GoldMineQueryProgressForm");
  // No border icons, a single fixed border, above every other window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle("Please wait...");
  setFont(QFont("MS Sans Serif", 8));
  Label1 = new QLabel("Checking Database Info", this);
  Label1->setObjectName("Label1");
  Label1->move(4, 4);
  Label1->adjustSize();
  // 129 wide, or wider where the desktop's font needs it for the whole caption.
  setFixedSize(std::max(129, Label1->geometry().right() + 1 + 4), 45);
  PaintBox = new QWidget(this);
  PaintBox->setObjectName("PaintBox");
  PaintBox->setGeometry(14, 24, 90, 8);
  PaintBox->installEventFilter(this);
  FormCreate();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TGoldMineQueryProgressForm::FormCreate() { FrameRect = PaintBox->geometry().adjusted(-1, -1, 1, 1); }

void TGoldMineQueryProgressForm::QueryDone(bool ASuccess, TGoldmineAliasNode*, const std::string& AMessage) {
  Success = ASuccess;
  Message = AMessage;
  // Last: the waiting thread reads the fields once it sees the flag.
  FDone.store(true, std::memory_order_release);
}

void TGoldMineQueryProgressForm::Animate() {
  FTick = goldmine_progress::TickCount();
  if (isVisible()) repaint();
}

bool TGoldMineQueryProgressForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == PaintBox && Event->type() == QEvent::Paint) {
    QPainter painter(PaintBox);
    const double w = PaintBox->width() / 8.0;
    double x = TDefaultAsyncAnimForm::FirstBarLeft(FTick, PaintBox->width());
    for (int i = 0; i <= 8; i++) {
      const int left = static_cast<int>(std::lround(x));
      const int right = static_cast<int>(std::lround(x + w));
      const int g = TDefaultAsyncAnimForm::BarGrey(FTick, i);
      painter.fillRect(left, 0, right - left, PaintBox->height(), QColor(g, g, g));
      x += w;
    }
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

void TGoldMineQueryProgressForm::paintEvent(QPaintEvent* Event) {
  QWidget::paintEvent(Event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(FrameRect.adjusted(0, 0, -1, -1));
}

void RunAliasQueryWithProgress(TGoldmineAliasNode& Node, int TimeOut) {
  auto form = std::make_unique<TGoldMineQueryProgressForm>();
  TGoldMineQueryProgressForm* f = form.get();
  StartAliasQueryThread(&Node, TimeOut, [f](bool Success, TGoldmineAliasNode* AliasNode, const std::string& Message) {
    f->QueryDone(Success, AliasNode, Message);
  });
  form->show();
  form->raise();
  form->repaint();
  std::exception_ptr postedError;
  while (!form->Done()) {
    form->Animate();
    // Calls posted to the main thread run here, so a read that waits for one goes on.
    try {
      mainthread::ProcessPending();
    } catch (...) {
      if (!postedError) postedError = std::current_exception();
    }
    QCoreApplication::sendPostedEvents(form.get());
    // Sleeps up to 200 ms, or until a call is posted.
    mainthread::WaitForPending(200);
  }
  form->hide();
  // A posted call that raised belongs to the main loop, as if it had run there.
  if (postedError) mainthread::Post([postedError] { std::rethrow_exception(postedError); });
  const bool success = form->Success;
  const std::string message = form->Message;
  form.reset();
  if (!success) throw ETovaConnector(message);
}
