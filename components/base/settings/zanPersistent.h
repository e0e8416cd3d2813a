#pragma once
// Typed, named settings that save and load themselves, and the configurations made of them.
// A property writes its value under its Name into the current key of a registry object, or
// through a pair of text callbacks; a configuration owns its properties in creation order and
// loads or saves them all, with empty hooks around that subclasses fill. The caller opens and
// closes the registry key; neither properties nor configurations do.
//
// String enumerations are interned values: one TStringEnum per text (compared trimmed and
// without case), so a property can hold one choice of a named set and be compared by identity.
//
// A stored value of a type the property cannot read (a string where a DWORD belongs, raw
// bytes where a text belongs) is passed over as if it were missing, and the load goes on with
// the next value, so one damaged value never leaves the rest of a configuration unread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

class TRegistry;
class TPersistentProperty;
class TStringToPointerHash;

// Stores one named text.
using TPropertyWriter =
    std::function<void(TPersistentProperty* Prop, const std::string& Name, const std::string& Value)>;
// Looks one named text up: sets Found and, when found, Value.
using TPropertyReader = std::function<void(TPersistentProperty* Prop, const std::string& Name,
                                           std::string& Value, bool& Found)>;

// The text rule of the boolean settings: trimmed and upper-cased, "TRUE", "T" or a whole
// number other than 0 is true; anything else (YES, an empty text) is false.
bool PersistentTextToBool(std::string_view Text);

// ---- Properties ------------------------------------------------------------------------------

class TPersistentProperty : public TPersistent {
public:
  virtual void SaveToRegistry(TRegistry& Reg) = 0;
  virtual void LoadFromRegistry(TRegistry& Reg) = 0;
  virtual void SaveTo(const TPropertyWriter& Writer) = 0;
  virtual void LoadFrom(const TPropertyReader& Reader) = 0;
  // Deletes the value Name when it exists; values the kind derives from Name stay.
  virtual void DeleteFromRegistry(TRegistry& Reg);

  // The registry value name and the name handed to the callbacks.
  std::string Name;
};

// Kinds whose value is one text.
class TPersistentStringBasedProperty : public TPersistentProperty {
public:
  virtual void SetAsString(const std::string& Value) = 0;
  virtual std::string GetAsString() const = 0;

  void SaveToRegistry(TRegistry& Reg) override;
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  void LoadFrom(const TPropertyReader& Reader) override;
  // From any string-based property, through the texts.
  void Assign(const TPersistent* Source) override;
};

class TPersistentStringProperty : public TPersistentStringBasedProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentStringProperty)
  void SetAsString(const std::string& Value) override { this->Value = Value; }
  std::string GetAsString() const override { return Value; }
  // Empty or only spaces and TABs.
  bool IsBlank() const;

  std::string Value;
};

// A DWORD in the registry, decimal text through the callbacks.
class TPersistentIntegerProperty : public TPersistentProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentIntegerProperty)
  void SaveToRegistry(TRegistry& Reg) override;
  // A DWORD as it is; a string as its number (0 when it is none).
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  // A text that is no number leaves the value as it is.
  void LoadFrom(const TPropertyReader& Reader) override;
  void Assign(const TPersistent* Source) override;

  int32_t Value = 0;
};

// A DWORD 1 or 0 in the registry, "1" or "0" through the callbacks.
class TPersistentBooleanProperty : public TPersistentProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentBooleanProperty)
  void SaveToRegistry(TRegistry& Reg) override;
  // A DWORD is true when not 0; a string goes by the boolean text rule.
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  void LoadFrom(const TPropertyReader& Reader) override;
  void Assign(const TPersistent* Source) override;

  bool Value = false;
};

// A text with a remember flag: the text under Name, the flag under "Remember" + Name.
class TPersistentStringBoolProperty : public TPersistentProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentStringBoolProperty)
  // The flag as a DWORD 1 or 0.
  void SaveToRegistry(TRegistry& Reg) override;
  // What is missing loads as an empty text and false; the flag is read from a DWORD, or from a
  // string by the boolean text rule ("1" or "0" where a profile was written by hand).
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  // What is not found stays.
  void LoadFrom(const TPropertyReader& Reader) override;
  bool IsBlank() const;
  // From a string-bool property: both; from a string property: its text, Remember off.
  void Assign(const TPersistent* Source) override;

  std::string RememberName() const { return "Remember" + Name; }

  std::string Text;
  bool Remember = false;
};

// The count under Name, the items under Name + "_" + index from 0.
class TPersistentStringListProperty : public TPersistentProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentStringListProperty)
  // Items beyond the new count stay in the key; the count keeps them from being read back.
  void SaveToRegistry(TRegistry& Reg) override;
  // Clears, then reads count items; a missing item is skipped, so the list may come out shorter.
  void LoadFromRegistry(TRegistry& Reg) override;
  void SaveTo(const TPropertyWriter& Writer) override;
  void LoadFrom(const TPropertyReader& Reader) override;
  // From a string list or another list property: the items.
  void Assign(const TPersistent* Source) override;

  std::string ItemName(int Index) const;

  TStringList Items;
};

