/*
 * Finds, loads, orders and maintains the normaliser schemes kept in a set of folders. The
 * constructor works out the folders and seeds the list with only the disabled scheme. Reload scans
 * every folder, reads each new .qvs file once, and adds an in-memory Custom scheme when no
 * custom.qvs was read. It then applies activation files and the index file's order, and sorts. The
 * list owns each scheme through unique_ptr; FCustomScheme and FDisabledScheme point into it. New
 * scheme files, remote stubs and activation lines are all written to CommonFolder.
 */
#include "components/contacts/zanNormalizerSchemeList.h"

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <charconv>
#include <exception>
#include <set>

#include "components/records/KovraCommon.h"
#include "components/records/zanFileUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/shell.h"

using fileutils::IncludeTrailingPathDelimiter;

namespace {

// Appended to both the per-user and the all-users application data folders; the per-user result is
// CommonFolder.
const char* const SchemeFolderTail = "Velmora Technologies/Common/Normalizer/";
const char* const ActivationFileName = "activated.txt";
const char* const PreviewFileName = "preview.txt";
const char* const CustomFileName = "custom.qvs";
const char* const DefaultNamePrefix = "My Normalizer Scheme";
// New names with random digits are tried this often before the folder counts as full.
constexpr int MaxNameAttempts = 1000;

// File names compare as the platform's file-name comparison did: letter case ignored, accented
// letters included.
bool SameFileName(std::string_view A, std::string_view B) { return AnsiSameText(A, B); }

// The name must be longer than the extension, so a file named just ".qvs" is not taken as a
// scheme.
bool HasExtension(const std::string& Name, std::string_view Extension) {
  return Name.size() > Extension.size() &&
         SameFileName(std::string_view(Name).substr(Name.size() - Extension.size()), Extension);
}

// Cuts at the last dot unless there is none or it is the first character: "app.exe" gives "app",
// while ".hidden" stays whole.
std::string WithoutExtension(const std::string& Name) {
  const size_t dot = Name.rfind('.');
  return dot == std::string::npos || dot == 0 ? Name : Name.substr(0, dot);
}

// The integer a whole text spells (an optional sign and decimal digits); false for any other.
bool ReadInteger(std::string_view Text, long long& Value) {
  // from_chars accepts a leading '-' but not '+', so '+' is dropped first. "+12" reads 12, while
  // "+" alone and "" fail.
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty()) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // The whole text must be consumed and fit in long long, so "12a" fails, and so does a number too
  // large for long long.
  return error == std::errc() && end == Text.data() + Text.size();
}

// A folder reached twice (a link back up the tree, folders that overlap) is scanned once.
bool FirstVisit(const std::string& Folder, std::set<std::string>& Visited) {
  char real[PATH_MAX];
  // realpath gives two routes to one folder the same key. When it fails, the path as given is the
  // key.
  const std::string key = realpath(fileutils::ToSystemName(Folder).c_str(), real) ? std::string(real) : Folder;
  return Visited.insert(key).second;
}

void ScanFolder(const std::string& Folder, TNormalizerPresetScanResult& Result, int Depth,
                std::set<std::string>& Visited) {
  if (!FirstVisit(Folder, Visited)) return;
  TFileSearch search(Folder, "*.*", faDirectory | faHidden);
  std::vector<std::string> subfolders;
  for (int i = 0; i < search.Count(); ++i) {
    const std::string& name = search.GetName(i);
    // Subfolders are collected and scanned only after this folder's entries, so a folder's own
    // files are added before those below it.
    if (search.IsDirectory(i)) {
      subfolders.push_back(search.GetFullPath(i));
    } else if (HasExtension(name, ".qvs")) {
      Result.SchemeFiles.Add(search.GetFullPath(i));
    } else if (SameFileName(name, PreviewFileName)) {
      Result.PreviewFiles.Add(search.GetFullPath(i));
    } else if (SameFileName(name, ActivationFileName)) {
      Result.ActivationFiles.Add(search.GetFullPath(i));
    }
  }
  // Depth is 0 at a root, so files are taken from folders up to SchemeFolderMaxDepth levels below
  // it and no deeper.
  if (Depth >= SchemeFolderMaxDepth) return;
  for (const std::string& sub : subfolders) ScanFolder(sub, Result, Depth + 1, Visited);
}

