/*
 * Keeps the process-wide user-interface hooks (error box, confirmation, information box, yes/no
 * question) and the per-target select hooks. Each interface hook is stored under one shared mutex,
 * copied out before use, and run through mainthread::Send. Answers are read right after Send
 * returns. With no hook set, the boxes show nothing, ConfirmWarning answers yes and AskYesNo
 * answers no.
 */
#include "exporter/core/XELTTargetHooks.h"

#include <mutex>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/exception.h"
#include "platform/mainthread.h"

namespace {

std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

TShowErrorHook& ErrorHook() {
  static TShowErrorHook hook;
  return hook;
}

// The hook as set at the moment of the call; it runs outside the lock, on the main thread.
template <class THook>
THook CurrentHook(const THook& Stored) {
  std::lock_guard<std::mutex> guard(HookLock());
  return Stored;
}

}  // namespace

void SetShowErrorHook(TShowErrorHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  ErrorHook() = std::move(Hook);
}

void ShowErrorBox(const std::string& Message) {
  const TShowErrorHook hook = CurrentHook(ErrorHook());
  if (hook) mainthread::Send([&] { hook(Message); });
}

void TTargetProhibitHook::Fire() {
  // An empty HookMessage falls back to DefaultMessage. The EAbort thrown after the box reaches
  // whoever fired the hook.
  ShowErrorBox(HookMessage.empty() ? std::string(DefaultMessage) : HookMessage);
  throw EAbort();
}

TTargetSelectHookManager::TTargetSelectHookManager() : FHooks(std::make_unique<TIntToObjectHash>()) {}

TTargetSelectHookManager::~TTargetSelectHookManager() = default;

void TTargetSelectHookManager::AddProhibitRule(std::string_view Text) {
  std::string id, message;
  // A rule reads "<id>;<message>", both parts trimmed and an empty message kept. Text that
  // SplitAtFirst cannot split, or an id that is not a number above 0, adds nothing. For example,
  // "12;Not here" prohibits target 12 with that message, while "0;x" is ignored.
  if (!SplitAtFirst(Text, ';', id, message, sfTrim | sfKeepEmpty)) return;
  const int32_t target = StrToIntDef(id, 0);
  if (target > 0) AddProhibitHook(target, message);
}

void TTargetSelectHookManager::AddProhibitHook(int32_t TargetID, std::string_view Message) {
  SetHook(TargetID, std::make_unique<TTargetProhibitHook>(Message));
}

void TTargetSelectHookManager::SetHook(int32_t TargetID, std::unique_ptr<TTargetSelectHook> Hook) {
  // Ownership of the hook passes to the hash through release.
  FHooks->SetValue(TargetID, static_cast<TObject*>(Hook.release()));
}

TTargetSelectHook* TTargetSelectHookManager::FindHook(int32_t TargetID) const {
  // SetHook is the only writer of FHooks, so every stored object is a TTargetSelectHook and the
  // downcast holds.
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
  const TConfirmHook hook = CurrentHook(ConfirmHook());
  // Without a hook, the warning counts as confirmed.
  if (!hook) return true;
  bool answer = false;
  mainthread::Send([&] { answer = hook(Caption, Message); });
  return answer;
}

namespace {

TShowInformationHook& InformationHook() {
  static TShowInformationHook hook;
  return hook;
}

TYesNoHook& YesNoHook() {
  static TYesNoHook hook;
  return hook;
}

}  // namespace

void SetShowInformationHook(TShowInformationHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  InformationHook() = std::move(Hook);
}

void ShowInformationBox(const std::string& Message) {
  const TShowInformationHook hook = CurrentHook(InformationHook());
  if (hook) mainthread::Send([&] { hook(Message); });
}

void SetYesNoHook(TYesNoHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  YesNoHook() = std::move(Hook);
}

bool AskYesNo(const std::string& Caption, const std::string& Message, TQuestionIcon Icon) {
  const TYesNoHook hook = CurrentHook(YesNoHook());
  // Without a hook, the question counts as answered no.
  if (!hook) return false;
  bool answer = false;
  mainthread::Send([&] { answer = hook(Caption, Message, Icon); });
  return answer;
}
