// A recording stand-in for the keyboard-hook library: every export call is logged with its
// arguments and, for the calls that take the hook record, the record's fields at offsets 0, 4,
// 8, 68 and 72. Built once whole and once without HasFreeHookSlot (KEYHOOK_NO_FREE_SLOT).
// KeyHookTestLog and KeyHookTestClear are the test's own window onto the log.
#include <cstdint>
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string journal;
std::int32_t nextId = 7;

std::int32_t At(const void* Record, int Offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const char*>(Record) + Offset, sizeof value);
  return value;
}

void Log(const std::string& Line) { journal += Line + "\n"; }

std::string RecordText(const void* Record) {
  return std::to_string(At(Record, 0)) + " " + std::to_string(At(Record, 4)) + " " + std::to_string(At(Record, 8)) +
         " " + std::to_string(At(Record, 68)) + " " + std::to_string(At(Record, 72));
}
}  // namespace

EXPORT const char* KeyHookTestLog() { return journal.c_str(); }
EXPORT void KeyHookTestClear() { journal.clear(); }

EXPORT std::int32_t AddGlobalKeyHook(const void* Config) {
  Log("AddGlobalKeyHook " + RecordText(Config));
  return nextId;
}
EXPORT void RemoveGlobalKeyHook(std::int32_t Id) { Log("RemoveGlobalKeyHook " + std::to_string(Id)); }
EXPORT std::int32_t SetKeyHookConfig(std::int32_t Id, const void* Config) {
  Log("SetKeyHookConfig " + std::to_string(Id) + " " + RecordText(Config));
  return 1;
}
EXPORT std::int32_t SupportsKeyHookStyle(std::int32_t Style) {
  Log("SupportsKeyHookStyle " + std::to_string(Style));
  return 1;
}
#ifndef KEYHOOK_NO_FREE_SLOT
EXPORT std::int32_t HasFreeHookSlot() {
  Log("HasFreeHookSlot");
  return 1;
}
#endif
EXPORT void SuspendKeyHook(std::int32_t Id) { Log("SuspendKeyHook " + std::to_string(Id)); }
EXPORT void ResumeKeyHook(std::int32_t Id) { Log("ResumeKeyHook " + std::to_string(Id)); }
EXPORT std::int32_t KeyHookInterfaceVersion() { return 1; }

// A stand-in of the screen-capture library: the call and its arguments.
EXPORT std::int32_t InternalScreenCapture(std::uint32_t Window, const char* FileName) {
  Log("InternalScreenCapture " + std::to_string(Window) + " [" + FileName + "]");
  return 1;
}
