/*
 * Implements registry and callback storage for each property kind, the process-wide register of
 * interned string enumerations, and the load and save loops of configurations. A configuration
 * walks the properties it owns in creation order, between calls to its hooks. Each property reads
 * or writes its own value under its Name in the key the caller has already opened, and checks the
 * stored type first so that a value of the wrong type is passed over. Enumeration properties
 * resolve texts through the shared register under its lock, so texts must be registered before
 * values that name them are loaded.
 */
#include "components/base/settings/zanPersistent.h"

#include <algorithm>
#include <mutex>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

namespace {

// Registry values are read by their stored type, so that a value of a type the property does
// not expect counts as missing instead of ending the whole load with a data-type error.
bool ReadStringValue(TRegistry& Reg, const std::string& Name, std::string& Value) {
  // Only a value whose stored type is string is read. On failure Value is left untouched, which
  // lets callers reuse one variable across reads.
  if (Reg.GetDataType(Name) != rdString) return false;
  Value = Reg.ReadString(Name);
  return true;
}

bool ReadDWordValue(TRegistry& Reg, const std::string& Name, int32_t& Value) {
  if (Reg.GetDataType(Name) != rdInteger) return false;
  Value = Reg.ReadInteger(Name);
  return true;
}

}  // namespace

// Example: " -1 " trims to "-1", a whole number other than 0, and is true. " t " becomes "T" and
// is true, while "0" and "no" are false.
bool PersistentTextToBool(std::string_view Text) {
  std::string s = UpperCase(Trim(Text));
  if (s == "TRUE" || s == "T") return true;
  return StrToIntDef(s, 0) != 0;
}

// ---- TPersistentProperty ----------------------------------------------------------------------

void TPersistentProperty::DeleteFromRegistry(TRegistry& Reg) {
  if (Reg.ValueExists(Name)) Reg.DeleteValue(Name);
}

// ---- TPersistentStringBasedProperty -----------------------------------------------------------

void TPersistentStringBasedProperty::SaveToRegistry(TRegistry& Reg) { Reg.WriteString(Name, GetAsString()); }

// A missing value, or one not stored as a string, keeps the property's current text. Unlike
// TPersistentStringBoolProperty, nothing is cleared here.
void TPersistentStringBasedProperty::LoadFromRegistry(TRegistry& Reg) {
  std::string text;
  if (ReadStringValue(Reg, Name, text)) SetAsString(text);
}

void TPersistentStringBasedProperty::SaveTo(const TPropertyWriter& Writer) { Writer(this, Name, GetAsString()); }

// Found starts false, so a reader that never sets it counts as not finding the name, and the value
// stays as it was.
void TPersistentStringBasedProperty::LoadFrom(const TPropertyReader& Reader) {
  std::string text;
  bool found = false;
  Reader(this, Name, text, found);
  if (found) SetAsString(text);
}

// Going through the texts lets different string kinds copy each other. An enum property assigned
// to a string property hands over its text, and the reverse direction looks that text up in the
// enum register.
void TPersistentStringBasedProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentStringBasedProperty*>(Source)) {
    SetAsString(other->GetAsString());
    return;
  }
  TPersistentProperty::Assign(Source);
}

// The global IsBlank is named with :: because the member of the same name would otherwise be found
// first.
bool TPersistentStringProperty::IsBlank() const { return ::IsBlank(Value); }

// ---- TPersistentIntegerProperty ---------------------------------------------------------------

void TPersistentIntegerProperty::SaveToRegistry(TRegistry& Reg) { Reg.WriteInteger(Name, Value); }

// Other stored types leave Value as it was. A string such as "12" gives 12, and "x" gives 0.
void TPersistentIntegerProperty::LoadFromRegistry(TRegistry& Reg) {
  switch (Reg.GetDataType(Name)) {
    case rdInteger: Value = Reg.ReadInteger(Name); break;
    case rdString: Value = StrToIntDef(Reg.ReadString(Name), 0); break;
    default: break;
  }
}

void TPersistentIntegerProperty::SaveTo(const TPropertyWriter& Writer) { Writer(this, Name, std::to_string(Value)); }

void TPersistentIntegerProperty::LoadFrom(const TPropertyReader& Reader) {
  std::string text;
  bool found = false;
  Reader(this, Name, text, found);
  // StrToIntDef falls back to the current Value, so "x" keeps it here, while the registry path
  // turns "x" into 0.
  if (found) Value = StrToIntDef(text, Value);
}

void TPersistentIntegerProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentIntegerProperty*>(Source)) {
    Value = other->Value;
    return;
  }
  TPersistentProperty::Assign(Source);
}

// ---- TPersistentBooleanProperty ---------------------------------------------------------------

void TPersistentBooleanProperty::SaveToRegistry(TRegistry& Reg) { Reg.WriteInteger(Name, Value ? 1 : 0); }

void TPersistentBooleanProperty::LoadFromRegistry(TRegistry& Reg) {
  switch (Reg.GetDataType(Name)) {
    case rdInteger: Value = Reg.ReadInteger(Name) != 0; break;
    case rdString: Value = PersistentTextToBool(Reg.ReadString(Name)); break;
    default: break;
  }
}

void TPersistentBooleanProperty::SaveTo(const TPropertyWriter& Writer) { Writer(this, Name, Value ? "1" : "0"); }

void TPersistentBooleanProperty::LoadFrom(const TPropertyReader& Reader) {
  std::string text;
  bool found = false;
  Reader(this, Name, text, found);
  if (found) Value = PersistentTextToBool(text);
}

void TPersistentBooleanProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentBooleanProperty*>(Source)) {
    Value = other->Value;
    return;
  }
  TPersistentProperty::Assign(Source);
}

// ---- TPersistentStringBoolProperty ------------------------------------------------------------

void TPersistentStringBoolProperty::SaveToRegistry(TRegistry& Reg) {
  Reg.WriteString(Name, Text);
  Reg.WriteInteger(RememberName(), Remember ? 1 : 0);
}

void TPersistentStringBoolProperty::LoadFromRegistry(TRegistry& Reg) {
  // ReadStringValue leaves Text untouched on failure, so Text is cleared here to load a missing
  // text as empty.
  if (!ReadStringValue(Reg, Name, Text)) Text.clear();
  // The flag as it is written (a DWORD), or as a text "1" or "0" stored by hand.
  switch (Reg.GetDataType(RememberName())) {
    case rdInteger: Remember = Reg.ReadInteger(RememberName()) != 0; break;
    case rdString: Remember = PersistentTextToBool(Reg.ReadString(RememberName())); break;
    default: Remember = false; break;
  }
}

void TPersistentStringBoolProperty::SaveTo(const TPropertyWriter& Writer) {
  Writer(this, Name, Text);
  Writer(this, RememberName(), Remember ? "1" : "0");
}

void TPersistentStringBoolProperty::LoadFrom(const TPropertyReader& Reader) {
  std::string text;
  bool found = false;
  Reader(this, Name, text, found);
  if (found) Text = text;
  // Found and text are reset so that the flag lookup cannot inherit the result of the text lookup.
  found = false;
  text.clear();
  Reader(this, RememberName(), text, found);
  if (found) Remember = PersistentTextToBool(text);
}

bool TPersistentStringBoolProperty::IsBlank() const { return ::IsBlank(Text); }

void TPersistentStringBoolProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentStringBoolProperty*>(Source)) {
    Text = other->Text;
    Remember = other->Remember;
    return;
  }
  // A plain string property carries no flag, so Remember is switched off rather than kept.
  if (auto* other = dynamic_cast<const TPersistentStringProperty*>(Source)) {
    Text = other->Value;
    Remember = false;
    return;
  }
  TPersistentProperty::Assign(Source);
}

// ---- TPersistentStringListProperty ------------------------------------------------------------

std::string TPersistentStringListProperty::ItemName(int Index) const { return Name + "_" + std::to_string(Index); }

// Example: Name "Recent" with items x and y writes Recent as DWORD 2, then Recent_0 = x and
// Recent_1 = y.
void TPersistentStringListProperty::SaveToRegistry(TRegistry& Reg) {
  Reg.WriteInteger(Name, Items.Count());
  for (int i = 0; i < Items.Count(); ++i) Reg.WriteString(ItemName(i), Items.Strings(i));
}

void TPersistentStringListProperty::LoadFromRegistry(TRegistry& Reg) {
  Items.Clear();
  int32_t count = 0;
  // Only a count stored as a DWORD is read. A string count, a missing one, 0 or a negative one
  // leaves the list empty.
  if (!ReadDWordValue(Reg, Name, count) || count <= 0) return;
  // The key cannot hold more items than values, whatever a damaged count claims.
  count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), Reg.GetValueNames().size()));
  std::string item;
  // item is reused because ReadStringValue assigns it only on success, and only then is it added.
  for (int i = 0; i < count; ++i)
    if (ReadStringValue(Reg, ItemName(i), item)) Items.Add(item);
}

