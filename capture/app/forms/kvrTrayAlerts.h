#pragma once
// Short notices that slide in above the bottom-right corner of the screen's available area:
// the desktop alert (a small frameless window with the program's icon, a header, a message and
// controls of its own, closed after its display time), the one stack that places every alert
// of the program, and the data module with the stack and the two version alerts.
//
// Desktop notifications of the session cannot carry the links and labels these alerts hold,
// so the program draws its own.

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTimer;
class QToolButton;
class TDesktopAlertStack;

class TDesktopAlert : public QWidget {
  Q_OBJECT
public:
  explicit TDesktopAlert(QWidget* Parent = nullptr);
  ~TDesktopAlert() override;

  void SetHeaderText(const QString& Text);
  void SetMessageText(const QString& Text);
  QString HeaderText() const;
  QString MessageText() const;
  void SetImage(const QIcon& Icon);
  // Milliseconds the alert stays up once shown (the mouse over it holds it).
  int DisplayTime = 10000;
  // The window's height before controls were added below the message.
  int BaseHeight() const { return FBaseHeight; }
  // The message's left edge, for controls that line up with it.
  int MessageLeft() const;
  // Called when the message text is clicked.
  std::function<void()> OnMessageClick;

  // Shows the alert (again) through its stack, sliding in.
  void Execute();
  // Closes the window; the stack closes the gap.
  void CloseAlert();

  TDesktopAlertStack* Stack = nullptr;
  QLabel* lblImage = nullptr;
  QLabel* lblHeader = nullptr;
  QLabel* lblMessage = nullptr;
  QToolButton* btnClose = nullptr;
  QTimer* CloseTimer = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  int FBaseHeight;
  QPoint FDragOffset;
  bool FDragging = false;
  bool FMoved = false;
};

// Places the program's alerts above one another, the first shown lowest; an alert moved by the
// user keeps its place.
class TDesktopAlertStack {
public:
  void Add(TDesktopAlert* Alert);
  void Remove(TDesktopAlert* Alert);
  void Show(TDesktopAlert* Alert);
  void Closed(TDesktopAlert* Alert);
  void Moved(TDesktopAlert* Alert);
  // Closes every alert window of the stack.
  void CloseAll();
  // The alerts of the stack that are shown, lowest first.
  const std::vector<TDesktopAlert*>& Showing() const { return FShowing; }

private:
  void Arrange(TDesktopAlert* SlideIn);

  std::vector<TDesktopAlert*> FAlerts;
  std::vector<TDesktopAlert*> FShowing;
  std::vector<TDesktopAlert*> FMoved;
};

class TdmTrayAlerts {
public:
  TdmTrayAlerts();
  ~TdmTrayAlerts();
  TdmTrayAlerts(const TdmTrayAlerts&) = delete;
  TdmTrayAlerts& operator=(const TdmTrayAlerts&) = delete;

  void ShowNewVersion(const std::string& YourVersion, const std::string& NewVersion, const std::string& Url);
  void ShowVersionUpToDate();

  TDesktopAlertStack AlertStack;
  std::unique_ptr<TDesktopAlert> NewVersionAlert;
  std::unique_ptr<TDesktopAlert> VersionUpToDateAlert;
  QString Title;
  QIcon AlertImage;
  std::string DownloadURL;
  QLabel* lblYourVersionCaption = nullptr;
  QLabel* lblNewVersionCaption = nullptr;
  QLabel* lblYourVersion = nullptr;
  QLabel* lblNewVersion = nullptr;
  QLabel* lblGetNewVersion = nullptr;
};

// A link label at the bottom of an alert, lined up with its message; the alert grows to hold
// it. Clicking the link calls OnClick.
QLabel* AddAlertLink(TDesktopAlert* Alert, const QString& Caption, std::function<void()> OnClick);

// Created on the first call, kept until FreeTrayAlerts (program end).
TdmTrayAlerts* GetTrayAlerts();
// Closes every alert of the stack when the module exists; nothing otherwise.
void CloseAllTrayAlerts();
bool TrayAlertsExist();
void FreeTrayAlerts();
