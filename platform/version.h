#pragma once
// Version information of a file, in place of the Windows version functions
// (GetFileVersionInfoSize, GetFileVersionInfo, VerQueryValue).
//
// Each of our deliverables carries its four-part file version (major.minor.release.build) and
// the language and code page of its version texts in the ELF note ".note.velmora.version",
// written by velmora_version_note (cmake/Velmora.cmake). Any file can be asked; one without
// the note has no version information, as a Windows file without a version resource.

#include <cstddef>
#include <cstdint>
#include <string>

namespace version {

// The fixed part of the version information, as the query of "\" answers it. The file
// version's most significant 32 bits hold major (high word) and minor (low word), the least
// significant ones release and build; the product version repeats the file version.
struct FixedFileInfo {
  std::uint32_t Signature;  // 0xFEEF04BD
  std::uint32_t StrucVersion;
  std::uint32_t FileVersionMS;
  std::uint32_t FileVersionLS;
  std::uint32_t ProductVersionMS;
  std::uint32_t ProductVersionLS;
  std::uint32_t FileFlagsMask;
  std::uint32_t FileFlags;
  std::uint32_t FileOS;
  std::uint32_t FileType;
  std::uint32_t FileSubtype;
  std::uint32_t FileDateMS;
  std::uint32_t FileDateLS;
};

// One entry of "\VarFileInfo\Translation".
struct LangAndCodePage {
  std::uint16_t Language;
  std::uint16_t CodePage;
};

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// LastError after asking a readable file that carries no version note (the Windows code
// ERROR_RESOURCE_TYPE_NOT_FOUND). Files that cannot be read give their errno value.
constexpr std::uint32_t kErrorNoVersionInfo = 1813;

// The size of the version block of a file, or 0 when it has none or cannot be read (the
// reason in LastError).
std::uint32_t GetFileVersionInfoSize(const std::string& fileName);
// Reads the version block into block, which holds size bytes (at least what
// GetFileVersionInfoSize answered). False, with the reason in LastError, when it cannot.
bool GetFileVersionInfo(const std::string& fileName, std::uint32_t size, void* block);
// Looks a value up in a block read by GetFileVersionInfo: "\" gives the FixedFileInfo,
// "\VarFileInfo\Translation" the LangAndCodePage entries (the sub-block compared without
// regard to ASCII case). value points into the block; length is its size in bytes.
bool VerQueryValue(const void* block, const std::string& subBlock, const void** value, std::uint32_t* length);
// Why the last GetFileVersionInfoSize or GetFileVersionInfo of this thread failed.
std::uint32_t LastError();

// The path of the running program's file, to ask for its own version.
std::string ProgramFileName();

}  // namespace version
