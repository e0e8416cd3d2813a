// Feeds random texts to the CSV and tab loaders: every row holds the table's column count,
// no cell is longer than the text, a tab table's cells hold no tab or line break, the removal
// of blank rows and columns leaves none, and a CSV table whose cells hold no double quote reads
// back the same after it is written out with every field quoted. Accent folding keeps the length
// and every byte below 128.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "capture/parser/table/zanStringTable.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

using fuzzsupport::Require;

void CheckShape(const TzanStringTable& table, size_t textSize) {
  for (int32_t r = 0; r < table.GetRowCount(); ++r) {
    Require(table.GetRow(r)->GetCellCount() == table.ColumnCount());
    for (int32_t c = 0; c < table.ColumnCount(); ++c) Require(table.GetCell(r, c).size() <= textSize);
  }
  for (int32_t c = 0; c < table.ColumnCount(); ++c) Require(table.GetColumnCode(c) == 0);
}

bool HoldsQuote(const TzanStringTable& table) {
  for (int32_t r = 0; r < table.GetRowCount(); ++r)
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      if (table.GetCell(r, c).find('"') != std::string::npos) return true;
  return false;
}

std::string WriteQuoted(const TzanStringTable& table) {
  std::string out;
  for (int32_t r = 0; r < table.GetRowCount(); ++r) {
    for (int32_t c = 0; c < table.ColumnCount(); ++c) {
      if (c > 0) out += ',';
      out += '"' + table.GetCell(r, c) + '"';
    }
    out += "\r\n";
  }
  return out;
}

bool SameTable(const TzanStringTable& a, const TzanStringTable& b) {
  if (a.GetRowCount() != b.GetRowCount() || a.ColumnCount() != b.ColumnCount()) return false;
  for (int32_t r = 0; r < a.GetRowCount(); ++r)
    for (int32_t c = 0; c < a.ColumnCount(); ++c)
      if (a.GetCell(r, c) != b.GetCell(r, c)) return false;
  return true;
}

void CheckCleaned(TzanStringTable& table) {
  table.DeleteEmptyRows();
  table.DeleteEmptyColumns();
  for (int32_t r = 0; r < table.GetRowCount(); ++r) Require(!table.GetRow(r)->IsEmpty());
  for (int32_t c = 0; c < table.ColumnCount(); ++c) {
    bool filled = false;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) filled = filled || !TrimView(table.GetCell(r, c)).empty();
    Require(filled);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::unique_ptr<TzanStringTable> csv = LoadCsvTextTable(text);
  CheckShape(*csv, size);
  if (csv->GetRowCount() > 0 && !HoldsQuote(*csv)) {
    std::unique_ptr<TzanStringTable> again = LoadCsvTextTable(WriteQuoted(*csv));
    Require(SameTable(*csv, *again));
  }
  CheckCleaned(*csv);

  std::unique_ptr<TzanStringTable> tab = LoadTabbedTextTable(text);
  CheckShape(*tab, size);
  for (int32_t r = 0; r < tab->GetRowCount(); ++r)
    for (int32_t c = 0; c < tab->ColumnCount(); ++c)
      Require(tab->GetCell(r, c).find_first_of("\t\r\n", 0, 3) == std::string::npos);
  CheckCleaned(*tab);
  IsTabSeparatedTable(text);

  std::string folded = text;
  FoldAccents(folded);
  Require(folded.size() == text.size());
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) < 128) Require(folded[i] == text[i]);
  return 0;
}
