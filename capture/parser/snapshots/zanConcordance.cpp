/*
 * AddWord hashes a word through the virtual Hash, walks that bucket's chain comparing with the
 * virtual SameWord, and pushes a new node at the head when no match is found. The case-insensitive
 * class overrides both, and they must agree: any two words SameWord treats as equal have to hash
 * to the same bucket. The base constructor calls InitBuckets, so only the base version runs there.
 */
#include "capture/parser/snapshots/zanConcordance.h"

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

// The count is clamped before InitBuckets uses it to size the chain heads.
TConcordance::TConcordance(int32_t BucketCount) : FBucketCount(BucketCount < 1 ? 1 : BucketCount), FBuckets(0) {
  InitBuckets();
}

// The nodes are freed through Clear.
TConcordance::~TConcordance() { Clear(); }

int32_t TConcordance::Hash(std::string_view Word) const {
  uint32_t sum = 0;
  // Bytes are summed as unsigned, so bytes above 127 add positively: "ab" sums to 195 and lands in
  // bucket 195 % 147 = 48.
  for (const char c : Word) sum += static_cast<unsigned char>(c);
  return static_cast<int32_t>(sum % static_cast<uint32_t>(FBucketCount));
}

void TConcordance::InitBuckets() {
  // Old chains are cleared before the heads are resized.
  FBuckets.Clear();
  FBuckets.Heads.resize(static_cast<size_t>(FBucketCount));
}

bool TConcordance::SameWord(std::string_view A, std::string_view B) const { return A == B; }

int32_t TConcordance::AddWord(std::string_view Word) {
  const int32_t bucket = Hash(Word);
  TWordNode* node = FBuckets.Heads[static_cast<size_t>(bucket)].get();
  while (node && !SameWord(node->Word, Word)) node = node->Next.get();
  if (!node) {
    auto fresh = std::make_unique<TWordNode>();
    fresh->Word.assign(Word);
    node = fresh.get();
    FBuckets.Push(bucket, std::move(fresh));
    ++FWordCount;
  }
  // The count rises from 0 to 1 for a new node and by one for a found node.
  return ++node->Count;
}

void TConcordance::Clear() {
  FBuckets.Clear();
  FWordCount = 0;
}

// Upper-casing before summing makes "Ann" and "ANN" hash alike, as SameWord requires.
int32_t TCaseInsensitiveConcordance::Hash(std::string_view Word) const {
  uint32_t sum = 0;
  for (const char c : Word) sum += UpperAsciiChar(static_cast<unsigned char>(c));
  return static_cast<int32_t>(sum % static_cast<uint32_t>(BucketCount()));
}

bool TCaseInsensitiveConcordance::SameWord(std::string_view A, std::string_view B) const { return SameText(A, B); }
