#pragma once
// Custom fields: the user's own named columns of the capture program's contact table. The
// table has a fixed number of spare columns, the slots; the slot manager decides which field
// name occupies which slot. Fields are created by the user, restored from "CustomFields.ini"
// in the per-user data folder, asked for by a loaded capture, or derived from the labelled
// values the contact parser finds (dynamic fields) when a label recurs across the contacts.
//
// Everything here runs on the main thread: slots drive grid columns.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/kvrVenues.h"
#include "components/records/zanContact.h"
#include "platform/classes.h"

// What a slot needs of its grid column. The capture program's grid implements it.
class ICustomFieldColumn {
public:
  virtual ~ICustomFieldColumn() = default;
  virtual void SetCaption(std::string_view Caption) = 0;
  // Whether the column is offered in the grid's column chooser.
  virtual void SetChooserAvailable(bool Available) = 0;
  virtual void SetVisible(bool Visible) = 0;
};

class TCustomFieldConfigItem;
class TCustomFieldCreateRequestNode;

// One spare column of the contact table.
class TCustomFieldSlot : public TObject {
public:
  // Field is the table field behind the column; the slot only keeps it for the table's owner.
  TCustomFieldSlot(TObject* Field, ICustomFieldColumn* Column) : FColumn(Column), FField(Field) {}

  ICustomFieldColumn* Column() const { return FColumn; }
  TObject* Field() const { return FField; }
  bool InUse() const { return FInUse; }
  // A freed slot keeps its last name, so that the field can come back onto the same column.
  const std::string& Name() const { return FName; }

  // The column still holds values of an earlier field; the table's owner clears the column
  // and resets this once the slot is in use.
  bool NeedsClear = false;
  // The field came from dynamic labels.
  bool Dynamic = false;
  // Working mark of TCustomFieldsManager::ApplyToTable.
  bool ReleasePending = false;

  // In use, offered in the column chooser; with Show also made visible.
  void Use(bool Show);
  // True offers the column in the chooser; false withdraws and hides it.
  void SetInUse(bool Value);
  void SetName(std::string_view Name);
  void UpdateCaption();
  // Name and Dynamic from the item; the outputs tell which of them differed (names with case).
  void UpdateFromConfigItem(const TCustomFieldConfigItem& Item, bool& NameChanged, bool& DynamicChanged);
  void AssignFromRequest(const TCustomFieldCreateRequestNode& Node);

private:
  ICustomFieldColumn* FColumn;
  TObject* FField;
  bool FInUse = false;
  std::string FName;
};

// One custom field of the saved configuration.
class TCustomFieldConfigItem : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TCustomFieldConfigItem)

  int32_t SlotIndex = 0;  // -1: no slot assigned
  std::string Name;
  bool Dynamic = false;

  void Assign(const TPersistent* Source) override;
  // Same slot, same flag and the same name with letter case counted.
  bool Equals(const TCustomFieldConfigItem& Other) const;
};

// The custom fields with their slots, as kept in "CustomFields.ini".
class TCustomFieldsConfig : public TPersistent {
public:
  TCustomFieldsConfig() = default;
  TCustomFieldsConfig(const TCustomFieldsConfig&) = delete;
  TCustomFieldsConfig& operator=(const TCustomFieldsConfig&) = delete;

  // From another configuration: an item-by-item copy.
  void Assign(const TPersistent* Source) override;
  bool Equals(const TCustomFieldsConfig& Other) const;

  // A new item: slot 0, no name, not dynamic.
  TCustomFieldConfigItem* AddItem();
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError for an index outside the list.
  TCustomFieldConfigItem* GetItem(int Index) const;

  // Replaces the items with the fields of the file; a missing file gives none. A file that
  // exists but cannot be read raises, so that a later save cannot overwrite it unseen.
  void LoadFromFile(const std::string& FileName);
  // Rewrites the custom-field sections of the file and keeps its other sections. The new file
  // replaces the old one only once it is completely written.
  void SaveToFile(const std::string& FileName) const;

private:
  std::vector<std::unique_ptr<TCustomFieldConfigItem>> FItems;
};

// One field name a loaded capture needs a slot for.
class TCustomFieldCreateRequestNode : public TObject {
public:
  std::string Name;
  int32_t PreferredSlot = 0;
  bool Dynamic = false;
  TCustomFieldSlot* Slot = nullptr;  // output: the slot assigned, or none
  std::string Key;                   // the caller's own tag for finding the node again
};

class TCustomFieldCreateRequest : public TObject {
public:
  TCustomFieldCreateRequest() = default;
  TCustomFieldCreateRequest(const TCustomFieldCreateRequest&) = delete;
  TCustomFieldCreateRequest& operator=(const TCustomFieldCreateRequest&) = delete;

