#pragma once
// The input of a fuzz target that builds its calls from the bytes it is given, read from the
// front. An input that runs out reads zeros, so every input describes a whole run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzsupport {

class TInput {
 public:
  TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool AtEnd() const { return FAt >= FSize; }
  uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
  // Four bytes, the first the highest.
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
    return w;
  }
  uint64_t Long() { return static_cast<uint64_t>(Word()) << 32 | Word(); }
  // The bits of eight bytes, whatever number (or NaN) they make.
  double Double() {
    const uint64_t bits = Long();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A length byte (below 48) and that many bytes, as far as the input goes.
  std::string Text() {
    const size_t length = Byte() % 48;
    std::string text;
    for (size_t i = 0; i < length && !AtEnd(); ++i) text += static_cast<char>(Byte());
    return text;
  }
  // The rest of the input, for an answer made later.
  std::vector<uint8_t> Rest() {
    std::vector<uint8_t> rest(FData + std::min(FAt, FSize), FData + FSize);
    FAt = FSize;
    return rest;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

}  // namespace fuzzsupport
