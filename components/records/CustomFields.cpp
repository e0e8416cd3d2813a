/*
 * Keeps the contact table's spare columns, the slots, in step with the user's custom fields.
 * TCustomFieldsConfig is a list of named fields with their slot indexes, which it loads from and
 * saves to an INI file. TCustomFieldsManager owns the slots and maps that list onto them with
 * ApplyConfig, and reads it back with SaveToConfig. ApplyCreateRequest gives slots to names a
 * capture asks for, and ApplyToTable places labels that many contacts share, found by
 * PromoteDynamicFields, as dynamic fields. NeedsClear marks a column that still shows an earlier
 * field's values, so the table's owner can clear it; the remaining free functions clean names and
 * format or parse display texts.
 */
#include "components/records/CustomFields.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "components/records/zanFileUtils.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/fileutils.h"
#include "platform/stream.h"

namespace {

const char kGeneralSection[] = "General";
const char kCountKey[] = "CustomFieldCount";
const char kFieldSectionPrefix[] = "CustomField_";
const char kNameKey[] = "Name";
const char kSlotIndexKey[] = "SlotIndex";
const char kDynamicKey[] = "Dynamic";
const char kDefaultNamePrefix[] = "CustomField";

// Letters and digits are ASCII only.
bool IsFieldNameChar(unsigned char c) { return IsLetterOrDigit(c) || c == '_' || c == '-'; }

// File names are texts like every other, as the file streams take them.
bool IniFileExists(const std::string& FileName) {
  return fileutils::FileExists(FileName);
}

// Sections are numbered by position in the list: item 0 is written as "CustomField_0", item 3 as
// "CustomField_3".
std::string FieldSectionName(int Index) { return kFieldSectionPrefix + std::to_string(Index); }

// The number of a section named as FieldSectionName names it (prefix case ignored), else -1.
int FieldSectionIndex(std::string_view Section) {
  const std::string_view prefix = kFieldSectionPrefix;
  if (Section.size() <= prefix.size() || !SameText(Section.substr(0, prefix.size()), prefix)) return -1;
  std::string_view digits = Section.substr(prefix.size());
  // Leading zeros are refused so that each index matches exactly one spelling: "CustomField_12"
  // gives 12, while "CustomField_012" gives -1. At most ten digits still fit the 64-bit sum before
  // the INT_MAX check.
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value > INT_MAX ? -1 : static_cast<int>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Slots

void TCustomFieldSlot::Use(bool Show) {
  // Use never hides anything, so with Show false a column keeps the visibility it already had.
  FInUse = true;
  if (FColumn) {
    FColumn->SetChooserAvailable(true);
    if (Show) FColumn->SetVisible(true);
  }
}

void TCustomFieldSlot::SetInUse(bool Value) {
  FInUse = Value;
  if (!FColumn) return;
  FColumn->SetChooserAvailable(Value);
  // Freeing withdraws and hides the column. Setting true only offers the column again; showing it
  // is left to Use.
  if (!Value) FColumn->SetVisible(false);
}

void TCustomFieldSlot::SetName(std::string_view Name) {
  FName.assign(Name);
  UpdateCaption();
}

void TCustomFieldSlot::UpdateCaption() {
  if (FColumn) FColumn->SetCaption(FName);
}

void TCustomFieldSlot::UpdateFromConfigItem(const TCustomFieldConfigItem& Item, bool& NameChanged,
                                            bool& DynamicChanged) {
  // These are compared before the fields are overwritten. Letter case counts, so "Phone" to
  // "phone" reports a change and ApplyConfig shows the column again.
  NameChanged = FName != Item.Name;
  DynamicChanged = Dynamic != Item.Dynamic;
  FName = Item.Name;
  Dynamic = Item.Dynamic;
  UpdateCaption();
}

void TCustomFieldSlot::AssignFromRequest(const TCustomFieldCreateRequestNode& Node) {
  // The name is taken as it stands, already normalized by ApplyCreateRequest; whether the slot is
  // in use is left to the caller.
  FName = Node.Name;
  Dynamic = Node.Dynamic;
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------------
// Configuration

void TCustomFieldConfigItem::Assign(const TPersistent* Source) {
  if (auto* item = dynamic_cast<const TCustomFieldConfigItem*>(Source)) {
    SlotIndex = item->SlotIndex;
    Name = item->Name;
    Dynamic = item->Dynamic;
    return;
  }
  TPersistent::Assign(Source);
}

bool TCustomFieldConfigItem::Equals(const TCustomFieldConfigItem& Other) const {
  return SlotIndex == Other.SlotIndex && Dynamic == Other.Dynamic && Name == Other.Name;
}

void TCustomFieldsConfig::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TCustomFieldsConfig*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  if (other == this) return;
  // Own items are reused, missing ones appended and the surplus freed from the end.
  size_t n = other->FItems.size();
  for (size_t i = 0; i < n; ++i) {
    if (i == FItems.size()) FItems.push_back(std::make_unique<TCustomFieldConfigItem>());
    FItems[i]->Assign(other->FItems[i].get());
  }
  while (FItems.size() > n) FItems.pop_back();
}

bool TCustomFieldsConfig::Equals(const TCustomFieldsConfig& Other) const {
  if (FItems.size() != Other.FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i]->Equals(*Other.FItems[i])) return false;
  return true;
}

TCustomFieldConfigItem* TCustomFieldsConfig::AddItem() {
  FItems.push_back(std::make_unique<TCustomFieldConfigItem>());
  return FItems.back().get();
}

void TCustomFieldsConfig::Clear() { FItems.clear(); }

TCustomFieldConfigItem* TCustomFieldsConfig::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

void TCustomFieldsConfig::LoadFromFile(const std::string& FileName) {
  Clear();
  if (!IniFileExists(FileName)) return;
  TkvrMemIniFile ini;
  ini.LoadFromFile(FileName);
  // The count bounds the accepted section numbers. With CustomFieldCount=2, sections _0 and _1 are
  // read and a leftover _5 is ignored.
  const int count = ini.ReadInteger(kGeneralSection, kCountKey, 0);
  // Only sections the file holds can give a field, so the indexes come from its sections
  // rather than from counting up to a number read from the file.
  std::vector<int> indexes;
  TStringList sections;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    int index = FieldSectionIndex(sections.Strings(s));
    if (index >= 0 && index < count) indexes.push_back(index);
  }
  // Sorting and removing duplicates keeps the items in section order. "CustomField_1" and
  // "customfield_1" give the same index and are read only once.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (int i : indexes) {
    std::string section = FieldSectionName(i);
    // A name is cleaned as a typed one is (the file may hold anything, control bytes
    // included); a section without a name, or with nothing left of it, is skipped.
    std::string name = NormalizeCustomFieldName(ini.ReadString(section, kNameKey, ""));
    if (name.empty()) continue;
    TCustomFieldConfigItem* item = AddItem();
    item->Name = std::move(name);
    // A missing SlotIndex gives -1, so ApplyConfig finds the field a slot. Any nonzero Dynamic
    // value counts as set.
    item->SlotIndex = ini.ReadInteger(section, kSlotIndexKey, -1);
    item->Dynamic = ini.ReadInteger(section, kDynamicKey, 0) != 0;
  }
}

