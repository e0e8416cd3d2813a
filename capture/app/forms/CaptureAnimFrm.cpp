/*
 * Shows a frameless, always-on-top status window built from two pictures linked into the program
 * as resources, plus a two-line caption. While the window is shown, a 100 ms timer asks the child
 * paint box to repaint. Each repaint calls DrawFrame with the tick from TickCount, so the
 * scrolling background and the dots follow the clock rather than counting frames. One global
 * instance is made lazily by GetCaptureAnimForm, deleted by FreeCaptureAnimForm, and unregistered
 * by its own destructor.
 */
#include "capture/app/forms/CaptureAnimFrm.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <chrono>

#include "platform/dynlib.h"
#include "ui/uiStrings.h"

namespace {

// Used as the width only when the background picture is missing; the height is always 66.
constexpr int kDesignWidth = 150;
constexpr int kDesignHeight = 66;

// A picture linked into the program's image as a "GENERIC" resource; a null image when the
// image carries none.
QImage LoadResourcePicture(const char* Name) {
  QImage Result;
  // The module is found from the address of a function in this program, so the resources are
  // looked up in the same image as that function.
  dynlib::ModuleHandle Module = dynlib::ModuleOfAddress(reinterpret_cast<const void*>(&GetCaptureAnimForm));
  if (!Module) return Result;
  if (dynlib::ResourceHandle Resource = dynlib::FindResource(Module, Name, "GENERIC")) {
    const auto* Bytes = static_cast<const uchar*>(dynlib::LockResource(dynlib::LoadResource(Module, Resource)));
    const auto Size = dynlib::SizeofResource(Module, Resource);
    // Decoded as JPEG; if the data is missing or can't be decoded, Result stays a null image.
    if (Bytes && Size > 0) Result.loadFromData(Bytes, static_cast<int>(Size), "JPEG");
  }
  // The handle is released only after the picture has been decoded into the QImage's own pixels.
  dynlib::FreeLibrary(Module);
  return Result.convertToFormat(QImage::Format_RGB32);
}

// The paint box: every paint is one frame of the animation.
class TAnimPaintBox : public QWidget {
public:
  explicit TAnimPaintBox(TCaptureAnimForm* Form) : QWidget(Form), FForm(Form) {
    setObjectName("PaintBox");
    // Each frame paints the whole box, so Qt is told not to erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    // Takes the tick from the form's TickCount function, so a test that replaces the clock
    // controls the frame drawn.
    FForm->DrawFrame(Painter, FForm->TickCount());
  }

private:
  TCaptureAnimForm* FForm;
};

TCaptureAnimForm* GAnimForm = nullptr;

}  // namespace

TCaptureAnimForm::TCaptureAnimForm(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("CaptureAnimForm");
  setCursor(Qt::WaitCursor);
  FBackground = LoadResourcePicture("CAPTUREANIMBACKGROUND");
  FLogo = LoadResourcePicture("CAPTUREANIMLOGO");
  // Milliseconds of the steady clock, which never jumps back when the wall clock is changed.
  TickCount = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  // The window takes the background picture's width, or 150 when the picture is missing.
  const int Width = FBackground.isNull() ? kDesignWidth : FBackground.width();
  setFixedSize(Width, kDesignHeight);
  PaintBox = new TAnimPaintBox(this);
  PaintBox->setGeometry(0, 0, Width, kDesignHeight);
  AnimTimer = new QTimer(this);
  AnimTimer->setObjectName("AnimTimer");
  AnimTimer->setInterval(100);
  // Ten repaints a second, but only while the timer runs (see showEvent and hideEvent).
  connect(AnimTimer, &QTimer::timeout, PaintBox, qOverload<>(&QWidget::update));
  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->geometry();
    // The first position is the centre of the primary screen; CenterOver may move the window
    // later.
    move(Area.left() + (Area.width() - width()) / 2, Area.top() + (Area.height() - height()) / 2);
  }
}

TCaptureAnimForm::~TCaptureAnimForm() {
  if (GAnimForm == this) GAnimForm = nullptr;
}