void TPersistentStringListProperty::SaveTo(const TPropertyWriter& Writer) {
  Writer(this, Name, std::to_string(Items.Count()));
  for (int i = 0; i < Items.Count(); ++i) Writer(this, ItemName(i), Items.Strings(i));
}

void TPersistentStringListProperty::LoadFrom(const TPropertyReader& Reader) {
  Items.Clear();
  std::string text;
  bool found = false;
  Reader(this, Name, text, found);
  if (!found) return;
  // Through the callbacks the count is a decimal text and is not capped. A text that is no number
  // gives 0 and so an empty list.
  int count = StrToIntDef(text, 0);
  for (int i = 0; i < count; ++i) {
    found = false;
    text.clear();
    Reader(this, ItemName(i), text, found);
    if (found) Items.Add(text);
  }
}

void TPersistentStringListProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentStringListProperty*>(Source)) {
    // Assigning a property to itself is skipped, so the list is never cleared and then copied onto
    // itself.
    if (other != this) Items.Assign(&other->Items);
    return;
  }
  // A bare TStringList source is accepted too, since the value of this kind is a string list.
  if (auto* list = dynamic_cast<const TStringList*>(Source)) {
    Items.Assign(list);
    return;
  }
  TPersistentProperty::Assign(Source);
}

// ---- String enumerations ----------------------------------------------------------------------

TStringEnumRegister::TStringEnumRegister() : FMap(std::make_unique<TStringToPointerHash>()) {}

TStringEnumRegister::~TStringEnumRegister() = default;

// Example: " Red " and "RED" both give the key "red", so they intern to the same value.
std::string TStringEnumRegister::KeyOf(std::string_view Text) { return LowerCase(Trim(Text)); }

TStringEnum* TStringEnumRegister::FindOrAdd(std::string_view Text) {
  std::string key = KeyOf(Text);
  if (key.empty()) return nullptr;
  // The map holds only pointers. The owning vector keeps each value at a fixed address, because
  // the objects behind unique_ptr do not move when the vector grows.
  if (auto* found = static_cast<TStringEnum*>(FMap->GetValue(key))) return found;
  // The value keeps Text exactly as passed, untrimmed. Registering " Red " first therefore makes
  // its Text " Red ".
  FValues.push_back(std::make_unique<TStringEnum>(Text));
  TStringEnum* value = FValues.back().get();
  FMap->SetValue(key, value);
  return value;
}

TStringEnum* TStringEnumRegister::Find(std::string_view Text) const {
  std::string key = KeyOf(Text);
  if (key.empty()) return nullptr;
  return static_cast<TStringEnum*>(FMap->GetValue(key));
}

namespace {

// The process-wide register, made by the first registration. Properties may be loaded on
// more than one thread, so every use of it goes through this lock.
std::mutex& EnumLock() {
  // Function-local statics are built on first use, thread-safely under the language rules, so the
  // lock exists before any registration.
  static std::mutex lock;
  return lock;
}

std::unique_ptr<TStringEnumRegister>& EnumRegister() {
  static std::unique_ptr<TStringEnumRegister> enums;
  return enums;
}

}  // namespace

TStringEnum* RegisterStringEnum(std::string_view Text) {
  std::lock_guard<std::mutex> guard(EnumLock());
  auto& enums = EnumRegister();
  // The register is made lazily under the lock, so two first registrations on different threads
  // create only one register.
  if (!enums) enums = std::make_unique<TStringEnumRegister>();
  return enums->Register(Text);
}

TStringEnum* FindStringEnum(std::string_view Text) {
  std::lock_guard<std::mutex> guard(EnumLock());
  auto& enums = EnumRegister();
  return enums ? enums->Find(Text) : nullptr;
}

void FreeStringEnums() {
  std::lock_guard<std::mutex> guard(EnumLock());
  EnumRegister().reset();
}

// ---- Enumeration properties -------------------------------------------------------------------

std::string TPersistentStringEnumProperty::GetAsString() const { return Value ? Value->Text : std::string(); }

// Uses Find, not Register: a text is matched only against values registered before the load. An
// unknown text sets Value to null rather than adding a new choice.
void TPersistentStringEnumProperty::SetAsString(const std::string& Text) { Value = FindStringEnum(Text); }

