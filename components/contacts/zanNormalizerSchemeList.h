#pragma once
// The normaliser schemes a user can choose: the scheme files (".qvs") in a fixed set of folders
// and their subfolders, the one Custom scheme (custom.qvs of the program's own folder) and the
// disabled scheme that applies no rule. The list decides which schemes may be edited, renamed
// or deleted, which are listed at all (a remote scheme whose request failed and an export-target
// scheme not yet activated are not), and their order; it also writes the small files of the
// folders: remote-scheme files, activated.txt and new scheme files with free names.
//
// Folders: the program's own scheme folder (custom.qvs and index.ini) and the common per-user
// folder (new schemes, remote-scheme files, activated.txt) are writable; the others (beside the
// program, the maker's common folder, the all-users folder and the advanced setting
// "Normalizer.Presets.SearchPath") are read only. File and folder names are compared without
// regard to letter case, as the program always did; on Linux two files whose names differ only
// in case are two files, and the first one found wins wherever a name is looked up.
//
// Main thread only. Reading the folders may block on remote scheme requests, one at a time.

#include <memory>
#include <string>
#include <vector>

#include "components/contacts/zanNormalizerScheme.h"
#include "platform/classes.h"
#include "platform/exception.h"

// A scheme folder could not be created: "Cannot create the folder PATH".
VELMORA_EXCEPTION(ENormalizerFolderError, Exception);

// Folder levels below a scanned folder that are still entered (a link loop ends there).
constexpr int SchemeFolderMaxDepth = 16;

// What a scan looks at: the folders, in order.
class TNormalizerPresetScanParameters {
public:
  std::vector<std::string> Folders;
};

// What a scan found, each list in the order found (lists compare without regard to case).
class TNormalizerPresetScanResult {
public:
  TStringList SchemeFiles;
  TStringList PreviewFiles;
  TStringList ActivationFiles;
};

// One folder and, after its own entries, each of its subfolders in listing order: ".qvs" files
// are scheme files, "preview.txt" preview files and "activated.txt" activation files (names
// compared without regard to case). A folder reached a second time (through a link, or as a
// subfolder of another scanned folder) is not scanned again, and no folder deeper than
// SchemeFolderMaxDepth levels is entered.
void ScanSchemeFolder(const std::string& Folder, TNormalizerPresetScanResult& Result);
void ScanSchemeFolders(const TNormalizerPresetScanParameters& Parameters, TNormalizerPresetScanResult& Result);

// The display order: the disabled scheme, the Custom scheme, then file schemes; those named by
// index.ini before the others and by their Order; last by name, byte by byte. Below 0 when A
// comes first.
int CompareSchemes(const TNormalizerScheme* A, const TNormalizerScheme* B);

// The GUID of an activation line: the text before the first ";", trimmed, reduced to its
// hexadecimal digits upper-cased.
std::string ActivationLineGUID(std::string_view Line);

class TNormalizerSchemeList : public TComponent {
public:
  // Finds the folders and creates the disabled scheme; the schemes are read by the first
  // Reload. The folder steps run as this class defines them: a descendant that keeps its
  // schemes elsewhere sets ProgramFolder after construction.
  explicit TNormalizerSchemeList(TComponent* AOwner = nullptr);
  ~TNormalizerSchemeList() override;

  // ProgramFolder := per-user application data + "Velmora Technologies/" + the program's file
  // name without its extension + "/Normalizer/".
  virtual void InitProgramFolder();
  virtual void FindFolders();
  // Frees every scheme and creates a new disabled scheme.
  virtual void Reset();

  // Creates the two writable folders when missing (ENormalizerFolderError when that fails),
  // scans every folder, reads the scheme files not yet in the list, creates the Custom scheme
  // when there is none (its file is not written), applies every activation file and sorts.
  void Reload();
  // The same, after files of the folders changed; schemes already listed are not read again.
  void Rescan() { Reload(); }

  // ProgramFolder, CommonFolder, then the extra folders, each with its delimiter, repeats left out.
  std::vector<std::string> GetAllFolders() const;
  // Reads one scheme file into the list (nothing when it does not exist, cannot be read, or is
  // a second custom.qvs).
  void AddSchemeFile(const std::string& Path);
  // A new file scheme in the common folder, with the values of Source when given, written at
  // once; owned by the list.
  TNormalizerScheme* NewScheme(const TNormalizerScheme* Source, const std::string& Name,
                               const std::string& Description);
  // Only for a deletable scheme: out of the list, its file to the Trash, freed (also when the
  // file could not be moved).
  void DeleteScheme(TNormalizerScheme* Scheme);

  // The first file scheme of that name (ASCII case ignored); null when none.
  TNormalizerScheme* FindFileSchemeByName(const std::string& Name) const;
  // The first scheme whose identity equals the text without regard to case; the empty text
  // finds the disabled scheme. Null when none.
  TNormalizerScheme* FindByIdentity(const std::string& Identity) const;
  // Appends every scheme whose GUID has the same hexadecimal digits (case ignored); nothing
  // for a GUID without any.
  void FindByGUID(const std::string& GUID, std::vector<TNormalizerScheme*>& Result) const;

  // A free path in the common folder for a scheme of that name (see NewScheme).
  std::string NewSchemeFileName(const std::string& Name) const;
  // "My Normalizer Scheme N", N one more than the highest number already used so.
  std::string DefaultNewSchemeName() const;

  // The Locations of the remote schemes, trimmed, each once; one whose request failed with
  // two leading spaces.
  void GetRemoteURLs(TStringList& List) const;
  // Writes a remote-scheme file for every new address and removes the remote schemes whose
  // address is gone (unless their file has settings of its own). True when anything changed;
  // the caller then runs Rescan, which picks up the new files.
  bool SetRemoteURLs(const TStringList& List);
  // A remote-scheme file ("[Profile]", "Location=" URL) at a free name in the common folder.
  void WriteRemoteSchemeFile(const std::string& URL) const;
  // Records the GUID as activated in the common folder's activated.txt, replacing an older line
  // of the same GUID; nothing for a GUID without hexadecimal digits.
  void WriteActivation(const std::string& GUID, const std::string& Note) const;

  int Count() const { return static_cast<int>(FSchemes.size()); }
  // EListError outside the list.
  TNormalizerScheme* Schemes(int Index) const;
  int IndexOf(const TNormalizerScheme* Scheme) const;
  TNormalizerScheme* CustomScheme() const { return FCustomScheme; }
  TNormalizerScheme* DisabledScheme() const { return FDisabledScheme; }
  std::string IndexFileName() const { return ProgramFolder + "index.ini"; }
  std::string CustomSchemeFileName() const { return ProgramFolder + "custom.qvs"; }

  // Folders with their trailing delimiter.
  std::string ProgramFolder;
  std::string CommonFolder;
  TStringList ExtraFolders;
  // The preview.txt files of the last scan.
  TStringList PreviewFiles;

private:
  void ApplyActivations(const TStringList& ActivationFiles);
  void ApplyIndexOrder();

  std::vector<std::unique_ptr<TNormalizerScheme>> FSchemes;
  TNormalizerScheme* FCustomScheme = nullptr;
  TNormalizerScheme* FDisabledScheme = nullptr;
};
