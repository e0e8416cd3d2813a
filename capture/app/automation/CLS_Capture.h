#pragma once
// The served class Capture: captures a document a client hands over, on the calling thread, so
// that the contacts are in the grid when the call returns, then brings the main window forward.
//
// A capture that fails is a failed call carrying the engine's message ("No contacts found"),
// so a client learns of it; the user still sees the message in the program, shown once the
// call has returned, so no client waits for a click.
//
// The capture holds the program's main thread, and with it every other client, for as long as
// it runs (about half a second a megabyte of HTML): a document larger than the advanced setting
// "Capture.MaxDocumentSize" (bytes) is refused before the engine sees it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

class TCaptureEngine;

// The largest document CaptureFromText, CaptureFromHTML and CaptureFromCSV take, in bytes:
// the advanced setting "Capture.MaxDocumentSize", read at each call from the program's
// advanced-settings key; missing, no whole number or below 1 it is the default.
inline constexpr const char* kMaxCaptureDocumentSizeKey = "Capture.MaxDocumentSize";
inline constexpr int32_t kDefaultMaxCaptureDocumentSize = 16 * 1024 * 1024;
int32_t MaxCaptureDocumentSize();

class TCapture : public TLumivoxAutoObject, public virtual Lumivox::ICapture {
 public:
  TCapture();

  void CaptureFromClipboard() override;
  void CaptureFromText(std::string_view Document) override;
  void CaptureFromHTML(std::string_view Document) override;
  void CaptureFromCSV(std::string_view Document) override;

 private:
  void Run(const std::function<void(TCaptureEngine&)>& Capture);
  // Run, after refusing a document over the size limit.
  void RunDocument(std::string_view Document, const std::function<void(TCaptureEngine&)>& Capture);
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
