/*
 * Makes sure a usable name library is present and downloads one when none is. NameLibraryMissing
 * probes each candidate name as the binding would load it. When all fail,
 * DownloadNameLibraryIfMissing first yields to a program that already holds the named mutex.
 * Otherwise it takes the mutex through TDownloadGuard, fetches the update index into a private
 * temporary folder and downloads the compressed library that the index names. InstallLibrary
 * inflates it, compares its SHA-256 with the trusted digest and renames it into the common folder.
 * EnsureNameLibrary turns an abort into false and any other error into a shown message.
 */
#include "capture/app/zanPellixDownloader.h"

#include <dlfcn.h>
#include <zlib.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/zanHTTPDownloadSupport.h"
#include "components/records/KovraCommon.h"
#include "components/records/VersionInfo.h"
#include "components/records/zanNameTableLookup.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/digest.h"
#include "platform/dynlib.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/stream.h"
#include "platform/sysobjects.h"

namespace {

// The libraries the binding tries, in its order.
const char* const kBindingNames[] = {"Pellix32.dll", "Pellix.dll", "Dornap32.dll"};

// With both callbacks empty, ShowWarning and ShowError print to standard error.
TPellixDownloaderMessages messages;
// Written into the title file by TDownloadGuard, so that another program can name who is
// downloading.
std::string downloaderTitle = "Lumivox";

void ShowWarning(const std::string& Text) {
  if (messages.ShowWarning)
    messages.ShowWarning(Text);
  else
    std::cerr << Text << '\n';
}

void ShowError(const std::string& Text) {
  if (messages.ShowError)
    messages.ShowError(Text);
  else
    std::cerr << Text << '\n';
}

// Empty when no common folder is known; callers test for that before joining names.
std::string CommonDir() {
  const std::string Dir = GetCommonFilesDir();
  return Dir.empty() ? Dir : fileutils::IncludeTrailingPathDelimiter(Dir);
}

std::string TitleFilePath() {
  const std::string Runtime = sysobjects::GetRuntimeDir();
  return Runtime.empty() ? Runtime : fileutils::IncludeTrailingPathDelimiter(Runtime) + kPellixDownloaderTitleFile;
}

bool MajorVersionAtLeastOne(const std::string& Path) {
  std::uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
  // A file whose version cannot be read counts as unusable.
  return GetFileVersionParts(Path, Major, Minor, Release, Build) && Major >= 1;
}

// A library the system's search path finds by its bare name: loaded as the binding would.
bool UsableOnSearchPath(const std::string& LinuxName) {
  dynlib::ModuleHandle Handle = dynlib::LoadLibrary(LinuxName);
  if (!Handle) return false;
  bool Usable = false;
  // The loaded file's own path is found through the address of its LOOKUPNAME export, so the
  // version check applies to the file the loader actually picked from the search path.
  if (void* Proc = dynlib::GetProcAddress(Handle, "LOOKUPNAME")) {
    Dl_info Info{};
    if (dladdr(Proc, &Info) && Info.dli_fname)
      Usable = MajorVersionAtLeastOne(fileutils::FromSystemName(Info.dli_fname));
  }
  dynlib::FreeLibrary(Handle);
  return Usable;
}

void SaveIni(TkvrMemIniFile& Ini, const std::string& FileName) {
  TStringStream Stream;
  Ini.SaveToStream(Stream);
  WriteStringToFile(FileName, Stream.DataString());
}

// Lowercase hex of the SHA-256, 64 characters, the form that is compared with
// TrustedLibraryDigest.
std::string HexDigest(const std::string& Bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string Hex;
  for (std::uint8_t B : digest::SHA256(Bytes)) {
    Hex += kDigits[B >> 4];
    Hex += kDigits[B & 15];
  }
  return Hex;
}

// A failed removal is ignored.
void RemoveFile(const std::string& FileName) { std::remove(fileutils::ToSystemName(FileName).c_str()); }

// Marks this program's download for the maker's other programs while it lives.
class TDownloadGuard {
public:
  TDownloadGuard() {
    FMutex = sysobjects::TNamedMutex::Create(kPellixDownloaderMutex);
    FTitlePath = TitleFilePath();
    // Without the mutex or a title path the guard refuses to start, so no download runs unmarked.
    if (!FMutex || FTitlePath.empty())
      throw EPellixDownload("The download marker cannot be created in the runtime folder");
    const std::string Title = downloaderTitle.substr(0, 63);
    // The file holds one length byte and then at most 63 title bytes; a 7-character title writes 8
    // bytes. ReadDownloaderTitle reads the same layout.
    WriteStringToFile(FTitlePath, std::string(1, static_cast<char>(Title.size())) + Title);
  }
  ~TDownloadGuard() {
    // The title goes first and the mutex last; a program that finds the mutex but no title shows
    // the generic name.
    RemoveFile(FTitlePath);
    FMutex.reset();
  }
  TDownloadGuard(const TDownloadGuard&) = delete;
  TDownloadGuard& operator=(const TDownloadGuard&) = delete;

private:
  std::unique_ptr<sysobjects::TNamedMutex> FMutex;
  std::string FTitlePath;
};

// Step 7: the inflated bytes go to a temporary file beside the library and replace it only
// when their digest is the trusted one.
void InstallLibrary(const std::string& Compressed) {
  const std::string Common = CommonDir();
  const std::string LinuxName = dynlib::LinuxLibraryName("Pellix.dll");
  const std::string Target = Common + LinuxName;
  // The temporary file starts with a dot and sits beside the target, so the rename stays within
  // one folder and the old library is replaced in one step.
  const std::string Temporary = Common + "." + LinuxName + ".download";
  const EPellixDownload Corrupted("Downloaded component corrupted");
  try {
    InflateFile(Compressed, Temporary);
  } catch (const Exception&) {
    RemoveFile(Temporary);
    throw Corrupted;
  }
  const std::string Trusted = TrustedLibraryDigest(LinuxName);
  // A trusted digest of any length other than 64 rejects the file, as does any mismatch; the
  // temporary file is deleted in both cases.
  if (Trusted.size() != 64 || HexDigest(ReadFileToString(Temporary)) != Trusted) {
    RemoveFile(Temporary);
    throw Corrupted;
  }
  if (std::rename(fileutils::ToSystemName(Temporary).c_str(), fileutils::ToSystemName(Target).c_str()) != 0) {
    RemoveFile(Temporary);
    throw EInOutError("Cannot create file \"" + Target + "\"");
  }
  // The installed file is checked again the way the loader will use it; a failure here leaves that
  // file in place.
  if (!IsUsableNameLibrary(Target)) throw Corrupted;
}

}  // namespace

