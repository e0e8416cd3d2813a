#pragma once
// The served class Capture: captures a document a client hands over, then brings the main window
// forward, and answers once the contacts are in the grid.
//
// A client on the bus is answered later: its capture runs on the engine's capture thread while
// the program goes on serving other clients and repainting, and the call's answer goes out when
// the capture has ended. Captures of several clients run one at a time, in the order the calls
// came. A caller in the process (a call that cannot be answered later) has its capture run on
// the calling thread, done when the call returns.
//
// A capture that fails is a failed call carrying the engine's message ("No contacts found"), so
// a client learns of it; so is a capture whose contacts are in but whose copy for the recent
// captures cannot be written (a full disk). The user still sees the message in the program,
// shown once the call has been answered, so no client waits for a click. A capture refused
// because another one the user started is running fails the call too.
//
// A document larger than the advanced setting "Capture.MaxDocumentSize" (bytes) is refused
// before the engine sees it: a guard on what one call can make the program hold.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

// The largest document CaptureFromText, CaptureFromHTML and CaptureFromCSV take, in bytes:
// the advanced setting "Capture.MaxDocumentSize", read at each call from the program's
// advanced-settings key; missing, no whole number or below 1 it is the default.
inline constexpr const char* kMaxCaptureDocumentSizeKey = "Capture.MaxDocumentSize";
inline constexpr int32_t kDefaultMaxCaptureDocumentSize = 16 * 1024 * 1024;
int32_t MaxCaptureDocumentSize();

// What a served call asks to capture.
enum class TCallCaptureSource { Clipboard, Text, HTML, CSV };

// The capture a served call asks for: Called is the object serving the call (its ProgID names a
// failure's source); Result is what the call answers when the capture succeeds. Answered later,
// as above, when the call can be; otherwise done before it returns, a failure raising. Both ways
// a failure's message is shown once the call has its answer.
void CaptureForCall(TLumivoxAutoObject& Called, TCallCaptureSource Source, std::string_view Document,
                    const Variant& Result);

class TCapture : public TLumivoxAutoObject, public virtual Lumivox::ICapture {
 public:
  TCapture();

  void CaptureFromClipboard() override;
  void CaptureFromText(std::string_view Document) override;
  void CaptureFromHTML(std::string_view Document) override;
  void CaptureFromCSV(std::string_view Document) override;
};

// How the program shows a failed capture's message (a message box over the main window). It
// is called from the main thread's queue after the failed call has been answered; unset,
// nothing is shown.
void SetCaptureFailureDisplay(std::function<void(const std::string& Message)> Show);

class CoCapture {
 public:
  // A new Capture object, made directly inside the program.
  static TInterfaceRef<Lumivox::ICapture> Create();
};
