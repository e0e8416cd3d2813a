#pragma once
// The small borderless window that stays on top while a capture or an export is prepared: a
// moving background, the program's logo and a status text with animated dots. The animation
// runs only while the window is shown.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QTimer;

class TCaptureAnimForm : public QWidget {
  Q_OBJECT
public:
  explicit TCaptureAnimForm(QWidget* Parent = nullptr);
  ~TCaptureAnimForm() override;

  // Stores the status text; the part before its first blank is the first line, the rest the
  // second. The next frame shows it.
  void SetCaptionText(const std::string& Text);
  // Centres the window on the form, keeping its size.
  void CenterOver(const QWidget* Form);

  // Draws the frame of millisecond tick T onto the paint box's painter.
  void DrawFrame(QPainter& Painter, uint64_t T) const;

  const QImage& Background() const { return FBackground; }
  const QImage& Logo() const { return FLogo; }
  const QString& FirstLine() const { return FFirstLine; }
  const QString& SecondLine() const { return FSecondLine; }

  QWidget* PaintBox = nullptr;
  QTimer* AnimTimer = nullptr;
  // The millisecond tick the frames follow; the system's steady clock unless a test sets it.
  std::function<uint64_t()> TickCount;

protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  QImage FBackground;
  QImage FLogo;
  QString FFirstLine;
  QString FSecondLine;
};

// The one overlay of the program; made on the first call (start-up makes that call).
TCaptureAnimForm* GetCaptureAnimForm();
// Frees the overlay at program end.
void FreeCaptureAnimForm();