// Whether the folder holds an entry of that name in any letter case. Schemes are found by path
// without regard to case, so two files whose names differ only in case must not both arise.
bool FileNameTaken(const std::string& Folder, const std::string& Name) {
  // FileExists catches the exact name. The listing then catches an entry that differs only in
  // case, e.g. "foo.QVS" when "Foo.qvs" is asked for.
  if (fileutils::FileExists(Folder + Name)) return true;
  TFileSearch search(Folder, "*.*", faDirectory | faHidden);
  for (int i = 0; i < search.Count(); ++i)
    if (SameFileName(search.GetName(i), Name)) return true;
  return false;
}

// Sort rank: disabled first, Custom second, every other kind after.
int KindRank(uint8_t Kind) {
  switch (Kind) {
    case nskDisabled: return 0;
    case nskCustom: return 1;
    default: return 2;
  }
}

}  // namespace

void ScanSchemeFolder(const std::string& Folder, TNormalizerPresetScanResult& Result) {
  std::set<std::string> visited;
  ScanFolder(Folder, Result, 0, visited);
}

// One visited set serves all folders, so a folder reachable from two roots is scanned once, under
// the first root that reaches it.
void ScanSchemeFolders(const TNormalizerPresetScanParameters& Parameters, TNormalizerPresetScanResult& Result) {
  std::set<std::string> visited;
  for (const std::string& folder : Parameters.Folders) ScanFolder(folder, Result, 0, visited);
}

// Three-way compare. It orders by kind rank first, and puts schemes with an index Order above 0
// before those without. Indexed schemes then go by Order, and the rest by a case-sensitive byte
// comparison of names. For example, two file schemes with Order 2 and 0 sort with the first ahead,
// whatever the names.
int CompareSchemes(const TNormalizerScheme* A, const TNormalizerScheme* B) {
  const int kindA = KindRank(A->Kind), kindB = KindRank(B->Kind);
  if (kindA != kindB) return kindA < kindB ? -1 : 1;
  const bool orderedA = A->Order > 0, orderedB = B->Order > 0;
  if (orderedA != orderedB) return orderedA ? -1 : 1;
  if (orderedA && A->Order != B->Order) return A->Order < B->Order ? -1 : 1;
  return A->GetName().compare(B->GetName());
}

// The part before any ';' (the whole line when there is none) is trimmed and reduced by
// ExtractHexDigits. Scheme GUIDs get the same reduction, so both sides compare in one form.
std::string ActivationLineGUID(std::string_view Line) {
  const size_t semicolon = Line.find(';');
  return ExtractHexDigits(Trim(Line.substr(0, semicolon)));
}

// ---- TNormalizerSchemeList ----

TNormalizerSchemeList::TNormalizerSchemeList(TComponent* AOwner) : TComponent(AOwner) {
  // After construction the list holds only the disabled scheme; nothing is read from disk until
  // Reload.
  FindFolders();
  Reset();
}

TNormalizerSchemeList::~TNormalizerSchemeList() = default;

void TNormalizerSchemeList::InitProgramFolder() {
  // The folder is named after the executable without its extension, so each program gets a folder
  // of its own next to the shared CommonFolder.
  const std::string program = WithoutExtension(fileutils::ExtractFileName(shell::GetExecutablePath()));
  ProgramFolder = IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_APPDATA)) +
                  "Velmora Technologies/" + program + "/Normalizer/";
}

