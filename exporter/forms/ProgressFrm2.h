#pragma once
// The small frameless window an export shows while it runs: the stage ("Connecting",
// "Exporting", "Uploading"), a gauge with the count of exported contacts or a moving waiting bar,
// and, in stages that may be cancelled, the time estimate and a Cancel button. It only shows what
// the export run tells it; the run reads the cancel request from it.

#include <QWidget>

#include <cstdint>
#include <string>

#include "exporter/core/XELTExportWindows.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class TProgressForm2 : public QWidget, public IExportProgress {
  Q_OBJECT
public:
  explicit TProgressForm2(QWidget* Parent = nullptr);
  ~TProgressForm2() override;

  void SetMaximum(int32_t Maximum) override;
  int32_t GetMaximum() const;
  void SetPosition(int32_t Position) override;
  void SetStage(int Stage) override;
  int GetStage() const { return FStage; }
  void SetCancelVisible(bool Visible) override;
  bool IsCancelVisible() override;
  bool CancelRequested() override { return FCancelRequested; }
  void SetTimeEstimate(int64_t Seconds) override;
  void ClearTimeEstimate();
  void ShowWindow() override;
  void HideWindow() override;

  // The status line and the estimate line as shown.
  std::string StatusText() const;
  std::string TimeEstimateText() const;

  // "less than 1 minute", "1 minute", "%d minutes", "%d hour(s)", "%d hours %d minutes";
  // empty for 0 seconds.
  static std::string FormatTimeRemaining(int64_t Seconds);

private:
  void Centre();

  int FStage = 0;
  uint32_t FLastStatusTick = 0;
  bool FCancelRequested = false;
  QWidget* pnlMain = nullptr;
  QLabel* StatusPanel = nullptr;
  QStackedWidget* pcGauge = nullptr;
  QProgressBar* Gauge = nullptr;
  QProgressBar* Gradient = nullptr;
  QWidget* pnlControl = nullptr;
  QLabel* pnlTimeRemaining = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Brings the window to the front and gives it the focus (raise and activate); nothing for a
// null window. The flag asks for an alternate-tab switch, which a desktop without one ignores.
void SwitchToWindow(QWidget* Window, bool AltTab);
