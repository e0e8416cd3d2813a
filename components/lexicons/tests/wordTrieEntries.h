#pragma once
// Lists every entry of a compiled word list, so that tests can check the list the program
// holds (in Windows-1252, after the generator) rather than the data file it came from.

#include <cstdint>
#include <string>
#include <vector>

#include "components/base/text/kvrWordMatcher.h"

inline std::vector<std::string> WordTrieEntries(const TWordTrie& trie) {
  std::vector<std::string> out;
  std::string path;
  auto walk = [&](auto&& self, uint32_t node) -> void {
    if (static_cast<int32_t>(trie.Nodes[2 * node + 1]) != 0) out.push_back(path);
    const uint32_t link = trie.Nodes[2 * node];
    const uint32_t first = link >> WordTrieCountBits;
    const uint32_t count = link & ((1u << WordTrieCountBits) - 1);
    for (uint32_t child = first; child < first + count; ++child) {
      path.push_back(static_cast<char>(trie.Labels[child]));
      self(self, child);
      path.pop_back();
    }
  };
  walk(walk, 0);
  return out;
}
