/*
 * Writes a GUID in the braced registry form, with upper-case hex digits.
 */
#include "platform/automation/guid.h"

#include <cstdio>

std::string GUIDToString(const TGUID& Value) {
  // Braces, 32 hex digits and four dashes make 38 characters, plus the terminating null.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Value.D1, Value.D2,
                Value.D3, Value.D4[0], Value.D4[1], Value.D4[2], Value.D4[3], Value.D4[4], Value.D4[5], Value.D4[6],
                Value.D4[7]);
  return text;
}
