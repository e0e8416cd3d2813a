/*
 * Turns a preference's stored text into its typed readings, and routes every settings query
 * through one process-wide handler. A query takes the handler's lock shared and calls the answer a
 * store attached. Attaching and detaching take it exclusively, so they wait for queries in
 * progress. The recorded owner lets ClearOnQuery ignore a store that a later one has already
 * replaced.
 */
#include "components/base/settings/kvrAdvancedConfig.h"

#include <mutex>
#include <utility>

#include "components/base/text/kvrStrUtils.h"

// ---- TConfigPreferenceValue -------------------------------------------------------------------

bool TConfigPreferenceValue::GetAsBoolean() const {
  std::string word = UpperCase(Trim(FText));
  if (word == "TRUE") return true;
  if (word == "FALSE") return false;
  // Example: "true " and " False" are caught above after trimming, while "2" reaches this line and
  // is true.
  return StrToIntDef(FText, 0) != 0;
}

int32_t TConfigPreferenceValue::GetAsInteger() const { return StrToIntDef(FText, 0); }

void TConfigPreferenceValue::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TConfigPreferenceValue*>(Source)) {
    FText = other->FText;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TConfigPreference ------------------------------------------------------------------------

std::string TConfigPreference::GetValueText() const {
  switch (Kind) {
    case cpkBoolean: return CurrentValue.GetAsBoolean() ? "true" : "false";
    case cpkInteger: return std::to_string(CurrentValue.GetAsInteger());
    default: return CurrentValue.GetAsString();
  }
}

// ---- TAdvConfigQueryHandler -------------------------------------------------------------------

bool TAdvConfigQueryHandler::Query(const std::string& Key, std::string& Text, bool& BoolValue, int32_t& IntValue) {
  Text.clear();
  bool found = false;
  // Held while the store answers, so that the store cannot go away in the middle.
  std::shared_lock<std::shared_mutex> guard(FLock);
  // With no answer attached, found stays false and Text stays empty, and the caller's boolean and
  // integer pass through unchanged; that is how AskBoolean keeps its default.
  if (FOnQuery) FOnQuery(this, Key, found, Text, BoolValue, IntValue);
  return found;
}

bool TAdvConfigQueryHandler::QueryBoolean(const std::string& Key, bool& Value) {
  std::string text;
  int32_t number = 0;
  return Query(Key, text, Value, number);
}

bool TAdvConfigQueryHandler::QueryString(const std::string& Key, std::string& Text) {
  Text.clear();
  bool flag = false;
  int32_t number = 0;
  return Query(Key, Text, flag, number);
}

void TAdvConfigQueryHandler::SetOnQuery(const void* Owner, TAdvConfigQueryEvent OnQuery) {
  std::unique_lock<std::shared_mutex> guard(FLock);
  FOnQuery = std::move(OnQuery);
  FOwner = FOnQuery ? Owner : nullptr;
}

void TAdvConfigQueryHandler::ClearOnQuery(const void* Owner) {
  std::unique_lock<std::shared_mutex> guard(FLock);
  // A store that a later SetOnQuery replaced leaves the newer store's answer in place.
  if (FOwner != Owner) return;
  FOnQuery = nullptr;
  FOwner = nullptr;
}

bool TAdvConfigQueryHandler::HasOnQuery() const {
  std::shared_lock<std::shared_mutex> guard(FLock);
  return static_cast<bool>(FOnQuery);
}

TAdvConfigQueryHandler* AdvConfigQueryHandler() {
  // As a function-local static, it is built once on the first call, even when threads call at
  // once.
  static TAdvConfigQueryHandler handler;
  return &handler;
}
