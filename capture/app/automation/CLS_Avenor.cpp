#include "capture/app/automation/CLS_Avenor.h"

#include "capture/app/automation/CLS_Capture.h"
#include "components/base/text/kvrStrUtils.h"

using namespace Lumivox;

TAvenor::TAvenor() : TLumivoxAutoObject(DispIntf_IAvenor, "Lumivox.Avenor", &DispIntf_IAvenorEvents) {}

std::string TAvenor::AvenorExec(std::string_view Command, std::string_view Data) {
  const std::string verb = UpperCase(Trim(Command));
  void (ICapture::*capture)(std::string_view) = nullptr;
  if (verb == UpperCase("CaptureFromText"))
    capture = &ICapture::CaptureFromText;
  else if (verb == UpperCase("CaptureFromHTML"))
    capture = &ICapture::CaptureFromHTML;
  else if (verb == UpperCase("CaptureFromCSV"))
    capture = &ICapture::CaptureFromCSV;
  if (!capture) return "";
  TInterfaceRef<ICapture> object = CoCapture::Create();
  (object.Get()->*capture)(Data);
  return "";
}
