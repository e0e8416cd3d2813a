/*
 * Replaces Qt's plain tool tips with one frameless tip window that has a bold title, wrapped text
 * and a 32-pixel picture. The controller installs itself as an application-wide event filter and
 * records itself in GController. On each ToolTip event it first calls OnHint, which sets
 * CurrentTip, and then activates the tip window. The window then asks the controller, in turn, for
 * hint texts, the tip and the position, and it keeps the result on the screen under the hint
 * point. Leaving, clicking, typing or scrolling anywhere except in the tip window hides it.
 */
#include "capture/app/forms/ScreenTipSupport.h"

#include <QApplication>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>

namespace {

// Holds the controller constructed last; it is reset only when that same controller is destroyed.
TScreenTipController* GController = nullptr;

}  // namespace

// A frameless top-level with the tool-tip flag; shown without activation, so keyboard focus stays
// in the control under the mouse.
TScreenTip::TScreenTip(TScreenTipController* Controller)
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FController(Controller) {
  setObjectName("ScreenTip");
  setFrameShape(QFrame::Box);
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* Layout = new QGridLayout(this);
  Layout->setContentsMargins(8, 6, 8, 8);
  Layout->setHorizontalSpacing(8);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  QFont TitleFont = lblTitle->font();
  TitleFont.setBold(true);
  lblTitle->setFont(TitleFont);
  imgPicture = new QLabel(this);
  imgPicture->setObjectName("imgPicture");
  imgPicture->setFixedSize(32, 32);
  imgPicture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->setWordWrap(true);
  lblText->setMaximumWidth(260);
  Layout->addWidget(lblTitle, 0, 0, 1, 2);
  Layout->addWidget(imgPicture, 1, 0, Qt::AlignTop);
  Layout->addWidget(lblText, 1, 1);
}

void TScreenTip::ActivateHint(const QRect& Rect, const QString&) { Activate(Rect.topLeft()); }

void TScreenTip::ActivateHintData(const QRect& Rect, const QString&, void*) { Activate(Rect.topLeft()); }

// When there is no controller, GetHintTexts fails or there is no tip, the window hides and
// ShownTip becomes null. Empty header or description labels and a null picture are hidden, so no
// blank rows show.
void TScreenTip::Activate(const QPoint& HintPoint) {
  QString Text = QStringLiteral("unused");
  const TdxScreenTip* Tip = nullptr;
  if (FController && FController->GetHintTexts(Text)) Tip = FController->CreateHintViewInfo();
  FShownTip = Tip;
  if (!Tip) {
    hide();
    return;
  }
  lblTitle->setText(Tip->Header);
  lblTitle->setVisible(!Tip->Header.isEmpty());
  lblText->setText(Tip->Description);
  lblText->setVisible(!Tip->Description.isEmpty());
  imgPicture->setPixmap(Tip->Picture.isNull() ? QPixmap() : Tip->Picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  imgPicture->setVisible(!Tip->Picture.isNull());
  adjustSize();
  QPoint Place = FController->GetHintPosition(HintPoint);
  // Kept on the screen of the point.
  if (QScreen* Screen = QGuiApplication::screenAt(HintPoint)) {
    const QRect Area = Screen->availableGeometry();
    // Example: with the area's right edge at 1919, a width of 300 and a wanted x of 1700, x
    // becomes min(1700, 1620) = 1620, so the tip ends at the edge.
    Place.setX(std::max(Area.left(), std::min(Place.x(), Area.right() - width() + 1)));
    Place.setY(std::max(Area.top(), std::min(Place.y(), Area.bottom() - height() + 1)));
  }
  move(Place);
  show();
  raise();
}

// Constructing a second controller makes it the one ScreenTipController returns.
TScreenTipController::TScreenTipController(QObject* Parent) : QObject(Parent), FHintWindow(new TScreenTip(this)) {
  GController = this;
  qApp->installEventFilter(this);
}

TScreenTipController::~TScreenTipController() {
  qApp->removeEventFilter(this);
  delete FHintWindow;
  if (GController == this) GController = nullptr;
}

bool TScreenTipController::GetHintTexts(QString& Text) const {
  Text.clear();
  return true;
}

bool TScreenTipController::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::ToolTip: {
      auto* Control = qobject_cast<QWidget*>(Watched);
      if (!Control) break;
      // OnHint runs before activation, so the CurrentTip it sets is the tip shown for this
      // control.
      if (OnHint) OnHint(Control);
      const auto* Help = static_cast<QHelpEvent*>(Event);
      // The control's own tool-tip text is never shown: the tip window takes everything from
      // this controller.
      FHintWindow->ActivateHint(QRect(Help->globalPos(), QSize(1, 1)), Control->toolTip());
      // Returning true consumes the event, so Qt's own tool tip never appears.
      return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      // Events sent to the tip window itself don't hide it.
      if (Watched != FHintWindow && FHintWindow->isVisible()) FHintWindow->hide();
      break;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

TScreenTipController* ScreenTipController() { return GController; }
