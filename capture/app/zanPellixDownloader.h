#pragma once
// Start-up's download of the name library when no library can be bound: the update index
// from the maker's download server, the compressed library it names (with the progress
// dialog), inflated into the common folder and checked before anything loads it.
//
// Downloaded code is trusted only by its SHA-256: the inflated bytes become the library in the
// common folder only when their digest matches the value the install wrote for the library's
// file name (zanNameTableLookup); a file that does not match is never loaded.
//
// A named mutex and a small title file in the runtime folder tell the maker's other programs
// that a download is under way, and which program runs it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/exception.h"

inline constexpr const char* kPellixDownloaderMutex = "PellixAutodownloaderMTX";
inline constexpr const char* kPellixDownloaderTitleFile = "PellixAutodownloaderFM";
// The longest inflated library accepted.
inline constexpr std::int64_t kMaxInflatedLibraryBytes = 64LL * 1024 * 1024;

VELMORA_EXCEPTION(EPellixDownload, Exception);

// The boxes the download shows; the forms library installs message boxes. Without them the
// texts go to the standard error output.
struct TPellixDownloaderMessages {
  std::function<void(const std::string& Text)> ShowWarning;
  std::function<void(const std::string& Text)> ShowError;
};
void SetPellixDownloaderMessages(TPellixDownloaderMessages Messages);

// The title the guard publishes for the other programs ("Lumivox" unless set).
void SetPellixDownloaderTitle(const std::string& Title);

// True when the file exists, its version's major part is at least 1, it is trusted (see
// above), loads as a library and exports LOOKUPNAME. The library is freed again at once.
bool IsUsableNameLibrary(const std::string& FileName);
// False when the name-library binding finds a usable library by any of its roads; otherwise
// true, after raising "Velmora common directory not found" when there is no common folder.
bool NameLibraryMissing();
// The download folder, with a trailing delimiter: [paths] tempdir of "updater.ini" in the
// common folder when it names an existing folder, else the temporary folder + "Velmora
// Updater" (created, and written back as tempdir).
std::string GetUpdaterTempDir();
// Deletes [paths] tempdir from "updater.ini" when the file exists.
void ClearUpdaterTempDir();
// Inflates the zlib stream in Source into Target (created or replaced); at most MaxBytes of
// output. EPellixDownload when Source is no complete zlib stream or its output is too long.
void InflateFile(const std::string& Source, const std::string& Target,
                 std::int64_t MaxBytes = kMaxInflatedLibraryBytes);
// The title another program published, "" when none can be read (at most 63 characters).
std::string ReadDownloaderTitle();

// The download when the library is missing; EAbort when another program downloads or the
// user cancels; other exceptions carry the message to show.
void DownloadNameLibraryIfMissing();
// Start-up step: true when a usable library is there or was installed now; false, after its
// own message, when the program must end.
bool EnsureNameLibrary();
