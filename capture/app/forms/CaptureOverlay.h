#pragma once
// The capture overlay window behind the program's ICaptureOverlay: the capture client's status
// texts go to the one TCaptureAnimForm, centred over the main window when it appears.

#include <functional>

#include "capture/app/CaptureOverlayIntf.h"

class QWidget;

class TCaptureAnimOverlay : public ICaptureOverlay {
public:
  // MainWindow answers the window to centre over (null: the overlay stays where it is).
  explicit TCaptureAnimOverlay(std::function<QWidget*()> MainWindow);
  void ShowStatus(const std::string& Text) override;
  void HideStatus() override;

private:
  std::function<QWidget*()> FMainWindow;
};

// Start-up: installs the overlay for the capture client; DoneCaptureOverlay removes it.
void InstallCaptureOverlay(std::function<QWidget*()> MainWindow);
void DoneCaptureOverlay();
