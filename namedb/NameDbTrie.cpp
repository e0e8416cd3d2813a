#include "namedb/NameDbTrie.h"

#include <unordered_map>
#include <vector>

namespace {

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Node {
  uint8_t Code;
  bool Terminal;
  uint16_t RecordIndex;
  uint32_t Link;
  size_t Size;
};

// Reads the node at Offset; false when it does not fit in the trie.
inline bool ReadNode(const TNameDbImage& Image, size_t Offset, Node& N) {
  if (Offset >= Image.TrieSize) return false;
  const uint8_t* p = Image.Trie + Offset;
  N.Code = p[0] & 0x7f;
  N.Terminal = (p[0] & NameDbTerminalBit) != 0;
  N.Size = N.Terminal ? 7 : 5;
  if (Image.TrieSize - Offset < N.Size) return false;
  N.RecordIndex = N.Terminal ? Read16(p + 1) : 0;
  N.Link = Read32(p + (N.Terminal ? 3 : 1));
  return true;
}

}  // namespace

bool OpenNameDbImage(const void* Data, size_t Size, TNameDbImage& Image) {
  if (Data == nullptr || Size < 2) return false;
  const auto* base = static_cast<const uint8_t*>(Data);
  const uint16_t count = Read16(base);
  const size_t values = NameDbRecordSize * count;
  if (Size - 2 < values) return false;
  Image.RecordCount = count;
  Image.Values = base + 2;
  Image.Trie = base + 2 + values;
  Image.TrieSize = Size - 2 - values;
  return true;
}

bool FindNameDbKey(const TNameDbImage& Image, const uint8_t* Key, size_t Len, TNameRecord& Record) {
  if (Len == 0) return false;
  size_t i = 0;  // the current key byte
  size_t p = 0;  // the first node of the root group
  Node n;
  for (;;) {
    if (!ReadNode(Image, p, n)) return false;
    p += n.Size;
    const uint8_t k = Key[i];
    if (n.Code > k) return false;  // sibling codes ascend: k is not in this group
    if (n.Code == k) {
      if (n.Terminal && i + 1 == Len) {
        if (n.RecordIndex >= Image.RecordCount) return false;
        const uint8_t* v = Image.Values + NameDbRecordSize * n.RecordIndex;
        Record.A = static_cast<int16_t>(Read16(v));
        Record.B = static_cast<int16_t>(Read16(v + 2));
        Record.C = v[4];
        Record.D = v[5];
        return true;
      }
      const size_t child = n.Link & NameDbOffsetMask;
      // A child group lies after its parent's group; anything else is a broken image.
      if (child == 0 || child < p) return false;
      if (++i == Len) return false;  // the key ended on a node that is not terminal
      p = child;
      continue;
    }
    if (n.Link & NameDbLastSiblingBit) return false;
  }
}

std::string CheckNameDbImage(const TNameDbImage& Image, TNameDbStats* Stats) {
  if (Image.TrieSize == 0) return "empty trie";
  std::vector<bool> used(Image.RecordCount, false);
  // The groups are read in the order they lie. Each one but the root must be the child group
  // of exactly one node read before it; the map holds the groups linked to but not yet reached,
  // with their depth.
  std::unordered_map<size_t, size_t> linked{{0, 1}};
  TNameDbStats st;
  size_t next = 0;
  while (next < Image.TrieSize) {
    const auto it = linked.find(next);
    if (it == linked.end()) return "group no node links to at " + std::to_string(next);
    const size_t depth = it->second;
    linked.erase(it);
    ++st.Groups;
    const size_t groupStart = next;
    int lastCode = 0;
    Node n;
    for (;;) {
      if (!ReadNode(Image, next, n)) return "node past the end at " + std::to_string(next);
      if (n.Code == 0 || n.Code <= lastCode)
        return "codes do not ascend at " + std::to_string(next);
      lastCode = n.Code;
      next += n.Size;
      ++st.Nodes;
      const size_t child = n.Link & NameDbOffsetMask;
      if (n.Terminal) {
        if (n.RecordIndex >= Image.RecordCount) return "record index out of range";
        used[n.RecordIndex] = true;
        ++st.Keys;
        if (depth > st.MaxDepth) st.MaxDepth = depth;
      } else if (child == 0) {
        return "node without key or children at " + std::to_string(next - n.Size);
      }
      if (child != 0) {
        if (child <= groupStart) return "child group before its parent";
        if (!linked.emplace(child, depth + 1).second) return "two links to one group";
      }
      if (n.Link & NameDbLastSiblingBit) break;
    }
  }
  if (!linked.empty()) return "link to no group start";
  for (bool u : used)
    if (!u) return "unused value record";
  if (Stats) *Stats = st;
  return {};
}