void TCustomFieldsConfig::SaveToFile(const std::string& FileName) const {
  TkvrMemIniFile ini;
  if (IniFileExists(FileName)) ini.LoadFromFile(FileName);

  TStringList sections;
  ini.ReadSections(sections);
  // Every old field section is erased first, so a shorter list leaves no stale sections behind;
  // sections of other kinds stay in the file.
  for (int i = 0; i < sections.Count(); ++i)
    if (StartsWithText(kFieldSectionPrefix, sections.Strings(i), false))
      ini.EraseSection(sections.Strings(i));

  ini.WriteInteger(kGeneralSection, kCountKey, Count());
  for (int i = 0; i < Count(); ++i) {
    const TCustomFieldConfigItem& item = *FItems[static_cast<size_t>(i)];
    // Sections are numbered by list position, and the slot goes into SlotIndex. LoadFromFile reads
    // them back in that same order.
    std::string section = FieldSectionName(i);
    ini.WriteString(section, kNameKey, item.Name);
    ini.WriteInteger(section, kSlotIndexKey, item.SlotIndex);
    ini.WriteInteger(section, kDynamicKey, item.Dynamic ? 1 : 0);
  }

  // The whole INI text, including the sections that were kept, is written back in one go.
  TStringStream text;
  ini.SaveToStream(text);
  WriteStringToFile(FileName, text.DataString());
}

// ---------------------------------------------------------------------------------------------
// Create requests

TCustomFieldCreateRequestNode* TCustomFieldCreateRequest::Add() {
  FNodes.push_back(std::make_unique<TCustomFieldCreateRequestNode>());
  return FNodes.back().get();
}

void TCustomFieldCreateRequest::Clear() { FNodes.clear(); }

