/*
 * Builds the catalogue of looks a user can pick: the built-in looks first, then the skins compiled
 * into the skin library, then the skins named in each .skinres file found under the search
 * folders. Repeated names are numbered by a counter, so every display name stays distinct. Select
 * loads a file skin through the library when it is not the one already loaded, records the active
 * display name and reports it through OnChange. ParseSkinRes reads the text form of a skin file: a
 * signature line, then bracketed section names, each followed by its style lines.
 */
#include "capture/app/kvrSkins.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "capture/parser/snapshots/zanConcordance.h"
#include "components/records/KovraCommon.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/ansicase.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/fileutils.h"

namespace fs = std::filesystem;

namespace {

struct TBuiltInLook {
  const char* DisplayName;
  TcxLookAndFeelKind Kind;
  bool NativeStyle;
};

// Windows Theme shares the standard kind and differs only by the native style flag.
constexpr TBuiltInLook kBuiltInLooks[] = {
    {"Standard", lfStandard, false},   {"Flat", lfFlat, false},           {"Ultra Flat", lfUltraFlat, false},
    {"Office 2003", lfOffice11, false}, {"Windows Theme", lfStandard, true},
};

// Display names and folders are told apart without regard to the case of A-Z, as the name
// counter does.
bool SameName(std::string_view A, std::string_view B) { return AsciiSameText(A, B); }

}  // namespace

TkvrSkinManager::TkvrSkinManager(TComponent* AOwner, TkvrSkinLibrary* ALibrary)
    : TComponent(AOwner), FLibrary(ALibrary), FCounter(std::make_unique<TCaseInsensitiveConcordance>(147)) {
  AddDefaultFolders();
}

TkvrSkinManager::~TkvrSkinManager() { Clear(); }

void TkvrSkinManager::AddDefaultFolders() {
  const std::string Common = GetCommonFilesDir();
  // Without a common folder there is nothing to search there (and "Skins" alone would be a
  // folder relative to wherever the program happens to run).
  if (!Common.empty()) Folders.push_back(fileutils::IncludeTrailingPathDelimiter(Common) + "Skins");
}

void TkvrSkinManager::Clear() {
  FItems.clear();
  FCounter->Clear();
}

TkvrSkinInfo* TkvrSkinManager::Items(int Index) const {
  // An index out of range raises EListError.
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

TkvrSkinInfo* TkvrSkinManager::FindByDisplayName(std::string_view Name) const {
  for (const auto& Item : FItems)
    if (SameName(Item->DisplayName, Name)) return Item.get();
  return nullptr;
}

std::string TkvrSkinManager::UniqueName(std::string_view Name) {
  // The first "Blue" stays "Blue", the next becomes "Blue-1", and the one after that "Blue-2".
  const int32_t Occurrence = FCounter->AddWord(Name);
  if (Occurrence <= 1) return std::string(Name);
  return std::string(Name) + "-" + std::to_string(Occurrence - 1);
}

void TkvrSkinManager::SearchFolder(const std::string& Folder, std::vector<std::string>& Files) const {
  std::error_code Error;
  std::vector<fs::path> FolderFiles, SubFolders;
  // An error opening or advancing the folder ends its walk; an entry whose status fails is
  // skipped.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    const auto Status = It->status(Error);
    if (Error) {
      Error.clear();
      continue;
    }
    // The extension is lowercased, so .SKINRES files count too.
    if (fs::is_directory(Status))
      SubFolders.push_back(It->path());
    else if (fs::is_regular_file(Status) && AsciiLowerCase(It->path().extension().string()) == ".skinres")
      FolderFiles.push_back(It->path());
  }
  // The directory gives no order of its own; by name, so the catalogue is the same every run.
  std::sort(FolderFiles.begin(), FolderFiles.end());
  std::sort(SubFolders.begin(), SubFolders.end());
  for (const auto& File : FolderFiles) Files.push_back(File.string());
  // The files of a folder come before those of its subfolders, depth first.
  for (const auto& Sub : SubFolders) SearchFolder(Sub.string(), Files);
}