void TNormalizerSchemeList::FindFolders() {
  // Extra folders are added only when they already exist. ProgramFolder and CommonFolder are set
  // regardless, and Reload creates them.
  const std::string besideProgram = GetExeDir() + "Normalizer/";
  if (fileutils::DirectoryExists(besideProgram)) ExtraFolders.Add(besideProgram);

  std::string common;
  if (HasCommonDirSetting(common)) {
    const std::string folder = IncludeTrailingPathDelimiter(common) + "Normalizer/";
    if (fileutils::DirectoryExists(folder)) ExtraFolders.Add(folder);
  }

  InitProgramFolder();
  CommonFolder = IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_APPDATA)) + SchemeFolderTail;

  const std::string allUsers =
      IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_COMMON_APPDATA)) + SchemeFolderTail;
  if (fileutils::DirectoryExists(allUsers)) ExtraFolders.Add(allUsers);

  std::string searchPath;
  AdvNormalizerPresetsSearchPath(searchPath);
  for (const std::string& piece : SplitToList(searchPath, ';', sfTrim)) {
    if (piece.empty()) continue;
    const std::string folder = IncludeTrailingPathDelimiter(piece);
    // A search-path folder already in ExtraFolders is not added again.
    if (ExtraFolders.IndexOf(folder) < 0 && fileutils::DirectoryExists(folder)) ExtraFolders.Add(folder);
  }
}

void TNormalizerSchemeList::Reset() {
  // Clearing FSchemes destroys every scheme, so FCustomScheme must be cleared with it. The
  // disabled scheme is made afresh each time.
  FSchemes.clear();
  FCustomScheme = nullptr;
  auto disabled = GetNormalizerBlueprint()->CreateScheme();
  disabled->Kind = nskDisabled;
  FDisabledScheme = disabled.get();
  FSchemes.push_back(std::move(disabled));
}

std::vector<std::string> TNormalizerSchemeList::GetAllFolders() const {
  std::vector<std::string> folders;
  // Folders equal after adding a trailing delimiter and ignoring case are dropped, keeping the
  // first. ProgramFolder and CommonFolder therefore come ahead of the extra folders.
  auto add = [&folders](const std::string& folder) {
    const std::string withDelimiter = IncludeTrailingPathDelimiter(folder);
    for (const std::string& f : folders)
      if (SameFileName(f, withDelimiter)) return;
    folders.push_back(withDelimiter);
  };
  add(ProgramFolder);
  add(CommonFolder);
  for (int i = 0; i < ExtraFolders.Count(); ++i) add(ExtraFolders.Strings(i));
  return folders;
}

void TNormalizerSchemeList::Reload() {
  // Both writable folders are created before anything else; a failure throws with the list
  // unchanged.
  for (const std::string& folder : {ProgramFolder, CommonFolder})
    if (!fileutils::ForceDirectories(folder)) throw ENormalizerFolderError("Cannot create the folder " + folder);

  // Schemes already listed are not read again; a file found twice in one scan (folders that
  // overlap) is read once.
  TStringList known;
  for (const auto& scheme : FSchemes)
    if (!scheme->FileName.empty()) known.Add(scheme->FileName);

  TNormalizerPresetScanParameters parameters;
  parameters.Folders = GetAllFolders();
  TNormalizerPresetScanResult found;
  ScanSchemeFolders(parameters, found);

  // Preview files are replaced by each scan's result, not accumulated.
  PreviewFiles.Assign(&found.PreviewFiles);

  for (int i = 0; i < found.SchemeFiles.Count(); ++i) {
    const std::string& path = found.SchemeFiles.Strings(i);
    bool isKnown = false;
    // Paths compare without regard to case, so one file found under two spellings is read once.
    for (int k = 0; k < known.Count() && !isKnown; ++k) isKnown = SameFileName(known.Strings(k), path);
    if (isKnown) continue;
    known.Add(path);
    AddSchemeFile(path);
  }

  // With no custom.qvs read, the Custom scheme exists only in memory until it is saved to its
  // file.
  if (!FCustomScheme) {
    auto custom = GetNormalizerBlueprint()->CreateScheme();
    custom->Kind = nskCustom;
    custom->FileName = CustomSchemeFileName();
    custom->SetName("Custom");
    custom->SetDescription("Custom normalization settings.");
    custom->Writable = true;
    FCustomScheme = custom.get();
    FSchemes.push_back(std::move(custom));
  }

  // ApplyIndexOrder resets Order on every scheme, including those listed before this Reload, so
  // the sort always reflects the current index.
  ApplyActivations(found.ActivationFiles);
  ApplyIndexOrder();
  std::sort(FSchemes.begin(), FSchemes.end(),
            [](const auto& a, const auto& b) { return CompareSchemes(a.get(), b.get()) < 0; });
}