void TCaptureAnimForm::SetCaptionText(const std::string& Text) {
  const QString Caption = ToQString(Text);
  // Splits at the first blank: "Preparing export data" gives "Preparing" and "export data"; a
  // caption without a blank gives one line.
  const qsizetype Blank = Caption.indexOf(' ');
  if (Blank < 0) {
    FFirstLine = Caption;
    FSecondLine.clear();
  } else {
    FFirstLine = Caption.left(Blank);
    FSecondLine = Caption.mid(Blank + 1);
  }
}

void TCaptureAnimForm::CenterOver(const QWidget* Form) {
  if (!Form) return;
  const QRect Outer = Form->frameGeometry();
  // Example: a frame at 100,100 of 800x600 and a 150x66 window give left 100+400-75=425 and top
  // 100+300-33=367.
  move(Outer.left() + Outer.width() / 2 - width() / 2, Outer.top() + Outer.height() / 2 - height() / 2);
}

void TCaptureAnimForm::DrawFrame(QPainter& Painter, uint64_t T) const {
  const int H = PaintBox->height();
  const int W = PaintBox->width();
  // The background strip scrolls once every 2.7 seconds and wraps around.
  const int B = FBackground.height();
  if (B > 0) {
    // The products are computed in 64 bits. Example: B=200 and T=4050 give T%2700=1350, so
    // Offset=200*1350/2700=100.
    const int Offset = static_cast<int>(static_cast<int64_t>(B) * static_cast<int64_t>(T % 2700) / 2700);
    // If the H rows from Offset fit inside the picture, one piece is drawn; otherwise the rest of
    // the strip is drawn and then the top of the picture below it. With B=200, H=66 and
    // Offset=180, that is 20 rows from 180, then 46 rows from 0 placed at y=20.
    if (Offset + H < B) {
      Painter.drawImage(QPoint(0, 0), FBackground, QRect(0, Offset, W, H));
    } else {
      Painter.drawImage(QPoint(0, 0), FBackground, QRect(0, Offset, W, B - Offset));
      Painter.drawImage(QPoint(0, B - Offset), FBackground, QRect(0, 0, W, H - (B - Offset)));
    }
  } else {
    Painter.fillRect(0, 0, W, H, Qt::white);
  }
  if (!FLogo.isNull()) Painter.drawImage(QPoint(5, 5), FLogo);
  if (!FFirstLine.isEmpty()) {
    QFont Font("DejaVu Sans");
    Font.setPointSize(12);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::NoBrush);
    // Four dot counts, 425 ms each.
    const QString Dots(static_cast<int>((T % 1700) * 4 / 1700), '.');
    const auto TextAt = [&](int X, int Y, const QString& Text) {
      Painter.drawText(QRect(X, Y, W, H), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
    };
    if (!FSecondLine.isEmpty()) {
      // The font's height as a negative pixel count (its point size at the screen's
      // resolution): the first line sits one line above the second.
      const int FontHeight = -((12 * Painter.device()->logicalDpiY() + 36) / 72);
      TextAt(50, 23, FSecondLine + Dots);
      TextAt(50, 23 + FontHeight, FFirstLine);
    } else {
      TextAt(50, 17, FFirstLine + Dots);
    }
  }
  Painter.setPen(Qt::black);
  Painter.setBrush(Qt::NoBrush);
  // The one-pixel border is drawn last so the background and the text never cover it.
  Painter.drawRect(0, 0, W - 1, H - 1);
}

void TCaptureAnimForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // The animation starts only once the window is shown and stops in hideEvent, so a hidden window
  // uses no timer.
  AnimTimer->start();
}

void TCaptureAnimForm::hideEvent(QHideEvent* Event) {
  AnimTimer->stop();
  QWidget::hideEvent(Event);
}

void TCaptureAnimForm::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.setPen(Qt::black);
  Painter.drawRect(0, 0, width() - 1, height() - 1);
}

TCaptureAnimForm* GetCaptureAnimForm() {
  // Made without a parent on the first call; later calls return the same window until it is freed.
  if (!GAnimForm) GAnimForm = new TCaptureAnimForm;
  return GAnimForm;
}

// The destructor resets the pointer, so a later GetCaptureAnimForm makes a new window; with no
// window, the delete of a null pointer does nothing.
void FreeCaptureAnimForm() { delete GAnimForm; }
