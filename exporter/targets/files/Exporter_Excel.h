#pragma once
// Target 4, "Microsoft Excel": its settings, and two routines that other workbook targets use
// too, the default workbook name of a run and the check that a chosen file is not held open.
//
// The exporters themselves (straight into Excel, or into an .xls file) come with their writer.

#include <string>
#include <string_view>

#include "exporter/targets/files/ExportGridColumns.h"

inline constexpr int32_t ExcelTargetID = 4;

// The message of a workbook file another program holds open (two sentences, one CR between).
extern const char* const LockedWorkbookFileMessage;

class TExcelExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TExcelExportConfiguration)
  // In its relaxed form always; otherwise with stored grid settings and no file, so an export
  // straight into Excel runs without the wizard.
  bool IsComplete(bool ForReuse) const override;
  // From another Excel configuration Filename and AutoOpen, then the grid settings.
  void Assign(const TPersistent* Source) override;

  TPersistentBooleanProperty* AutoOpen = nullptr;  // true by default
  TPersistentStringProperty* Filename = nullptr;   // empty: straight into Excel

protected:
  void CreateProperties() override;
};

// A workbook name no file has yet: Prefix (and a blank), today as "MM-DD-YYYY", optionally " N",
// and ".xls", in SubFolder ("XELT" when empty) of the program's private temporary folder,
// which is made when missing.
std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder);

// When FileName names an existing file that cannot be opened for reading, ETovaConnector with
// the locked-file message. An empty name or a missing file passes.
void CheckFileNotLocked(const std::string& FileName);
