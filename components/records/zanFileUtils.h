#pragma once
// One-folder file lists, the first existing file among folders, the capture program's data
// folders and its version texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"

// Attribute bits of a listed entry, as the directory search reports them.
constexpr std::int32_t faReadOnly = 1;   // nobody may write it
constexpr std::int32_t faHidden = 2;     // a name starting with "."
constexpr std::int32_t faDirectory = 16;
constexpr std::int32_t faArchive = 32;   // any other entry

class TFileSearchResultItem : public TPersistent {
public:
  std::string Name;
  std::string FullPath;  // the folder with its delimiter, then the name
  double Time = 0;       // last write, local time, in days since 30 Dec 1899
  std::int32_t Attr = 0;
  std::int64_t Size = 0;
};

// The entries of one folder that match a mask ("*.*" is every name; "*" and "?" wildcards,
// letter case ignored). Directories are listed only when Attr holds faDirectory, hidden
// entries only when it holds faHidden; "." and ".." never. Subfolders are not entered. A
// missing folder gives an empty list.
class TFileSearch : public TObject {
public:
  TFileSearch(const std::string& Folder, const std::string& Mask, std::int32_t Attr);

  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError for an index outside the list.
  TFileSearchResultItem* GetItem(int Index) const;
  const std::string& GetName(int Index) const { return GetItem(Index)->Name; }
  const std::string& GetFullPath(int Index) const { return GetItem(Index)->FullPath; }
  std::int32_t GetAttr(int Index) const { return GetItem(Index)->Attr; }
  bool HasAttr(int Index, std::int32_t Mask) const { return (GetAttr(Index) & Mask) > 0; }
  bool IsDirectory(int Index) const { return HasAttr(Index, faDirectory); }

private:
  std::vector<std::unique_ptr<TFileSearchResultItem>> FItems;
};

// The first folder (with a delimiter) + FileName, made absolute, that exists as a file; false
// with an empty FullPath when none does.
bool FindFileInFolders(const std::vector<std::string>& Folders, const std::string& FileName,
                       std::string& FullPath);

// The per-user data folder could not be created: "Cannot create the data folder PATH".
VELMORA_EXCEPTION(EDataFolderError, Exception);

// Start-up step of the capture program (after DevModeEnabled is set): the per-user data folder
// is the application key's "DataPath" value as stored, else the per-user application-data
// folder + "Velmora Technologies/Lumivox/", written back as "DataPath"; the all-users folder is
// the common application-data folder + "Velmora Technologies/Lumivox/". The per-user folder is
// created with its parents; when that fails, EDataFolderError, and the next call tries again.
void InitDataPaths();
// The data folders; they run InitDataPaths first when it has not yet succeeded.
std::string GetUserDataPath();
std::string GetCommonDataPath();

// Start-up step: "Version %d.%d.%d build %d" and "%d.%d.%d.%d" from the program's version.
void InitVersionTexts();
const std::string& GetVersionText();
const std::string& GetVersionNumberText();

// Shutdown: forgets the data folders and the version texts.
void DoneFileUtils();