TCustomFieldCreateRequestNode* TCustomFieldCreateRequest::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FNodes[static_cast<size_t>(Index)].get();
}

// ---------------------------------------------------------------------------------------------
// Slot manager

bool IsReusableDynamicSlot(TCustomFieldSlot* Slot, void*) {
  // ApplyToTable passes this to FindSlot. A dynamic slot that is still in use but marked for
  // release can take a new dynamic name before any free slot is used. Data is ignored.
  return Slot->InUse() && Slot->Dynamic && Slot->ReleasePending;
}

TCustomFieldSlot* TCustomFieldsManager::AddSlot(TObject* Field, ICustomFieldColumn* Column) {
  FSlots.push_back(std::make_unique<TCustomFieldSlot>(Field, Column));
  return FSlots.back().get();
}

TCustomFieldSlot* TCustomFieldsManager::GetSlot(int Index) const {
  if (Index < 0 || Index >= GetSlotCount()) RaiseListIndexError(Index);
  return FSlots[static_cast<size_t>(Index)].get();
}

int TCustomFieldsManager::GetFreeSlotCount() const {
  return static_cast<int>(std::count_if(FSlots.begin(), FSlots.end(),
                                        [](const auto& slot) { return !slot->InUse(); }));
}

TCustomFieldSlot* TCustomFieldsManager::FindFreeSlot(int Preferred) const {
  // Without slots there is nothing to clamp into: no free slot rather than an index error.
  if (FSlots.empty()) return nullptr;
  // Preferred is clamped into range: -1 gives slot 0, and 9 with four slots gives slot 3. If that
  // slot is taken, the scan starts again from slot 0.
  TCustomFieldSlot* slot = FSlots[static_cast<size_t>(ClampInt(Preferred, 0, GetSlotCount() - 1))].get();
  if (!slot->InUse()) return slot;
  for (const auto& s : FSlots)
    if (!s->InUse()) return s.get();
  return nullptr;
}

TCustomFieldSlot* TCustomFieldsManager::FindSlot(TCustomFieldSlotPredicate Predicate, void* Data) const {
  for (const auto& s : FSlots)
    if (Predicate(s.get(), Data)) return s.get();
  return nullptr;
}

TCustomFieldSlot* TCustomFieldsManager::FindSlotByName(std::string_view Name, bool InUseOnly) const {
  TCustomFieldSlot* freeOne = nullptr;
  // An in-use match wins even when a free slot with the same name comes earlier; only the first
  // free match is remembered.
  for (const auto& s : FSlots) {
    if (!SameText(s->Name(), Name)) continue;
    if (s->InUse()) return s.get();
    if (!freeOne) freeOne = s.get();
  }
  return InUseOnly ? nullptr : freeOne;
}

void TCustomFieldsManager::SaveToConfig(TCustomFieldsConfig& Config) const {
  Config.Clear();
  // SlotIndex is the slot's position in the list, so applying this result with ApplyConfig puts
  // each field back on its own slot.
  for (size_t i = 0; i < FSlots.size(); ++i) {
    const TCustomFieldSlot& slot = *FSlots[i];
    if (!slot.InUse()) continue;
    TCustomFieldConfigItem* item = Config.AddItem();
    item->SlotIndex = static_cast<int32_t>(i);
    item->Name = slot.Name();
    item->Dynamic = slot.Dynamic;
  }
}