void TkvrSkinManager::Refresh() {
  // Clearing also resets the counter, so names are numbered afresh on each refresh.
  Clear();
  for (const auto& Look : kBuiltInLooks) {
    auto Info = std::make_unique<TkvrSkinInfo>();
    Info->DisplayName = Look.DisplayName;
    Info->LookAndFeelKind = Look.Kind;
    Info->NativeStyle = Look.NativeStyle;
    Info->IsLookAndFeel = true;
    FItems.push_back(std::move(Info));
  }
  if (FLibrary) {
    for (const auto& Name : FLibrary->GetCompiledSkinNames()) {
      if (Name == "DefaultUserSkinData") continue;
      auto Info = std::make_unique<TkvrSkinInfo>();
      Info->SkinName = Name;
      Info->DisplayName = UniqueName(Name);
      FItems.push_back(std::move(Info));
    }
  }
  std::vector<std::string> Distinct;
  // Folders that differ only in the case of A-Z are searched once.
  for (const auto& Folder : Folders)
    if (std::none_of(Distinct.begin(), Distinct.end(), [&](const std::string& F) { return SameName(F, Folder); }))
      Distinct.push_back(Folder);
  std::vector<std::string> Files;
  for (const auto& Folder : Distinct) SearchFolder(Folder, Files);
  for (const auto& File : Files) AddSkinFile(File);
  // The built-in looks are always there, so the first entry, Standard, becomes active.
  ActiveName = FItems.empty() ? std::string() : FItems.front()->DisplayName;
}

void TkvrSkinManager::AddSkinFile(const std::string& FileName) {
  std::error_code Error;
  if (!FLibrary || !fs::is_regular_file(FileName, Error)) return;
  std::vector<std::string> Names;
  // A file the library cannot read names from adds nothing.
  if (!FLibrary->GetSkinNamesInFile(FileName, Names)) return;
  for (const auto& Name : Names) {
    auto Info = std::make_unique<TkvrUserSkinInfo>();
    Info->SkinName = Name;
    Info->DisplayName = UniqueName(Name);
    Info->FileName = FileName;
    Info->IsLookAndFeel = false;
    FItems.push_back(std::move(Info));
  }
}

void TkvrSkinManager::SetActive(TkvrSkinInfo* Entry) {
  ActiveName = Entry ? Entry->DisplayName : std::string();
  if (OnChange) OnChange(this, Entry);
}

void TkvrSkinManager::Select(TkvrSkinInfo* Entry) {
  // Built-in looks are not user skins and load nothing; the user skin already loaded is not loaded
  // again.
  if (auto* User = dynamic_cast<TkvrUserSkinInfo*>(Entry); User && User->DisplayName != LoadedUserSkin) {
    // A file that no longer loads leaves the skin loaded before in place.
    if (FLibrary && FLibrary->LoadUserSkin(User->FileName, User->SkinName)) LoadedUserSkin = User->DisplayName;
  }
  // The entry becomes active even when its file failed to load.
  SetActive(Entry);
}

void TkvrSkinManager::SelectByName(std::string_view Name) {
  if (TkvrSkinInfo* Entry = FindByDisplayName(Name)) Select(Entry);
}

TkvrSkinInfo* TkvrSkinManager::ActiveEntry() const { return FindByDisplayName(ActiveName); }

bool ParseSkinRes(std::string_view Text, std::vector<TSkinResEntry>& Skins) {
  // Skins is left empty on every failure and is filled only on success.
  Skins.clear();
  std::vector<TSkinResEntry> Found;
  bool SignatureSeen = false;
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Text.size();
    const std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    // CR, LF and CR LF each end a line.
    if (End < Text.size() && Text[End] == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    const std::string Trimmed = Trim(Line);
    if (!SignatureSeen) {
      if (Trimmed.empty()) continue;
      // Blank lines before the signature are skipped; the first other line must be exactly the
      // signature once trimmed.
      if (Trimmed != "VelmoraSkinRes 1") return false;
      SignatureSeen = true;
      continue;
    }
    if (Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']') {
      const std::string Name = Trim(std::string_view(Trimmed).substr(1, Trimmed.size() - 2));
      if (Name.empty()) return false;
      // Section names are converted from UTF-8 to code page 1252; "[Blue]" starts the entry
      // ("Blue", "").
      Found.emplace_back(codepage::Utf8ToCp1252(Name), std::string());
      continue;
    }
    if (Found.empty()) {
      if (Trimmed.empty() || Trimmed.front() == ';') continue;
      return false;  // style text before any section belongs to no skin
    }
    // Style lines are kept untrimmed, each ended with "\n".
    Found.back().second.append(Line).append("\n");
    if (End == Text.size()) break;
  }
  // Text with nothing but blank lines has no signature and fails.
  if (!SignatureSeen) return false;
  Skins = std::move(Found);
  return true;
}

bool ReadSkinResFile(const std::string& FileName, std::vector<TSkinResEntry>& Skins) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  std::ostringstream Buffer;
  Buffer << In.rdbuf();
  // Skin files are small style sheets; anything far larger is no skin file.
  if (Buffer.str().size() > 4 * 1024 * 1024) return false;
  return ParseSkinRes(Buffer.str(), Skins);
}
