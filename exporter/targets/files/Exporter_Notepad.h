#pragma once
// Target 15, "Notepad": each exported record as a block of lines, one per chosen column (its
// label, a colon and the value, the values lined up), shown at once in the desktop's text
// editor. The file is "XELT Export Results.txt" in the program's private temporary folder and
// is replaced by every run.

#include <string>
#include <string_view>
#include <vector>

#include "exporter/targets/files/Exporter_TextFile.h"

inline constexpr int32_t NotepadTargetID = 15;
inline constexpr const char* NotepadResultsFileName = "XELT Export Results.txt";

class TNotepadExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TNotepadExportConfiguration)
  // In its relaxed form, or with stored grid settings: then no page is needed.
  bool IsComplete(bool ForReuse) const override { return ForReuse || AutoUseSettings->Value; }
};

class TNotepadExporter : public TTextFileExporter {
public:
  // The grid settings of a Notepad configuration.
  void LoadSettings() override;
  // Only the cells and widths are cleared: there is no separator here.
  void StartOutput() override;
  // Nothing: the labels are the prefixes of the lines.
  void WriteHeaderRow() override;
  // CR, LF and TAB made spaces; never quoted.
  std::string FormatCell(std::string_view Value) override;
  // One line per non-empty prefixed cell, an empty line after each record.
  void FinishOutput() override;
  // Writes the results file (EFCreateError when it cannot be written), then shows it.
  void SaveLines(const std::vector<std::string>& Lines) override;
  // The shell's "open" of the file; a failure is not reported. Tests look instead.
  virtual void ShowResults(const std::string& Path);

protected:
  // Always: the lines are made from the cells at the end.
  bool HoldsCells() const override { return true; }

  std::vector<std::string> Prefixes;
  std::string ResultsPath;
};
