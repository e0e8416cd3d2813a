#include "capture/parser/table/zanStringTable.h"

#include "components/base/kvrStrUtils.h"

TzanStringTableRow::TzanStringTableRow(int32_t CellCount) { SetCount(CellCount); }

void TzanStringTableRow::SetCount(int32_t N) { FCells.resize(static_cast<size_t>(N < 0 ? 0 : N)); }

std::string TzanStringTableRow::GetCell(int32_t Index) const {
  return Index >= 0 && Index < GetCellCount() ? FCells[static_cast<size_t>(Index)] : std::string();
}

void TzanStringTableRow::SetCell(int32_t Index, std::string_view Text) {
  if (Index >= 0 && Index < GetCellCount()) FCells[static_cast<size_t>(Index)] = Text;
}

void TzanStringTableRow::DeleteCell(int32_t Index) {
  if (Index >= 0 && Index < GetCellCount()) FCells.erase(FCells.begin() + Index);
}

bool TzanStringTableRow::IsEmpty() const {
  for (const std::string& cell : FCells)
    if (!TrimView(cell).empty()) return false;
  return true;
}

void TzanStringTableRow::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TzanStringTableRow*>(Source)) {
    FCells = other->FCells;
    return;
  }
  TPersistent::Assign(Source);
}

TzanStringTable::TzanStringTable(int32_t ColumnCount) { SetColumnCount(ColumnCount); }

TzanStringTable::~TzanStringTable() = default;

void TzanStringTable::Clear() {
  FRows.clear();
  ClearColumnCodes();
}

void TzanStringTable::ClearColumnCodes() {
  for (int32_t& code : FColumnCodes) code = 0;
}

void TzanStringTable::SetColumnCount(int32_t N) {
  if (N < 0) N = 0;
  for (auto& row : FRows) row->SetCount(N);
  FColumnCount = N;
  FColumnCodes.resize(static_cast<size_t>(N), 0);
}

TzanStringTableRow* TzanStringTable::AddRow() {
  FRows.push_back(std::make_unique<TzanStringTableRow>(FColumnCount));
  return FRows.back().get();
}

TzanStringTableRow* TzanStringTable::GetRow(int32_t Index) const {
  return Index >= 0 && Index < GetRowCount() ? FRows[static_cast<size_t>(Index)].get() : nullptr;
}

void TzanStringTable::DeleteRow(int32_t Index) {
  if (Index >= 0 && Index < GetRowCount()) FRows.erase(FRows.begin() + Index);
}

std::string TzanStringTable::GetCell(int32_t Row, int32_t Column) const {
  const TzanStringTableRow* row = GetRow(Row);
  return row ? row->GetCell(Column) : std::string();
}

void TzanStringTable::SetCell(int32_t Row, int32_t Column, std::string_view Text) {
  if (TzanStringTableRow* row = GetRow(Row)) row->SetCell(Column, Text);
}

int32_t TzanStringTable::GetColumnCode(int32_t Column) const {
  return Column >= 0 && Column < FColumnCount ? FColumnCodes[static_cast<size_t>(Column)] : 0;
}

void TzanStringTable::SetColumnCode(int32_t Column, int32_t Code) {
  if (Column >= 0 && Column < FColumnCount) FColumnCodes[static_cast<size_t>(Column)] = Code;
}

void TzanStringTable::DeleteColumn(int32_t Column) {
  if (Column < 0 || Column >= FColumnCount) return;
  for (auto& row : FRows) row->DeleteCell(Column);
  FColumnCodes.erase(FColumnCodes.begin() + Column);
  --FColumnCount;
}

int TzanStringTable::DeleteEmptyRows() {
  int deleted = 0;
  for (int32_t i = 0; i < GetRowCount();) {
    if (FRows[static_cast<size_t>(i)]->IsEmpty()) {
      DeleteRow(i);
      ++deleted;
    } else {
      ++i;
    }
  }
  return deleted;
}

int TzanStringTable::DeleteEmptyColumns() {
  int deleted = 0;
  for (int32_t c = 0; c < FColumnCount;) {
    bool empty = true;
    for (const auto& row : FRows)
      if (!TrimView(row->GetCell(c)).empty()) {
        empty = false;
        break;
      }
    if (empty) {
      DeleteColumn(c);
      ++deleted;
    } else {
      ++c;
    }
  }
  return deleted;
}

void TzanStringTable::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TzanStringTable*>(Source)) {
    if (other == this) return;
    Clear();
    SetColumnCount(other->FColumnCount);
    for (const auto& row : other->FRows) AddRow()->Assign(row.get());
    FColumnCodes = other->FColumnCodes;
    return;
  }
  TPersistent::Assign(Source);
}

std::unique_ptr<TzanStringTable> LoadCsvTextTable(std::string_view) { return std::make_unique<TzanStringTable>(0); }

std::unique_ptr<TzanStringTable> LoadTabbedTextTable(std::string_view) {
  return std::make_unique<TzanStringTable>(0);
}

bool IsTabSeparatedTable(std::string_view) { return false; }
