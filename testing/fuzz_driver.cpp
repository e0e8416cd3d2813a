// Stands in for libFuzzer in the normal build: feeds a fuzz target each seed input of the folder
// argv[2] (when given), then a fixed number of pseudo-random inputs (argv[1], default 1000), so
// that every target compiles and runs briefly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
  std::vector<uint8_t> buf;
  if (argc > 2) {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
      if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
      std::ifstream in(seed, std::ios::binary);
      buf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
  }
  std::mt19937 rng(12345);
  for (long i = 0; i < runs; ++i) {
    buf.resize(rng() % 512);
    // Mostly printable text with some high and control bytes, the kind of input scanners see.
    for (auto& b : buf) {
      unsigned r = rng() % 100;
      b = r < 70 ? static_cast<uint8_t>(' ' + rng() % 95) : static_cast<uint8_t>(rng() % 256);
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  return 0;
}
