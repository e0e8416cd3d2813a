#pragma once
// Advanced settings: typed preferences with a dotted key ("Bullhorn.Debug.Logging"), a default
// and a current value, the abstract store that registers them, and the process-wide query
// handler through which every part of the exporter reads a setting. The store that keeps the
// values (in the registry) attaches itself to the handler and answers its queries; until one
// is attached every query answers "not found".

#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "platform/classes.h"

// One value, held as text; booleans as "1"/"0", integers in decimal.
class TConfigPreferenceValue : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TConfigPreferenceValue)

  const std::string& GetAsString() const { return FText; }
  void SetAsString(std::string_view Text) { FText = Text; }
  // Trimmed and upper-cased "TRUE" is true, "FALSE" false; any other text is read, untrimmed,
  // as a whole number (0 when it is none) and is true when not 0.
  bool GetAsBoolean() const;
  void SetAsBoolean(bool Value) { FText = Value ? "1" : "0"; }
  // 0 when the text is no whole number.
  int32_t GetAsInteger() const;
  void SetAsInteger(int32_t Value) { FText = std::to_string(Value); }
  // The texts are equal, letter case included.
  bool SameAs(const TConfigPreferenceValue& Other) const { return FText == Other.FText; }

  // From another value: its text.
  void Assign(const TPersistent* Source) override;

private:
  std::string FText;
};

// Kinds of preference.
constexpr uint8_t cpkString = 0;
constexpr uint8_t cpkBoolean = 1;
constexpr uint8_t cpkInteger = 2;

// One registered setting.
class TConfigPreference : public TPersistent {
public:
  uint8_t Kind = cpkString;
  std::string Key;
  TConfigPreferenceValue DefaultValue;
  TConfigPreferenceValue CurrentValue;
  // Kept for all users (the machine-wide hive) instead of per user.
  bool MachineWide = false;

  // The current value for display: "true"/"false" for a boolean, decimal for an integer, the
  // text as stored for a string.
  std::string GetValueText() const;
  // The current value is the default one; the store keeps only values that are not.
  bool IsDefault() const { return CurrentValue.SameAs(DefaultValue); }
};

// The abstract store. A concrete store makes a preference of the kind, with the key, the
// current value and the default, keeps it in its list and answers it.
class TAdvancedConfigBase : public TObject {
public:
  virtual TConfigPreference* RegisterStringKey(const std::string& Key, const std::string& Value,
                                               const std::string& Default) = 0;
  virtual TConfigPreference* RegisterBooleanKey(const std::string& Key, bool Value, bool Default) = 0;
  virtual TConfigPreference* RegisterIntegerKey(const std::string& Key, int32_t Value, int32_t Default) = 0;
  // Registers the store's keys; none in the base.
  virtual void RegisterKeys() {}
};

class TAdvConfigQueryHandler;

// The store's answer: sets Found and, when found, the text with its boolean and integer readings.
using TAdvConfigQueryEvent = std::function<void(TAdvConfigQueryHandler* Sender, const std::string& Key, bool& Found,
                                                std::string& Text, bool& BoolValue, int32_t& IntValue)>;

// Where every setting is asked. Queries may come from any thread; a store that detaches waits
// for the queries it is answering.
class TAdvConfigQueryHandler : public TObject {
public:
  // Empties Text, then asks the attached store; false when none is attached or the key is not
  // registered. Without a store the boolean and integer keep what the caller put in them.
  bool Query(const std::string& Key, std::string& Text, bool& BoolValue, int32_t& IntValue);
  bool QueryBoolean(const std::string& Key, bool& Value);
  // Empties Text first.
  bool QueryString(const std::string& Key, std::string& Text);

  // Attaches the answer of a store (Owner identifies it); a later store replaces an earlier one.
  void SetOnQuery(const void* Owner, TAdvConfigQueryEvent OnQuery);
  // Detaches the store's answer when it is still the attached one.
  void ClearOnQuery(const void* Owner);
  bool HasOnQuery() const;

private:
  mutable std::shared_mutex FLock;
  TAdvConfigQueryEvent FOnQuery;
  const void* FOwner = nullptr;
};

// The one process-wide handler, made on first use (also when threads ask at once) and kept
// until the process ends, so it outlives every store that attaches to it.
TAdvConfigQueryHandler* AdvConfigQueryHandler();
