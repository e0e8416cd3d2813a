#include "capture/app/automation/CLS_Capture.h"

#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "platform/mainthread.h"

using namespace Lumivox;

namespace {
std::function<void(const std::string&)>& FailureDisplay() {
  static std::function<void(const std::string&)> show;
  return show;
}
}  // namespace

void SetCaptureFailureDisplay(std::function<void(const std::string& Message)> Show) {
  FailureDisplay() = std::move(Show);
}

TCapture::TCapture() : TLumivoxAutoObject(DispIntf_ICapture, "Lumivox.Capture", &DispIntf_ICaptureEvents) {}

void TCapture::Run(const std::function<void(TCaptureEngine&)>& Capture) {
  try {
    TCaptureEngine* engine = RequireMainDataModule().GetEngine();
    if (!engine) throw ELumivoxApp("The capture engine is not available");
    Capture(*engine);
    if (IMainForm* form = MainFormIntf()) form->ShowAndActivate();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The box would hold the call until the user clicks; it waits in the queue instead.
    if (FailureDisplay()) {
      std::string message = e.what();
      mainthread::Post([message] {
        if (FailureDisplay()) FailureDisplay()(message);
      });
    }
    throw;
  }
}

void TCapture::CaptureFromClipboard() {
  Run([](TCaptureEngine& e) { e.CaptureFromClipboard(true); });
}
void TCapture::CaptureFromText(std::string_view Document) {
  Run([&](TCaptureEngine& e) { e.CaptureFromText(std::string(Document), true); });
}
void TCapture::CaptureFromHTML(std::string_view Document) {
  Run([&](TCaptureEngine& e) { e.CaptureFromHTML(std::string(Document), true); });
}
void TCapture::CaptureFromCSV(std::string_view Document) {
  Run([&](TCaptureEngine& e) { e.CaptureFromCSV(std::string(Document), true); });
}

TInterfaceRef<ICapture> CoCapture::Create() { return TInterfaceRef<ICapture>(new TCapture()); }
