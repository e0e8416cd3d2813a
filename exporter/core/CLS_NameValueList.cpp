/*
 * Keeps a contact's name/value pairs as a vector of entries, each a name with an optional owned
 * value node. Every lookup by name is a linear scan through IndexOf under the current case rule.
 * Reads by index go through Entry, which raises the list index error outside 0..Count-1.
 * MoveNameValueEntry is a friend so it can hand a node from one list to another without copying
 * the value.
 */
#include "exporter/core/CLS_NameValueList.h"

#include "platform/ansicase.h"
#include "platform/classes.h"

namespace XELT {

TNameValueList::TNameValueList() : TAutoIntfObject(DispIntf_INameValueList) {}

TNameValueList::~TNameValueList() = default;

const TNameValueList::TEntry& TNameValueList::Entry(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FEntries[static_cast<size_t>(Index)];
}

int TNameValueList::IndexOf(std::string_view Name) const {
  for (size_t i = 0; i < FEntries.size(); i++) {
    const std::string& name = FEntries[i].Name;
    // With CaseSensitive off, AnsiSameText decides, so looking up "Phone" finds an entry named
    // "PHONE".
    if (FCaseSensitive ? name == Name : AnsiSameText(name, Name)) return static_cast<int>(i);
  }
  return -1;
}

TValueNode* TNameValueList::Node(int Index) const { return Entry(Index).Node.get(); }

int32_t TNameValueList::Get_Count() { return Count(); }

void TNameValueList::SetValue(std::string_view Name, std::string_view Value) {
  int index = IndexOf(Name);
  if (index < 0) {
    FEntries.push_back(TEntry{std::string(Name), nullptr});
    index = Count() - 1;
  }
  std::unique_ptr<TValueNode>& node = FEntries[static_cast<size_t>(index)].Node;
  // Example: SetValue("X", "") on a name whose value is "a" frees the node; GetValue("X") then
  // gives "" while ValueExists("X") stays true.
  if (Value.empty())
    node.reset();
  else if (node)
    node->Value = Value;
  else
    node = std::make_unique<TValueNode>(Value);
}

std::string TNameValueList::GetValue(std::string_view Name) {
  const int index = IndexOf(Name);
  return index < 0 ? std::string() : GetValueByIndex(index);
}

bool TNameValueList::ValueExists(std::string_view Name) { return IndexOf(Name) >= 0; }

std::string TNameValueList::GetNameByIndex(int32_t Index) { return Entry(Index).Name; }

std::string TNameValueList::GetValueByIndex(int32_t Index) {
  const TValueNode* node = Entry(Index).Node.get();
  return node ? node->Value : std::string();
}

void TNameValueList::RemoveValue(std::string_view Name) {
  const int index = IndexOf(Name);
  if (index >= 0) FEntries.erase(FEntries.begin() + index);
}

int32_t TNameValueList::IndexOfName(std::string_view Name) { return IndexOf(Name); }

bool MoveNameValueEntry(TNameValueList* Source, int Index, std::string_view NewName, TNameValueList* Target) {
  (void)Source->Entry(Index);
  if (Target->IndexOf(NewName) >= 0) return false;
  std::unique_ptr<TValueNode> node = std::move(Source->FEntries[static_cast<size_t>(Index)].Node);
  // Appending first keeps Index valid when Source and Target are one list.
  Target->FEntries.push_back(TNameValueList::TEntry{std::string(NewName), std::move(node)});
  Source->FEntries.erase(Source->FEntries.begin() + Index);
  return true;
}

}  // namespace XELT
