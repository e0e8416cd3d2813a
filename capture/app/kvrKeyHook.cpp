/*
 * Binds the hook library once into a single file-wide record of export pointers, and wraps each
 * export so that a missing one does nothing. TGlobalKeyboardHook keeps its hook record and id. The
 * setters change the record and, while the hook is active, hand it to the library again. Install
 * binds the library and registers the record, Uninstall removes it, and Suspend and Resume pass a
 * nested count through to the library.
 */
#include "capture/app/kvrKeyHook.h"

#include "components/records/zanNameTableLookup.h"
#include "platform/dynlib.h"

namespace {

// The exports' own types: the library knows the hook record only as bytes, so a call through
// a pointer typed with TKeyHookConfig would be a call through the wrong function type.
using TAddGlobalKeyHook = std::int32_t (*)(const void*);
using THookIdProc = void (*)(std::int32_t);
using TSetKeyHookConfig = std::int32_t (*)(std::int32_t, const void*);
using TSupportsKeyHookStyle = std::int32_t (*)(std::int32_t);
using TBoolProc = std::int32_t (*)();

// The binding: the module and one entry per export.
struct TKeyHookBinding {
  dynlib::ModuleHandle Module = nullptr;
  bool Bound = false;
  TAddGlobalKeyHook AddGlobalKeyHook = nullptr;
  THookIdProc RemoveGlobalKeyHook = nullptr;
  TSetKeyHookConfig SetKeyHookConfig = nullptr;
  TSupportsKeyHookStyle SupportsKeyHookStyle = nullptr;
  TBoolProc HasFreeHookSlot = nullptr;
  THookIdProc SuspendKeyHook = nullptr;
  THookIdProc ResumeKeyHook = nullptr;
  // Resolved, never called.
  void* KeyHookInterfaceVersion = nullptr;
  void* GetKeyHookConfig = nullptr;
  void* ActiveKeyHookExists = nullptr;
  void* IsKeyHookSuspended = nullptr;
  void* ManualKeyHookEventFire = nullptr;
  void* DebugRemoveAllKeyHooks = nullptr;
};

// Shared by every hook of the process; UnbindKeyHookLibrary resets it.
TKeyHookBinding binding;

template <typename T>
void Resolve(T& Entry, const char* Name) {
  Entry = reinterpret_cast<T>(dynlib::GetProcAddress(binding.Module, Name));
}

// The wrappers: an export the library lacks answers 0 or false and does nothing.
std::int32_t CallAddGlobalKeyHook(const TKeyHookConfig* Config) {
  // The record goes by address, as the untyped pointer the export takes.
  return binding.AddGlobalKeyHook ? binding.AddGlobalKeyHook(Config) : 0;
}
void CallRemoveGlobalKeyHook(std::int32_t Id) {
  if (binding.RemoveGlobalKeyHook) binding.RemoveGlobalKeyHook(Id);
}
void CallSetKeyHookConfig(std::int32_t Id, const TKeyHookConfig* Config) {
  if (binding.SetKeyHookConfig) binding.SetKeyHookConfig(Id, Config);
}
bool CallSupportsKeyHookStyle(std::int32_t Style) {
  return binding.SupportsKeyHookStyle && binding.SupportsKeyHookStyle(Style) != 0;
}
bool CallHasFreeHookSlot() { return binding.HasFreeHookSlot && binding.HasFreeHookSlot() != 0; }
void CallSuspendKeyHook(std::int32_t Id) {
  if (binding.SuspendKeyHook) binding.SuspendKeyHook(Id);
}
void CallResumeKeyHook(std::int32_t Id) {
  if (binding.ResumeKeyHook) binding.ResumeKeyHook(Id);
}

}  // namespace

