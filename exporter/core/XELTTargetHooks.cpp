#include "exporter/core/XELTTargetHooks.h"

#include <mutex>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/exception.h"

namespace {

std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

TShowErrorHook& ErrorHook() {
  static TShowErrorHook hook;
  return hook;
}

}  // namespace

void SetShowErrorHook(TShowErrorHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  ErrorHook() = std::move(Hook);
}

void ShowErrorBox(const std::string& Message) {
  TShowErrorHook hook;
  {
    std::lock_guard<std::mutex> guard(HookLock());
    hook = ErrorHook();
  }
  if (hook) hook(Message);
}

void TTargetProhibitHook::Fire() {
  ShowErrorBox(HookMessage.empty() ? std::string(DefaultMessage) : HookMessage);
  throw EAbort();
}

TTargetSelectHookManager::TTargetSelectHookManager() : FHooks(std::make_unique<TIntToObjectHash>()) {}

TTargetSelectHookManager::~TTargetSelectHookManager() = default;

void TTargetSelectHookManager::AddProhibitRule(std::string_view Text) {
  std::string id, message;
  if (!SplitAtFirst(Text, ';', id, message, sfTrim | sfKeepEmpty)) return;
  const int32_t target = StrToIntDef(id, 0);
  if (target > 0) AddProhibitHook(target, message);
}

void TTargetSelectHookManager::AddProhibitHook(int32_t TargetID, std::string_view Message) {
  SetHook(TargetID, std::make_unique<TTargetProhibitHook>(Message));
}

void TTargetSelectHookManager::SetHook(int32_t TargetID, std::unique_ptr<TTargetSelectHook> Hook) {
  FHooks->SetValue(TargetID, static_cast<TObject*>(Hook.release()));
}

TTargetSelectHook* TTargetSelectHookManager::FindHook(int32_t TargetID) const {
  return static_cast<TTargetSelectHook*>(FHooks->GetObject(TargetID));
}

namespace {

TConfirmHook& ConfirmHook() {
  static TConfirmHook hook;
  return hook;
}

}  // namespace

void SetConfirmHook(TConfirmHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  ConfirmHook() = std::move(Hook);
}

bool ConfirmWarning(const std::string& Caption, const std::string& Message) {
  TConfirmHook hook;
  {
    std::lock_guard<std::mutex> guard(HookLock());
    hook = ConfirmHook();
  }
  return hook ? hook(Caption, Message) : true;
}
