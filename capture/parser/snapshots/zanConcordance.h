#pragma once
// How often each word has been seen: a chained hash table of words with a count each. The
// plain concordance tells words apart byte for byte; the case-insensitive one takes words that
// differ only in the case of A-Z for the same word and keeps the spelling it saw first. The
// empty word is a word like any other.
//
// A word is hashed once and looked up in one chain; a new word goes to the head of its chain.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/containers/kvrHashMaps.h"
#include "platform/classes.h"

class TWordNode : public TObject {
public:
  std::unique_ptr<TWordNode> Next;  // the chain; managed by the concordance
  int32_t Count = 0;                // occurrences so far
  std::string Word;                 // as first added
};

class TConcordance : public TObject {
public:
  // A bucket count below 1 counts as 1.
  explicit TConcordance(int32_t BucketCount);
  ~TConcordance() override;
  TConcordance(const TConcordance&) = delete;
  TConcordance& operator=(const TConcordance&) = delete;

  // Counts one occurrence of Word and answers its count so far (1 for a word not seen before).
  int32_t AddWord(std::string_view Word);
  // Forgets every word; the bucket count stays.
  void Clear();

  int32_t BucketCount() const { return FBucketCount; }
  // The number of distinct words.
  int32_t WordCount() const { return FWordCount; }

protected:
  // The sum of the word's bytes modulo the bucket count (0 for the empty word).
  virtual int32_t Hash(std::string_view Word) const;
  // Sizes the buckets to the bucket count, every chain empty.
  virtual void InitBuckets();
  // Byte for byte.
  virtual bool SameWord(std::string_view A, std::string_view B) const;

private:
  int32_t FBucketCount;
  int32_t FWordCount = 0;
  hash_chains::TChains<TWordNode> FBuckets;
};

class TCaseInsensitiveConcordance : public TConcordance {
public:
  using TConcordance::TConcordance;

protected:
  // The same sum over the word with a-z upper-cased.
  int32_t Hash(std::string_view Word) const override;
  // Equal apart from the case of A-Z.
  bool SameWord(std::string_view A, std::string_view B) const override;
};
