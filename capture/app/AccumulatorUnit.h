#pragma once
// The accumulator: a holding area, in memory for the running program, for contact rows the
// user sends out of the grid and recalls later. Rows hold no values of their own: every value
// lives in one table under the row's id and the column's name, and row ids are never reused,
// so a value of a cleared row can never turn up under a new one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/containers/kvrHashMaps.h"
#include "platform/classes.h"

class TAccumulator;

class TAccumulatorRow : public TObject {
public:
  TAccumulatorRow(TAccumulator* Accumulator, int32_t Id) : FAccumulator(Accumulator), FId(Id) {}
  int32_t Id() const { return FId; }
  void SetValue(std::string_view ColumnName, std::string_view Text);
  std::string GetValue(std::string_view ColumnName) const;

private:
  TAccumulator* FAccumulator;
  int32_t FId;
};

class TAccumulator : public TComponent {
public:
  explicit TAccumulator(TComponent* AOwner = nullptr);
  ~TAccumulator() override;

  // A new row with the next id, appended.
  TAccumulatorRow* AddRow();
  int RowCount() const { return static_cast<int>(FRows.size()); }
  // EListError for an index outside the list.
  TAccumulatorRow* Rows(int Index) const;
  // Forgets every row and value; ids go on counting.
  void Clear();

  // Under the row id and the column name (letter case ignored). An empty text is stored only
  // over a value already there; a missing value reads empty.
  void SetValue(int32_t RowId, std::string_view ColumnName, std::string_view Text);
  std::string GetValue(int32_t RowId, std::string_view ColumnName) const;

private:
  static std::string Key(int32_t RowId, std::string_view ColumnName);

  int32_t FNextRowId = 0;
  std::vector<std::unique_ptr<TAccumulatorRow>> FRows;
  TStringToStringHash FValues;
};

// The accumulator dialog's caption for a number of rows: "Accumulator (empty)",
// "Accumulator (1 item)", "Accumulator (N items)"; a negative count is taken as 0.
std::string AccumulatorCaption(int32_t ItemCount);