void TNormalizerSchemeList::ApplyActivations(const TStringList& ActivationFiles) {
  std::vector<std::string> activated;
  for (int i = 0; i < ActivationFiles.Count(); ++i) {
    TStringList lines;
    try {
      lines.SetText(ReadFileToString(ActivationFiles.Strings(i)));
    } catch (const Exception&) {
      // No lines are taken from that file.
      continue;  // an unreadable activation file is passed over
    }
    for (int l = 0; l < lines.Count(); ++l) {
      std::string guid = ActivationLineGUID(lines.Strings(l));
      // A GUID named in several files or lines is kept once.
      if (!guid.empty() && std::find(activated.begin(), activated.end(), guid) == activated.end())
        activated.push_back(std::move(guid));
    }
  }
  for (const auto& scheme : FSchemes) {
    // Activation only ever switches schemes on; a scheme already active stays so while it is
    // listed.
    if (scheme->Activated) continue;
    const std::string guid = ExtractHexDigits(scheme->GUID);
    if (!guid.empty() && std::find(activated.begin(), activated.end(), guid) != activated.end())
      scheme->Activated = true;
  }
}

void TNormalizerSchemeList::ApplyIndexOrder() {
  const std::string indexFile = IndexFileName();
  // Without an index file every Order keeps its previous value.
  if (!fileutils::FileExists(indexFile)) return;
  TkvrMemIniFile ini;
  {
    // Scoped so the file is closed before the sections are processed.
    TFileStream file(indexFile, fmOpenRead);
    ini.LoadFromStream(file);
  }
  std::vector<std::pair<std::string, int>> entries;
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string fileName = ini.ReadString(sections.Strings(i), "Filename", "");
    if (fileName.empty()) continue;
    // Each section gives a file name and its Order, 0 when the key is missing; sections without a
    // file name are skipped.
    entries.emplace_back(fileName, ini.ReadInteger(sections.Strings(i), "Order", 0));
  }
  for (const auto& scheme : FSchemes) {
    scheme->Order = 0;
    for (const auto& [fileName, order] : entries) {
      if (SameFileName(scheme->FileName, fileName)) {
        // Stored as order + 1 so that an index Order of 0 still counts as ordered and 0 keeps
        // meaning "not indexed". For example, Order=0 becomes 1 and sorts ahead of every unindexed
        // file scheme. The first matching section wins.
        scheme->Order = order + 1;
        break;
      }
    }
  }
}

void TNormalizerSchemeList::AddSchemeFile(const std::string& Path) {
  if (!fileutils::FileExists(Path)) return;
  // A custom.qvs in any scanned folder becomes the Custom scheme. Only the first one read is used,
  // and none once an in-memory Custom exists.
  const bool isCustom = SameFileName(fileutils::ExtractFileName(Path), CustomFileName);
  if (isCustom && FCustomScheme) return;

  auto scheme = GetNormalizerBlueprint()->CreateScheme();
  try {
    scheme->LoadFromFile(Path);
  } catch (const std::exception&) {
    // A failed remote fetch does not throw here; the scheme is still added, marked RemoteFailed.
    return;  // a scheme file that cannot be read is passed over
  }
  if (isCustom) {
    scheme->Kind = nskCustom;
    scheme->Writable = true;
    FCustomScheme = scheme.get();
  } else {
    scheme->Kind = nskFile;
    const std::string folder = fileutils::ExtractFileDir(Path);
    // Only schemes in the two folders this list writes to become editable and deletable; those in
    // extra folders stay read-only.
    if (SameFileName(folder, fileutils::ExcludeTrailingPathDelimiter(ProgramFolder)) ||
        SameFileName(folder, fileutils::ExcludeTrailingPathDelimiter(CommonFolder))) {
      scheme->Deletable = true;
      scheme->Writable = true;
    }
  }
  // Set after loading; reading the file does not touch FileName.
  scheme->FileName = Path;
  FSchemes.push_back(std::move(scheme));
}

