/*
 * Replaces many keys in one scan of a text. Add appends each replacement to a list and threads its
 * key through a ternary search tree, where Lower and Higher lead to other characters at the same
 * depth and Next to the following character; ReplacePass walks that tree from each position, keeps
 * the last node that ends a key, and writes the kept text and replacements into a
 * TFragmentedString, which is flattened into a string and, in repeat mode, fed back to further
 * passes.
 */
#include "components/base/text/zanStringReplaceTree.h"

#include <algorithm>
#include <cstring>

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

// --- TFragmentedString ---

TFragmentedString::TFragmentedString(size_t pieceSize) : FPieceSize(pieceSize) {}

// Fills the current chunk and opens a new one only once it is full and bytes remain; a new chunk
// is at least the piece size, so 300 bytes into an empty 256-piece buffer become one 300-byte
// chunk.
void TFragmentedString::Append(const void* bytes, size_t count) {
  const char* in = static_cast<const char*>(bytes);
  while (count > 0) {
    if (FCurrent == nullptr) {
      const size_t size = std::max(FPieceSize, count);
      FChunks.push_back(std::make_unique_for_overwrite<char[]>(size));
      FChunkSizes.push_back(size);
      FCurrent = FChunks.back().get();
      FCurrentSize = size;
      FUsed = 0;
    }
    const size_t room = FCurrentSize - FUsed;
    const size_t n = std::min(room, count);
    std::memcpy(FCurrent + FUsed, in, n);
    FUsed += n;
    FTotal += n;
    in += n;
    count -= n;
    // A chunk that ends exactly full with nothing left keeps FCurrent; the next Append then finds
    // no room, copies nothing and only then opens a chunk.
    if (FUsed == FCurrentSize && count > 0) FCurrent = nullptr;
  }
}

void TFragmentedString::CopyTo(void* destination) const {
  char* out = static_cast<char*>(destination);
  size_t left = FTotal;
  for (size_t i = 0; i < FChunks.size() && left > 0; ++i) {
    // Every chunk but the last is full, so taking each chunk's size up to the remaining total
    // copies exactly FTotal bytes.
    const size_t n = std::min(FChunkSizes[i], left);
    std::memcpy(out, FChunks[i].get(), n);
    out += n;
    left -= n;
  }
}

// --- TStringReplaceTree ---

TStringReplaceTree::TStringReplaceTree(bool caseInsensitive) : FCaseInsensitive(caseInsensitive) {}

void TStringReplaceTree::Add(const std::string& key, const std::string& replacement) {
  AddKey(key, AddReplacement(replacement));
}

int TStringReplaceTree::AddReplacement(const std::string& text) {
  FReplacements.push_back(text);
  // The index is 1-based, which is why ReplacePass subtracts one before reading the list.
  return static_cast<int>(FReplacements.size());
}

void TStringReplaceTree::AddKey(const std::string& key, int index) {
  if (key.empty()) return;
  if (FCaseInsensitive)
    InsertKey(LowerCase(key), 1, index, 1);
  else
    InsertKey(key, 1, index, 1);
  FLongestKey = std::max(FLongestKey, static_cast<int32_t>(key.size()));
}

void TStringReplaceTree::EnsureNode(int node) {
  if (static_cast<size_t>(node) < FNodes.size()) return;
  if (FGrowthStep == 0) FGrowthStep = 128;
  // Grows to cover node plus FGrowthStep - 1 spare slots, the step doubling from 128 up to 4096;
  // slot 0 is never written and stands for no node.
  FNodes.resize(static_cast<size_t>(node) + static_cast<size_t>(FGrowthStep) - 1);
  FGrowthStep = std::min(FGrowthStep * 2, 4096);
}

