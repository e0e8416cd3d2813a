#pragma once
// The pictures of the target list, one per image index of the target table: a coloured tile
// with the initials of the first target that uses the index, drawn here rather than taken from
// any vendor.

#include <QPixmap>

#include <cstdint>

inline constexpr int TargetGlyphSize = 24;

// The same picture for the same index for the life of the program; a grey tile for an index
// no target uses.
QPixmap TargetGlyph(int32_t ImageIndex);
