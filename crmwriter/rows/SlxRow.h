#pragma once
// The machinery every SalesLogix row object shares: one value and one changed flag per column
// of its table, in the table's order, and the statements that load, insert, update and delete
// the row, all driven by the table's column list.
//
// Values: a text is never null (the empty text is no value and is written as NULL); a
// date-time is the COM date form or no date at all (written as NULL; a null date in the
// database loads as no date); 16-bit integers and doubles always hold a number.
//
// Changed flags: a setter raises its column's flag on every call; only a load that finds its
// row lowers them all. clear, insertions, updates and deletions leave them, so an update writes
// every column set since the row was last read, and a second update writes them again.
//
// Every value reaches the database as a parameter; statement texts hold only the table's own
// column names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/types.h"
#include "platform/automation/variant.h"

namespace ado {
class Connection;
}

// A date-time of a row: the COM date form, or no date.
using TSlxDateTime = std::optional<double>;

enum class TSlxKind : uint8_t { Text, DateTime, SmallInt, Double };

enum TSlxColumnFlag : uint8_t {
  cfNone = 0,
  cfUpperCase = 1,       // the setter also stores the upper-case form as the column NAME_UC
  cfUserDefault = 2,     // an insertion writes "ADMIN" for an empty value and keeps it
  cfSelectIsNull = 4,    // the load selects isnull(NAME, 0): the number never arrives null
  cfNullKeepsClear = 8,  // a null date in the database leaves what clear set
};

struct TSlxColumn {
  const char* Name;  // the column, "LASTNAME"; its property is "DRV_LASTNAME"
  TSlxKind Kind;
  ado::DataTypeEnum ParameterType;
  int32_t Size;  // of a text parameter; 0 for the other kinds
  uint8_t Flags;
};

// One SalesLogix table as its row objects see it.
class TSlxTable {
public:
  TSlxTable(const char* name, const TSlxColumn* columns, int count);

  const char* Name() const { return name_; }
  int Count() const { return static_cast<int>(columns_.size()); }
  const TSlxColumn& Column(int index) const { return columns_[static_cast<size_t>(index)]; }
  // The column of that name, ASCII case ignored; -1 when the table has none.
  int IndexOf(std::string_view column) const;
  // The upper-case companion of a cfUpperCase column; -1 for the others.
  int UpperCaseOf(int index) const { return upper_[static_cast<size_t>(index)]; }
  // The key is the first column.
  const char* KeyName() const { return columns_.front().Name; }

private:
  const char* name_;
  std::vector<TSlxColumn> columns_;
  std::vector<int> upper_;
};

class TSlxRow {
public:
  virtual ~TSlxRow();
  TSlxRow(const TSlxRow&) = delete;
  TSlxRow& operator=(const TSlxRow&) = delete;

  const TSlxTable& Table() const { return table_; }
  bool Changed(int column) const { return changed_[static_cast<size_t>(column)]; }
  // How many flags are raised.
  int ChangedCount() const;

  // The open connection of the SalesLogix database; the row never owns it.
  ado::Connection* SLXConnection() const { return connection_; }
  void SetSLXConnection(ado::Connection* connection) { connection_ = connection; }

  // Properties by name, for calls by member name: "DRV_CITY" gives the column CITY (ASCII case
  // ignored); -1 when the row has no such property.
  int IndexOfProperty(std::string_view name) const;
  // A column's value as a variant: text, a date (Null for no date), a Smallint or a Double.
  Variant PropertyValue(int column) const;
  // The column's setter with a variant's value: texts through VarToStr, Null as no date.
  // Conversion failures raise the variant's errors.
  void SetPropertyValue(int column, const Variant& value);

  // What clear gives each column, set through the setters, so every flag ends up raised (an
  // owner's clear does this to its address row).
  void ClearThroughSetters();

protected:
  explicit TSlxRow(const TSlxTable& table);

  // Getters and setters of the properties; setters raise the column's flag.
  const std::string& TextValue(int column) const { return values_[static_cast<size_t>(column)].Text; }
  TSlxDateTime DateTimeValue(int column) const;
  int16_t SmallIntValue(int column) const { return static_cast<int16_t>(values_[static_cast<size_t>(column)].Number); }
  double DoubleValue(int column) const { return values_[static_cast<size_t>(column)].Number; }
  void SetTextValue(int column, std::string value);
  void SetDateTimeValue(int column, TSlxDateTime value);
  void SetSmallIntValue(int column, int16_t value);
  void SetDoubleValue(int column, double value);

  // Stores a value without raising its flag.
  void StoreText(int column, std::string value) { values_[static_cast<size_t>(column)].Text = std::move(value); }

  // clear: texts empty, numbers 0, date-times the current time (the clock read for each),
  // stored directly, or (ClearThroughSetters, public) through the setters, which raise every flag.
  void ClearValues();
  void LowerFlags();

  // The statements of the table's row, on SLXConnection:
  // reads the row of the id (after the caller's clear); true and the flags lowered when found;
  bool SelectRow(const std::string& id);
  // writes every column as the row holds it; the flags stay;
  void InsertRow();
  // writes the flagged columns, reopening the connection; 0 without running anything when
  // none is flagged; the flags stay;
  int32_t UpdateRow();
  // deletes the row of the key column's value, on the connection as it is.
  int16_t DeleteRow();
  // A new key of the table (the connection reopened first).
  std::string NewKey();
  // "ADMIN" into the empty user columns of a new row, stored without raising their flags.
  void FillUserDefaults();

private:
  struct TValue {
    std::string Text;
    double Number = 0;  // a date-time, a 16-bit integer or a double
    bool NoDate = false;
  };
  void SetFlag(int column) { changed_[static_cast<size_t>(column)] = true; }
  void ReadField(int column, const Variant& value);

  const TSlxTable& table_;
  std::vector<TValue> values_;
  std::vector<bool> changed_;
  ado::Connection* connection_ = nullptr;
};

// The value types of the column kinds, for the generated properties.
using TSlxTextGet = const std::string&;
using TSlxTextSet = std::string;
using TSlxDateTimeGet = TSlxDateTime;
using TSlxDateTimeSet = TSlxDateTime;
using TSlxSmallIntGet = int16_t;
using TSlxSmallIntSet = int16_t;
using TSlxDoubleGet = double;
using TSlxDoubleSet = double;

// Expanders of a column list X(NAME, Kind, ParameterType, Size, Flags): the table's entries,
// the column numbers (colNAME) and the properties DRV_NAME() / SetDRV_NAME(value).
#define VELMORA_SLX_COLUMN_ENTRY(NAME, KIND, TYPE, SIZE, FLAGS) {#NAME, TSlxKind::KIND, ado::TYPE, SIZE, FLAGS},
#define VELMORA_SLX_COLUMN_INDEX(NAME, KIND, TYPE, SIZE, FLAGS) col##NAME,
#define VELMORA_SLX_PROPERTY(NAME, KIND, TYPE, SIZE, FLAGS)                         \
  TSlx##KIND##Get DRV_##NAME() const { return KIND##Value(col##NAME); }              \
  void SetDRV_##NAME(TSlx##KIND##Set value) { Set##KIND##Value(col##NAME, std::move(value)); }
