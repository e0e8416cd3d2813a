#pragma once
// The registry the system keeps its settings in, as the VCL's TRegistry presents it: a root
// key (hive), a current key opened by path, and typed values (REG_SZ, REG_DWORD, REG_BINARY)
// under it. Key and value names are case-insensitive for the ASCII letters and keep the
// spelling they were created with. Sub-keys enumerate in name order (upper-cased, byte by
// byte), values in the order they were first written.
//
// Each hive is one SQLite database:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/velmora/HKCU.db (default ~/.config/velmora)
//   HKEY_CLASSES_ROOT   $XDG_CONFIG_HOME/velmora/HKCR.db
//   HKEY_LOCAL_MACHINE  /var/lib/velmora/HKLM.db, readable by every user, writable where the
//                       file system lets the user write it
// $VELMORA_REGISTRY_DIR, when set, holds all three instead (tests).
// Nothing is cached: every read asks the database, so a write of another process is seen at
// once, and every write is one transaction, so processes writing at the same time never lose
// or corrupt each other's work.
//
// The per-user hives use SQLite's write-ahead log, so reading never waits for a writer of
// another process. A write waits up to 2 s for one; a hive kept locked past that makes the
// later writes fail at once, without waiting again, until one gets through: a locked hive delays
// the program by 2 s, however many writes it tries.
//
// A write that fails for a reason of the database (a hive another process keeps locked past the
// wait, a full disk, a file that cannot be written) raises or answers false as before, and is
// also reported: once for each hive until one of its writes succeeds again. A per-user hive whose
// file is damaged is kept beside it under a new name ("HKCU.db.damaged", then "-2" ...) and a new
// one is started; that is said once. Reports go to the error output and to the display the
// program sets. A machine hive the user may not write is access denied, as on Windows: no report.
//
// Text values hold their bytes (Windows-1252) exactly as written. Paths use "\" between
// key names; a path with a leading "\" starts at the root, any other at the current key.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

// The registry class's errors, with the class library's messages:
// "Invalid data type for 'Name'", "Failed to get data for 'Name'", "Failed to set data for 'Name'".
VELMORA_EXCEPTION(ERegistryException, Exception);

enum HKEY : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
};

// Access a TRegistry opens its keys with.
constexpr uint32_t KEY_READ = 0x20019u;
constexpr uint32_t KEY_WRITE = 0x20006u;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003Fu;

// Stored value types (the Windows numbers).
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

enum TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

namespace registry_detail {
class Hive;
}

// Where the registry's reports are shown besides the error output; called on the thread whose
// access failed, never while the registry holds a lock. Null shows them nowhere else.
void SetRegistryErrorDisplay(std::function<void(const std::string& Message)> Display);
// How long an access waits for a hive another connection keeps locked (2 s unless set);
// hives opened later wait that long.
void SetRegistryBusyTimeout(int Milliseconds);

class TRegistry {
public:
  // Opens keys for reading and writing (KEY_ALL_ACCESS), or with the access given.
  TRegistry();
  explicit TRegistry(uint32_t access);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // HKEY_CURRENT_USER at construction; changing it closes the current key.
  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);
  uint32_t Access() const { return access_; }
  void SetAccess(uint32_t access) { access_ = access; }

  // Opens the key with the registry's access, creating it and its missing parents when canCreate
  // is set. False when the key is missing (and not to be created), when the path is malformed,
  // or when write access is asked of a hive this user cannot write (access denied).
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens an existing key for reading only; writes to it raise. Access stays as it was, so the
  // next OpenKey of this object can write again.
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  // The open key's path from the root, as the caller spelled it, without a leading "\"; empty
  // when no key is open.
  const std::string& CurrentPath() const { return currentPath_; }
  bool HasCurrentKey() const { return currentKey_ != 0; }

  bool KeyExists(const std::string& key);
  // Deletes the key with every key and value under it; false when it does not exist or cannot
  // be deleted. The root of a hive cannot be deleted.
  bool DeleteKey(const std::string& key);
  // Names of the open key's sub-keys and values, in the stable orders above.
  std::vector<std::string> GetKeyNames();
  std::vector<std::string> GetValueNames();

  bool ValueExists(const std::string& name);
  TRegDataType GetDataType(const std::string& name);
  // The value's size in bytes as Windows reports it (a string counts its terminating zero);
  // -1 when there is no such value.
  int GetDataSize(const std::string& name);
  bool DeleteValue(const std::string& name);

  // An empty text for a missing value; a value of another type raises the data-type error.
  std::string ReadString(const std::string& name);
  // A string ends at its first zero byte, as a Windows string value does.
  void WriteString(const std::string& name, const std::string& value);
  // A missing value raises "Failed to get data for"; another type the data-type error.
  int32_t ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, int32_t value);
  // The bytes of a binary value, empty for a missing one; another type raises the data-type error.
  std::string ReadBinaryData(const std::string& name);
  // The class library's form: copies the value into buffer and answers its size (0 for a
  // missing value); a value larger than bufSize raises the data-type error.
  int ReadBinaryData(const std::string& name, void* buffer, int bufSize);
  void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);
  void WriteBinaryData(const std::string& name, const std::string& data);

private:
  // The hive of the root key; when it cannot be opened, null, with its file and the reason.
  registry_detail::Hive* hive(std::string* file = nullptr, std::string* why = nullptr);
  // Reports that a write wanted by OpenKey or DeleteKey cannot start on this hive.
  void CannotWrite(registry_detail::Hive* h, const std::string& file, const std::string& why) const;
  // The key to start from and the key names of the path (views into key); false for a
  // malformed path.
  bool ResolveFrom(const std::string& key, int64_t& base, std::vector<std::string_view>& parts,
                   bool& relative) const;
  void WriteValue(const std::string& name, uint32_t type, const void* data, size_t size);
  bool ReadValue(const std::string& name, uint32_t& type, std::string& data);
  std::vector<std::string> ListNames(int stmt);

  HKEY root_ = HKEY_CURRENT_USER;
  uint32_t access_ = KEY_ALL_ACCESS;
  int64_t currentKey_ = 0;    // row id of the open key, 0 when none
  bool currentWritable_ = false;
  std::string currentPath_;
};
