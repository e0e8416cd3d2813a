#pragma once
// One table, header row first, in the forms a person hands it to a capture: tab-separated
// lines as a spreadsheet copies them, CSV lines as it saves them, and an HTML table whose first
// row is of header cells, as a page shows it. Cells hold no separators or markup.

#include <string>
#include <vector>

namespace enginetest {

struct TTableTexts {
  std::string Tabs;
  std::string Csv;
  std::string Html;
};

inline TTableTexts TableTexts(const std::vector<std::vector<std::string>>& Rows, const std::string& TabLineEnd = "\r\n") {
  TTableTexts t;
  t.Html = "<table>\n";
  for (size_t i = 0; i < Rows.size(); ++i) {
    t.Html += "<tr>";
    for (size_t j = 0; j < Rows[i].size(); ++j) {
      t.Tabs += (j ? "\t" : "") + Rows[i][j];
      t.Csv += (j ? "," : "") + Rows[i][j];
      t.Html += (i == 0 ? "<th>" : "<td>") + Rows[i][j] + (i == 0 ? "</th>" : "</td>");
    }
    t.Tabs += TabLineEnd;
    t.Csv += "\r\n";
    t.Html += "</tr>\n";
  }
  t.Html += "</table>\n";
  return t;
}

}  // namespace enginetest
