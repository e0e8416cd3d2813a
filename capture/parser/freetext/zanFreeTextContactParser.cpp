#include "capture/parser/freetext/zanFreeTextContactParser.h"

#include "capture/records/zanStrAdv.h"

TzanFreeTextContactParser::TzanFreeTextContactParser() = default;
TzanFreeTextContactParser::~TzanFreeTextContactParser() = default;

void TzanFreeTextContactParser::SetText(std::string_view Text) { FText = Text; }

void TzanFreeTextContactParser::Parse() {
  const uint32_t started = CurrentTickCount();
  Contacts().Clear();
  ReportLines.Clear();
  ParseTime = CurrentTickCount() - started;
}