void TPersistentStringEnumSetProperty::Include(TStringEnum* Value) {
  // The linear Contains keeps the set free of duplicates, and the null check keeps it free of
  // null. SetFromStrings can therefore pass the results for unregistered texts straight through.
  if (Value && !Contains(Value)) Members.push_back(Value);
}

bool TPersistentStringEnumSetProperty::Contains(const TStringEnum* Value) const {
  return std::find(Members.begin(), Members.end(), Value) != Members.end();
}

void TPersistentStringEnumSetProperty::SetFromStrings(const std::vector<std::string>& Texts) {
  Clear();
  for (const std::string& text : Texts) Include(FindStringEnum(text));
}

// The order of inclusion is dropped in the stored text.
std::vector<std::string> TPersistentStringEnumSetProperty::GetStrings() const {
  // A sorted list without case and without duplicates does the work.
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetDuplicates(dupIgnore);
  for (const TStringEnum* member : Members)
    if (!member->Text.empty()) sorted.Add(member->Text);
  std::vector<std::string> texts;
  texts.reserve(sorted.Count());
  for (int i = 0; i < sorted.Count(); ++i) texts.push_back(sorted.Strings(i));
  return texts;
}

// Example: members included as b and then A are stored as "A,b".
std::string TPersistentStringEnumSetProperty::GetAsString() const { return JoinStrings(GetStrings(), ",", 0); }

void TPersistentStringEnumSetProperty::SetAsString(const std::string& Text) {
  // Example: "a, ,b" splits into "a" and "b", and each is included only when it is registered.
  SetFromStrings(SplitToList(Text, ',', sfTrim));
}

void TPersistentStringEnumSetProperty::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TPersistentStringEnumSetProperty*>(Source)) {
    // Members are copied as pointers, so both sets then name the same interned values, which
    // neither of them owns.
    if (other != this) Members = other->Members;
    return;
  }
  TPersistentStringBasedProperty::Assign(Source);
}

// ---- TPersistentConfiguration -----------------------------------------------------------------

TPersistentConfiguration::~TPersistentConfiguration() { FreeProperties(); }

// FBuilt is set before CreateProperties, so a repeated call, even one from inside
// CreateProperties, does not build the list twice.
void TPersistentConfiguration::BuildProperties() {
  if (FBuilt) return;
  FBuilt = true;
  CreateProperties();
}

int TPersistentConfiguration::AddProperty(std::unique_ptr<TPersistentProperty> Prop) {
  FProperties.push_back(std::move(Prop));
  // The index is the position in creation order, which is also the order of loading and saving.
  return static_cast<int>(FProperties.size()) - 1;
}

void TPersistentConfiguration::FreeProperties() { FProperties.clear(); }

TPersistentProperty* TPersistentConfiguration::Properties(int Index) const {
  // An index out of range raises the list index error instead of reaching the vector.
  if (Index < 0 || Index >= PropertyCount()) RaiseListIndexError(Index);
  return FProperties[Index].get();
}

// Hooks run in this order: BeforeSave, BeforeSaveToRegistry, every property, AfterSaveToRegistry,
// AfterSave. An exception from a property skips the After hooks.
void TPersistentConfiguration::SaveToRegistry(TRegistry& Reg) {
  BeforeSave();
  BeforeSaveToRegistry();
  for (auto& prop : FProperties) prop->SaveToRegistry(Reg);
  AfterSaveToRegistry();
  AfterSave();
}

// Loading mirrors saving: the general hook is outermost, the registry hook inside it, and the
// properties run in creation order.
void TPersistentConfiguration::LoadFromRegistry(TRegistry& Reg) {
  BeforeLoad();
  BeforeLoadFromRegistry();
  for (auto& prop : FProperties) prop->LoadFromRegistry(Reg);
  AfterLoadFromRegistry();
  AfterLoad();
}

// The callback path runs only the general hooks, not the registry ones.
void TPersistentConfiguration::SaveTo(const TPropertyWriter& Writer) {
  BeforeSave();
  for (auto& prop : FProperties) prop->SaveTo(Writer);
  AfterSave();
}

void TPersistentConfiguration::LoadFrom(const TPropertyReader& Reader) {
  BeforeLoad();
  for (auto& prop : FProperties) prop->LoadFrom(Reader);
  AfterLoad();
}
