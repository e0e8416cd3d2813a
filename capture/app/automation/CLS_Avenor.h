#pragma once
// The served class Avenor, the program's hub object: AvenorExec runs one of the program's hub
// verbs on the data handed over. A command that is no verb of the program does nothing.

#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

class TAvenor : public TLumivoxAutoObject, public virtual Lumivox::IAvenor {
 public:
  TAvenor();
  // "CaptureFromText", "CaptureFromHTML" or "CaptureFromCSV" (any case, blanks around it
  // ignored) captures Data as a Capture object's call does (CaptureForCall), answered when the
  // capture has ended; the result is always empty.
  std::string AvenorExec(std::string_view Command, std::string_view Data) override;
};
