/*
 * Stores every row's values in one string table keyed by row id and upper-cased column name, while
 * the row objects only carry their id and forward to the accumulator. Row ids come from a counter
 * that Clear leaves running.
 */
#include "capture/app/AccumulatorUnit.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/exception.h"

void TAccumulatorRow::SetValue(std::string_view ColumnName, std::string_view Text) {
  FAccumulator->SetValue(FId, ColumnName, Text);
}

std::string TAccumulatorRow::GetValue(std::string_view ColumnName) const {
  return FAccumulator->GetValue(FId, ColumnName);
}

TAccumulator::TAccumulator(TComponent* AOwner) : TComponent(AOwner) {}

TAccumulator::~TAccumulator() = default;

// Ids rise by one per call from 0 and survive Clear. The list owns the row, so Clear frees every
// pointer this returns.
TAccumulatorRow* TAccumulator::AddRow() {
  FRows.push_back(std::make_unique<TAccumulatorRow>(this, FNextRowId++));
  return FRows.back().get();
}

TAccumulatorRow* TAccumulator::Rows(int Index) const {
  if (Index < 0 || Index >= RowCount()) RaiseListIndexError(Index);
  return FRows[static_cast<size_t>(Index)].get();
}

void TAccumulator::Clear() {
  FRows.clear();
  FValues.Clear();
}

std::string TAccumulator::Key(int32_t RowId, std::string_view ColumnName) {
  // Row 5 and column "name" give the key "5:NAME", so letter case of the column never matters.
  return std::to_string(RowId) + ":" + UpperCase(ColumnName);
}

void TAccumulator::SetValue(int32_t RowId, std::string_view ColumnName, std::string_view Text) {
  FValues.SetValue(Key(RowId, ColumnName), Text);
}

std::string TAccumulator::GetValue(int32_t RowId, std::string_view ColumnName) const {
  return FValues.GetValue(Key(RowId, ColumnName));
}

std::string AccumulatorCaption(int32_t ItemCount) {
  if (ItemCount <= 0) return "Accumulator (empty)";
  if (ItemCount == 1) return "Accumulator (1 item)";
  return "Accumulator (" + std::to_string(ItemCount) + " items)";
}