// Walks (and extends) the tree for key[depth..] from node; new nodes always take the next free
// index, so a fresh branch occupies consecutive indexes. Iterative, so that long keys cannot
// exhaust the stack.
void TStringReplaceTree::InsertKey(const std::string& key, int depth, int index, int node) {
  const int length = static_cast<int>(key.size());
  while (length > 0 && depth <= length) {
    EnsureNode(node);
    const uint8_t c = static_cast<uint8_t>(key[static_cast<size_t>(depth - 1)]);
    // A node beyond FHighest is a fresh one: every branch is pointed at FHighest + 1 before it is
    // followed, so this is always the next unused index.
    if (node > FHighest) {
      FHighest = node;
      TNode& n = FNodes[static_cast<size_t>(node)];
      n.Character = c;
      n.Higher = 0;
      n.Lower = 0;
      if (depth == length) {
        n.ReplacementIndex = index;
        n.Next = 0;
        return;
      }
      n.ReplacementIndex = -1;
      n.Next = node + 1;
      ++node;
      ++depth;
      continue;
    }
    TNode& n = FNodes[static_cast<size_t>(node)];
    if (c > n.Character) {
      if (n.Higher == 0) n.Higher = FHighest + 1;
      node = n.Higher;
    } else if (c < n.Character) {
      if (n.Lower == 0) n.Lower = FHighest + 1;
      node = n.Lower;
    } else if (depth == length) {
      n.ReplacementIndex = index;
      return;
    } else {
      if (n.Next == 0) n.Next = FHighest + 1;
      node = n.Next;
      ++depth;
    }
  }
}

bool TStringReplaceTree::ReplacePass(const char* buffer, size_t length, size_t start,
                                     std::string& newBuffer, size_t& resume) const {
  if (FHighest == 0 || length == 0) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  const TNode* nodes = FNodes.data();
  TFragmentedString output(256);
  size_t copyPoint = 0;
  bool replaced = false;
  size_t p = start;
  while (p < length) {
    int node = 1;
    size_t q = p;
    size_t matchEnd = 0;
    int32_t matchIndex = -1;
    // A matching character moves on to Next, a different one turns to Lower or Higher without
    // consuming input; matchIndex is overwritten at each key end, so the longest key wins. Keys
    // "a" and "ab" on "abc": a match at 1, then ab at 2, so matchEnd is 2.
    while (node != 0 && q < length) {
      const uint8_t c = FCaseInsensitive ? LowerCaseChar(bytes[q]) : bytes[q];
      const TNode& n = nodes[node];
      if (c == n.Character) {
        if (n.ReplacementIndex >= 0) {
          matchIndex = n.ReplacementIndex;
          matchEnd = q + 1;
        }
        node = n.Next;
        ++q;
      } else {
        node = c < n.Character ? n.Lower : n.Higher;
      }
    }
    // No key starts at p: the byte is left in place and copied later with the run before the next
    // match.
    if (matchIndex < 0) {
      ++p;
      continue;
    }
    output.Append(bytes + copyPoint, p - copyPoint);
    if (!replaced) {
      // A key formed across the replacement can start at most longest-key - 1 bytes before it.
      const size_t back = static_cast<size_t>(FLongestKey) - 1;
      // Set at the first replacement only, when Total equals the length of text before the match:
      // with longest key 4 and a match at 10, the next pass restarts at 7.
      resume = output.Total() >= back ? output.Total() - back : 0;
      replaced = true;
    }
    output.AppendString(FReplacements[static_cast<size_t>(matchIndex - 1)]);
    p = matchEnd;
    copyPoint = p;
  }
  if (!replaced) return false;
  output.Append(bytes + copyPoint, length - copyPoint);
  newBuffer.resize(output.Total());
  output.CopyTo(newBuffer.data());
  return true;
}

std::string TStringReplaceTree::Replace(const std::string& text, bool repeat) const {
  std::string output;
  size_t resume = 0;
  if (!ReplacePass(text.data(), text.size(), 0, output, resume)) return text;
  if (!repeat) return output;
  const size_t limit = text.size() * MaxRepeatGrowth + MaxRepeatSlack;
  std::string work;
  std::string next;
  int passes = 1;
  for (;;) {
    work.swap(output);
    // The bounds are checked on the text just produced, before another pass may run.
    if (passes >= MaxRepeatPasses || work.size() > limit) break;
    if (!ReplacePass(work.data(), work.size(), resume, next, resume)) break;
    ++passes;
    // A pass that gives back its own input (a key replaced by itself) changes nothing either.
    if (next == work) break;
    output.swap(next);
  }
  return work;
}
