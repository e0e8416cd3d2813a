/*
 * Keeps lists of recently typed texts under a HKEY_CURRENT_USER key and moves a used text to the
 * front. LoadHistoryList and SaveHistoryList open the key and hand it to ReadHistoryList and
 * WriteHistoryList, which work on a key the caller has already opened. PromoteHistoryItem edits
 * only the list in memory, so a caller promotes a text and then saves.
 */
#include "components/base/settings/zanHistoryList.h"

#include <algorithm>
#include <cstdint>

#include "components/base/text/kvrStrUtils.h"
#include "platform/classes.h"
#include "platform/registry.h"

void LoadHistoryList(const std::string& Key, TStringList& List) {
  List.Clear();
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (reg.OpenKeyReadOnly(Key)) ReadHistoryList(reg, List);
}

void SaveHistoryList(const std::string& Key, const TStringList& List, int Maximum) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (reg.OpenKey(Key, true)) WriteHistoryList(reg, List, Maximum);
}

void ReadHistoryList(TRegistry& Reg, TStringList& List) {
  List.Clear();
  int32_t count = 0;
  switch (Reg.GetDataType("Count")) {
    case rdInteger: count = Reg.ReadInteger("Count"); break;
    // A count stored as text gives its number, so "12" reads 12. A text that is no number reads 0
    // and leaves the list empty.
    case rdString: count = StrToIntDef(Reg.ReadString("Count"), 0); break;
    default: return;
  }
  // A damaged count cannot make the walk longer than the key has values.
  count = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(Reg.GetValueNames().size())));
  for (int32_t i = 0; i < count; ++i) {
    std::string name = "Item" + std::to_string(i);
    if (Reg.GetDataType(name) == rdString) List.Add(Reg.ReadString(name));
  }
}

void WriteHistoryList(TRegistry& Reg, const TStringList& List, int Maximum) {
  int count = List.Count();
  // Example: 30 entries with Maximum 20 write Count 20 and Item0 to Item19, while Maximum 0 writes
  // all 30.
  if (Maximum > 0 && Maximum < count) count = Maximum;
  Reg.WriteInteger("Count", count);
  for (int i = 0; i < count; ++i) Reg.WriteString("Item" + std::to_string(i), List.Strings(i));
}

bool PromoteHistoryItem(const std::string& Text, TStringList& List, int Maximum) {
  if (Text.empty()) return false;
  int index = List.IndexOf(Text);
  if (index == 0) return false;
  if (index > 0) {
    // A move: the entry keeps its spelling and its object.
    std::string entry = List.Strings(index);
    TObject* object = List.Objects(index);
    List.Delete(index);
    List.InsertObject(0, entry, object);
  } else {
    List.Insert(0, Text);
  }
  if (Maximum > 0)
    while (List.Count() > Maximum) List.Delete(List.Count() - 1);
  return true;
}
