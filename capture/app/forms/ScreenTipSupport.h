#pragma once
// Rich screen tips (bold title, text, a 32-pixel picture) for ordinary controls of the main
// window, in place of the application's plain tool tips. While the controller exists every
// tool tip of the program goes through it: it asks the main window (OnHint) which tip belongs
// to the control under the mouse, and the tip window shows that tip 20 pixels below the
// hint point. The tool-tip text of a control is never shown.

#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

class QLabel;

// One screen tip, as the ribbon's tips are made of.
class TdxScreenTip {
public:
  QString Header;
  QString Description;
  QPixmap Picture;
};

class TScreenTipController;

// The tip window. It takes nothing from the hint it is activated with: everything comes from
// the controller, its hint provider.
class TScreenTip : public QFrame {
  Q_OBJECT
public:
  explicit TScreenTip(TScreenTipController* Controller);

  // Both activations of a plain hint window: the rectangle, the text and the data are ignored.
  void ActivateHint(const QRect& Rect, const QString& Hint);
  void ActivateHintData(const QRect& Rect, const QString& Hint, void* Data);
  // The hint provider this window asks; null without a controller.
  TScreenTipController* GetHintProvider() const { return FController; }
  // The tip last shown.
  const TdxScreenTip* ShownTip() const { return FShownTip; }

  QLabel* lblTitle = nullptr;
  QLabel* lblText = nullptr;
  QLabel* imgPicture = nullptr;

private:
  // The bar library's own activation: asks the provider for the texts, the tip and the place.
  void Activate(const QPoint& HintPoint);
  friend class TScreenTipController;

  TScreenTipController* FController;
  const TdxScreenTip* FShownTip = nullptr;
};

class TScreenTipController : public QObject {
  Q_OBJECT
public:
  // Installs itself as the program's tool-tip handler until it is destroyed.
  explicit TScreenTipController(QObject* Parent = nullptr);
  ~TScreenTipController() override;

  // The hint provider's four operations, in their order.
  // 1: no hint texts of its own: clears Text and answers true.
  bool GetHintTexts(QString& Text) const;
  // 2: the view of the tip to show: CurrentTip (null when none).
  const TdxScreenTip* CreateHintViewInfo() const { return CurrentTip; }
  // 3: the flag query: always true.
  bool GetHintFlag() const { return true; }
  // 4: where the tip goes: the point moved 20 pixels down.
  QPoint GetHintPosition(const QPoint& Point) const { return Point + QPoint(0, 20); }

  // The tip to show next; the main window sets it from OnHint.
  const TdxScreenTip* CurrentTip = nullptr;
  // Asked on every hint with the control under the mouse.
  std::function<void(QWidget* Control)> OnHint;
  TScreenTip* HintWindow() const { return FHintWindow; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TScreenTip* FHintWindow;
};

// The controller of the main window, while it exists (null otherwise).
TScreenTipController* ScreenTipController();
