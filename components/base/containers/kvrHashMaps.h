#pragma once
// Chained hash tables with a fixed bucket count, for look-up tables that are built once and
// read many times: THashTable (caller-made nodes with string keys) and THash, the base of the
// typed maps. Entries are never removed one by one; a table is cleared or freed as a whole.
//
// Chains are singly linked and new nodes go to the head, so within a bucket the newest node
// comes first. Iteration visits bucket 0 upwards, each chain from its head; a node pushed into
// a bucket the walk has passed is not visited. A table owns its nodes; the object maps also
// own their values (TObject), the pointer maps never free theirs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

constexpr int DefaultHashBuckets = 147;

namespace hash_chains {

// Bucket heads of one table and the walk over them. Clearing unlinks node by node, so that a
// long chain is not freed by recursion.
template <class Node>
struct TChains {
  std::vector<std::unique_ptr<Node>> Heads;

  explicit TChains(int bucketCount) : Heads(bucketCount) {}
  ~TChains() { Clear(); }

  void Push(int bucket, std::unique_ptr<Node> node) {
    node->Next = std::move(Heads[bucket]);
    Heads[bucket] = std::move(node);
  }
  void Clear() {
    for (auto& head : Heads)
      while (head) {
        std::unique_ptr<Node> next = std::move(head->Next);
        head = std::move(next);
      }
  }
  // One step of a walk whose state is (node last returned or null, its bucket or the bucket
  // to start at); null after the last node of the last bucket.
  Node* Step(Node*& node, int& bucket) const {
    if (node) {
      if (node->Next) return node = node->Next.get();
      ++bucket;
    }
    int count = static_cast<int>(Heads.size());
    for (; bucket < count; ++bucket)
      if (Heads[bucket]) return node = Heads[bucket].get();
    return node = nullptr;
  }
};

}  // namespace hash_chains

// ---- THashTable -------------------------------------------------------------------------------

class THashNode : public TObject {
public:
  std::unique_ptr<THashNode> Next;  // the chain; managed by the table
};

// Callers derive their own node classes from it to carry data.
class TStringHashNode : public THashNode {
public:
  std::string Key;
};

class TGenericStringHashNode : public TStringHashNode {
public:
  explicit TGenericStringHashNode(std::string_view value) : Value(value) {}
  std::string Value;
};

// Keys compared byte for byte; duplicates are not checked, and FindNode finds the newest node
// of a key.
class THashTable : public TObject {
public:
  // A count of 0 or less gives the customary 147 buckets.
  explicit THashTable(int BucketCount = DefaultHashBuckets);
  THashTable(const THashTable&) = delete;
  THashTable& operator=(const THashTable&) = delete;
  ~THashTable() override;

  // Stores the key in the node and pushes it at the head of its bucket; the table owns it.
  void AddNode(std::string_view Key, std::unique_ptr<TStringHashNode> Node);
  TStringHashNode* FindNode(std::string_view Key) const;
  void ResetIteration();
  TStringHashNode* NextNode();
  // Frees every node and restarts the iteration.
  void Clear();

  int BucketCount() const { return FBucketCount; }
  // The sum of the key's bytes modulo the bucket count.
  int BucketOf(std::string_view Key) const;

private:
  int FBucketCount;
  hash_chains::TChains<THashNode> FChains;
  THashNode* FIterNode = nullptr;
  int FIterBucket = 0;
};

class TStringHashTable : public THashTable {
public:
  using THashTable::THashTable;
};

// ---- THash nodes ------------------------------------------------------------------------------

class THashValue : public TObject {
public:
  std::unique_ptr<THashValue> Next;  // the chain; managed by the map
};

class TFromStringNode : public THashValue {
public:
  std::string Key;
};
class TStringToStringNode : public TFromStringNode {
public:
  std::string Value;
};
class TStringToIntNode : public TFromStringNode {
public:
  int32_t Value = 0;
};
class TStringToPointerNode : public TFromStringNode {
public:
  void* Value = nullptr;
};
// Frees the object it holds.
class TStringToObjectNode : public TStringToPointerNode {
public:
  ~TStringToObjectNode() override;
};

class TFromIntNode : public THashValue {
public:
  int32_t Key = 0;
};
class TIntToStringNode : public TFromIntNode {
public:
  std::string Value;
};
class TIntToPointerNode : public TFromIntNode {
public:
  void* Value = nullptr;
};
class TIntToObjectNode : public TIntToPointerNode {
public:
  ~TIntToObjectNode() override;
};

class TFromPointerNode : public THashValue {
public:
  const void* Key = nullptr;  // compared by identity
};
class TPointerToPointerNode : public TFromPointerNode {
public:
  void* Value = nullptr;
};
class TPointerToObjectNode : public TPointerToPointerNode {
public:
  ~TPointerToObjectNode() override;
};

// ---- THash and its maps -----------------------------------------------------------------------
//
// SetValue replaces the value of a present key (any value, empty ones included; the object maps
// first free the old object when it is another one). A missing key gets a new node only when
// the value is not empty: not "", not 0, not null. Reading a missing key gives "", 0 or null.
// The object maps take TObject pointers; their void* SetValue must be handed a TObject* too.

class THash : public TObject {
public:
  // A count of 0 or less gives the customary 147 buckets.
  explicit THash(int BucketCount = 0);
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  ~THash() override;

  // Frees every node (and an object map's objects), sets the count to 0, restarts the iteration.
  void Clear();
  int Count() const { return FCount; }
  int BucketCount() const { return static_cast<int>(FChains.Heads.size()); }

  void ResetIteration();
  THashValue* NextNode();

