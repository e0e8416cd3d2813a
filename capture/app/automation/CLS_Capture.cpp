#include "capture/app/automation/CLS_Capture.h"

#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

using namespace Lumivox;

namespace {
std::function<void(const std::string&)>& FailureDisplay() {
  static std::function<void(const std::string&)> show;
  return show;
}
}  // namespace

int32_t MaxCaptureDocumentSize() {
  TConfigPreferenceValue value;
  try {
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(GetAppRegKeyAdvanced()) && reg.GetDataType(kMaxCaptureDocumentSizeKey) == rdString)
      value.SetAsString(reg.ReadString(kMaxCaptureDocumentSizeKey));
  } catch (const ERegistryException&) {
  }
  const int32_t limit = value.GetAsInteger();
  return limit > 0 ? limit : kDefaultMaxCaptureDocumentSize;
}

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

void TCapture::RunDocument(std::string_view Document, const std::function<void(TCaptureEngine&)>& Capture) {
  Run([&](TCaptureEngine& e) {
    const int32_t limit = MaxCaptureDocumentSize();
    if (Document.size() > static_cast<std::size_t>(limit))
      throw ELumivoxApp("The document is too large to capture: it holds " + std::to_string(Document.size()) +
                        " bytes, and the limit is " + std::to_string(limit) + " bytes (advanced setting \"" +
                        kMaxCaptureDocumentSizeKey + "\")");
    Capture(e);
  });
}

void TCapture::CaptureFromClipboard() {
  Run([](TCaptureEngine& e) { e.CaptureFromClipboard(true); });
}
void TCapture::CaptureFromText(std::string_view Document) {
  RunDocument(Document, [&](TCaptureEngine& e) { e.CaptureFromText(std::string(Document), true); });
}
void TCapture::CaptureFromHTML(std::string_view Document) {
  RunDocument(Document, [&](TCaptureEngine& e) { e.CaptureFromHTML(std::string(Document), true); });
}
void TCapture::CaptureFromCSV(std::string_view Document) {
  RunDocument(Document, [&](TCaptureEngine& e) { e.CaptureFromCSV(std::string(Document), true); });
}

TInterfaceRef<ICapture> CoCapture::Create() { return TInterfaceRef<ICapture>(new TCapture()); }