void TCustomFieldsManager::ApplyConfig(const TCustomFieldsConfig& Config, bool ShowColumns) {
  // These are marks per slot. Taken means a wanted field has the slot, Released means an old field
  // had it and no wanted field claims it, and Unclaimed covers the rest.
  enum : int { Unclaimed = -1, Released = 0, Taken = 1 };
  const int slotCount = GetSlotCount();
  std::vector<int> mark(FSlots.size(), Unclaimed);
  // Slot indexes are rewritten on a copy, so the caller's config stays unchanged. old records the
  // current occupation before anything moves.
  TCustomFieldsConfig wanted;
  wanted.Assign(&Config);
  TCustomFieldsConfig old;
  SaveToConfig(old);

  for (int i = 0; i < wanted.Count(); ++i) {
    TCustomFieldConfigItem* item = wanted.GetItem(i);
    // An index past the last slot is treated as none, and that field competes for a slot below. A
    // valid index claims its slot outright.
    if (item->SlotIndex >= slotCount) item->SlotIndex = -1;
    else if (item->SlotIndex >= 0) mark[static_cast<size_t>(item->SlotIndex)] = Taken;
  }
  // Columns of fields that are gone are reused before untouched ones.
  for (int i = 0; i < old.Count(); ++i) {
    // These indexes come from SaveToConfig, so each one is a valid slot position.
    int& m = mark[static_cast<size_t>(old.GetItem(i)->SlotIndex)];
    if (m == Unclaimed) m = Released;
  }
  for (int i = 0; i < wanted.Count(); ++i) {
    TCustomFieldConfigItem* item = wanted.GetItem(i);
    if (item->SlotIndex >= 0) continue;
    // Trace with three slots: old A is on 0 and B on 2; wanted are A on 0 and C with no slot. The
    // marks become Taken, Unclaimed, Released. C takes slot 2, which gets NeedsClear because B's
    // values are still there, and slot 1 stays free.
    auto it = std::find(mark.begin(), mark.end(), static_cast<int>(Released));
    if (it == mark.end()) it = std::find(mark.begin(), mark.end(), static_cast<int>(Unclaimed));
    if (it == mark.end()) continue;  // more fields than slots: this one gets none
    // The column of a dropped field still shows that field's values.
    if (*it == Released) FSlots[static_cast<size_t>(it - mark.begin())]->NeedsClear = true;
    *it = Taken;
    item->SlotIndex = static_cast<int32_t>(it - mark.begin());
  }
  for (size_t s = 0; s < FSlots.size(); ++s) {
    if (mark[s] == Taken) continue;
    TCustomFieldSlot& slot = *FSlots[s];
    // A slot that held a field gets NeedsClear as it is freed, so its old values do not show when
    // it is reused.
    if (slot.InUse()) slot.NeedsClear = true;
    slot.SetInUse(false);
  }
  for (int i = 0; i < wanted.Count(); ++i) {
    const TCustomFieldConfigItem* item = wanted.GetItem(i);
    if (item->SlotIndex < 0) continue;
    TCustomFieldSlot& slot = *FSlots[static_cast<size_t>(item->SlotIndex)];
    bool wasInUse = slot.InUse();
    bool nameChanged = false, dynamicChanged = false;
    slot.UpdateFromConfigItem(*item, nameChanged, dynamicChanged);
    // The column is shown only when it newly holds a field or its name changed; a slot keeping the
    // same field keeps the visibility the user gave it.
    slot.Use(ShowColumns && (!wasInUse || nameChanged));
  }
}

void TCustomFieldsManager::ApplyCreateRequest(TCustomFieldCreateRequest& Request) {
  // The distinct names, each with the first node that asks for it.
  std::vector<TCustomFieldCreateRequestNode*> pending;
  for (int i = 0; i < Request.Count(); ++i) {
    TCustomFieldCreateRequestNode* node = Request.GetItem(i);
    // Names are normalized in place, so the caller finds the cleaned name in the node. A node
    // whose name cleans to nothing is skipped.
    node->Name = NormalizeCustomFieldName(node->Name);
    if (node->Name.empty()) continue;
    bool seen = std::any_of(pending.begin(), pending.end(),
                            [&](const auto* n) { return SameText(n->Name, node->Name); });
    // Duplicates are matched with ASCII case ignored, and only the first node of each name takes
    // part below; later nodes keep their Slot unchanged.
    if (!seen) pending.push_back(node);
  }
  std::erase_if(pending, [&](TCustomFieldCreateRequestNode* node) {
    // A name that already sits on a slot in use keeps that slot and needs nothing more.
    node->Slot = FindSlotByName(node->Name, true);
    return node->Slot != nullptr;
  });
  // A field comes back onto the free column that held it before.
  std::erase_if(pending, [&](TCustomFieldCreateRequestNode* node) {
    // Slot is reassigned here, so every node still pending after this pass has a null Slot.
    node->Slot = FindSlotByName(node->Name, false);
    if (node->Slot) node->Slot->Use(true);
    return node->Slot != nullptr;
  });
  int freeCount = GetFreeSlotCount();
  // The remaining names take free slots in request order, each trying its PreferredSlot first.
  // Once free slots run out, the rest stay without a slot.
  for (TCustomFieldCreateRequestNode* node : pending) {
    if (freeCount <= 0) break;
    TCustomFieldSlot* slot = FindFreeSlot(node->PreferredSlot);
    if (!slot) break;
    node->Slot = slot;
    slot->AssignFromRequest(*node);
    slot->Use(true);
    // The column may still hold the values of the field that had it before.
    slot->NeedsClear = true;
    --freeCount;
  }
}

