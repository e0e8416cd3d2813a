/*
 * Keeps a list of typed preferences whose values live as registry strings, each in its own hive.
 * Construction registers, sorts and loads them all and then hooks up the query handler. Each later
 * query takes the lock, reloads that one preference from its hive and returns its text, boolean
 * and integer readings together. Saving writes or deletes the registry value but does not change
 * the value held in memory.
 */
#include "exporter/core/XELTAdvConfig.h"

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

namespace {

HKEY HiveOf(const TConfigPreference* Pref) { return Pref->MachineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Opens the settings key of the hive for reading; false when it is missing or unreadable.
bool OpenForReading(TRegistry& Reg, HKEY Root) {
  try {
    Reg.SetRootKey(Root);
    return Reg.OpenKeyReadOnly(TXELT_AdvancedConfig::RegistryKey);
  } catch (const ERegistryException&) {
    return false;
  }
}

// Keys compare without regard to the case of their letters (all keys are ASCII).
bool KeyLess(const std::unique_ptr<TConfigPreference>& a, const std::unique_ptr<TConfigPreference>& b) {
  // LowerCaseMap lowers each byte, so "Abc" and "abc" compare equal and neither sorts before the
  // other.
  return std::lexicographical_compare(a->Key.begin(), a->Key.end(), b->Key.begin(), b->Key.end(), [](char x, char y) {
    return LowerCaseMap[static_cast<unsigned char>(x)] < LowerCaseMap[static_cast<unsigned char>(y)];
  });
}

}  // namespace

TXELT_AdvancedConfig::TXELT_AdvancedConfig() {
  RegisterKeys();
  // The sort moves only the owning pointers, so pointers handed out while registering stay valid.
  // Because the sort is stable, keys that differ only in case keep their registration order, and
  // FindPreference then returns the one registered first.
  std::stable_sort(FPreferences.begin(), FPreferences.end(), KeyLess);

  TRegistry machine(KEY_READ), user(KEY_READ);
  bool machineOpen = OpenForReading(machine, HKEY_LOCAL_MACHINE);
  bool userOpen = OpenForReading(user, HKEY_CURRENT_USER);
  for (auto& pref : FPreferences) {
    // Each preference reads only its own hive; when that hive did not open, the null registry
    // makes it take its default.
    TRegistry* reg = pref->MachineWide ? (machineOpen ? &machine : nullptr) : (userOpen ? &user : nullptr);
    LoadPreference(pref.get(), reg);
  }

  FHandler = AdvConfigQueryHandler();
  FHandler->SetOnQuery(this, [this](TAdvConfigQueryHandler* Sender, const std::string& Key, bool& Found,
                                    std::string& Text, bool& BoolValue, int32_t& IntValue) {
    AnswerQuery(Sender, Key, Found, Text, BoolValue, IntValue);
  });
}

TXELT_AdvancedConfig::~TXELT_AdvancedConfig() {
  if (FHandler) FHandler->ClearOnQuery(this);
}

TConfigPreference* TXELT_AdvancedConfig::AddPreference(uint8_t Kind, const std::string& Key) {
  auto pref = std::make_unique<TConfigPreference>();
  pref->Kind = Kind;
  pref->Key = Key;
  FPreferences.push_back(std::move(pref));
  // The list owns the preference, which lives as long as the store does.
  return FPreferences.back().get();
}

TConfigPreference* TXELT_AdvancedConfig::RegisterStringKey(const std::string& Key, const std::string& Value,
                                                           const std::string& Default) {
  TConfigPreference* pref = AddPreference(cpkString, Key);
  pref->CurrentValue.SetAsString(Value);
  pref->DefaultValue.SetAsString(Default);
  return pref;
}

TConfigPreference* TXELT_AdvancedConfig::RegisterBooleanKey(const std::string& Key, bool Value, bool Default) {
  TConfigPreference* pref = AddPreference(cpkBoolean, Key);
  pref->CurrentValue.SetAsBoolean(Value);
  pref->DefaultValue.SetAsBoolean(Default);
  return pref;
}

TConfigPreference* TXELT_AdvancedConfig::RegisterIntegerKey(const std::string& Key, int32_t Value, int32_t Default) {
  TConfigPreference* pref = AddPreference(cpkInteger, Key);
  pref->CurrentValue.SetAsInteger(Value);
  pref->DefaultValue.SetAsInteger(Default);
  return pref;
}

TConfigPreference* TXELT_AdvancedConfig::Preferences(int Index) const {
  // An index out of range goes to RaiseListIndexError instead of being used to read the vector.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FPreferences[Index].get();
}

TConfigPreference* TXELT_AdvancedConfig::FindPreference(const std::string& Key) const {
  for (const auto& pref : FPreferences)
    if (SameText(pref->Key, Key)) return pref.get();
  return nullptr;
}

void TXELT_AdvancedConfig::LoadPreference(TConfigPreference* Pref, TRegistry* Reg) {
  // Only a string value holds a setting; a value of another type, written by hand, counts as
  // none, so the setting falls back to its default instead of failing every read.
  try {
    // A registry error on this value also ends in the default.
    if (Reg && Reg->GetDataType(Pref->Key) == rdString) {
      Pref->CurrentValue.SetAsString(Reg->ReadString(Pref->Key));
      return;
    }
  } catch (const ERegistryException&) {
  }
  Pref->CurrentValue.Assign(&Pref->DefaultValue);
}

void TXELT_AdvancedConfig::ReloadPreference(TConfigPreference* Pref) {
  std::lock_guard<std::mutex> guard(FLock);
  TRegistry reg(KEY_READ);
  if (OpenForReading(reg, HiveOf(Pref))) LoadPreference(Pref, &reg);
}

void TXELT_AdvancedConfig::AnswerQuery(TAdvConfigQueryHandler*, const std::string& Key, bool& Found,
                                       std::string& Text, bool& BoolValue, int32_t& IntValue) {
  Found = false;
  Text.clear();
  BoolValue = false;
  IntValue = 0;
  TConfigPreference* pref = FindPreference(Key);
  if (!pref) return;
  // The lock covers the reload and all three readings, so they come from one load even when the
  // other thread is reloading the same preference.
  std::lock_guard<std::mutex> guard(FLock);
  TRegistry reg(KEY_READ);
  // When the hive does not open, the value from the last load is answered and Found is still set
  // to true.
  if (OpenForReading(reg, HiveOf(pref))) LoadPreference(pref, &reg);
  Found = true;
  Text = pref->CurrentValue.GetAsString();
  BoolValue = pref->CurrentValue.GetAsBoolean();
  IntValue = pref->CurrentValue.GetAsInteger();
}

bool TXELT_AdvancedConfig::SavePreference(TConfigPreference* Pref, const TConfigPreferenceValue& NewValue) {
  try {
    TRegistry reg;
    reg.SetRootKey(HiveOf(Pref));
    if (!reg.OpenKey(RegistryKey, true)) return false;
    // Saving the default when no value is stored writes nothing and returns true; when a value is
    // stored, the result is that of the deletion.
    if (NewValue.SameAs(Pref->DefaultValue)) {
      if (reg.ValueExists(Pref->Key)) return reg.DeleteValue(Pref->Key);
    } else {
      reg.WriteString(Pref->Key, NewValue.GetAsString());
    }
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

TXELT_AdvancedConfig* GetAdvancedConfig() {
  // As a function-local static it is built once on the first call, even when threads race, and
  // destroyed at program exit.
  static TXELT_AdvancedConfig config;
  return &config;
}
