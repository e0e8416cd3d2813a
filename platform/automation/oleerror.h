#pragma once
// The errors of automation: a failed call carries an HRESULT-style code, and an error raised
// by a server or provider also carries the description and the source that reported it, the
// way the class library's EOleError, EOleSysError and EOleException did.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/exception.h"

VELMORA_EXCEPTION(EOleError, Exception);

// A failure with its result code (negative: the high bit of an HRESULT is set).
class EOleSysError : public EOleError {
public:
  EOleSysError(std::string message, int32_t errorCode)
      : EOleError(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EOleSysError"; }

  int32_t ErrorCode;
};

// A failure a server described: its text, code and source (the object or provider that raised it).
class EOleException : public EOleSysError {
public:
  EOleException(std::string message, int32_t errorCode, std::string source, std::string helpFile = "",
                int32_t helpContext = 0)
      : EOleSysError(std::move(message), errorCode), Source(std::move(source)), HelpFile(std::move(helpFile)),
        HelpContext(helpContext) {}
  const char* ClassName() const override { return "EOleException"; }

  std::string Source;
  std::string HelpFile;
  int32_t HelpContext;
};

// Result codes that the layers raise themselves.
constexpr int32_t E_FAIL_HRESULT = static_cast<int32_t>(0x80004005u);
constexpr int32_t DISP_E_TYPEMISMATCH = static_cast<int32_t>(0x80020005u);
constexpr int32_t DISP_E_OVERFLOW = static_cast<int32_t>(0x8002000Au);
