/*
 * Walks a compact character trie over a 1-based text. ChildOf finds the edge for one byte inside
 * the sibling block that a node's link word names. Each matcher steps from the root one byte at a
 * time and keeps the last node whose code is non-zero, so the longest entry wins. The forward and
 * backward position matchers add the boundary rule and the miss step that moves pos; the length
 * and whole-text tests use neither. When CaseMode is not wcExact, each byte is lowered before
 * lookup.
 */
#include "components/base/text/kvrWordMatcher.h"

#include "platform/ansicase.h"

#include <cassert>
#include <climits>
#include <vector>

namespace {

// Positions are 32-bit; a text longer than that is matched over its addressable start only.
inline int TextLength(std::string_view text) {
  // Capping at INT_MAX - 1 keeps the k + 1 and ++k of the matchers' loops from overflowing int.
  return text.size() < static_cast<size_t>(INT_MAX) ? static_cast<int>(text.size()) : INT_MAX - 1;
}

inline unsigned char ByteAt(std::string_view text, int pos) {
  // Callers keep pos within 1 .. TextLength(text); nothing here checks it.
  return static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]);
}

// The child of node reached by byte b, or 0 (the root is nobody's child).
inline uint32_t ChildOf(const TWordTrie& trie, uint32_t node, unsigned char b) {
  const uint32_t link = trie.Nodes[2 * node];
  // The link packs the first child's index above the low WordTrieCountBits bits and the child
  // count in them: (40 << 9) | 3 names children 40, 41 and 42.
  uint32_t lo = link >> WordTrieCountBits;
  uint32_t hi = lo + (link & ((1u << WordTrieCountBits) - 1));
  const uint8_t* labels = trie.Labels;
  // Most nodes have a handful of children, where a straight scan beats halving.
  while (hi - lo > 8) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const uint8_t m = labels[mid];
    if (m == b) return mid;
    if (m < b)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (; lo < hi; ++lo) {
    if (labels[lo] == b) return lo;
    // Labels ascend within a sibling block, so a larger label means b has no edge here.
    if (labels[lo] > b) break;
  }
  // 0 can stand for "no child" because the root is never anyone's child.
  return 0;
}

}  // namespace

int WordMatchForward(const TWordTrie& trie, std::string_view text, int& pos, TCharTest isWordChar,
                     unsigned rules) {
  assert(!trie.Reversed);
  const int len = TextLength(text);
  const int p = pos;
  if (p < 1 || p > len) return 0;
  const bool fold = trie.CaseMode != wcExact;
  const bool boundary = (rules & wmNoBoundaryRule) == 0;
  // The boundary rule applies only to an entry that starts on a word character.
  const bool startsWord = isWordChar(ByteAt(text, p));

  int code = 0;
  int after = 0;
  uint32_t node = 0;
  for (int k = p; k <= len; ++k) {
    unsigned char b = ByteAt(text, k);
    if (fold) b = AsciiLowerChar(b);
    node = ChildOf(trie, node, b);
    if (node == 0) break;
    const int32_t c = static_cast<int32_t>(trie.Nodes[2 * node + 1]);
    // A complete entry counts if the rule is off, it began on a non-word byte, the text ends, or
    // the next byte is no word character. For "st" in "street" the byte 'r' follows, so the entry
    // is rejected there. A later accepted entry overwrites an earlier one.
    if (c != 0 && (!boundary || !startsWord || k == len || !isWordChar(ByteAt(text, k + 1)))) {
      code = c;
      after = k + 1;
    }
  }
  if (code != 0) {
    pos = after;
    return code;
  }
  // On a miss, the whole word run is skipped, so the next call starts at a fresh token.
  if (startsWord) {
    int i = p + 1;
    while (i <= len && isWordChar(ByteAt(text, i))) ++i;
    pos = i;
  } else {
    pos = p + 1;
  }
  return 0;
}

int WordMatchBackward(const TWordTrie& trie, std::string_view text, int& pos, TCharTest isWordChar,
                      unsigned rules) {
  assert(trie.Reversed);
  const int len = TextLength(text);
  const int given = pos;
  // A pos beyond the end is clamped; given is kept for wmMissFromGivenPos.
  const int p = given > len ? len : given;
  if (p < 1) return 0;
  const bool fold = trie.CaseMode != wcExact;
  const bool boundary = (rules & wmNoBoundaryRule) == 0;
  const bool endsWord = isWordChar(ByteAt(text, p));

  int code = 0;
  int before = 0;
  uint32_t node = 0;
  for (int j = p; j >= 1; --j) {
    unsigned char b = ByteAt(text, j);
    if (fold) b = AsciiLowerChar(b);
    node = ChildOf(trie, node, b);
    if (node == 0) break;
    const int32_t c = static_cast<int32_t>(trie.Nodes[2 * node + 1]);
    // This mirrors the forward rule: the byte before the entry's first character must not be a
    // word character.
    if (c != 0 && (!boundary || !endsWord || j == 1 || !isWordChar(ByteAt(text, j - 1)))) {
      code = c;
      before = j - 1;
    }
  }
  if (code != 0) {
    pos = before;
    return code;
  }
  if (endsWord) {
    int i = p - 1;
    while (i >= 1 && isWordChar(ByteAt(text, i))) --i;
    pos = i;
  } else {
    // With wmMissFromGivenPos, the result can still lie beyond the end when given did.
    pos = (rules & wmMissFromGivenPos) != 0 ? given - 1 : p - 1;
  }
  return 0;
}

int WordMatchLength(const TWordTrie& trie, std::string_view text, int pos) {
  assert(!trie.Reversed);
  const int len = TextLength(text);
  if (pos < 1 || pos > len) return 0;
  const bool fold = trie.CaseMode != wcExact;
  int longest = 0;
  uint32_t node = 0;
  for (int k = pos; k <= len; ++k) {
    unsigned char b = ByteAt(text, k);
    if (fold) b = AsciiLowerChar(b);
    node = ChildOf(trie, node, b);
    if (node == 0) break;
    // There is no boundary test; the deepest accepting node gives the length.
    if (static_cast<int32_t>(trie.Nodes[2 * node + 1]) != 0) longest = k - pos + 1;
  }
  return longest;
}

int WordMatchWhole(const TWordTrie& trie, std::string_view text) {
  assert(!trie.Reversed);
  if (text.empty()) return 0;
  const bool fold = trie.CaseMode != wcExact;
  uint32_t node = 0;
  for (const char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (fold) b = AsciiLowerChar(b);
    node = ChildOf(trie, node, b);
    if (node == 0) return 0;
  }
  // A text that is only a prefix of an entry ends on a node whose code is 0.
  return static_cast<int32_t>(trie.Nodes[2 * node + 1]);
}

int WordTrieLongestEntry(const TWordTrie& trie) {
  // An empty trie has no root words to read.
  if (trie.NodeCount == 0) return 0;
  int longest = 0;
  // A node's depth equals the length of the entry that ends at it.
  std::vector<std::pair<uint32_t, int>> stack{{0u, 0}};  // node and its depth
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (trie.Nodes[2 * node + 1] != 0 && depth > longest) longest = depth;
    const uint32_t link = trie.Nodes[2 * node];
    const uint32_t first = link >> WordTrieCountBits;
    const uint32_t count = link & ((1u << WordTrieCountBits) - 1);
    for (uint32_t child = first; child < first + count; ++child) stack.push_back({child, depth + 1});
  }
  return longest;
}
