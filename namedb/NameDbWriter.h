#pragma once
// Lays out a name database image (see NameDbTrie.h) from a list of keys and their values. The
// groups are written depth first: a group, then the subtree under each of its nodes in turn,
// so a lookup's path stays close together in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "namedb/NameDbTrie.h"
#include "platform/exception.h"

VELMORA_EXCEPTION(ENameDbError, Exception);

struct TNameDbEntry {
  std::string Key;  // codes 1..127
  TNameRecord Record;
};

// Keys that share their four values share one value record. Raises ENameDbError for an empty
// key, a code outside 1..127, a key given twice, or more value records than the table can
// count.
std::vector<uint8_t> BuildNameDbImage(std::vector<TNameDbEntry> Entries);
