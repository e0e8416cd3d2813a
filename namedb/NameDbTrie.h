#pragma once
// The name database image and its walker. The image is used in place, read-only:
//   RecordCount (u16) | RecordCount value records of 6 bytes | trie
// Value record: A (i16), B (i16), C (u8), D (u8). Trie node: Head (u8: bit 7 terminal,
// bits 0-6 the code), RecordIndex (u16, terminal nodes only), Link (u32: bit 31 last node of
// its sibling group, bits 0-30 offset of the child group, 0 for none). Little-endian
// throughout; trie offsets count from the trie's first byte.

#include <cstddef>
#include <cstdint>
#include <string>

struct TNameRecord {
  int16_t A = 0;
  int16_t B = 0;
  uint8_t C = 0;
  uint8_t D = 0;
  bool operator==(const TNameRecord&) const = default;
};

inline constexpr size_t NameDbRecordSize = 6;
inline constexpr uint8_t NameDbTerminalBit = 0x80;
inline constexpr uint32_t NameDbLastSiblingBit = 0x80000000u;
inline constexpr uint32_t NameDbOffsetMask = 0x7fffffffu;

// A view of an image in memory; it owns nothing.
struct TNameDbImage {
  const uint8_t* Values = nullptr;  // RecordCount records
  uint16_t RecordCount = 0;
  const uint8_t* Trie = nullptr;
  size_t TrieSize = 0;
};

// Lays the view over Size bytes at Data. False when the block cannot hold its own value table.
bool OpenNameDbImage(const void* Data, size_t Size, TNameDbImage& Image);

// Walks the trie for Key[0..Len); true with Record set when the key is stored. The walk stays
// inside the image whatever its bytes hold: a node or link that points outside, or backwards,
// ends the walk as a miss.
bool FindNameDbKey(const TNameDbImage& Image, const uint8_t* Key, size_t Len, TNameRecord& Record);

// Checks every invariant of the layout (groups ascend, end with the one last-sibling node, fill
// the trie without gaps, children after their parent group, non-terminal nodes have children,
// every record is used). Empty result when sound, otherwise what is wrong; Stats, when given,
// receives the counts of a sound image.
struct TNameDbStats {
  size_t Groups = 0;
  size_t Nodes = 0;
  size_t Keys = 0;      // terminal nodes
  size_t MaxDepth = 0;  // codes of the longest stored key
};
std::string CheckNameDbImage(const TNameDbImage& Image, TNameDbStats* Stats = nullptr);
