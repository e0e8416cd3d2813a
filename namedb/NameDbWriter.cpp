/*
 * Builds a name database image in memory from a list of entries. The entries are checked and
 * sorted, and entries with equal values share one value record, so each entry gets an index into
 * the value table. The record count and the table are written first. EmitGroup then writes the
 * trie depth first, leaving each child link zero until that child group has been written and its
 * offset is known.
 */
#include "namedb/NameDbWriter.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

struct Builder {
  const std::vector<TNameDbEntry>& Entries;
  std::vector<uint16_t> RecordOf;  // value record of each entry
  std::vector<uint8_t> Out;

  void Put16(uint16_t v) {
    Out.push_back(static_cast<uint8_t>(v));
    Out.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Put32At(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  static uint8_t CodeAt(const std::string& key, size_t d) { return static_cast<uint8_t>(key[d]); }

  // Writes the group of the keys [Lo, Hi), which share their first D codes and are all longer
  // than D, then the groups below it. Returns the group's trie offset.
  uint32_t EmitGroup(size_t Lo, size_t Hi, size_t D, size_t TrieStart) {
    const size_t groupOffset = Out.size() - TrieStart;
    // Trie offsets must fit the 31 bits below the last-sibling bit.
    if (groupOffset > NameDbOffsetMask) throw ENameDbError("The name database is too large");
    struct Child {
      size_t Lo, Hi, LinkAt;
    };
    std::vector<Child> children;
    for (size_t i = Lo; i < Hi;) {
      const uint8_t code = CodeAt(Entries[i].Key, D);
      size_t j = i;
      while (j < Hi && CodeAt(Entries[j].Key, D) == code) ++j;
      // Sorted, so the key that ends here (if any) comes first in its run.
      const bool terminal = Entries[i].Key.size() == D + 1;
      Out.push_back(static_cast<uint8_t>(code | (terminal ? NameDbTerminalBit : 0)));
      if (terminal) Put16(RecordOf[i]);
      const size_t linkAt = Out.size();
      // The link is a zero placeholder, filled in after the child group is written.
      Out.resize(Out.size() + 4, 0);
      // A key ending here is used up by this node, so only the longer keys of the run go below it.
      // For "ab" and "abc" at D 1, the run is both keys and the child range is just "abc".
      const size_t below = terminal ? i + 1 : i;
      if (below < j) children.push_back({below, j, linkAt});
      i = j;
      // Setting the high byte sets bit 31 before the offset is known.
      if (i == Hi) Out[linkAt + 3] = 0x80;  // last node of the group; its offset comes later
    }
    for (const Child& c : children) {
      const uint32_t offset = EmitGroup(c.Lo, c.Hi, D + 1, TrieStart);
      // Put32At overwrites all four bytes, so the last-sibling bit set earlier is read back and
      // kept.
      const uint32_t last = Out[c.LinkAt + 3] & 0x80 ? NameDbLastSiblingBit : 0;
      Put32At(c.LinkAt, offset | last);
    }
    return static_cast<uint32_t>(groupOffset);
  }
};

}  // namespace

std::vector<uint8_t> BuildNameDbImage(std::vector<TNameDbEntry> Entries) {
  if (Entries.empty()) throw ENameDbError("The name list is empty");
  for (const TNameDbEntry& e : Entries) {
    if (e.Key.empty()) throw ENameDbError("Empty name key");
    for (unsigned char c : e.Key)
      if (c < 1 || c > 127) throw ENameDbError("Name key code out of range");
  }
  // Sorting makes codes ascend within a group and puts a key before the longer keys it prefixes.
  std::sort(Entries.begin(), Entries.end(),
            [](const TNameDbEntry& a, const TNameDbEntry& b) { return a.Key < b.Key; });
  for (size_t i = 1; i < Entries.size(); ++i)
    if (Entries[i].Key == Entries[i - 1].Key) throw ENameDbError("Name key given twice");

  Builder b{Entries, {}, {}};
  std::map<std::tuple<int16_t, int16_t, uint8_t, uint8_t>, uint16_t> records;
  std::vector<TNameRecord> table;
  b.RecordOf.reserve(Entries.size());
  for (const TNameDbEntry& e : Entries) {
    const auto key = std::make_tuple(e.Record.A, e.Record.B, e.Record.C, e.Record.D);
    auto it = records.find(key);
    if (it == records.end()) {
      // The count is written as u16, so at most 0xffff records fit.
      if (table.size() == 0xffff) throw ENameDbError("Too many value records");
      it = records.emplace(key, static_cast<uint16_t>(table.size())).first;
      table.push_back(e.Record);
    }
    b.RecordOf.push_back(it->second);
  }

  b.Put16(static_cast<uint16_t>(table.size()));
  for (const TNameRecord& r : table) {
    b.Put16(static_cast<uint16_t>(r.A));
    b.Put16(static_cast<uint16_t>(r.B));
    b.Out.push_back(r.C);
    b.Out.push_back(r.D);
  }
  // The trie begins right after the table, at 2 + 6 * record count; with three records that is
  // byte 20.
  b.EmitGroup(0, Entries.size(), 0, b.Out.size());
  return std::move(b.Out);
}
