#pragma once
// The one exception root of the system. Messages are fixed English texts that callers show as
// they stand; ClassName() is stable because some messages print it.

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  ~Exception() override = default;

  const char* what() const noexcept override { return Message.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }

  std::string Message;
};

// Declares an exception class with its stable class name.
#define VELMORA_EXCEPTION(Name, Base)                                       \
  class Name : public Base {                                                \
  public:                                                                   \
    using Base::Base;                                                       \
    const char* ClassName() const override { return #Name; }                \
  }

// The silent abort: top-level handlers swallow it without a message.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EAbort"; }
};

VELMORA_EXCEPTION(EConvertError, Exception);
VELMORA_EXCEPTION(EArgumentError, Exception);
VELMORA_EXCEPTION(EListError, Exception);
VELMORA_EXCEPTION(EInOutError, Exception);
// "Invalid class typecast": an object is not of the class a typed accessor hands out.
VELMORA_EXCEPTION(EInvalidCast, Exception);
// Errors the user can put right (a blank name, a malformed address); shown as they stand.
VELMORA_EXCEPTION(EUser, Exception);

// Runs Body, then Finally, also when Body raises; a failure of Finally after a failed Body
// gives way to the Body's.
template <class TBody, class TFinally>
void TryFinally(TBody&& Body, TFinally&& Finally) {
  try {
    Body();
  } catch (...) {
    try {
      Finally();
    } catch (...) {
    }
    throw;
  }
  Finally();
}
