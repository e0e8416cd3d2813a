#pragma once
// The capture overlay as the program's units that are not windows reach it: the forms library
// installs the animated overlay window behind it while the program runs. Without one, status
// texts go nowhere.

#include <string>

class ICaptureOverlay {
public:
  virtual ~ICaptureOverlay() = default;
  // Sets the status text; when the overlay is hidden, centres it over the main window, shows it
  // and brings it to the front; then repaints it and lets pending messages run.
  virtual void ShowStatus(const std::string& Text) = 0;
  virtual void HideStatus() = 0;
};

// Not owned; null removes it.
void SetCaptureOverlay(ICaptureOverlay* Overlay);
ICaptureOverlay* CaptureOverlay();
