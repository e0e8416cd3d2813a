/*
 * Opens the hand-made overrides file as an ini object and reads its on/off switches. The folder is
 * the test override, copied under a mutex, or else the executable's folder. TFolderIniFile keeps
 * only the path: each read loads the whole file into a memory ini, and each change loads it,
 * applies the change and rewrites the whole file. An empty folder makes construction throw,
 * OpenOverridesIniFile then answers null, and ReadOverrideSwitch reads every switch as off for a
 * null object.
 */
#include "exporter/targets/web/Tova_IniOverrides.h"

#include <mutex>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/ansicase.h"
#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "platform/stream.h"

namespace ini_overrides {

// Held only while FolderOverride is copied or set, never while asking the shell or touching the
// disk.
std::mutex FolderLock;
// nullopt means the executable's folder; an empty text means no folder, so every open fails.
std::optional<std::string> FolderOverride;

// The ini file behind a bare name in one folder, read anew at every call as the profile
// functions do; changes are written back at once.
class TFolderIniFile : public TCustomIniFile {
public:
  TFolderIniFile(const std::string& BareName, const std::string& Folder)
      : TCustomIniFile(BareName), FPath(Folder + BareName) {
    // With no folder, FPath would be the bare name and would resolve against the current
    // directory; throwing here instead makes OpenOverridesIniFile answer null.
    if (Folder.empty()) throw EInOutError("No folder to look up " + BareName + " in");
  }

  std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue) override {
    return Load()->ReadString(section, name, defaultValue);
  }
  void WriteString(std::string_view section, std::string_view name, std::string_view value) override {
    std::unique_ptr<TkvrMemIniFile> ini = Load();
    ini->WriteString(section, name, value);
    Save(*ini);
  }
  void ReadSection(std::string_view section, TStringList& strings) override { Load()->ReadSection(section, strings); }
  void ReadSections(TStringList& strings) override { Load()->ReadSections(strings); }
  void ReadSectionValues(std::string_view section, TStringList& strings) override {
    Load()->ReadSectionValues(section, strings);
  }
  void EraseSection(std::string_view section) override {
    std::unique_ptr<TkvrMemIniFile> ini = Load();
    ini->EraseSection(section);
    Save(*ini);
  }
  void DeleteKey(std::string_view section, std::string_view name) override {
    std::unique_ptr<TkvrMemIniFile> ini = Load();
    ini->DeleteKey(section, name);
    Save(*ini);
  }
  // Every change is written at once.
  void UpdateFile() override {}

private:
  // The file's contents; empty when it is missing or cannot be read.
  std::unique_ptr<TkvrMemIniFile> Load() const {
    auto ini = std::make_unique<TkvrMemIniFile>();
    if (fileutils::FileExists(FPath)) {
      try {
        ini->LoadFromFile(FPath);
      } catch (const std::exception&) {
        // A load that fails part way is discarded, so a broken file reads as empty rather than
        // half loaded.
        ini->Clear();
      }
    }
    return ini;
  }
  void Save(const TkvrMemIniFile& Ini) const {
    // fmCreate creates or truncates the file, so the reloaded contents with the one change replace
    // it whole.
    TFileStream file(FPath, fmCreate);
    Ini.SaveToStream(file);
  }

  std::string FPath;
};

}  // namespace ini_overrides

std::string OverridesIniFolder() {
  std::optional<std::string> folder;
  {
    std::lock_guard<std::mutex> lock(ini_overrides::FolderLock);
    folder = ini_overrides::FolderOverride;
  }
  // With no override the shell is asked on every call; nothing is cached.
  if (!folder) folder = shell::GetExecutableDir();
  // An empty folder stays empty so that the constructor can refuse it; any other folder gets a
  // trailing delimiter if it lacks one.
  return folder->empty() ? std::string() : fileutils::IncludeTrailingPathDelimiter(*folder);
}

void SetOverridesIniFolder(std::optional<std::string> Folder) {
  std::lock_guard<std::mutex> lock(ini_overrides::FolderLock);
  ini_overrides::FolderOverride = std::move(Folder);
}

std::unique_ptr<TCustomIniFile> OpenOverridesIniFile() {
  try {
    // The folder is fixed when the object is made; a later SetOverridesIniFolder does not move an
    // existing object.
    return std::make_unique<ini_overrides::TFolderIniFile>(OverridesIniFileName, OverridesIniFolder());
  } catch (const std::exception&) {
    // No file object means every switch is off.
    return nullptr;
  }
}

bool IsOverrideValueOn(std::string_view Value) {
  const std::string v = AnsiUpperCase(Trim(Value));
  // For example, " yes " becomes "YES" and is on, while "on", "2" or an empty value are off.
  return v == "1" || v == "TRUE" || v == "Y" || v == "YES";
}

bool ReadOverrideSwitch(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  if (!Ini) return false;
  return IsOverrideValueOn(Ini->ReadString(Section, Key, ""));
}
