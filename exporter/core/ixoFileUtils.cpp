#include "exporter/core/ixoFileUtils.h"

#include <cstdio>
#include <unistd.h>

#include "platform/fileutils.h"

bool IsDirectoryWritable(const std::string& Folder, bool Create) {
  if (Folder.empty()) return false;
  if (Create && !fileutils::ForceDirectories(Folder)) return false;
  if (!fileutils::DirectoryExists(Folder)) return false;
  // A unique name made by the system, so that a file the user keeps there is never replaced.
  std::string name = fileutils::ToSystemName(fileutils::IncludeTrailingPathDelimiter(Folder)) + ".write-test-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  close(fd);
  return std::remove(name.c_str()) == 0;
}
