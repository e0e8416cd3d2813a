#pragma once
// The catalogue of looks the user can choose for the capture program's windows: five built-in
// looks, the skins compiled into the program, and the skins of ".SKINRES" files found in the
// "Skins" folders. Display names are unique: a skin name seen before gets "-1", "-2", ...
// (letter case does not make a name new). The skins themselves belong to a skin library the
// catalogue talks to through TkvrSkinLibrary.
//
// A ".SKINRES" file is a text file (UTF-8) of named sections, each one skin:
//
//   VelmoraSkinRes 1
//   ; comment lines and blank lines before the first section are skipped
//   [Skin name]
//   QWidget { background: #202830; color: #e0e0e0; }
//   ...
//
// The first non-blank line must be the signature "VelmoraSkinRes 1"; a line that is, once
// trimmed, "[" name "]" starts a section, and every other line up to the next section header
// belongs to that section's Qt style sheet. A file without the signature, or whose first
// section is nameless, is no skin file and contributes no skins.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes.h"

class TCaseInsensitiveConcordance;

enum TcxLookAndFeelKind : uint8_t { lfFlat = 0, lfStandard = 1, lfUltraFlat = 2, lfOffice11 = 3 };

class TkvrSkinInfo : public TPersistent {
public:
  std::string DisplayName;
  std::string SkinName;
  TcxLookAndFeelKind LookAndFeelKind = lfStandard;
  bool NativeStyle = false;
  bool IsLookAndFeel = false;
  virtual std::string GetSkinName() const { return SkinName; }
};

// A skin of a file: the library holds the one skin loaded from a file as "UserSkin".
class TkvrUserSkinInfo : public TkvrSkinInfo {
public:
  std::string FileName;
  std::string GetSkinName() const override { return "UserSkin"; }
};

// What the catalogue needs of the skin library.
class TkvrSkinLibrary {
public:
  virtual ~TkvrSkinLibrary() = default;
  // The names of the skins in a skin file; false when the file is no skin file.
  virtual bool GetSkinNamesInFile(const std::string& FileName, std::vector<std::string>& Names) = 0;
  // The skins compiled into the program, in the library's order.
  virtual std::vector<std::string> GetCompiledSkinNames() = 0;
  // Loads one skin of a file as the user skin (replacing the one loaded before).
  virtual bool LoadUserSkin(const std::string& FileName, const std::string& SkinName) = 0;
};

class TkvrSkinManager : public TComponent {
public:
  // The library must outlive the manager.
  TkvrSkinManager(TComponent* AOwner, TkvrSkinLibrary* ALibrary);
  ~TkvrSkinManager() override;

  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TkvrSkinInfo* Items(int Index) const;
  std::string DisplayNames(int Index) const { return Items(Index)->DisplayName; }
  TkvrSkinInfo* FindByDisplayName(std::string_view Name) const;
  // Builds the catalogue anew; nothing is applied and no event fires.
  void Refresh();
  void AddSkinFile(const std::string& FileName);
  void SetActive(TkvrSkinInfo* Entry);
  void Select(TkvrSkinInfo* Entry);
  void SelectByName(std::string_view Name);
  TkvrSkinInfo* ActiveEntry() const;
  // The name, or the name with "-k" for its (k+1)-th occurrence.
  std::string UniqueName(std::string_view Name);

  std::vector<std::string> Folders;
  std::function<void(TObject* Sender, TkvrSkinInfo* Entry)> OnChange;
  std::string LoadedUserSkin;
  std::string ActiveName;

protected:
  virtual void AddDefaultFolders();

private:
  void SearchFolder(const std::string& Folder, std::vector<std::string>& Files) const;

  TkvrSkinLibrary* FLibrary;
  std::vector<std::unique_ptr<TkvrSkinInfo>> FItems;
  std::unique_ptr<TCaseInsensitiveConcordance> FCounter;
};

// One skin of a skin file: its name and its style sheet (UTF-8).
using TSkinResEntry = std::pair<std::string, std::string>;
// Reads the skins of a ".SKINRES" text; false when it is no skin file.
bool ParseSkinRes(std::string_view Text, std::vector<TSkinResEntry>& Skins);
// The same for a file; false also when the file cannot be read.
bool ReadSkinResFile(const std::string& FileName, std::vector<TSkinResEntry>& Skins);
