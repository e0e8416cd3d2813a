/*
 * Lists the entries of one folder, finds the first existing file among several folders, and holds
 * the data-folder paths and version texts in file-level state. A TFileSearch reads everything in
 * its constructor and keeps TFileSearchResultItem objects that GetItem hands out by index.
 * InitDataPaths reads or writes the registry's "DataPath" value, creates the per-user folder and
 * only then marks the paths as done; the two getters call it on demand. InitVersionTexts must run
 * before the version getters return anything but empty strings, and DoneFileUtils clears all of
 * this state so that the next start-up builds it again.
 */
#include "components/records/zanFileUtils.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>

#include "components/records/VersionInfo.h"
#include "components/records/zanRegPaths.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "platform/shell.h"

using fileutils::IncludeTrailingPathDelimiter;

namespace {

// A time stamp as a date-time value: days since 30 Dec 1899, local time.
double ToDateTime(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  // 25569 is the day count from the date-time zero to the Unix epoch, and tm_gmtoff moves UTC to
  // local time: t = 129600 (1.5 days) with an offset of 0 gives 25570.5.
  return (static_cast<double>(t) + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

}  // namespace

TFileSearch::TFileSearch(const std::string& Folder, const std::string& Mask, std::int32_t Attr) {
  const std::string folder = IncludeTrailingPathDelimiter(Folder);
  // "*.*" matches every name, also one without a dot, as it always did.
  const std::string pattern = Mask == "*.*" ? std::string("*") : Mask;
  // The folder is opened by its system name; each entry's name comes back as program text, so
  // that FullPath opens again through the file layers (platform/fileutils gives the rule).
  const std::string systemFolder = fileutils::ToSystemName(folder);
  // The items are kept in the order readdir returns them, and nothing sorts them.
  DIR* dir = opendir(systemFolder.c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = readdir(dir)) {
    const std::string systemName = entry->d_name;
    if (systemName == "." || systemName == "..") continue;
    const std::string name = fileutils::FromSystemName(systemName);
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    const std::string full = folder + name;
    const std::string systemFull = systemFolder + systemName;
    struct stat st;
    // A broken symbolic link fails stat, so lstat lists the link itself; an entry that fails both
    // is skipped.
    if (stat(systemFull.c_str(), &st) != 0 && lstat(systemFull.c_str(), &st) != 0) continue;
    std::int32_t attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    // d_name is never empty, so name[0] exists.
    if (name[0] == '.') attr |= faHidden;
    // Read-only means that no write bit is set for owner, group or others.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= faReadOnly;
    // These filters run after the attributes are built, so a hidden directory needs both
    // faDirectory and faHidden in Attr.
    if ((attr & faDirectory) && !(Attr & faDirectory)) continue;
    if ((attr & faHidden) && !(Attr & faHidden)) continue;
    auto item = std::make_unique<TFileSearchResultItem>();
    item->Name = name;
    item->FullPath = full;
    item->Time = ToDateTime(st.st_mtime);
    item->Attr = attr;
    item->Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    FItems.push_back(std::move(item));
  }
  closedir(dir);
}

TFileSearchResultItem* TFileSearch::GetItem(int Index) const {
  // An index outside the list raises before the vector is indexed.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

bool FindFileInFolders(const std::vector<std::string>& Folders, const std::string& FileName,
                       std::string& FullPath) {
  // The path is cleared first so that a false result always leaves it empty.
  FullPath.clear();
  for (const std::string& folder : Folders) {
    // Folders are tried in their given order, so the earliest folder that holds the file wins.
    std::string candidate = fileutils::ExpandFileName(IncludeTrailingPathDelimiter(folder) + FileName);
    if (fileutils::FileExists(candidate)) {
      FullPath = candidate;
      return true;
    }
  }
  return false;
}

// ---- Data folders ----

namespace {

// This is set only after the per-user folder exists; DoneFileUtils clears it.
bool DataPathsDone = false;
std::string UserDataPath;
std::string CommonDataPath;

// Both texts stay empty until InitVersionTexts has run.
std::string VersionText;
std::string VersionNumberText;

const char* const kLumivoxFolder = "Velmora Technologies/Lumivox/";

}  // namespace

void InitDataPaths() {
  if (DataPathsDone) return;
  std::string userPath;
  try {
    // Any registry failure is swallowed, which leaves userPath empty so the default below is used.
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(GetAppRegistryKey())) userPath = reg.ReadString("DataPath");
  } catch (const Exception&) {
  }
  // An empty stored value counts as unset. The default is written back so that later starts read
  // the same path; a failed write is ignored and the path is still used.
  if (userPath.empty()) {
    userPath = IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_APPDATA)) + kLumivoxFolder;
    try {
      TRegistry reg;
      if (reg.OpenKey(GetAppRegistryKey(), true)) reg.WriteString("DataPath", userPath);
    } catch (const Exception&) {
    }
  }
  const std::string commonPath =
      IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_COMMON_APPDATA)) + kLumivoxFolder;
  // Settings and lists would be lost without the folder; the start-up reports it instead.
  if (!fileutils::ForceDirectories(userPath)) throw EDataFolderError("Cannot create the data folder " + userPath);
  UserDataPath = userPath;
  CommonDataPath = commonPath;
  DataPathsDone = true;
}

std::string GetUserDataPath() {
  // This can raise EDataFolderError, and it returns a copy of the path.
  InitDataPaths();
  return UserDataPath;
}

std::string GetCommonDataPath() {
  InitDataPaths();
  return CommonDataPath;
}

// ---- Version texts ----

void InitVersionTexts() {
  std::int32_t major = 0, minor = 0, release = 0, build = 0;
  GetProgramVersionParts(major, minor, release, build);
  char buf[96];
  std::snprintf(buf, sizeof buf, "Version %d.%d.%d build %d", major, minor, release, build);
  VersionText = buf;
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", major, minor, release, build);
  VersionNumberText = buf;
}

const std::string& GetVersionText() { return VersionText; }

const std::string& GetVersionNumberText() { return VersionNumberText; }

// After this, the next InitDataPaths reads the registry again.
void DoneFileUtils() {
  DataPathsDone = false;
  UserDataPath.clear();
  CommonDataPath.clear();
  VersionText.clear();
  VersionNumberText.clear();
}
