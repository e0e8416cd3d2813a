#pragma once
// The registry below a key as text, for golden files of stored settings: each key as "[path]"
// in name order, then its values in the order they were written: texts quoted (bytes outside
// printable ASCII as \xNN), DWORDs as dword:N, binary values as hex:, except a sealed password
// (StoredPassword), which differs at every save: "sealed password of N bytes".

#include <string>

namespace testsupport {

// Path from the root of HKEY_CURRENT_USER, without a leading "\"; empty text when the key is missing.
std::string DumpRegistryKey(const std::string& path);

}  // namespace testsupport
