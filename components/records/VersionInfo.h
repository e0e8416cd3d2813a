#pragma once
// The four-part file version of a file, or of the running program, from its version
// information (platform/version).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes.h"

namespace version {
struct FixedFileInfo;
}

class TVersionInfo : public TObject {
public:
  // The running program's own version; never raises. When it cannot be read, every part is 0.
  TVersionInfo();
  // The version of a file; raises "GetFileVersionInfoSize error #:<code>" when the file has
  // no version information.
  explicit TVersionInfo(const std::string& FileName);

  // 0 major, 1 minor, 2 release, 3 build; 0 for any other index.
  std::uint16_t GetVersionPart(int Index) const;

private:
  void ReadFrom(const std::string& FileName);

  std::vector<unsigned char> FBlock;
  const version::FixedFileInfo* FFixedInfo = nullptr;
};

// The running program's version; false, with the outputs left as they were, when it cannot be read.
bool GetProgramVersionParts(std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release, std::int32_t& Build);
// The version of a file; the outputs are 0 first, and stay 0 with false when the file does not
// exist or carries no version.
bool GetFileVersionParts(const std::string& FileName, std::uint16_t& Major, std::uint16_t& Minor,
                         std::uint16_t& Release, std::uint16_t& Build);
