/*
 * Reads a file's version information into an owned block and exposes the four 16-bit parts of its
 * fixed file version. ReadFrom sizes the block, fills it, and then points FFixedInfo into that
 * same block, so the pointer stays usable only while FBlock is not reassigned. The free functions
 * wrap a TVersionInfo in a try block and turn its exception into false.
 */
#include "components/records/VersionInfo.h"

#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/version.h"

TVersionInfo::TVersionInfo() {
  // Only the zero-size case raises, and it is swallowed here, so FFixedInfo stays null and every
  // part reads 0.
  try {
    ReadFrom(version::ProgramFileName());
  } catch (const Exception&) {
  }
}

TVersionInfo::TVersionInfo(const std::string& FileName) { ReadFrom(FileName); }

void TVersionInfo::ReadFrom(const std::string& FileName) {
  std::uint32_t size = version::GetFileVersionInfoSize(FileName);
  if (size == 0) throw Exception("GetFileVersionInfoSize error #:" + std::to_string(version::LastError()));
  FBlock.assign(size, 0);
  const void* fixed = nullptr;
  std::uint32_t length = 0;
  // When any of the three calls fails, or the fixed block is shorter than FixedFileInfo, nothing
  // is raised: FFixedInfo stays null and GetVersionPart returns 0 for every index.
  if (version::GetFileVersionInfo(FileName, size, FBlock.data()) &&
      version::VerQueryValue(FBlock.data(), "\\", &fixed, &length) && length >= sizeof(version::FixedFileInfo))
    FFixedInfo = static_cast<const version::FixedFileInfo*>(fixed);
}

std::uint16_t TVersionInfo::GetVersionPart(int Index) const {
  if (FFixedInfo == nullptr) return 0;
  switch (Index) {
    // For example, FileVersionMS 0x00030002 and FileVersionLS 0x00070010 give the parts 3, 2, 7
    // and 16.
    case 0: return static_cast<std::uint16_t>(FFixedInfo->FileVersionMS >> 16);
    case 1: return static_cast<std::uint16_t>(FFixedInfo->FileVersionMS & 0xFFFF);
    case 2: return static_cast<std::uint16_t>(FFixedInfo->FileVersionLS >> 16);
    case 3: return static_cast<std::uint16_t>(FFixedInfo->FileVersionLS & 0xFFFF);
    default: return 0;
  }
}

namespace {

// The four parts of FileName's version, in order; false when it has none that can be read.
template <class TPart>
bool ReadVersionParts(const std::string& FileName, TPart& Major, TPart& Minor, TPart& Release, TPart& Build) {
  try {
    TVersionInfo info(FileName);
    Major = info.GetVersionPart(0);
    Minor = info.GetVersionPart(1);
    Release = info.GetVersionPart(2);
    Build = info.GetVersionPart(3);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

bool GetProgramVersionParts(std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release, std::int32_t& Build) {
  return ReadVersionParts(version::ProgramFileName(), Major, Minor, Release, Build);
}

bool GetFileVersionParts(const std::string& FileName, std::uint16_t& Major, std::uint16_t& Minor,
                         std::uint16_t& Release, std::uint16_t& Build) {
  // The outputs are zeroed before the existence test because ReadVersionParts assigns them only
  // when the constructor does not raise.
  Major = Minor = Release = Build = 0;
  if (!fileutils::FileExists(FileName)) return false;
  return ReadVersionParts(FileName, Major, Minor, Release, Build);
}