  // Jenkins' one-at-a-time hash of the key's bytes, modulo the bucket count. Integer and
  // pointer keys are hashed over the four bytes of their 32-bit value, low byte first.
  int BucketOf(std::string_view Key) const;
  // A C string is text, not a reference.
  int BucketOf(const char* Key) const { return BucketOf(std::string_view(Key)); }
  int BucketOf(int32_t Key) const;
  int BucketOf(const void* Key) const;

protected:
  THashValue* Head(int Bucket) const { return FChains.Heads[Bucket].get(); }
  void Push(int Bucket, std::unique_ptr<THashValue> Node);
  // The SetValue rule above, for the key's node found in Bucket (or null): replace stores the
  // value into a present node; a missing key gets a NewNode unless the value is Empty.
  template <class NewNode, class Node, class K, class V, class Replace>
  void StoreValue(Node* found, int Bucket, const K& Key, const V& Value, bool Empty,
                  Replace replace);

private:
  friend class TIterator;
  hash_chains::TChains<THashValue> FChains;
  int FCount = 0;
  THashValue* FIterNode = nullptr;
  int FIterBucket = 0;
};

class TFromStringHash : public THash {
public:
  using THash::THash;
  TFromStringNode* FindNode(std::string_view Key) const;
  bool ContainsKey(std::string_view Key) const { return FindNode(Key) != nullptr; }

protected:
  TFromStringNode* FindInBucket(int Bucket, std::string_view Key) const;
};

class TStringToStringHash : public TFromStringHash {
public:
  using TFromStringHash::TFromStringHash;
  std::string GetValue(std::string_view Key) const;
  void SetValue(std::string_view Key, std::string_view Value);
  // The next pair of the map's own iteration; false at the end.
  bool NextPair(std::string& Key, std::string& Value);
};

class TStringToIntHash : public TFromStringHash {
public:
  using TFromStringHash::TFromStringHash;
  int32_t GetValue(std::string_view Key) const;
  void SetValue(std::string_view Key, int32_t Value);
};

class TStringToPointerIterator;

class TStringToPointerHash : public TFromStringHash {
public:
  using TFromStringHash::TFromStringHash;
  void* GetValue(std::string_view Key) const;
  virtual void SetValue(std::string_view Key, void* Value);
  // A walk of its own, positioned before the first node; it must not outlive the map.
  std::unique_ptr<TStringToPointerIterator> CreateIterator() const;
};

class TStringToObjectHash : public TStringToPointerHash {
public:
  using TStringToPointerHash::TStringToPointerHash;
  void SetValue(std::string_view Key, void* Value) override;
  void SetValue(std::string_view Key, TObject* Value) { SetValue(Key, static_cast<void*>(Value)); }
  void SetValue(std::string_view Key, std::nullptr_t) { SetValue(Key, static_cast<void*>(nullptr)); }
  TObject* GetObject(std::string_view Key) const { return static_cast<TObject*>(GetValue(Key)); }
};

class TFromIntHash : public THash {
public:
  using THash::THash;
  TFromIntNode* FindNode(int32_t Key) const;

protected:
  TFromIntNode* FindInBucket(int Bucket, int32_t Key) const;
};

class TIntToStringHash : public TFromIntHash {
public:
  using TFromIntHash::TFromIntHash;
  std::string GetValue(int32_t Key) const;
  void SetValue(int32_t Key, std::string_view Value);
};

class TIntToPointerHash : public TFromIntHash {
public:
  using TFromIntHash::TFromIntHash;
  void* GetValue(int32_t Key) const;
  virtual void SetValue(int32_t Key, void* Value);
};

class TIntToObjectHash : public TIntToPointerHash {
public:
  using TIntToPointerHash::TIntToPointerHash;
  void SetValue(int32_t Key, void* Value) override;
  void SetValue(int32_t Key, TObject* Value) { SetValue(Key, static_cast<void*>(Value)); }
  void SetValue(int32_t Key, std::nullptr_t) { SetValue(Key, static_cast<void*>(nullptr)); }
  TObject* GetObject(int32_t Key) const { return static_cast<TObject*>(GetValue(Key)); }
};

class TFromPointerHash : public THash {
public:
  using THash::THash;
  TFromPointerNode* FindNode(const void* Key) const;
  bool ContainsKey(const void* Key) const { return FindNode(Key) != nullptr; }

protected:
  TFromPointerNode* FindInBucket(int Bucket, const void* Key) const;
};

class TPointerToPointerHash : public TFromPointerHash {
public:
  using TFromPointerHash::TFromPointerHash;
  void* GetValue(const void* Key) const;
  virtual void SetValue(const void* Key, void* Value);
};

class TPointerToObjectHash : public TPointerToPointerHash {
public:
  using TPointerToPointerHash::TPointerToPointerHash;
  void SetValue(const void* Key, void* Value) override;
  void SetValue(const void* Key, TObject* Value) { SetValue(Key, static_cast<void*>(Value)); }
  void SetValue(const void* Key, std::nullptr_t) { SetValue(Key, static_cast<void*>(nullptr)); }
  TObject* GetObject(const void* Key) const { return static_cast<TObject*>(GetValue(Key)); }
};

// A walk over a map that keeps its own position, so several walks can run side by side.
class TIterator : public TObject {
public:
  explicit TIterator(const THash* Map) : FMap(Map) {}

protected:
  THashValue* NextNode();

private:
  const THash* FMap;  // not owned
  THashValue* FNode = nullptr;
  int FBucket = 0;
};

class TStringToPointerIterator : public TIterator {
public:
  using TIterator::TIterator;
  // The next pair; false at the end.
  bool NextPair(std::string& Key, void*& Value);
};
