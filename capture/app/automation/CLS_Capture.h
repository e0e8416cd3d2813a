#pragma once
// The served class Capture: captures a document a client hands over, on the calling thread, so
// that the contacts are in the grid when the call returns, then brings the main window forward.
//
// A capture that fails is a failed call carrying the engine's message ("No contacts found"),
// so a client learns of it; the user still sees the message in the program, shown once the
// call has returned, so no client waits for a click.

#include <functional>
#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

class TCaptureEngine;

class TCapture : public TLumivoxAutoObject, public virtual Lumivox::ICapture {
 public:
  TCapture();

  void CaptureFromClipboard() override;
  void CaptureFromText(std::string_view Document) override;
  void CaptureFromHTML(std::string_view Document) override;
  void CaptureFromCSV(std::string_view Document) override;

 private:
  void Run(const std::function<void(TCaptureEngine&)>& Capture);
};

// How the program shows a failed capture's message (a message box over the main window). It
// is called from the main thread's queue after the failed call has returned; unset, nothing is
// shown.
void SetCaptureFailureDisplay(std::function<void(const std::string& Message)> Show);

class CoCapture {
 public:
  // A new Capture object. Inside the program it is made directly, so a hub capture goes
  // through the same class as an outside client's.
  static TInterfaceRef<Lumivox::ICapture> Create();
};