TNormalizerScheme* TNormalizerSchemeList::NewScheme(const TNormalizerScheme* Source, const std::string& Name,
                                                    const std::string& Description) {
  auto scheme = GetNormalizerBlueprint()->CreateScheme();
  // The source is copied first, so the lines below override its kind, texts, file and flags.
  if (Source) scheme->Assign(Source);
  scheme->Kind = nskFile;
  scheme->SetName(Name);
  scheme->SetDescription(Description);
  scheme->FileName = NewSchemeFileName(Name);
  scheme->Deletable = true;
  scheme->Writable = true;
  scheme->Activated = true;
  // Saved before it is listed, so a throw from naming or writing leaves the list unchanged.
  scheme->Save();
  FSchemes.push_back(std::move(scheme));
  return FSchemes.back().get();
}

void TNormalizerSchemeList::DeleteScheme(TNormalizerScheme* Scheme) {
  // Only schemes marked Deletable are removed: new ones, and file schemes read from ProgramFolder
  // or CommonFolder.
  if (!Scheme || !Scheme->Deletable) return;
  const int index = IndexOf(Scheme);
  if (index < 0) return;
  std::unique_ptr<TNormalizerScheme> owned = std::move(FSchemes[static_cast<size_t>(index)]);
  FSchemes.erase(FSchemes.begin() + index);
  if (owned.get() == FCustomScheme) FCustomScheme = nullptr;
  // The file goes to the recycle bin. The scheme object is destroyed on return, so any pointer to
  // it held elsewhere is left dangling.
  if (owned->Kind == nskFile && !owned->FileName.empty()) MoveFileToRecycleBin(owned->FileName);
}

TNormalizerScheme* TNormalizerSchemeList::FindFileSchemeByName(const std::string& Name) const {
  for (const auto& scheme : FSchemes)
    if (scheme->Kind == nskFile && SameText(scheme->GetName(), Name)) return scheme.get();
  return nullptr;
}

TNormalizerScheme* TNormalizerSchemeList::FindByIdentity(const std::string& Identity) const {
  // The first match wins; an empty identity matches the disabled scheme.
  for (const auto& scheme : FSchemes)
    if (SameFileName(scheme->GetIdentity(), Identity)) return scheme.get();
  return nullptr;
}

void TNormalizerSchemeList::FindByGUID(const std::string& GUID, std::vector<TNormalizerScheme*>& Result) const {
  const std::string key = ExtractHexDigits(GUID);
  // Without a reduced key nothing is searched, so schemes whose GUID also reduces to empty are not
  // returned.
  if (key.empty()) return;
  for (const auto& scheme : FSchemes)
    if (ExtractHexDigits(scheme->GUID) == key) Result.push_back(scheme.get());
}

std::string TNormalizerSchemeList::NewSchemeFileName(const std::string& Name) const {
  // Dashes, dots and characters not allowed in file names become spaces, blanks collapse, and the
  // remaining spaces become dashes. For example, "My Scheme.v2" gives "My-Scheme-v2".
  std::string base = Name;
  for (char& c : base)
    if (c == '-' || c == '.' || !IsFileNameChar(static_cast<unsigned char>(c))) c = ' ';
  base = CollapseBlanks(base);
  std::replace(base.begin(), base.end(), ' ', '-');
  // A base equal to "custom" would give custom.qvs, which the list reads as the Custom scheme, so
  // it gets "-1".
  if (SameText(base, "custom")) base += "-1";

  const std::string folder = IncludeTrailingPathDelimiter(CommonFolder);
  // An empty base becomes 8 random hex characters. On a clash a random suffix is tried instead, up
  // to 1000 times, and then EInOutError is thrown.
  std::string candidate = (base.empty() ? RandomHexString(8) : base) + ".qvs";
  for (int attempt = 0; FileNameTaken(folder, candidate); ++attempt) {
    if (attempt >= MaxNameAttempts) throw EInOutError("No free scheme file name in " + folder);
    candidate = (base.empty() ? std::string() : base + "-") + RandomHexString(8) + ".qvs";
  }
  return folder + candidate;
}