bool BindKeyHookLibrary() {
  // A bound library is kept; the call does not load it again.
  if (binding.Bound) return true;
  // The name library's loader: trusted files of the program's folders, else the system's.
  binding.Module = LoadNameLookupLibraryFile("kvrKeyHook32.dll");
  // Bound stays false, so the next call tries to load again.
  if (!binding.Module) return false;
  Resolve(binding.AddGlobalKeyHook, "AddGlobalKeyHook");
  Resolve(binding.RemoveGlobalKeyHook, "RemoveGlobalKeyHook");
  Resolve(binding.SetKeyHookConfig, "SetKeyHookConfig");
  Resolve(binding.SupportsKeyHookStyle, "SupportsKeyHookStyle");
  Resolve(binding.HasFreeHookSlot, "HasFreeHookSlot");
  Resolve(binding.SuspendKeyHook, "SuspendKeyHook");
  Resolve(binding.ResumeKeyHook, "ResumeKeyHook");
  Resolve(binding.KeyHookInterfaceVersion, "KeyHookInterfaceVersion");
  Resolve(binding.GetKeyHookConfig, "GetKeyHookConfig");
  Resolve(binding.ActiveKeyHookExists, "ActiveKeyHookExists");
  Resolve(binding.IsKeyHookSuspended, "IsKeyHookSuspended");
  Resolve(binding.ManualKeyHookEventFire, "ManualKeyHookEventFire");
  Resolve(binding.DebugRemoveAllKeyHooks, "DebugRemoveAllKeyHooks");
  binding.Bound = true;
  return true;
}

void UnbindKeyHookLibrary() {
  if (binding.Module) dynlib::FreeLibrary(binding.Module);
  // Resetting the whole record also clears every export pointer, so none can call into the freed
  // module.
  binding = TKeyHookBinding();
}

TGlobalKeyboardHook::TGlobalKeyboardHook(TComponent* AOwner) : TComponent(AOwner) {}

// Removes the registration before the record it points at goes away.
TGlobalKeyboardHook::~TGlobalKeyboardHook() { Uninstall(); }

void TGlobalKeyboardHook::ApplyConfig() {
  // While the hook is inactive only the record changes; Install hands it over later.
  if (FActive) CallSetKeyHookConfig(FHookId, &FConfig);
}

void TGlobalKeyboardHook::SetTargetWindow(std::uint32_t Handle) {
  FConfig.Window = Handle;
  ApplyConfig();
}

void TGlobalKeyboardHook::SetTargetMessage(std::uint32_t Number) {
  FConfig.Message = Number;
  ApplyConfig();
}

void TGlobalKeyboardHook::SetKeys(std::int32_t First, std::int32_t Second) {
  FConfig.FirstKey = First;
  // SetKeys(K, 0) gives style 1, SetKeys(K, K) gives style 2, and SetKeys(K, L) gives style 3 with
  // L as the second key.
  if (Second == 0) {
    FConfig.Style = 1;
    FConfig.SecondKey = 0;
  } else if (Second == First) {
    FConfig.Style = 2;
    FConfig.SecondKey = 0;
  } else {
    FConfig.Style = 3;
    FConfig.SecondKey = Second;
  }
  ApplyConfig();
}

void TGlobalKeyboardHook::Install() {
  // Style 0 means SetKeys was never called; an active hook is not added twice.
  if (FActive || FConfig.Style == 0) return;
  if (!BindKeyHookLibrary() || !CallSupportsKeyHookStyle(FConfig.Style) || !CallHasFreeHookSlot()) return;
  FHookId = CallAddGlobalKeyHook(&FConfig);
  // An id of 0 or less from the library means no hook was made.
  FActive = FHookId > 0;
}

void TGlobalKeyboardHook::Uninstall() {
  if (!FActive) return;
  if (FHookId > 0) CallRemoveGlobalKeyHook(FHookId);
  FHookId = 0;
  FActive = false;
}

void TGlobalKeyboardHook::Suspend() {
  // The count goes up even while the hook is inactive. Of two Suspends, the first suspends and the
  // second only counts.
  if (FSuspendCount++ == 0 && FActive) CallSuspendKeyHook(FHookId);
}

void TGlobalKeyboardHook::Resume() {
  // Two Suspends need two Resumes before the hook resumes.
  if (--FSuspendCount == 0 && FActive) CallResumeKeyHook(FHookId);
}
