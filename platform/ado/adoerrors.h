#pragma once
// The errors the data-access layer raises itself, with ADO's numbers and texts, as automation
// exceptions (EOleException: description, result code, source). Errors that the database or
// its driver reports reach the connection's Errors collection as well (see ado.h).

#include <cstdint>
#include <string>

#include "platform/automation/oleerror.h"

namespace ado {

enum ErrorValueEnum : int32_t {
  adErrInvalidArgument = 3001,
  adErrNoCurrentRecord = 3021,
  adErrIllegalOperation = 3219,
  adErrFeatureNotAvailable = 3251,
  adErrItemNotFound = 3265,
  adErrObjectClosed = 3704,
  adErrObjectOpen = 3705,
  adErrProviderNotFound = 3706,
  adErrInvalidParamInfo = 3708,
  adErrInvalidConnection = 3709,
};

// ADO's own result code of an error number: 0x800A0000 + number.
constexpr int32_t AdoResultCode(ErrorValueEnum e) { return static_cast<int32_t>(0x800A0000u + static_cast<uint32_t>(e)); }

// ADO's text of the error.
const char* AdoErrorText(ErrorValueEnum e);

// EOleException with ADO's text and result code of the error, from source ("ADODB.Connection").
[[noreturn]] void RaiseAdoError(ErrorValueEnum e, const std::string& source);
[[noreturn]] void RaiseAdoError(int32_t resultCode, const std::string& message, const std::string& source);

}  // namespace ado