std::string TNormalizerSchemeList::DefaultNewSchemeName() const {
  // Finds the highest integer that follows the prefix in any scheme name (prefix case ignored,
  // number trimmed) and adds one. With "my normalizer scheme 7" present the result is "My
  // Normalizer Scheme 8". Names with text after the number are skipped, and negative numbers never
  // raise the highest.
  const std::string_view prefix = DefaultNamePrefix;
  long long highest = 0;
  for (const auto& scheme : FSchemes) {
    const std::string name = scheme->GetName();
    if (name.size() < prefix.size() || !SameText(std::string_view(name).substr(0, prefix.size()), prefix)) continue;
    long long number = 0;
    if (ReadInteger(Trim(std::string_view(name).substr(prefix.size())), number) && number > highest)
      highest = number;
  }
  return std::string(prefix) + " " + std::to_string(highest + 1);
}

void TNormalizerSchemeList::GetRemoteURLs(TStringList& List) const {
  for (const auto& scheme : FSchemes) {
    if (!scheme->IsRemote) continue;
    std::string url = Trim(scheme->Location);
    if (url.empty()) continue;
    // A failed URL is shown with two leading spaces. SetRemoteURLs trims them, so the list can be
    // passed straight back.
    if (scheme->RemoteFailed) url = "  " + url;
    if (List.IndexOf(url) < 0) List.Add(url);
  }
}

bool TNormalizerSchemeList::SetRemoteURLs(const TStringList& List) {
  TStringList wanted;
  for (int i = 0; i < List.Count(); ++i) {
    const std::string url = Trim(List.Strings(i));
    if (!url.empty() && wanted.IndexOf(url) < 0) wanted.Add(url);
  }

  bool changed = false;
  for (int i = 0; i < wanted.Count(); ++i) {
    bool present = false;
    for (const auto& scheme : FSchemes)
      if (scheme->IsRemote && SameText(Trim(scheme->Location), wanted.Strings(i))) present = true;
    if (present) continue;
    // Each new URL gets a stub file holding only its Location; the scheme appears on the next
    // Reload, not here.
    WriteRemoteSchemeFile(wanted.Strings(i));
    changed = true;
  }

  std::vector<TNormalizerScheme*> gone;
  for (const auto& scheme : FSchemes) {
    if (!scheme->IsRemote || wanted.IndexOf(Trim(scheme->Location)) >= 0) continue;
    changed = true;
    // A scheme whose URL is dropped but which has settings of its own is kept, though the change
    // still counts. Schemes are collected first because DeleteScheme erases from FSchemes, which
    // this loop walks.
    if (!scheme->HasLocalSettings) gone.push_back(scheme.get());
  }
  for (TNormalizerScheme* scheme : gone) DeleteScheme(scheme);
  return changed;
}

void TNormalizerSchemeList::WriteRemoteSchemeFile(const std::string& URL) const {
  // The stub name derives from "remote-scheme", e.g. remote-scheme.qvs, or with a random suffix
  // when that name is taken, in CommonFolder.
  WriteStringToFile(NewSchemeFileName("remote-scheme"), "[Profile]\r\nLocation=" + URL + "\r\n");
}

void TNormalizerSchemeList::WriteActivation(const std::string& GUID, const std::string& Note) const {
  const std::string key = ExtractHexDigits(GUID);
  if (key.empty()) return;
  const std::string file = IncludeTrailingPathDelimiter(CommonFolder) + ActivationFileName;
  TStringList lines;
  if (fileutils::FileExists(file)) lines.SetText(ReadFileToString(file));
  // Lines for the same reduced GUID are removed before the new line is appended, so each GUID
  // appears once and the latest note wins.
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (ActivationLineGUID(lines.Strings(i)) == key) lines.Delete(i);
  lines.Add(Note.empty() ? GUID : GUID + " ; " + Note);
  WriteStringToFile(file, lines.Text());
}

TNormalizerScheme* TNormalizerSchemeList::Schemes(int Index) const {
  // Out-of-range indexes raise the list index error.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FSchemes[static_cast<size_t>(Index)].get();
}

int TNormalizerSchemeList::IndexOf(const TNormalizerScheme* Scheme) const {
  for (size_t i = 0; i < FSchemes.size(); ++i)
    if (FSchemes[i].get() == Scheme) return static_cast<int>(i);
  return -1;
}