void SetPellixDownloaderMessages(TPellixDownloaderMessages Messages) { messages = std::move(Messages); }

void SetPellixDownloaderTitle(const std::string& Title) { downloaderTitle = Title; }

// Cheap checks come first (existence, version, trust), and only then a load that resolves
// LOOKUPNAME.
bool IsUsableNameLibrary(const std::string& FileName) {
  if (!fileutils::FileExists(FileName) || !MajorVersionAtLeastOne(FileName)) return false;
  if (!IsTrustedLibraryFile(FileName)) return false;
  dynlib::ModuleHandle Handle = dynlib::LoadLibrary(FileName);
  if (!Handle) return false;
  const bool Usable = dynlib::GetProcAddress(Handle, "LOOKUPNAME") != nullptr;
  dynlib::FreeLibrary(Handle);
  return Usable;
}

bool NameLibraryMissing() {
  const std::string Common = CommonDir();
  for (const char* Name : kBindingNames) {
    const std::string LinuxName = dynlib::LinuxLibraryName(Name);
    // As the binding does: a file in the common folder is the only candidate of its name.
    if (!Common.empty() && fileutils::FileExists(Common + LinuxName)) {
      // A present but unusable file ends that name's turn, and the search path is not tried for
      // it.
      if (IsUsableNameLibrary(Common + LinuxName)) return false;
    } else if (UsableOnSearchPath(LinuxName)) {
      return false;
    }
  }
  // The common folder is needed to install into, but its absence is raised only after every name
  // was tried and none was usable.
  if (Common.empty()) throw EPellixDownload("Velmora common directory not found");
  return true;
}

std::string GetUpdaterTempDir() {
  const std::string IniName = CommonDir() + "updater.ini";
  TkvrMemIniFile Ini;
  if (fileutils::FileExists(IniName)) Ini.LoadFromFile(IniName);
  std::string Dir = Ini.ReadString("paths", "tempdir", "");
  // The index read from the folder decides what is downloaded: a folder that someone else may
  // write into, or could have made in advance, is not used.
  if (Dir.empty() || !fileutils::DirectoryExists(Dir) || !privatetemp::IsOwnFolder(Dir)) {
    const std::string Temp = GetTempDir();
    Dir = Temp + "Velmora Updater";
    try {
      privatetemp::MakePrivateFolder(Dir);
    } catch (const EInOutError&) {
      // The name is taken by someone else: a folder of this user's beside it.
      Dir = privatetemp::MakeFreshPrivateFolder(Temp + "Velmora Updater-");
    }
    // The chosen folder is recorded, so the next run reuses it while it still passes the checks
    // above.
    Ini.WriteString("paths", "tempdir", Dir);
    SaveIni(Ini, IniName);
  }
  return fileutils::IncludeTrailingPathDelimiter(Dir);
}

// Forgets the recorded folder after a successful install, so the next download makes or checks a
// folder anew.
void ClearUpdaterTempDir() {
  const std::string IniName = CommonDir() + "updater.ini";
  if (!fileutils::FileExists(IniName)) return;
  TkvrMemIniFile Ini;
  Ini.LoadFromFile(IniName);
  Ini.DeleteKey("paths", "tempdir");
  SaveIni(Ini, IniName);
}

