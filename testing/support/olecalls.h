#pragma once
// What a late-bound call raised, as one line a test compares: "" when nothing, else the
// exception's class name, its result code in hex and its message ("EOleException 8000FFFF:
// List index out of bounds (-1)"); an EOleError without a code gives the name and message.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/automation/oleerror.h"

inline std::string OleCallRaised(const std::function<void()>& call) {
  try {
    call();
  } catch (const EOleSysError& e) {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(e.ErrorCode));
    return std::string(e.ClassName()) + " " + code + ": " + e.Message;
  } catch (const EOleError& e) {
    return std::string(e.ClassName()) + ": " + e.Message;
  }
  return "";
}
