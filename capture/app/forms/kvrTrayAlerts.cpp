/*
 * These are pop-up alerts shown near the lower-right corner of the primary screen, with one
 * process-wide holder for the two version-check alerts. A TDesktopAlert is a frameless tool window
 * with an icon, a header, a message and a close button, and it hides itself after DisplayTime
 * unless the pointer rests on it. Once it is registered with a TDesktopAlertStack, it reports
 * being shown, closed, dragged and destroyed, and the stack then restacks the alerts upward from
 * the bottom. TdmTrayAlerts builds both alerts once and adds the link and version labels to the
 * new-version alert. GetTrayAlerts creates it on first use, and it lasts until FreeTrayAlerts
 * drops it.
 */
#include "capture/app/forms/kvrTrayAlerts.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "components/base/process/kvrSysUtils.h"
#include "ui/uiStrings.h"

namespace {

constexpr int kAlertWidth = 330;
constexpr int kAlertHeight = 90;
constexpr int kMessageLeft = 48;
constexpr int kScreenMargin = 8;
constexpr int kAlertSpacing = 4;
constexpr int kSlideMs = 250;

// Created by GetTrayAlerts on first use and destroyed by FreeTrayAlerts; CloseAllTrayAlerts and
// TrayAlertsExist never create it.
std::unique_ptr<TdmTrayAlerts> trayAlerts;

QFont AlertFont(bool Bold) {
  QFont Font("DejaVu Sans", 9);
  Font.setBold(Bold);
  return Font;
}

QIcon ApplicationIcon() {
  QIcon Icon = QApplication::windowIcon();
  // Falls back to the style's information icon when the application has no window icon set.
  if (Icon.isNull()) Icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
  return Icon;
}

QLabel* TransparentLabel(QWidget* Parent, const QString& Text, bool Rich) {
  auto* Label = new QLabel(Text, Parent);
  Label->setFont(AlertFont(false));
  Label->setTextFormat(Rich ? Qt::RichText : Qt::PlainText);
  // Translucent so that the gradient painted by the alert shows behind the label's text.
  Label->setAttribute(Qt::WA_TranslucentBackground);
  // Sized to its text at once, because callers place further labels using this width and height.
  Label->adjustSize();
  return Label;
}

}  // namespace

// --- TDesktopAlert ---

TDesktopAlert::TDesktopAlert(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FBaseHeight(kAlertHeight) {
  // Together with WindowDoesNotAcceptFocus, this lets the alert appear without taking focus from
  // the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kAlertWidth, kAlertHeight);
  lblImage = new QLabel(this);
  lblImage->setObjectName("lblImage");
  lblImage->setGeometry(8, 8, 32, 32);
  lblHeader = new QLabel(this);
  lblHeader->setObjectName("lblHeader");
  lblHeader->setFont(AlertFont(true));
  lblHeader->setTextFormat(Qt::PlainText);
  lblHeader->setGeometry(kMessageLeft, 8, kAlertWidth - kMessageLeft - 28, 18);
  lblMessage = new QLabel(this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setFont(AlertFont(false));
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage->setGeometry(kMessageLeft, 30, kAlertWidth - kMessageLeft - 10, kAlertHeight - 38);
  // Filtered so that a left click on the message can run OnMessageClick.
  lblMessage->installEventFilter(this);
  btnClose = new QToolButton(this);
  btnClose->setObjectName("btnClose");
  btnClose->setText(QString::fromUtf8("\u00D7"));
  btnClose->setAutoRaise(true);
  btnClose->setGeometry(kAlertWidth - 22, 4, 18, 18);
  connect(btnClose, &QToolButton::clicked, this, [this] { CloseAlert(); });
  CloseTimer = new QTimer(this);
  CloseTimer->setSingleShot(true);
  connect(CloseTimer, &QTimer::timeout, this, [this] { CloseAlert(); });
}

TDesktopAlert::~TDesktopAlert() {
  // Unregisters itself so the stack keeps no pointer to a destroyed alert.
  if (Stack) Stack->Remove(this);
}

void TDesktopAlert::SetHeaderText(const QString& Text) { lblHeader->setText(Text); }
void TDesktopAlert::SetMessageText(const QString& Text) { lblMessage->setText(Text); }
QString TDesktopAlert::HeaderText() const { return lblHeader->text(); }
QString TDesktopAlert::MessageText() const { return lblMessage->text(); }
void TDesktopAlert::SetImage(const QIcon& Icon) { lblImage->setPixmap(Icon.pixmap(32, 32)); }
int TDesktopAlert::MessageLeft() const { return lblMessage->x(); }

void TDesktopAlert::Execute() {
  // Cleared so that an alert shown again is placed anew even if it was dragged last time.
  FMoved = false;
  if (Stack)
    Stack->Show(this);
  else
    show();
  // The countdown starts on every Execute, so showing an open alert again restarts its full time.
  CloseTimer->start(DisplayTime);
}

void TDesktopAlert::CloseAlert() {
  CloseTimer->stop();
  // A second close, as when both the timer and the button fire, returns here without telling the
  // stack again.
  if (!isVisible()) return;
  hide();
  if (Stack) Stack->Closed(this);
}

bool TDesktopAlert::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lblMessage && Event->type() == QEvent::MouseButtonRelease && OnMessageClick) {
    auto* Mouse = static_cast<QMouseEvent*>(Event);
    if (Mouse->button() == Qt::LeftButton) {
      OnMessageClick();
      // Consumes the click so the label handles it no further.
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TDesktopAlert::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FDragging = true;
    // The pointer's offset from the window's corner, kept so the window moves with the pointer
    // instead of jumping to it.
    FDragOffset = Event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void TDesktopAlert::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging) return;
  move(Event->globalPosition().toPoint() - FDragOffset);
  // The stack hears only of the first drag move; after that it leaves this alert where it was put
  // and closes the gap it left.
  if (!FMoved && Stack) Stack->Moved(this);
  FMoved = true;
}

void TDesktopAlert::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }

// The alert stays while the pointer is over it; leaving restarts the full DisplayTime rather than
// the time that was left.
void TDesktopAlert::enterEvent(QEnterEvent*) { CloseTimer->stop(); }

void TDesktopAlert::leaveEvent(QEvent*) {
  if (isVisible()) CloseTimer->start(DisplayTime);
}

void TDesktopAlert::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  QLinearGradient Fill(0, 0, 0, height());
  Fill.setColorAt(0, QColor(255, 255, 255));
  Fill.setColorAt(1, QColor(221, 231, 245));
  Painter.fillRect(rect(), Fill);
  Painter.setPen(QColor(118, 142, 178));
  // Shrunk by one pixel so that the outline's right and bottom edges fall inside the widget.
  Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- TDesktopAlertStack ---

void TDesktopAlertStack::Add(TDesktopAlert* Alert) {
  Alert->Stack = this;
  // Adding an alert twice keeps one entry, and Stack is set either way.
  if (std::find(FAlerts.begin(), FAlerts.end(), Alert) == FAlerts.end()) FAlerts.push_back(Alert);
}

void TDesktopAlertStack::Remove(TDesktopAlert* Alert) {
  std::erase(FAlerts, Alert);
  std::erase(FShowing, Alert);
  std::erase(FMoved, Alert);
  Alert->Stack = nullptr;
}

void TDesktopAlertStack::Show(TDesktopAlert* Alert) {
  // Showing an alert again drops any earlier drag, so it rejoins the stacked positions.
  std::erase(FMoved, Alert);
  const bool Shown = std::find(FShowing.begin(), FShowing.end(), Alert) != FShowing.end();
  if (!Shown) FShowing.push_back(Alert);
  // Only a newly added alert slides in; one already showing is restacked without animation.
  Arrange(Shown ? nullptr : Alert);
  Alert->show();
  Alert->raise();
}

void TDesktopAlertStack::Closed(TDesktopAlert* Alert) {
  std::erase(FShowing, Alert);
  std::erase(FMoved, Alert);
  Arrange(nullptr);
}

void TDesktopAlertStack::Moved(TDesktopAlert* Alert) {
  if (std::find(FMoved.begin(), FMoved.end(), Alert) == FMoved.end()) FMoved.push_back(Alert);
  Arrange(nullptr);
}

void TDesktopAlertStack::CloseAll() {
  // Copied first, because each CloseAlert calls Closed, which erases from FShowing while the loop
  // walks it.
  const std::vector<TDesktopAlert*> Open = FShowing;
  for (TDesktopAlert* Alert : Open) Alert->CloseAlert();
}

void TDesktopAlertStack::Arrange(TDesktopAlert* SlideIn) {
  QScreen* Screen = QGuiApplication::primaryScreen();
  const QRect Area = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Example: with an area bottom of 767 and alerts 90 high, Bottom starts at 760, the first
  // alert's top is 670, and the next alert's bottom is 666.
  int Bottom = Area.bottom() + 1 - kScreenMargin;
  // Earlier alerts take the lower places, and each later one goes above them.
  for (TDesktopAlert* Alert : FShowing) {
    // Dragged alerts keep their place and take no slot, so the others close up beneath them.
    if (std::find(FMoved.begin(), FMoved.end(), Alert) != FMoved.end()) continue;
    const QPoint Target(Area.right() + 1 - kScreenMargin - Alert->width(), Bottom - Alert->height());
    Bottom = Target.y() - kAlertSpacing;
    if (Alert == SlideIn) {
      auto* Slide = new QPropertyAnimation(Alert, "pos", Alert);
      Slide->setDuration(kSlideMs);
      Slide->setStartValue(QPoint(Target.x(), Area.bottom() + 1));
      Slide->setEndValue(Target);
      // Placed just below the visible area before it is shown, so it rises into place.
      Alert->move(Target.x(), Area.bottom() + 1);
      // The animation is a child of the alert and deletes itself once it ends.
      Slide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
      Alert->move(Target);
    }
  }
}

