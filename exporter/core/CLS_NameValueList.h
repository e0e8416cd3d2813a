#pragma once
// The automation name/value list of a contact (its custom, extended and meta fields): names in
// insertion order, each with a value node or none (a name without a node has the empty
// value). A name is looked up before it is added, so a name appears once unless names that
// differ only in case were added while CaseSensitive was set and the rule was switched off
// afterwards; lookups find the first match.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/XELT_TLB.h"

namespace XELT {

// Holder of one value.
class TValueNode {
public:
  explicit TValueNode(std::string_view AValue) : Value(AValue) {}
  std::string Value;
};

class TNameValueList : public TAutoIntfObject, public virtual INameValueList {
public:
  TNameValueList();
  ~TNameValueList() override;

  int32_t Get_Count() override;
  // A non-empty value replaces the name's value or gives it one; an empty value frees the
  // name's node and keeps the name. An absent name is appended first.
  void SetValue(std::string_view Name, std::string_view Value) override;
  std::string GetValue(std::string_view Name) override;
  bool ValueExists(std::string_view Name) override;
  // An index outside 0..Count-1 raises "List index out of bounds (<index>)".
  std::string GetNameByIndex(int32_t Index) override;
  std::string GetValueByIndex(int32_t Index) override;
  // Nothing when the name is absent.
  void RemoveValue(std::string_view Name) override;
  bool Get_CaseSensitive() override { return FCaseSensitive; }
  // Names already in the list stay as they are.
  void Set_CaseSensitive(bool Value) override { FCaseSensitive = Value; }
  int32_t IndexOfName(std::string_view Name) override;

  int Count() const { return static_cast<int>(FEntries.size()); }
  // Position of the first entry with that name under the current rule, -1 when none.
  int IndexOf(std::string_view Name) const;
  // The node of the entry at Index, null when that name has no value.
  TValueNode* Node(int Index) const;

private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TValueNode> Node;
  };
  const TEntry& Entry(int Index) const;

  std::vector<TEntry> FEntries;
  bool FCaseSensitive = false;

  friend bool MoveNameValueEntry(TNameValueList* Source, int Index, std::string_view NewName,
                                 TNameValueList* Target);
};

// Moves Source's entry at Index into Target under NewName, with its value node (or without one
// when it has none): false, and nothing changed, when Target already holds NewName. An Index
// outside Source raises the list's index error.
bool MoveNameValueEntry(TNameValueList* Source, int Index, std::string_view NewName, TNameValueList* Target);

}  // namespace XELT
