/*
 * Each routine here takes its own copy of the installed backend and calls it outside the lock.
 * GetText and SetText are the only places where text changes code page: the backend holds UTF-8
 * and callers see Windows-1252. TMemoryClipboard guards every member with FLock. It accepts reads
 * and writes only between Open and Close. It records whether the last content came from the
 * program or from the test.
 */
#include "platform/clipboard.h"

#include <utility>

#include "platform/codepage.h"

namespace clipboard {
namespace {

// Guards only the pointer swap and copy; backend calls are made after the lock is released, so a
// backend may itself call these routines.
std::mutex backendLock;
std::shared_ptr<TClipboardBackend> current;

}  // namespace

void SetBackend(std::shared_ptr<TClipboardBackend> Backend) {
  std::lock_guard<std::mutex> guard(backendLock);
  current = std::move(Backend);
}

// Returning a shared_ptr copy keeps the backend alive for the whole call even if SetBackend
// replaces or clears it meanwhile.
std::shared_ptr<TClipboardBackend> Backend() {
  std::lock_guard<std::mutex> guard(backendLock);
  return current;
}

bool Open() {
  auto b = Backend();
  return b && b->Open();
}

void Close() {
  if (auto b = Backend()) b->Close();
}

bool IsFormatAvailable(std::string_view Format) {
  auto b = Backend();
  return b && b->HasFormat(Format);
}

std::string GetText(std::string_view Format) {
  auto b = Backend();
  // The backend's UTF-8 is narrowed after reading, so one multi-byte character such as C3 A9
  // becomes one byte here.
  return b ? codepage::Utf8ToCp1252(b->GetData(Format)) : std::string();
}

void Empty() {
  if (auto b = Backend()) b->Empty();
}

void SetText(std::string_view Format, std::string_view Text) {
  // Without a backend the text is dropped silently; no error reaches the caller.
  if (auto b = Backend()) b->SetData(Format, codepage::Cp1252ToUtf8(Text));
}

bool OwnedByThisProgram() {
  auto b = Backend();
  return b && b->OwnedByThisProgram();
}

bool TMemoryClipboard::Open() {
  std::lock_guard<std::mutex> guard(FLock);
  // Counted before the held check, so a refused attempt still shows in OpenAttempts but not in
  // OpenCount.
  ++FOpenAttempts;
  if (FHeldElsewhere) return false;
  FOpen = true;
  ++FOpenCount;
  return true;
}

void TMemoryClipboard::Close() {
  std::lock_guard<std::mutex> guard(FLock);
  FOpen = false;
}

bool TMemoryClipboard::HasFormat(std::string_view Format) const {
  std::lock_guard<std::mutex> guard(FLock);
  return FFormats.find(Format) != FFormats.end();
}

std::string TMemoryClipboard::GetData(std::string_view Format) const {
  std::lock_guard<std::mutex> guard(FLock);
  // A closed read answers empty and is counted; the counter is mutable because GetData is const.
  if (!FOpen) {
    ++FReadsWhileClosed;
    return {};
  }
  auto it = FFormats.find(Format);
  return it == FFormats.end() ? std::string() : it->second;
}

void TMemoryClipboard::Empty() {
  std::lock_guard<std::mutex> guard(FLock);
  // Writes outside Open/Close are ignored; an accepted Empty or SetData makes the content the
  // program's own.
  if (!FOpen) return;
  FFormats.clear();
  FOwnContent = true;
}

void TMemoryClipboard::SetData(std::string_view Format, std::string_view Utf8) {
  std::lock_guard<std::mutex> guard(FLock);
  if (!FOpen) return;
  FFormats.insert_or_assign(std::string(Format), std::string(Utf8));
  FOwnContent = true;
}

bool TMemoryClipboard::OwnedByThisProgram() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOwnContent;
}

void TMemoryClipboard::Put(std::string_view Format, std::string_view Utf8) {
  std::lock_guard<std::mutex> guard(FLock);
  FFormats.insert_or_assign(std::string(Format), std::string(Utf8));
  // Bypasses the open check and marks the content foreign until the program writes again.
  FOwnContent = false;
}

void TMemoryClipboard::Remove(std::string_view Format) {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = FFormats.find(Format);
  // Removing a format leaves the ownership flag as it was.
  if (it != FFormats.end()) FFormats.erase(it);
}

std::string TMemoryClipboard::Peek(std::string_view Format) const {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = FFormats.find(Format);
  return it == FFormats.end() ? std::string() : it->second;
}

void TMemoryClipboard::HoldElsewhere(bool Held) {
  std::lock_guard<std::mutex> guard(FLock);
  // Holding does not close a clipboard that is already open; only later Open calls fail.
  FHeldElsewhere = Held;
}

bool TMemoryClipboard::IsOpen() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOpen;
}

int TMemoryClipboard::OpenAttempts() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOpenAttempts;
}

int TMemoryClipboard::OpenCount() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FOpenCount;
}

int TMemoryClipboard::ReadsWhileClosed() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FReadsWhileClosed;
}

}  // namespace clipboard
