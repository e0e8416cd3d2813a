#pragma once
// Excel's own numbers for the line styles and the bottom edge of a range's borders, shared by
// the stand-in that answers them and the exporters that ask for them by late binding.

#include <cstdint>

inline constexpr int32_t xlContinuous = 1, xlDash = -4115, xlDot = -4118, xlDouble = -4119,
                         xlLineStyleNone = -4142;
inline constexpr int32_t xlEdgeBottom = 9;