// --- TdmTrayAlerts ---

QLabel* AddAlertLink(TDesktopAlert* Alert, const QString& Caption, std::function<void()> OnClick) {
  auto* Link = TransparentLabel(Alert, "<a href=\"#\">" + Caption.toHtmlEscaped() + "</a>", true);
  Link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Placed at the alert's current bottom edge, and the alert then grows by the link's height plus
  // 10, so each added link goes below the previous one.
  Link->move(Alert->MessageLeft(), Alert->height());
  Alert->setFixedHeight(Alert->height() + Link->height() + 10);
  // The href is only a placeholder: linkActivated's argument is ignored, and OnClick runs.
  QObject::connect(Link, &QLabel::linkActivated, Alert, [OnClick = std::move(OnClick)](const QString&) { OnClick(); });
  return Link;
}

TdmTrayAlerts::TdmTrayAlerts()
    : NewVersionAlert(std::make_unique<TDesktopAlert>()), VersionUpToDateAlert(std::make_unique<TDesktopAlert>()) {
  Title = QGuiApplication::applicationDisplayName();
  AlertImage = ApplicationIcon();
  NewVersionAlert->setObjectName("NewVersionAlert");
  VersionUpToDateAlert->setObjectName("VersionUpToDateAlert");
  for (TDesktopAlert* Alert : {NewVersionAlert.get(), VersionUpToDateAlert.get()}) {
    // Timer milliseconds: twenty seconds on screen.
    Alert->DisplayTime = 20000;
    Alert->SetImage(AlertImage);
    // Both alerts share one stack, so when shown together they sit one above the other.
    AlertStack.Add(Alert);
  }
  TDesktopAlert* Alert = NewVersionAlert.get();
  // The link is added first because the caption labels are placed upward from it.
  lblGetNewVersion = AddAlertLink(Alert, "Get new version", [this] {
    NewVersionAlert->CloseAlert();
    ShellOpen(DownloadURL);
  });
  lblGetNewVersion->setObjectName("lblGetNewVersion");
  const int Left = Alert->MessageLeft();
  lblNewVersionCaption = TransparentLabel(Alert, "New version available:", false);
  lblNewVersionCaption->setObjectName("lblNewVersionCaption");
  lblNewVersionCaption->move(Left, lblGetNewVersion->y() - 10 - lblNewVersionCaption->height());
  lblYourVersionCaption = TransparentLabel(Alert, "Your version:", false);
  lblYourVersionCaption->setObjectName("lblYourVersionCaption");
  lblYourVersionCaption->move(Left, lblNewVersionCaption->y() - 5 - lblYourVersionCaption->height());
  // The values start 10 pixels right of the wider caption, so both values line up.
  const int ValueLeft = Left + std::max(lblNewVersionCaption->width(), lblYourVersionCaption->width()) + 10;
  lblYourVersion = TransparentLabel(Alert, QString(), true);
  lblYourVersion->setObjectName("lblYourVersion");
  lblYourVersion->move(ValueLeft, lblYourVersionCaption->y());
  lblNewVersion = TransparentLabel(Alert, QString(), true);
  lblNewVersion->setObjectName("lblNewVersion");
  lblNewVersion->move(ValueLeft, lblNewVersionCaption->y());
}

TdmTrayAlerts::~TdmTrayAlerts() = default;

void TdmTrayAlerts::ShowNewVersion(const std::string& YourVersion, const std::string& NewVersion,
                                   const std::string& Url) {
  // Kept for the link, which opens the URL from the most recent ShowNewVersion call.
  DownloadURL = Url;
  NewVersionAlert->SetHeaderText("A new version of " + Title + " is available");
  // Escaped before going into a rich-text label, so the version text shows literally, in bold;
  // adjustSize then fits the label, which was sized when it was empty.
  lblYourVersion->setText("<b>" + ToQString(YourVersion).toHtmlEscaped() + "</b>");
  lblYourVersion->adjustSize();
  lblNewVersion->setText("<b>" + ToQString(NewVersion).toHtmlEscaped() + "</b>");
  lblNewVersion->adjustSize();
  NewVersionAlert->Execute();
}

void TdmTrayAlerts::ShowVersionUpToDate() {
  VersionUpToDateAlert->SetHeaderText(Title + " version checked");
  VersionUpToDateAlert->SetMessageText("Your version of " + Title + " is up to date!");
  VersionUpToDateAlert->Execute();
}

TdmTrayAlerts* GetTrayAlerts() {
  // Created lazily on the first request, and every later call returns the same instance.
  if (!trayAlerts) trayAlerts = std::make_unique<TdmTrayAlerts>();
  return trayAlerts.get();
}

void CloseAllTrayAlerts() {
  if (trayAlerts) trayAlerts->AlertStack.CloseAll();
}

bool TrayAlertsExist() { return trayAlerts != nullptr; }

void FreeTrayAlerts() { trayAlerts.reset(); }
