#include "capture/app/automation/CLS_Capture.h"

#include <deque>
#include <exception>
#include <memory>
#include <utility>

#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/deferredcall.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

using namespace Lumivox;

namespace {

std::function<void(const std::string&)>& FailureDisplay() {
  static std::function<void(const std::string&)> show;
  return show;
}

// One capture a served call asked for.
struct TCallCapture {
  TCallCaptureSource Source = TCallCaptureSource::Text;
  std::string Document;
  Variant Result;
  std::string ProgID;
  // The caller's call when it is answered later; null when the capture runs within the call.
  std::shared_ptr<TDeferredCall> Call;
  // The object serving the call lives until the call is answered.
  TInterfaceRef<IDispatch> Called;
};

// The captures of calls answered later, waiting for the one that runs; the running one is held
// by the engine's run, so when the engine goes away with it the next may start.
std::deque<std::shared_ptr<TCallCapture>>& Waiting() {
  static std::deque<std::shared_ptr<TCallCapture>> waiting;
  return waiting;
}
std::weak_ptr<TCallCapture>& Running() {
  static std::weak_ptr<TCallCapture> running;
  return running;
}

// The failure's message, shown from the queue: by then the call has its answer.
void ShowFailureLater(std::exception_ptr Error) {
  if (!FailureDisplay()) return;
  std::string message;
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = OleSysErrorMessage(E_UNEXPECTED_HRESULT);
  }
  mainthread::Post([message] {
    if (FailureDisplay()) FailureDisplay()(message);
  });
}

TCaptureEngine& RequireEngine() {
  TCaptureEngine* engine = RequireMainDataModule().GetEngine();
  if (!engine) throw ELumivoxApp("The capture engine is not available");
  return *engine;
}

[[noreturn]] void RaiseRefused() {
  throw ELumivoxApp("Another capture is running; the document was not captured");
}

void CheckSize(TCallCaptureSource Source, std::string_view Document) {
  if (Source == TCallCaptureSource::Clipboard) return;
  const int32_t limit = MaxCaptureDocumentSize();
  if (Document.size() > static_cast<std::size_t>(limit))
    throw ELumivoxApp("The document is too large to capture: it holds " + std::to_string(Document.size()) +
                      " bytes, and the limit is " + std::to_string(limit) + " bytes (advanced setting \"" +
                      kMaxCaptureDocumentSizeKey + "\")");
}

// After a capture whose contacts are in: what failed after them fails the call.
void RaiseCallerFailure(const std::string& Failure) {
  if (!Failure.empty()) throw ELumivoxApp(Failure);
}

// ---- within the call ----

void CaptureNow(const TCallCapture& Capture) {
  TCaptureEngine& engine = RequireEngine();
  IMainDataModule& module = RequireMainDataModule();
  bool started = false;
  module.BeginCallerCapture();
  try {
    switch (Capture.Source) {
      case TCallCaptureSource::Clipboard: started = engine.CaptureFromClipboard(true); break;
      case TCallCaptureSource::Text: started = engine.CaptureFromText(Capture.Document, true); break;
      case TCallCaptureSource::HTML: started = engine.CaptureFromHTML(Capture.Document, true); break;
      case TCallCaptureSource::CSV: started = engine.CaptureFromCSV(Capture.Document, true); break;
    }
  } catch (...) {
    module.EndCallerCapture();
    throw;
  }
  RaiseCallerFailure(module.EndCallerCapture());
  if (!started) RaiseRefused();
}

// ---- answered later ----

void StartWaiting();

// The call's answer: success brings the window forward first; a failure is shown after it.
void Answer(TCallCapture& Capture, std::exception_ptr Error) {
  if (!Error) {
    try {
      if (IMainForm* form = MainFormIntf()) form->ShowAndActivate();
    } catch (...) {
      Error = std::current_exception();
    }
  }
  if (!Error) {
    Capture.Call->Complete(Capture.Result);
    return;
  }
  Capture.Call->Fail(Error, Capture.ProgID);
  ShowFailureLater(Error);
}

void Finished(const std::shared_ptr<TCallCapture>& Capture, std::exception_ptr Error) {
  Running().reset();
  std::string failure;
  if (IMainDataModule* module = MainDataModuleIntf()) failure = module->EndCallerCapture();
  if (!Error && !failure.empty()) Error = std::make_exception_ptr(ELumivoxApp(failure));
  Answer(*Capture, Error);
  StartWaiting();
}

void StartWaiting() {
  while (Running().expired() && !Waiting().empty()) {
    std::shared_ptr<TCallCapture> capture = std::move(Waiting().front());
    Waiting().pop_front();
    IMainDataModule* module = nullptr;
    try {
      TCaptureEngine& engine = RequireEngine();
      module = &RequireMainDataModule();
      module->BeginCallerCapture();
      // The engine's run holds the capture until it ends; with the engine it goes unanswered,
      // and the call then fails on its own.
      auto done = [capture](std::exception_ptr Error) { Finished(capture, Error); };
      bool started = false;
      Running() = capture;
      switch (capture->Source) {
        case TCallCaptureSource::Clipboard: started = engine.CaptureFromClipboardFor(done); break;
        case TCallCaptureSource::Text: started = engine.CaptureFromTextFor(std::move(capture->Document), done); break;
        case TCallCaptureSource::HTML: started = engine.CaptureFromHTMLFor(std::move(capture->Document), done); break;
        case TCallCaptureSource::CSV: started = engine.CaptureFromCSVFor(std::move(capture->Document), done); break;
      }
      if (!started) RaiseRefused();
      // The document went to the engine.
      capture->Document = std::string();
    } catch (...) {
      Running().reset();
      if (module) module->EndCallerCapture();
      Answer(*capture, std::current_exception());
    }
  }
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

void CaptureForCall(TLumivoxAutoObject& Called, TCallCaptureSource Source, std::string_view Document,
                    const Variant& Result) {
  auto capture = std::make_shared<TCallCapture>();
  capture->Source = Source;
  capture->Result = Result;
  capture->ProgID = Called.ProgID();
  capture->Call = TakeDeferredCall(&Called);
  try {
    // Refused at once, before the document is copied or waits.
    CheckSize(Source, Document);
    capture->Document.assign(Document);
    if (capture->Call) {
      capture->Called = TInterfaceRef<IDispatch>(static_cast<IDispatch*>(&Called));
      Waiting().push_back(std::move(capture));
      StartWaiting();
      return;
    }
    CaptureNow(*capture);
    if (IMainForm* form = MainFormIntf()) form->ShowAndActivate();
  } catch (...) {
    // The call fails with it as Invoke returns; a call taken is failed through the caller.
    ShowFailureLater(std::current_exception());
    throw;
  }
}

TCapture::TCapture() : TLumivoxAutoObject(DispIntf_ICapture, "Lumivox.Capture", &DispIntf_ICaptureEvents) {}

void TCapture::CaptureFromClipboard() { CaptureForCall(*this, TCallCaptureSource::Clipboard, {}, Variant()); }
void TCapture::CaptureFromText(std::string_view Document) {
  CaptureForCall(*this, TCallCaptureSource::Text, Document, Variant());
}
void TCapture::CaptureFromHTML(std::string_view Document) {
  CaptureForCall(*this, TCallCaptureSource::HTML, Document, Variant());
}
void TCapture::CaptureFromCSV(std::string_view Document) {
  CaptureForCall(*this, TCallCaptureSource::CSV, Document, Variant());
}

TInterfaceRef<ICapture> CoCapture::Create() { return TInterfaceRef<ICapture>(new TCapture()); }
