/*
 * Writes, reads and removes a class's ProgID, class and type-library keys under HKEY_CLASSES_ROOT
 * through TRegistry, and writes or removes the per-user D-Bus activation file. Each registry
 * function opens its own TRegistry and turns any Exception into false. RegisterBusClass clears the
 * class key, then writes the ProgID keys before the class keys; a failure partway returns false
 * and leaves the keys already written. UnregisterBusClass calls CLSIDFromProgID so that it deletes
 * the ProgID key only while that key still names the same class.
 */
#include "platform/dbus/BusRegistration.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/automation/guid.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace {

// The key starts with a backslash, so it is absolute from the root that SetRootKey chose.
std::string ClassKey(const TGUID& CLSID) { return "\\CLSID\\" + GUIDToString(CLSID); }

// OpenKey is called with create set, so a missing key is made; "" names the key's unnamed default
// value.
bool WriteDefault(TRegistry& Reg, const std::string& Key, const std::string& Value) {
  if (!Reg.OpenKey(Key, true)) return false;
  Reg.WriteString("", Value);
  Reg.CloseKey();
  return true;
}

}  // namespace

bool RegisterBusClass(const TBusClassEntry& Entry) {
  // A backslash in the ProgID would make the key several levels deep instead of one.
  if (Entry.ProgID.empty() || Entry.ProgID.find('\\') != std::string::npos) return false;
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    const std::string clsid = GUIDToString(Entry.CLSID);
    const std::string classKey = ClassKey(Entry.CLSID);
    // A stale entry of the class (an older ProgID, another path) goes first.
    if (reg.KeyExists(classKey)) reg.DeleteKey(classKey);
    if (!WriteDefault(reg, "\\" + Entry.ProgID, Entry.Description)) return false;
    if (!WriteDefault(reg, "\\" + Entry.ProgID + "\\CLSID", clsid)) return false;
    if (!WriteDefault(reg, classKey, Entry.Description)) return false;
    if (!WriteDefault(reg, classKey + "\\ProgID", Entry.ProgID)) return false;
    if (!reg.OpenKey(classKey + "\\LocalServer32", true)) return false;
    reg.WriteString("", Entry.ServerPath);
    reg.WriteString("BusName", Entry.BusName);
    reg.CloseKey();
    // A value-initialized TypeLib means the class has none, so no TypeLib sub-key is written.
    if (Entry.TypeLib != TGUID{} && !WriteDefault(reg, classKey + "\\TypeLib", GUIDToString(Entry.TypeLib)))
      return false;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool UnregisterBusClass(const std::string& ProgID, const TGUID& CLSID) {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    TGUID named{};
    // The ProgID key is deleted only when it still maps to this CLSID.
    if (!ProgID.empty() && CLSIDFromProgID(ProgID, named) && named == CLSID) reg.DeleteKey("\\" + ProgID);
    const std::string classKey = ClassKey(CLSID);
    if (reg.KeyExists(classKey)) reg.DeleteKey(classKey);
    // The result says only whether the class key is gone, not whether the ProgID key was deleted.
    return !reg.KeyExists(classKey);
  } catch (const Exception&) {
    return false;
  }
}

bool RegisterBusTypeLib(const TGUID& LibID, const std::string& Version, const std::string& HelpString,
                        const std::string& ServerPath) {
  if (Version.empty() || Version.find('\\') != std::string::npos) return false;
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    const std::string key = "\\TypeLib\\" + GUIDToString(LibID) + "\\" + Version;
    // Because of &&, the "0\linux" sub-key is written only after the version key succeeds.
    return WriteDefault(reg, key, HelpString) && WriteDefault(reg, key + "\\0\\linux", ServerPath);
  } catch (const Exception&) {
    return false;
  }
}

bool UnregisterBusTypeLib(const TGUID& LibID) {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    const std::string key = "\\TypeLib\\" + GUIDToString(LibID);
    if (reg.KeyExists(key)) reg.DeleteKey(key);
    return !reg.KeyExists(key);
  } catch (const Exception&) {
    return false;
  }
}

bool FindBusClass(const TGUID& CLSID, std::string& BusName) {
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(ClassKey(CLSID) + "\\LocalServer32")) return false;
    BusName = reg.ReadString("BusName");
    // An empty BusName value counts the same as having no entry.
    return !BusName.empty();
  } catch (const Exception&) {
    return false;
  }
}

bool CLSIDFromProgID(const std::string& ProgID, TGUID& CLSID) {
  if (ProgID.empty() || ProgID.find('\\') != std::string::npos) return false;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly("\\" + ProgID + "\\CLSID")) return false;
    return TryTextToGUID(reg.ReadString(""), CLSID);
  } catch (const Exception&) {
    return false;
  }
}

std::string BusServiceFilePath(const std::string& BusName) {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  // XDG_DATA_HOME is used only when it is absolute. Otherwise with HOME=/home/u and BusName a.b,
  // the result is /home/u/.local/share/dbus-1/services/a.b.service.
  if (data && *data == '/')
    base = data;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  // A slash in BusName would place the file outside the services folder.
  if (base.empty() || BusName.empty() || BusName.find('/') != std::string::npos) return "";
  return base + "/dbus-1/services/" + BusName + ".service";
}

bool WriteBusServiceFile(const std::string& BusName, const std::string& ExePath, const std::string& Switch) {
  const std::string path = BusServiceFilePath(BusName);
  if (path.empty() || ExePath.empty() || ExePath[0] != '/') return false;
  const std::string folder = fileutils::ExtractFileDir(path);
  if (!fileutils::ForceDirectories(folder)) return false;
  // The Exec line is split by the bus at blanks; a path with blanks or quotes is quoted.
  std::string exec = ExePath;
  if (exec.find_first_of(" \t\"'\\") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : exec) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    exec = quoted + "\"";
  }
  // The file is written to a temporary path and then renamed over the final one, so readers never
  // see a half-written file.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "[D-BUS Service]\nName=" << BusName << "\nExec=" << exec;
    if (!Switch.empty()) out << " " << Switch;
    out << "\n";
    // The stream is checked before it closes at the end of the block; on failure the .tmp file
    // stays behind.
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool RemoveBusServiceFile(const std::string& BusName) {
  const std::string path = BusServiceFilePath(BusName);
  if (path.empty()) return false;
  // The result of remove is ignored: success means the file is absent afterwards, so an already
  // missing file also returns true.
  std::remove(path.c_str());
  return !fileutils::FileExists(path);
}
