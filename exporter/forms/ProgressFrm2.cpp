/*
 * Builds the export progress window and turns the run's calls into what it shows. Stages 0 and 2
 * show the busy bar, and stage 1 shows the count gauge, whose status line SetPosition rewrites at
 * a limited rate. SetCancelVisible grows or shrinks the frameless window by the height of the
 * control panel. The run polls CancelRequested; the Cancel button sets that flag and nothing in
 * this file clears it.
 */
#include "exporter/forms/ProgressFrm2.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/uiStrings.h"

namespace {

constexpr int ClientWidth = 278;
constexpr int MainHeight = 50;
constexpr int StatusHeight = 25;
constexpr int StatusIntervalMs = 49;

QString Q(const std::string& Text) { return ToQString(Text); }
std::string S(const QString& Text) { return FromQString(Text); }
std::string N(int64_t Value) { return std::to_string(Value); }

}  // namespace

// A top-level window without a frame; pnlFull's raised panel draws the border.
TProgressForm2::TProgressForm2(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("ProgressForm2");
  // The panels are placed by hand: the form's height follows the lower panel's visibility.
  auto* pnlFull = new QFrame(this);
  pnlFull->setObjectName("pnlFull");
  pnlFull->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlFull->setLineWidth(2);
  auto* fullLayout = new QVBoxLayout(pnlFull);
  fullLayout->setContentsMargins(0, 0, 0, 0);
  fullLayout->setSpacing(0);

  pnlMain = new QWidget(pnlFull);
  pnlMain->setObjectName("pnlMain");
  pnlMain->setFixedHeight(MainHeight);
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(4, 0, 4, 4);
  mainLayout->setSpacing(0);
  StatusPanel = new QLabel("Exporting", pnlMain);
  StatusPanel->setObjectName("StatusPanel");
  StatusPanel->setAlignment(Qt::AlignCenter);
  StatusPanel->setFixedHeight(StatusHeight);
  mainLayout->addWidget(StatusPanel);
  pcGauge = new QStackedWidget(pnlMain);
  pcGauge->setObjectName("pcGauge");
  Gauge = new QProgressBar;
  Gauge->setObjectName("Gauge");
  Gauge->setTextVisible(false);
  // The gauge counts 0 to 100 until SetMaximum gives it the run's total.
  Gauge->setRange(0, 100);
  Gauge->setValue(0);
  Gauge->setStyleSheet("QProgressBar::chunk { background: navy; }");
  auto* tsProgress = new QWidget;
  tsProgress->setObjectName("tsProgress");
  (new QVBoxLayout(tsProgress))->addWidget(Gauge);
  tsProgress->layout()->setContentsMargins(0, 0, 0, 0);
  // A busy bar (no range) stands for the moving two-colour gradient.
  Gradient = new QProgressBar;
  Gradient->setObjectName("Gradient");
  Gradient->setTextVisible(false);
  // An empty range (0, 0) makes the bar a busy indicator with no position.
  Gradient->setRange(0, 0);
  auto* tsWaiting = new QWidget;
  tsWaiting->setObjectName("tsWaiting");
  (new QVBoxLayout(tsWaiting))->addWidget(Gradient);
  tsWaiting->layout()->setContentsMargins(0, 0, 0, 0);
  // Page 0 is the gauge and page 1 the busy bar; SetStage relies on these indices.
  pcGauge->addWidget(tsProgress);
  pcGauge->addWidget(tsWaiting);
  mainLayout->addWidget(pcGauge);
  fullLayout->addWidget(pnlMain);

  pnlControl = new QWidget(pnlFull);
  pnlControl->setObjectName("pnlControl");
  pnlTimeRemaining = new QLabel(pnlControl);
  pnlTimeRemaining->setObjectName("pnlTimeRemaining");
  pnlTimeRemaining->setAlignment(Qt::AlignCenter);
  // The estimate line and the Cancel button are placed by absolute geometry inside pnlControl, not
  // by a layout.
  pnlTimeRemaining->setGeometry(0, 0, ClientWidth, 17);
  btnCancel = new QPushButton("Cancel", pnlControl);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(100, 20, 75, 25);
  // Once set, the flag stays set for the life of the window.
  connect(btnCancel, &QPushButton::clicked, this, [this] { FCancelRequested = true; });
  fullLayout->addWidget(pnlControl);

  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->addWidget(pnlFull);
  // The starting height includes the control panel, so Cancel begins visible. SetStage(0) then
  // shows "Connecting" with the busy bar.
  setFixedSize(ClientWidth, MainHeight + 55);
  SetStage(0);
}

