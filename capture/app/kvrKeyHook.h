#pragma once
// The capture hot key's system-wide keyboard hook: the hook library "kvrKeyHook32.dll" bound at
// run time, and the component that holds one hook of it.
//
// The library loads as the name library does (zanNameTableLookup): from the program's own
// folders only when its SHA-256 is trusted, otherwise by bare name from the system's library
// search path. A library that is missing or refused, an export it lacks, a style it does not
// support or no free hook slot leave the hook inactive; nothing is reported.

#include <cstdint>

#include "platform/classes.h"

// The hook record handed to the library by address (124 bytes, little-endian 32-bit fields). It
// is a field of the component, so it stays at one address while the hook lives.
struct TKeyHookConfig {
  std::int32_t Style = 0;      // 1 Ctrl + first key; 2 Ctrl + first key twice; 3 Ctrl + first key, then the second key
  std::int32_t FirstKey = 0;   // virtual-key code
  std::int32_t SecondKey = 0;  // virtual-key code, 0 unless style 3
  std::int32_t Reserved1[14] = {};
  std::uint32_t Window = 0;   // the window that receives the hot-key message
  std::uint32_t Message = 0;  // the message delivered to it
  std::int32_t Reserved2[12] = {};
};
static_assert(sizeof(TKeyHookConfig) == 124, "the hook record is 124 bytes");

// Loads the library and resolves its thirteen exports (a missing one stays empty); true once
// bound. A failed load answers false, and a later call tries again. The binding is kept until
// the program ends.
bool BindKeyHookLibrary();
// Lets the bound library go, so that the next BindKeyHookLibrary loads afresh (tests).
void UnbindKeyHookLibrary();

class TGlobalKeyboardHook : public TComponent {
public:
  explicit TGlobalKeyboardHook(TComponent* AOwner = nullptr);
  ~TGlobalKeyboardHook() override;

  bool Active() const { return FActive; }
  std::int32_t HookId() const { return FHookId; }
  std::int32_t SuspendCount() const { return FSuspendCount; }
  const TKeyHookConfig& Config() const { return FConfig; }

  void SetTargetWindow(std::uint32_t Handle);
  void SetTargetMessage(std::uint32_t Number);
  // Second 0: style 1; second = first: style 2 (the key twice); otherwise style 3.
  void SetKeys(std::int32_t First, std::int32_t Second);
  // Registers the hook with the library when it is bound, supports the style and has a free
  // slot; otherwise the hook stays inactive.
  void Install();
  void Uninstall();
  // Counted: the first Suspend suspends, the Resume that brings the count back to 0 resumes.
  void Suspend();
  void Resume();

private:
  void ApplyConfig();

  bool FActive = false;
  std::int32_t FHookId = 0;
  std::int32_t FSuspendCount = 0;
  TKeyHookConfig FConfig;
};

// The hook the main window makes: Ctrl-based key patterns.
class TCtrlBasedGlobalKeyboardHook : public TGlobalKeyboardHook {
public:
  using TGlobalKeyboardHook::TGlobalKeyboardHook;
};