// Inflates a zlib stream in 1024-byte chunks. Input that ends before the stream end, a zlib error,
// or more than MaxBytes of output raises; a partial Target is left for the caller to delete.
void InflateFile(const std::string& Source, const std::string& Target, std::int64_t MaxBytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> In(std::fopen(fileutils::ToSystemName(Source).c_str(), "rb"), std::fclose);
  if (!In) throw EPellixDownload("Cannot open file \"" + Source + "\"");
  std::unique_ptr<FILE, int (*)(FILE*)> Out(std::fopen(fileutils::ToSystemName(Target).c_str(), "wb"), std::fclose);
  if (!Out) throw EInOutError("Cannot create file \"" + Target + "\"");
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) throw EPellixDownload("Decompression error");
  std::unique_ptr<z_stream, int (*)(z_stream*)> ZGuard(&Z, inflateEnd);
  unsigned char InBuf[1024];
  unsigned char OutBuf[1024];
  std::int64_t Written = 0;
  int Result = Z_OK;
  while (Result != Z_STREAM_END) {
    // New input is read only when the previous chunk is used up; an empty read before Z_STREAM_END
    // means truncated data.
    if (Z.avail_in == 0) {
      Z.avail_in = static_cast<uInt>(std::fread(InBuf, 1, sizeof InBuf, In.get()));
      Z.next_in = InBuf;
      if (Z.avail_in == 0) throw EPellixDownload("Decompression error: the data ends early");
    }
    Z.next_out = OutBuf;
    Z.avail_out = sizeof OutBuf;
    Result = inflate(&Z, Z_NO_FLUSH);
    if (Result != Z_OK && Result != Z_STREAM_END) throw EPellixDownload("Decompression error");
    const size_t Have = sizeof OutBuf - Z.avail_out;
    Written += static_cast<std::int64_t>(Have);
    // The limit is checked before the chunk is written, so Target never holds more than MaxBytes.
    if (Written > MaxBytes) throw EPellixDownload("Decompression error: the data is too long");
    if (Have && std::fwrite(OutBuf, 1, Have, Out.get()) != Have)
      throw EInOutError("Cannot write file \"" + Target + "\"");
  }
  if (std::fflush(Out.get()) != 0) throw EInOutError("Cannot write file \"" + Target + "\"");
}

std::string ReadDownloaderTitle() {
  const std::string Path = TitleFilePath();
  if (Path.empty()) return {};
  std::unique_ptr<FILE, int (*)(FILE*)> In(std::fopen(fileutils::ToSystemName(Path).c_str(), "rb"), std::fclose);
  if (!In) return {};
  char Buffer[64];
  const size_t Got = std::fread(Buffer, 1, sizeof Buffer, In.get());
  if (Got == 0) return {};
  // Example: a length byte of 7 followed by 7 characters gives those 7. A length byte above 63 is
  // capped, and a short file yields only what was read.
  const size_t Length = std::min<size_t>(static_cast<unsigned char>(Buffer[0]), 63);
  return std::string(Buffer + 1, std::min(Length, Got - 1));
}

void DownloadNameLibraryIfMissing() {
  if (!NameLibraryMissing()) return;
  // Another program holds the mutex: warn with its title and abort, which EnsureNameLibrary turns
  // into a quiet false.
  if (sysobjects::TNamedMutex::Open(kPellixDownloaderMutex)) {
    std::string Title = ReadDownloaderTitle();
    if (Title.empty()) Title = "Another Velmora application";
    ShowWarning(Title + " is currently downloading updates that are also needed by this " +
                "application.  Please wait until it is finished, then restart this application.");
    throw EAbort();
  }
  // From here the mutex marks this download until the function leaves, by return or by exception.
  TDownloadGuard Guard;
  const std::string Dir = GetUpdaterTempDir();
  const std::string IndexFile = Dir + "updater.info";
  const std::string IndexUrl = GetUpdateIndexURL();
  if (!DownloadURLToFile(IndexUrl, IndexFile))
    throw EPellixDownload("The update index could not be downloaded from " + IndexUrl);
  TkvrMemIniFile Index;
  Index.LoadFromFile(IndexFile);
  const std::string Url = Trim(Index.ReadString("Pellix", "URL", ""));
  if (Url.empty()) throw EPellixDownload("The update index names no download of the name library");
  const std::string Compressed = Dir + "Pellix.in";
  // A cancelled download aborts the same way as the other-program case.
  if (!DownloadWithProgress(Url, Compressed, "Downloading necessary components...")) throw EAbort();
  InstallLibrary(Compressed);
  // Cleanup runs only on success; after a failure the index and the compressed file stay in the
  // folder.
  RemoveFile(Compressed);
  RemoveFile(IndexFile);
  ClearUpdaterTempDir();
}

// EAbort, from a cancel or from another downloader, is caught first so that it returns false
// without a message; any other std::exception is shown.
bool EnsureNameLibrary() {
  try {
    DownloadNameLibraryIfMissing();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& E) {
    ShowError(E.what());
    return false;
  }
}
