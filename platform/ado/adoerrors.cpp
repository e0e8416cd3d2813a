/*
 * Maps the data-access error numbers to ADO's texts and throws them as EOleException carrying the
 * matching result code and the given source.
 */
#include "platform/ado/adoerrors.h"

namespace ado {

// A value outside the listed cases, such as some other number cast to the enum, gets "Unspecified
// error".
const char* AdoErrorText(ErrorValueEnum e) {
  switch (e) {
    case adErrInvalidArgument:
      return "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";
    case adErrNoCurrentRecord:
      return "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
             "current record.";
    case adErrIllegalOperation: return "Operation is not allowed in this context.";
    case adErrFeatureNotAvailable: return "Object or provider is not capable of performing requested operation.";
    case adErrItemNotFound:
      return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
    case adErrObjectClosed: return "Operation is not allowed when the object is closed.";
    case adErrObjectOpen: return "Operation is not allowed when the object is open.";
    case adErrProviderNotFound: return "Provider cannot be found. It may not be properly installed.";
    case adErrInvalidParamInfo:
      return "Parameter object is improperly defined. Inconsistent or incomplete information was provided.";
    case adErrInvalidConnection:
      return "The connection cannot be used to perform this operation. It is either closed or invalid in this "
             "context.";
  }
  return "Unspecified error";
}

void RaiseAdoError(ErrorValueEnum e, const std::string& source) {
  // The result code comes from AdoResultCode. For adErrObjectClosed (3704) it is 0x800A0000 +
  // 0xE78 = 0x800A0E78.
  throw EOleException(AdoErrorText(e), AdoResultCode(e), source);
}

// Takes code and text as given, for errors whose numbers lie outside ErrorValueEnum, such as the
// multiple-step and format errors.
void RaiseAdoError(int32_t resultCode, const std::string& message, const std::string& source) {
  throw EOleException(message, resultCode, source);
}

}  // namespace ado
