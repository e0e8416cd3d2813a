#pragma once
// The check of the fuzz targets: a property that must hold for every input and does not stops
// the process, so that the fuzzer keeps the input that broke it.

#include <cstdlib>

namespace fuzzsupport {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzzsupport
