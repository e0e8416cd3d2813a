// A stand-in alternate name library: every key is a name, with values no real database gives,
// so a test can tell which library answered.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint8_t LOOKUPNAME(const char* Key, std::int16_t* A,
                                                                          std::int16_t* B, std::uint8_t* C,
                                                                          std::uint8_t* D) {
  if (!Key || !*Key) return 0;
  *A = -77;
  *B = 777;
  *C = 7;
  *D = 77;
  return 1;
}
