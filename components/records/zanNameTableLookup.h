#pragma once
// Binding of the name library at run time: the default library, found by file name in the
// maker's common folder or on the library search path; alternate name libraries that a parser
// may name; and the registered message "PellixRelease", after which the default library is let
// go and bound again by the next lookup.
//
// Native code from the program's own folders (the common folder, the program's folder) is
// loaded only when its SHA-256 matches the value the install wrote for its file name under
// HKLM "Software\Velmora Technologies\Trusted Libraries" (value name = the file's name, data =
// 64 hexadecimal digits); anything else fails as a missing library would. A default library
// found on the system's library search path is the system's and loads as it stands.
//
// Lookups may come from any thread; a release waits for the lookups under way, and two
// threads that find the library unbound bind it once.

#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/dynlib.h"
#include "platform/exception.h"

// "Failed to load Pellix.dll", "could not resolve name lookup function".
VELMORA_EXCEPTION(ENameLookupError, Exception);

// The library's export LOOKUPNAME.
using TLookupNameProc = std::uint8_t (*)(const char* Key, std::int16_t* A, std::int16_t* B,
                                         std::uint8_t* C, std::uint8_t* D);

// One alternate name library; freeing the node frees the library.
class TNameTableNode : public TObject {
public:
  ~TNameTableNode() override;
  dynlib::ModuleHandle Handle = nullptr;
  TLookupNameProc LookupProc = nullptr;
  std::string Path;  // the cache key: the located, trimmed full path of the library file
};

// Registers "PellixRelease" and hooks the main window for it while it lives.
class TReleaseHook : public TObject {
public:
  TReleaseHook();
  ~TReleaseHook() override;

private:
  int FHookId = 0;
};

// Loads a library by its (Windows) file name: from the common folder when the file is there
// (trusted files only; a refused or failing file there is not retried by its bare name), else
// by bare name through the library search path. Null when the load fails.
dynlib::ModuleHandle LoadNameLookupLibraryFile(const std::string& FileName);
// Binds the default library when it is not bound: "Pellix32.dll", "Pellix.dll", then
// "Dornap32.dll". ENameLookupError when none loads or the export is missing.
void EnsureNameLookupLoaded();
// Frees the default library when bound; waits for lookups under way.
void UnloadNameLookupLibrary();
// The handle of the bound default library, or null.
dynlib::ModuleHandle GetNameLookupLibraryHandle();

// True with A..D set when the lower-case name is stored; false with A..D untouched when it is
// not or does not encode. Binds the default library first (which may raise).
bool LookupNameInTable(const std::string& Name, std::int32_t& A, std::int32_t& B, std::int32_t& C,
                       std::int32_t& D);
// The same through an alternate library's node.
bool LookupNameInNode(TNameTableNode* Node, const std::string& Name, std::int32_t& A, std::int32_t& B,
                      std::int32_t& C, std::int32_t& D);

// The node of an alternate library (trusted files in the program's own folders only), opened
// once and cached; null when it cannot be located, trusted, loaded or resolved.
TNameTableNode* OpenAlternateNameTable(const std::string& FileName);
TNameTableNode* GetAlternateNameTable(const std::string& FileName);
// Frees the cache with all its nodes.
void FreeAlternateNameTables();

// The main-window hook: handles "PellixRelease" from the process's own user by releasing the
// default library; every other message, and one sent by another user, passes on.
bool ReleaseHookWindowProc(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);

// True when Path lies (after resolving links) inside the common folder or the program's folder
// and its SHA-256 matches the trusted value for its file name.
bool IsTrustedLibraryFile(const std::string& Path);
// The trusted SHA-256 (64 lower-case hexadecimal digits) the install wrote for a library's file
// name; empty when none is written.
std::string TrustedLibraryDigest(const std::string& FileName);

// Shutdown: the alternate libraries, then the release hook. The default library stays loaded.
void DoneNameTableLookup();
