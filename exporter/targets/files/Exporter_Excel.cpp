#include "exporter/targets/files/Exporter_Excel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"

const char* const LockedWorkbookFileMessage =
    "Cannot open file, as another process may have it locked.\r"
    "If you have the file (with the name you have chosen) open in Excel, close it and try again, or "
    "choose a different filename.";

void TExcelExportConfiguration::CreateProperties() {
  TGridMappedExportConfiguration::CreateProperties();
  CreateProperty(AutoOpen, "AutoOpen");
  AutoOpen->Value = true;
  CreateProperty(Filename, "Filename");
}

bool TExcelExportConfiguration::IsComplete(bool ForReuse) const {
  if (ForReuse) return true;
  return AutoUseSettings->Value && Filename->Value.empty();
}

void TExcelExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TExcelExportConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    AutoOpen->Value = other->AutoOpen->Value;
  }
  TGridMappedExportConfiguration::Assign(Source);
}

std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder) {
  // The private folder rather than the shared one: the workbook holds the user's contacts.
  const std::string folder = fileutils::IncludeTrailingPathDelimiter(privatetemp::GetPrivateTempDir()) +
                             (SubFolder.empty() ? std::string("XELT") : std::string(SubFolder));
  fileutils::ForceDirectories(folder, 0700);
  const std::string base = fileutils::IncludeTrailingPathDelimiter(folder) + std::string(Prefix) +
                           (Prefix.empty() ? "" : " ");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%.2d-%.2d-%.4d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  std::string name = base + date + ".xls";
  for (int n = 1; fileutils::FileExists(name); ++n) name = base + date + " " + std::to_string(n) + ".xls";
  return name;
}

void CheckFileNotLocked(const std::string& FileName) {
  if (FileName.empty() || !fileutils::FileExists(FileName)) return;
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ETovaConnector(LockedWorkbookFileMessage);
  ::close(fd);
}