// ---- String enumerations ---------------------------------------------------------------------

class TStringEnum : public TObject {
public:
  explicit TStringEnum(std::string_view Text) : Text(Text) {}
  // The text of the first registration, exactly as passed.
  const std::string Text;
};

// All interned values and the map from their key (the text trimmed of spaces and control
// characters and lower-cased) to the value. The register owns its values.
class TStringEnumRegister : public TObject {
public:
  TStringEnumRegister();
  TStringEnumRegister(const TStringEnumRegister&) = delete;
  TStringEnumRegister& operator=(const TStringEnumRegister&) = delete;
  ~TStringEnumRegister() override;

  // The value of the text's key, made when new; null for a text whose key is empty.
  TStringEnum* FindOrAdd(std::string_view Text);
  TStringEnum* Register(std::string_view Text) { return FindOrAdd(Text); }
  // The value of the text's key; null for an empty or unregistered key.
  TStringEnum* Find(std::string_view Text) const;
  int Count() const { return static_cast<int>(FValues.size()); }

  static std::string KeyOf(std::string_view Text);

private:
  std::vector<std::unique_ptr<TStringEnum>> FValues;
  std::unique_ptr<TStringToPointerHash> FMap;
};

// The process-wide register; safe to call from several threads, also for the first time.
// Values stay valid until FreeStringEnums.
TStringEnum* RegisterStringEnum(std::string_view Text);
// Null while nothing is registered.
TStringEnum* FindStringEnum(std::string_view Text);
// Frees the register with every value; a later registration starts a new one.
void FreeStringEnums();

// Holds one enumeration value (or none) and stores its text.
class TPersistentStringEnumProperty : public TPersistentStringBasedProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentStringEnumProperty)
  // Empty for none.
  std::string GetAsString() const override;
  // The registered value of the text; none for an empty or unregistered text.
  void SetAsString(const std::string& Text) override;

  TStringEnum* Value = nullptr;
};

// A set of enumeration values in the order of inclusion, stored as their texts sorted
// without case and joined by ",".
class TPersistentStringEnumSetProperty : public TPersistentStringBasedProperty {
public:
  VELMORA_NEW_INSTANCE(TPersistentStringEnumSetProperty)
  // Adds a value that is not null and not yet a member.
  void Include(TStringEnum* Value);
  bool Contains(const TStringEnum* Value) const;
  void Clear() { Members.clear(); }
  // Clears, then includes the registered value of each text; unregistered texts are ignored.
  void SetFromStrings(const std::vector<std::string>& Texts);
  // The members' texts, empty ones left out, each once and sorted, ignoring case.
  std::vector<std::string> GetStrings() const;
  std::string GetAsString() const override;
  // The pieces between commas, trimmed, empty ones dropped.
  void SetAsString(const std::string& Text) override;
  // From another set: its members; else through the texts.
  void Assign(const TPersistent* Source) override;

  std::vector<TStringEnum*> Members;  // not owned
};

// ---- Configurations --------------------------------------------------------------------------

// A set of properties that load and save together, in the order they were created. Make one
// with Create<T>(), which builds the property list through CreateProperties once the object
// is complete (a constructor cannot reach the subclass's override).
class TPersistentConfiguration : public TPersistent {
public:
  TPersistentConfiguration() = default;
  TPersistentConfiguration(const TPersistentConfiguration&) = delete;
  TPersistentConfiguration& operator=(const TPersistentConfiguration&) = delete;
  ~TPersistentConfiguration() override;

  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto config = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<TPersistentConfiguration&>(*config).BuildProperties();
    return config;
  }

  // Appends a property, which the configuration owns from then on; answers its index.
  int AddProperty(std::unique_ptr<TPersistentProperty> Prop);
  // Makes a property of class T named Name, hands it to Field and appends it.
  template <class T>
  int CreateProperty(T*& Field, std::string_view Name) {
    auto prop = std::make_unique<T>();
    prop->Name = Name;
    Field = prop.get();
    return AddProperty(std::move(prop));
  }
  void FreeProperties();

  int PropertyCount() const { return static_cast<int>(FProperties.size()); }
  TPersistentProperty* Properties(int Index) const;

  // The registry key is open already (and writable for saving).
  virtual void SaveToRegistry(TRegistry& Reg);
  virtual void LoadFromRegistry(TRegistry& Reg);
  virtual void SaveTo(const TPropertyWriter& Writer);
  virtual void LoadFrom(const TPropertyReader& Reader);

protected:
  virtual void CreateProperties() = 0;
  virtual void BeforeSave() {}
  virtual void AfterSave() {}
  virtual void BeforeLoad() {}
  virtual void AfterLoad() {}
  virtual void BeforeLoadFromRegistry() {}
  virtual void AfterLoadFromRegistry() {}
  virtual void BeforeSaveToRegistry() {}
  virtual void AfterSaveToRegistry() {}

private:
  void BuildProperties();

  std::vector<std::unique_ptr<TPersistentProperty>> FProperties;
  bool FBuilt = false;
};
