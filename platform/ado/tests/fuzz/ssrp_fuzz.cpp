// Fuzzes the reading of SQL Server Browser answers, which come from anyone on the network: every
// name read is never empty nor longer than the datagram, never starts with the backslash before
// an instance and never holds the separator ";".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ado/enumerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view datagram(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : ado::TSqlServerResolutionEnumerator::ParseResponse(datagram)) {
    if (name.empty() || name.size() > size || name.front() == '\\' || name.find(';') != std::string::npos) std::abort();
  }
  return 0;
}