void TCustomFieldsManager::ApplyToTable(TzanContactList& Contacts, bool AllowNew, bool KeepExisting) {
  TDynamicFieldInfos infos;
  // The labels are promoted and their values copied into the contacts before any slot is chosen.
  PromoteDynamicFields(Contacts, infos);
  if (!KeepExisting)
    for (const auto& s : FSlots)
      if (s->InUse() && s->Dynamic) s->ReleasePending = true;

  std::vector<std::string> names;
  for (const auto& info : infos) {
    // Different labels can normalize to the same field name: "Home Phone" and "home-phone" both
    // give "HomePhone". Only the first is placed.
    bool seen = std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return SameText(n, info->FieldName); });
    if (!seen) names.push_back(info->FieldName);
  }
  std::erase_if(names, [&](const std::string& name) {
    // A slot in use that bears the name keeps the field, dynamic or not, and escapes release.
    TCustomFieldSlot* slot = FindSlotByName(name, true);
    if (slot) slot->ReleasePending = false;
    return slot != nullptr;
  });

  if (AllowNew) {
    size_t next = 0;
    for (; next < names.size(); ++next) {
      // Slots marked for release are recycled first. The renamed slot stays in use, gets a new
      // caption through SetName, and gets NeedsClear because it shows another field's values.
      TCustomFieldSlot* slot = FindSlot(IsReusableDynamicSlot, nullptr);
      if (!slot) break;
      slot->ReleasePending = false;
      slot->NeedsClear = true;
      slot->SetName(names[next]);
    }
    int freeCount = GetFreeSlotCount();
    for (; next < names.size() && freeCount > 0; ++next) {
      // Then the lowest free slots are taken, each made dynamic and shown.
      TCustomFieldSlot* slot = FindFreeSlot(0);
      if (!slot) break;
      slot->SetName(names[next]);
      slot->Dynamic = true;
      slot->ReleasePending = false;
      slot->Use(true);
      --freeCount;
    }
  }

  // What is still marked was neither carried by the contacts nor reused. Its column is withdrawn
  // and hidden, and the mark is reset for the next call.
  for (const auto& s : FSlots) {
    if (!s->ReleasePending) continue;
    s->ReleasePending = false;
    s->SetInUse(false);
  }
}

std::string TCustomFieldsManager::NewFieldName(const TCustomFieldsConfig& Config) const {
  const std::string_view prefix = kDefaultNamePrefix;
  int64_t highest = 0;
  for (int i = 0; i < Config.Count(); ++i) {
    const std::string& name = Config.GetItem(i)->Name;
    if (!StartsWithText(prefix, name, false)) continue;
    // For example, "CustomField3" and "CustomField10" give "CustomField11", and a config with no
    // such names gives "CustomField1". A suffix StrToIntDef cannot read counts as -1 and never
    // raises highest.
    highest = std::max<int64_t>(highest, StrToIntDef(std::string_view(name).substr(prefix.size()), -1));
  }
  return std::string(prefix) + std::to_string(highest + 1);
}

// ---------------------------------------------------------------------------------------------
// Dynamic labels

