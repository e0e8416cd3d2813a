#pragma once
// The errors of automation: a failed call carries an HRESULT-style code, and an error raised
// by a server or provider also carries the description and the source that reported it, the
// way the class library's EOleError, EOleSysError and EOleException did. A failed automation
// call hands its error information (TOleErrorInfo) back beside its result code; the caller's
// side turns the two into an EOleException.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/exception.h"
#include "platform/interfaces.h"

VELMORA_EXCEPTION(EOleError, Exception);

// A failure with its result code (negative: the high bit of an HRESULT is set).
class EOleSysError : public EOleError {
public:
  EOleSysError(std::string message, int32_t errorCode)
      : EOleError(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EOleSysError"; }

  int32_t ErrorCode;
};

// A failure a server described: its text, code and source (the object or provider that raised
// it), and the interface whose member failed (all zero when not known).
class EOleException : public EOleSysError {
public:
  EOleException(std::string message, int32_t errorCode, std::string source, std::string helpFile = "",
                int32_t helpContext = 0, const TGUID& iid = {})
      : EOleSysError(std::move(message), errorCode), Source(std::move(source)), HelpFile(std::move(helpFile)),
        HelpContext(helpContext), IID(iid) {}
  const char* ClassName() const override { return "EOleException"; }

  std::string Source;
  std::string HelpFile;
  int32_t HelpContext;
  TGUID IID;
};

// What a failed call reports about its failure: the code of the error (SCode), its text, the
// source that raised it and the interface whose member failed.
struct TOleErrorInfo {
  int32_t SCode = 0;
  std::string Description;
  std::string Source;
  std::string HelpFile;
  int32_t HelpContext = 0;
  TGUID IID = {};
};

// Result codes that the layers raise themselves.
constexpr int32_t E_FAIL_HRESULT = static_cast<int32_t>(0x80004005u);
constexpr int32_t E_UNEXPECTED_HRESULT = static_cast<int32_t>(0x8000FFFFu);
constexpr int32_t E_INVALIDARG_HRESULT = static_cast<int32_t>(0x80070057u);
constexpr int32_t E_POINTER_HRESULT = static_cast<int32_t>(0x80004003u);
constexpr int32_t DISP_E_MEMBERNOTFOUND = static_cast<int32_t>(0x80020003u);
constexpr int32_t DISP_E_TYPEMISMATCH = static_cast<int32_t>(0x80020005u);
constexpr int32_t DISP_E_UNKNOWNNAME = static_cast<int32_t>(0x80020006u);
constexpr int32_t DISP_E_EXCEPTION = static_cast<int32_t>(0x80020009u);
constexpr int32_t DISP_E_OVERFLOW = static_cast<int32_t>(0x8002000Au);
constexpr int32_t DISP_E_BADPARAMCOUNT = static_cast<int32_t>(0x8002000Eu);
constexpr int32_t CONNECT_E_NOCONNECTION = static_cast<int32_t>(0x80040200u);
constexpr int32_t CONNECT_E_ADVISELIMIT = static_cast<int32_t>(0x80040201u);
constexpr int32_t CONNECT_E_CANNOTCONNECT = static_cast<int32_t>(0x80040202u);
constexpr int32_t MK_E_UNAVAILABLE = static_cast<int32_t>(0x800401E3u);
constexpr int32_t CO_E_CLASSSTRING = static_cast<int32_t>(0x800401F3u);

// The system's text of a result code ("Member not found."), or "Error 0x80001234" for a code
// it has no text for.
std::string OleSysErrorMessage(int32_t errorCode);

// The exception a failed call with this code and error information stands for: EOleException
// with the information's text when the call described its failure (the information's own code
// when it gives one, else errorCode), else EOleSysError with the system's text of the code.
[[noreturn]] void RaiseOleError(int32_t errorCode, const TOleErrorInfo& info);
