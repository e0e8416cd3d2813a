/*
 * Turns a failed call's result code and error information into the exception that stands for it.
 * Codes the layers use get fixed text, and any other code gets its hex form.
 */
#include "platform/automation/oleerror.h"

#include <cstdio>

std::string OleSysErrorMessage(int32_t errorCode) {
  switch (static_cast<uint32_t>(errorCode)) {
    case 0x80004001u: return "Not implemented.";
    case 0x80004002u: return "No such interface supported.";
    case 0x80004003u: return "Invalid pointer.";
    case 0x80004005u: return "Unspecified error.";
    case 0x8000FFFFu: return "Catastrophic failure.";
    case 0x80070057u: return "The parameter is incorrect.";
    case 0x80020003u: return "Member not found.";
    case 0x80020005u: return "Type mismatch.";
    case 0x80020006u: return "Unknown name.";
    case 0x80020009u: return "Exception occurred.";
    case 0x8002000Au: return "Out of present range.";
    case 0x8002000Eu: return "Invalid number of parameters.";
    case 0x80040200u: return "Connection does not exist.";
    case 0x80040201u: return "Connection limit reached.";
    case 0x80040202u: return "Connection cannot be made.";
    case 0x800401E3u: return "Operation unavailable.";
    case 0x800401F3u: return "Invalid class string.";
    case 0x80040154u: return "Class not registered.";
    default: {
      char text[32];
      // A code with no text, such as 0x80001234, becomes "Error 0x80001234". The unsigned cast
      // prints the bits of a negative code rather than a minus sign.
      std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(errorCode));
      return text;
    }
  }
}

void RaiseOleError(int32_t errorCode, const TOleErrorInfo& info) {
  // Only a described failure becomes EOleException. An information code of 0 means none was given,
  // so the call's own code is used instead.
  if (!info.Description.empty())
    throw EOleException(info.Description, info.SCode != 0 ? info.SCode : errorCode, info.Source, info.HelpFile,
                        info.HelpContext, info.IID);
  throw EOleSysError(OleSysErrorMessage(errorCode), errorCode);
}
