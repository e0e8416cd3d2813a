#pragma once
// The table parser: one contact per data row of a CSV or tab-separated capture.
//
// Here so far: the table and the settings the capture engine gives it. The header detection
// and the column passes are not built yet: a parse finds no contact.

#include "capture/parser/engine/zanContactParser.h"
#include "capture/parser/table/zanStringTable.h"
#include "platform/classes.h"

class TzanTableContactParser : public TzanContactParser {
public:
  TzanTableContactParser();
  ~TzanTableContactParser() override;

  // Copies the table into Table; the caller keeps its own.
  void SetTable(const TzanStringTable& Source);
  void Parse() override;

  TzanStringTable& Table() { return FTable; }
  // Parse writes ReportLines, the debug report.
  bool ReportEnabled = false;
  TStringList ReportLines;

private:
  TzanStringTable FTable;
};