void PromoteDynamicFields(TzanContactList& Contacts, TDynamicFieldInfos& Infos) {
  Infos.clear();
  struct TLabelCount {
    std::string Label;
    int Count;
  };
  // Keyed by the lower-cased label; the vector keeps the order of first occurrence.
  std::unordered_map<std::string, size_t> index;
  std::vector<TLabelCount> labels;
  const int n = Contacts.GetCount();
  for (int c = 0; c < n; ++c) {
    const TzanContact* contact = Contacts.GetItem(c);
    if (!contact) continue;
    const TNameValueList& fields = contact->DynamicFields;
    for (int i = 0; i < fields.Count(); ++i) {
      std::string label = fields.GetNameByIndex(i);
      // The key is the lower-cased label, so "Email" and "EMAIL" count together under the first
      // spelling seen.
      auto [it, added] = index.try_emplace(LowerCase(label), labels.size());
      if (added) labels.push_back({std::move(label), 0});
      ++labels[it->second].Count;
    }
  }
  // A label must occur at least (n+1)/2 times: 5 contacts need 3, and 4 contacts need 2.
  const int needed = (n + 1) / 2;
  std::erase_if(labels, [&](const TLabelCount& l) { return l.Count < needed; });
  std::stable_sort(labels.begin(), labels.end(),
                   [](const TLabelCount& a, const TLabelCount& b) { return a.Count > b.Count; });
  for (TLabelCount& l : labels) {
    std::string fieldName = NormalizeDynamicLabel(l.Label);
    // A label without a letter, such as "#2", normalizes to nothing and is dropped however often
    // it occurs.
    if (fieldName.empty()) continue;
    auto info = std::make_unique<TDynamicFieldInfo>();
    info->Label = std::move(l.Label);
    info->Count = l.Count;
    info->FieldName = std::move(fieldName);
    Infos.push_back(std::move(info));
  }
  for (int c = 0; c < n; ++c) {
    TzanContact* contact = Contacts.GetItem(c);
    if (!contact) continue;
    for (const auto& info : Infos) {
      std::string value = contact->DynamicFields.GetValue(info->Label);
      // Values are looked up by the first spelling of the label. An empty value is not copied, so
      // a value the contact already had under that field name stays.
      if (!value.empty()) contact->CustomFieldValues.SetValue(info->FieldName, value);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string FormatPhoneDisplayText(const TzanPhoneNumber& Phone) { return PhoneNumberDisplayText(Phone); }

std::string GetCustomFieldsFileName() {
  return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "CustomFields.ini";
}

std::string NormalizeCustomFieldName(std::string_view Text) {
  // Trace of "  -foo  bar!-x": the blanks and "-" before the name are skipped, and "foo" starts
  // the name. The blanks lead to " bar", "!" is dropped without ending the word, and "-x" is
  // appended, giving "foo bar-x". Trailing blanks never show, because a space is added only before
  // a following character.
  enum { BeforeName, InWord, AfterBlank } state = BeforeName;
  std::string result;
  result.reserve(Text.size());
  for (unsigned char c : Text) {
    switch (state) {
      case BeforeName:
        // A leading "-" does not start a name.
        if (IsLetterOrDigit(c) || c == '_') {
          result += static_cast<char>(c);
          state = InWord;
        }
        break;
      case InWord:
        if (IsFieldNameChar(c)) result += static_cast<char>(c);
        else if (IsBlankChar(c)) state = AfterBlank;
        break;
      case AfterBlank:
        if (IsFieldNameChar(c)) {
          result += ' ';
          result += static_cast<char>(c);
          state = InWord;
        }
        break;
    }
  }
  return result;
}

std::string NormalizeDynamicLabel(std::string_view Label) {
  size_t start = 0;
  while (start < Label.size() && !IsLetter(static_cast<unsigned char>(Label[start]))) ++start;
  std::string result;
  result.reserve(Label.size() - start);
  bool wordStart = true;
  for (size_t i = start; i < Label.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(Label[i]);
    if (!IsLetterOrDigit(c)) {
      wordStart = true;
      continue;
    }
    result += static_cast<char>(wordStart ? UpperAsciiChar(c) : LowerAsciiChar(c));
    wordStart = false;
  }
  return result;
}

int ClampInt(int Value, int Low, int High) {
  if (Value < Low) return Low;
  if (Value > High) return High;
  return Value;
}

std::string FormatVenueDisplayText(const TVenue* Venue) {
  if (!Venue) return std::string();
  std::string result = CollapseBlanks(Venue->Text);
  if (result.empty()) return result;
  // ParseVenueDisplayText looks for the word in the last parentheses, so the key word goes at the
  // very end.
  std::string keyWord = VenueTypeToText(Venue->Kind);
  if (!keyWord.empty()) result.append("   (").append(keyWord).append(")");
  return result;
}

std::unique_ptr<TVenue> ParseVenueDisplayText(std::string_view Text) {
  const std::string lowered = LowerCase(Text);
  if (Trim(lowered).empty()) return nullptr;
  VenueType kind = lvVenueNone;
  std::string text;
  // Trace of "Room 5   (Hall)": the last "(" gives "hall" once the ")" is cut off. If
  // VenueTypeFromName knows it, the text is "Room 5"; otherwise the whole trimmed text is kept
  // with no kind. A missing ")" is tolerated.
  size_t open = lowered.rfind('(');
  if (open != std::string::npos) {
    std::string word = Trim(std::string_view(lowered).substr(open + 1));
    size_t close = word.rfind(')');
    if (close != std::string::npos) word = Trim(std::string_view(word).substr(0, close));
    if (!word.empty()) kind = VenueTypeFromName(word);
    if (kind != lvVenueNone) text = Trim(Text.substr(0, open));
  }
  if (kind == lvVenueNone) text = Trim(Text);
  if (text.empty()) return nullptr;
  return std::make_unique<TVenue>(text, kind);
}
