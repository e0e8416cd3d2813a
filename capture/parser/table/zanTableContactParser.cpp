#include "capture/parser/table/zanTableContactParser.h"

#include "capture/records/zanStrAdv.h"

TzanTableContactParser::TzanTableContactParser() = default;
TzanTableContactParser::~TzanTableContactParser() = default;

void TzanTableContactParser::SetTable(const TzanStringTable& Source) { FTable.Assign(&Source); }

void TzanTableContactParser::Parse() {
  const uint32_t started = CurrentTickCount();
  Contacts().Clear();
  ReportLines.Clear();
  ParseTime = CurrentTickCount() - started;
}