TProgressForm2::~TProgressForm2() = default;

void TProgressForm2::SetMaximum(int32_t Maximum) { Gauge->setMaximum(Maximum); }
int32_t TProgressForm2::GetMaximum() const { return Gauge->maximum(); }

void TProgressForm2::SetPosition(int32_t Position) {
  Gauge->setValue(Position);
  // The gauge always moves, but the status line counts only in stage 1; other stages keep their
  // stage text.
  if (FStage != 1) return;
  uint32_t now = ExportTickCount();
  // At most about 20 updates a second, but the last position always shows.
  if (static_cast<uint32_t>(now - FLastStatusTick) > StatusIntervalMs || Position == Gauge->maximum()) {
    StatusPanel->setText(Q("Exporting - " + N(Position) + " of " + N(Gauge->maximum())));
    FLastStatusTick = now;
  }
}

void TProgressForm2::SetStage(int Stage) {
  FStage = Stage;
  switch (Stage) {
    case 0:
      StatusPanel->setText("Connecting");
      pcGauge->setCurrentIndex(1);
      break;
    case 1:
      StatusPanel->setText("Exporting");
      pcGauge->setCurrentIndex(0);
      break;
    case 2:
      StatusPanel->setText("Uploading");
      pcGauge->setCurrentIndex(1);
      break;
    // An unknown stage keeps the current text and page, but it is still stored, so SetPosition no
    // longer rewrites the status line.
    default:
      break;
  }
  update();
}

void TProgressForm2::SetCancelVisible(bool Visible) {
  // isVisibleTo answers even while the window itself is hidden. Returning when nothing changes
  // keeps the size from being set twice.
  if (pnlControl->isVisibleTo(this) == Visible) return;
  if (Visible) {
    // The window grows before the panel appears and shrinks only after it is hidden; pnlMain's
    // height is fixed at MainHeight.
    setFixedSize(ClientWidth, pnlMain->height() + 55);
    pnlControl->setVisible(true);
  } else {
    pnlControl->setVisible(false);
    setFixedSize(ClientWidth, pnlMain->height());
  }
}

bool TProgressForm2::IsCancelVisible() { return pnlControl->isVisibleTo(this); }

std::string TProgressForm2::FormatTimeRemaining(int64_t Seconds) {
  // 0 seconds gives an empty line, which clears the estimate label.
  if (Seconds == 0) return "";
  int64_t h = Seconds / 3600;
  std::string unit = h == 1 ? "hour" : "hours";
  std::string text;
  if (h == 0) {
    int64_t m = (Seconds % 3600) / 60;
    if (m == 0)
      text = "less than 1 minute";
    else if (m == 1)
      text = "1 minute";
    else
      text = N(m) + " minutes";
  } else {
    // Minutes are rounded down to quarters of an hour and dropped above 3 hours. For example, 9420
    // s is h=2 with 37 minutes, 37/15=2, giving "2 hours 30 minutes"; 4 h 50 m gives "4 hours"; 59
    // s gives "less than 1 minute"; 3600+600 s gives "1 hour".
    int64_t extra = h > 3 ? 0 : 15 * (((Seconds % 3600) / 60) / 15);
    if (extra == 0)
      text = N(h) + " " + unit;
    else
      text = N(h) + " " + unit + " " + N(extra) + " minutes";
  }
  return "Est. Time Remaining: " + text;
}

void TProgressForm2::SetTimeEstimate(int64_t Seconds) { pnlTimeRemaining->setText(Q(FormatTimeRemaining(Seconds))); }
void TProgressForm2::ClearTimeEstimate() { pnlTimeRemaining->clear(); }

void TProgressForm2::Centre() {
  // The window is centred on the primary screen, whatever the parent's screen; with no screen it
  // is left where it is.
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TProgressForm2::ShowWindow() {
  Centre();
  show();
  // Raising and activating come after show, when the window is visible.
  SwitchToWindow(this, true);
}

void TProgressForm2::HideWindow() { hide(); }

std::string TProgressForm2::StatusText() const { return S(StatusPanel->text()); }
std::string TProgressForm2::TimeEstimateText() const { return S(pnlTimeRemaining->text()); }

// The AltTab flag is ignored: every call only raises and activates the window.
void SwitchToWindow(QWidget* Window, bool /*AltTab*/) {
  if (!Window) return;
  Window->raise();
  Window->activateWindow();
}
