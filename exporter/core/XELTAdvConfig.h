#pragma once
// The exporter's advanced settings store. Every setting is one registry string value named by
// its key under HKCU "Software\Velmora Technologies\Exporter\Advanced" (HKLM for a machine-wide
// one); a missing value means the default, and a value equal to its default is deleted rather
// than written. The store answers AdvConfigQueryHandler, re-reading the asked value from the
// registry each time, so a change made by the editor, by hand or by another process is seen
// at once.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/base/settings/Tova_AdvConfig.h"

class TRegistry;

class TXELT_AdvancedConfig : public TTovaConnAdvConfig {
public:
  // Registers the keys, sorts them by key without regard to case, loads every value and
  // attaches itself to AdvConfigQueryHandler.
  TXELT_AdvancedConfig();
  // Detaches from the handler (waiting for a query it is answering) and frees the preferences.
  ~TXELT_AdvancedConfig() override;
  TXELT_AdvancedConfig(const TXELT_AdvancedConfig&) = delete;
  TXELT_AdvancedConfig& operator=(const TXELT_AdvancedConfig&) = delete;

  static constexpr const char* RegistryKey = "Software\\Velmora Technologies\\Exporter\\Advanced";

  TConfigPreference* RegisterStringKey(const std::string& Key, const std::string& Value,
                                       const std::string& Default) override;
  TConfigPreference* RegisterBooleanKey(const std::string& Key, bool Value, bool Default) override;
  TConfigPreference* RegisterIntegerKey(const std::string& Key, int32_t Value, int32_t Default) override;

  int Count() const { return static_cast<int>(FPreferences.size()); }
  // In the store's order (sorted by key).
  TConfigPreference* Preferences(int Index) const;
  // The first preference whose key equals Key without regard to case; null when none.
  TConfigPreference* FindPreference(const std::string& Key) const;

  // The answer to the query handler: not found (empty, false, 0) for an unregistered key;
  // otherwise the value re-read from the registry, with its boolean and integer readings.
  void AnswerQuery(TAdvConfigQueryHandler* Sender, const std::string& Key, bool& Found, std::string& Text,
                   bool& BoolValue, int32_t& IntValue);
  // Reads one value from the registry again: the stored text, or the default when no value
  // is stored. When the key cannot be opened the current value stays.
  void ReloadPreference(TConfigPreference* Pref);
  // Stores NewValue for the preference: deletes the registry value when NewValue equals the
  // default, else writes its text. False when the key cannot be opened or written. The
  // preference's current value is left to the caller to change after a successful save.
  bool SavePreference(TConfigPreference* Pref, const TConfigPreferenceValue& NewValue);

private:
  TConfigPreference* AddPreference(uint8_t Kind, const std::string& Key);
  // Loads Pref from a key opened for reading (or none): stored text, else the default.
  static void LoadPreference(TConfigPreference* Pref, TRegistry* Reg);

  std::vector<std::unique_ptr<TConfigPreference>> FPreferences;
  // Queries come from the main and the export thread; they reload values in place.
  mutable std::mutex FLock;
  TAdvConfigQueryHandler* FHandler = nullptr;
};

// The program's store, made on first use; the program asks for it while it starts.
TXELT_AdvancedConfig* GetAdvancedConfig();
