// A stand-in name library: one export LOOKUPNAME that knows no name.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint8_t LOOKUPNAME(const char*, std::int16_t*, std::int16_t*,
                                                                           std::uint8_t*, std::uint8_t*) {
  return 0;
}
