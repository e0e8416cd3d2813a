#pragma once
// What a call raised, as one line a test compares: the exception's class name and its message
// ("EListError: List index out of bounds (1)"); "" when it raised nothing. Only the library's
// own exceptions are caught: any other goes on to the test.

#include <functional>
#include <string>
#include <string_view>

#include "platform/exception.h"

namespace testsupport {

// The same in a test's own wording: Separator between the name and the message, Nothing when
// the call raised nothing.
inline std::string Raised(const std::function<void()>& Call, std::string_view Separator, std::string_view Nothing) {
  try {
    Call();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + std::string(Separator) + e.Message;
  }
  return std::string(Nothing);
}

inline std::string Raised(const std::function<void()>& Call) { return Raised(Call, ": ", ""); }

}  // namespace testsupport
