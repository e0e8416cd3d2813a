#pragma once
// Target 34, "XELT Input Report": a diagnostic plug-in that writes every contact the client
// handed over, as the adapters show it after normalisation (every field, address, phone,
// e-mail and name/value entry), into a text file and opens it in the desktop's text editor.
//
// The file is "XELT Test Results.txt" in the user's private temporary folder, so no other user
// can read the contacts or plant a link under the name. One line per item: TABs for the level,
// the label, ":", two spaces and the escaped value, so every field stays on one line.

#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/XELTExportPlugins.h"

class TStringList;
class IXELT1Adapter_Contact;
class IXELT1Adapter_NameValueList;

inline constexpr int32_t XELTInputReportTargetID = 34;
inline constexpr const char* XELTInputReportFileName = "XELT Test Results.txt";

// "[" as "\[", "\" as "\\", bytes below 32 or above 126 as "[" + decimal code + "]".
std::string EscapeReportText(std::string_view Text);

class TXELTDebugReportExporter : public TExportPluginBase_XELT1 {
public:
  void Execute() override;

  // The path the last Execute wrote.
  std::string ReportPath;

protected:
  // Saves the lines and hands the file to the desktop; the path written.
  std::string SaveReport(const std::string& Text);

private:
  void WriteReportField(int Indent, const std::string& Label, const std::string& Value);
  void WriteReportNameValues(int Indent, const std::string& Word, IXELT1Adapter_NameValueList* List);
  void WriteReportContact(int Indent, IXELT1Adapter_Contact* Contact);

  std::unique_ptr<TStringList> ReportLines;  // only while Execute runs
};