  TCustomFieldCreateRequestNode* Add();
  void Clear();
  int Count() const { return static_cast<int>(FNodes.size()); }
  // EListError for an index outside the list.
  TCustomFieldCreateRequestNode* GetItem(int Index) const;

private:
  std::vector<std::unique_ptr<TCustomFieldCreateRequestNode>> FNodes;
};

// A dynamic label that enough contacts carry to become a custom field.
class TDynamicFieldInfo : public TObject {
public:
  std::string Label;      // as the parser found it (the first spelling seen)
  int Count = 0;          // contacts that carry it
  std::string FieldName;  // the custom field derived from it
};

using TDynamicFieldInfos = std::vector<std::unique_ptr<TDynamicFieldInfo>>;

// Promotes the labels that at least half of the contacts carry (letter case ignored), most
// frequent first and, among equals, in the order they first occur; copies their non-empty
// values into each contact's CustomFieldValues under the field name. Infos gets the promoted
// labels.
void PromoteDynamicFields(TzanContactList& Contacts, TDynamicFieldInfos& Infos);

using TCustomFieldSlotPredicate = bool (*)(TCustomFieldSlot* Slot, void* Data);

// In use, dynamic and marked for release: a column a new dynamic field may take over.
bool IsReusableDynamicSlot(TCustomFieldSlot* Slot, void* Data = nullptr);

class TCustomFieldsManager : public TObject {
public:
  explicit TCustomFieldsManager(TObject* Owner = nullptr) : FOwner(Owner) {}
  TCustomFieldsManager(const TCustomFieldsManager&) = delete;
  TCustomFieldsManager& operator=(const TCustomFieldsManager&) = delete;

  TObject* Owner() const { return FOwner; }

  // A new free slot with no name, bound to the table field and the grid column.
  TCustomFieldSlot* AddSlot(TObject* Field, ICustomFieldColumn* Column);
  int GetSlotCount() const { return static_cast<int>(FSlots.size()); }
  // EListError for an index outside the list.
  TCustomFieldSlot* GetSlot(int Index) const;
  int GetFreeSlotCount() const;
  // The slot at Preferred (clamped into the list) when it is free, else the first free slot;
  // none when every slot is in use or there are no slots.
  TCustomFieldSlot* FindFreeSlot(int Preferred) const;
  TCustomFieldSlot* FindSlot(TCustomFieldSlotPredicate Predicate, void* Data) const;
  // The first slot in use named Name (ASCII case ignored); without InUseOnly, failing that,
  // the first free slot that still bears the name.
  TCustomFieldSlot* FindSlotByName(std::string_view Name, bool InUseOnly) const;

  // Makes the slots match the configuration, which itself stays unchanged. Fields keep valid
  // slots; the others take the columns of dropped fields first, then never-used ones.
  void ApplyConfig(const TCustomFieldsConfig& Config, bool ShowColumns);
  // Config := one item per slot in use, in slot order.
  void SaveToConfig(TCustomFieldsConfig& Config) const;
  // Gives the requested names slots: a slot already bearing the name, else a free one, which
  // is marked NeedsClear (it may hold another field's values).
  void ApplyCreateRequest(TCustomFieldCreateRequest& Request);
  // Promotes the contacts' dynamic labels and places their fields in slots: a slot bearing the
  // name keeps it; with AllowNew, reusable dynamic slots and then free ones take the others.
  // Without KeepExisting, dynamic fields the contacts no longer carry are released.
  void ApplyToTable(TzanContactList& Contacts, bool AllowNew, bool KeepExisting);
  // "CustomField" followed by one more than the highest number such names of Config carry.
  std::string NewFieldName(const TCustomFieldsConfig& Config) const;

private:
  TObject* FOwner;
  std::vector<std::unique_ptr<TCustomFieldSlot>> FSlots;
};

// The full name of "CustomFields.ini" in the per-user data folder.
std::string GetCustomFieldsFileName();

// A field name typed or read from a file, cleaned: words of letters, digits, "_" and "-"
// joined by single spaces, everything else dropped.
std::string NormalizeCustomFieldName(std::string_view Text);
// The field name of a dynamic label: from its first letter on, the words of letters and digits
// capitalised and joined ("home phone #" gives "HomePhone").
std::string NormalizeDynamicLabel(std::string_view Label);
int ClampInt(int Value, int Low, int High);

// A phone as the contact table shows it: the number and its kind's note, " (fax)" and so on.
std::string FormatPhoneDisplayText(const TzanPhoneNumber& Phone);

// How the contact table and snapshot files show a venue: its text with blanks collapsed and,
// when there is text and the kind has a key word, "   (" key word ")". Empty for none.
std::string FormatVenueDisplayText(const TVenue* Venue);
// The venue a display text shows: a known type word in the last parentheses gives the kind and
// the text before them; otherwise the whole text with no kind. None for a text without venue.
std::unique_ptr<TVenue> ParseVenueDisplayText(std::string_view Text);
