/*
 * Turns a hub command into a capture source and hands the data to CaptureForCall. The result is an
 * empty string, so a hub verb acts like the matching Capture method called on this object.
 */
#include "capture/app/automation/CLS_Avenor.h"

#include "capture/app/automation/CLS_Capture.h"
#include "components/base/text/kvrStrUtils.h"

using namespace Lumivox;

TAvenor::TAvenor() : TLumivoxAutoObject(DispIntf_IAvenor, "Lumivox.Avenor", &DispIntf_IAvenorEvents) {}

std::string TAvenor::AvenorExec(std::string_view Command, std::string_view Data) {
  const std::string verb = UpperCase(Trim(Command));
  TCallCaptureSource source;
  // Both sides are upper-cased, so the match ignores case: " capturefromcsv " trims and
  // upper-cases to the same text as UpperCase("CaptureFromCSV").
  if (verb == UpperCase("CaptureFromText"))
    source = TCallCaptureSource::Text;
  else if (verb == UpperCase("CaptureFromHTML"))
    source = TCallCaptureSource::HTML;
  else if (verb == UpperCase("CaptureFromCSV"))
    source = TCallCaptureSource::CSV;
  else
    return "";
  // The verb's capture is a Capture object's, answered as its call would be.
  CaptureForCall(*this, source, Data, Variant(std::string()));
  return "";
}
