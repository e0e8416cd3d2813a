/*
 * Implements the table description and the row machinery. TSlxTable copies the column array and
 * pairs each cfUpperCase column with its NAME_UC companion; TSlxRow holds one TValue and one flag
 * per column by index. Setters change values and raise flags, while ReadField, StoreText and
 * ClearValues store without touching flags. The four statements build their text from column names
 * alone and bind values through the Slx helpers, on the connection from
 * SlxConnection(connection_).
 */
#include "crmwriter/rows/SlxRow.h"

#include <stdexcept>

#include "crmwriter/db/SlxDatabase.h"
#include "platform/ansicase.h"

namespace {

constexpr const char* kPropertyPrefix = "DRV_";
// Written by FillUserDefaults into empty cfUserDefault columns, such as CREATEUSER and MODIFYUSER.
constexpr const char* kDefaultUser = "ADMIN";

// A date as the row keeps a loaded one: whole seconds.
double WholeSeconds(double date) {
  // Rebuilding the date from its decoded parts keeps nothing finer than the Second part.
  const TOleDateParts p = DecodeOleDate(date);
  return EncodeOleDate(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
}

}  // namespace

// --- TSlxTable ------------------------------------------------------------------------------

TSlxTable::TSlxTable(const char* name, const TSlxColumn* columns, int count)
    : name_(name), columns_(columns, columns + count), upper_(static_cast<size_t>(count), -1) {
  // The lookup scans the already copied columns_, so a companion may come after its column, as
  // LASTNAME_UC follows LASTNAME.
  for (int i = 0; i < count; i++) {
    if ((columns_[static_cast<size_t>(i)].Flags & cfUpperCase) == 0) continue;
    const int companion = IndexOf(std::string(columns_[static_cast<size_t>(i)].Name) + "_UC");
    // Raised while the static table is first built, so a column list without the companion fails
    // on first use of its row class.
    if (companion < 0) throw std::logic_error(std::string("no upper-case column for ") + columns_[static_cast<size_t>(i)].Name);
    upper_[static_cast<size_t>(i)] = companion;
  }
}

// A linear scan in column order; with duplicate names the first position wins.
int TSlxTable::IndexOf(std::string_view column) const {
  for (size_t i = 0; i < columns_.size(); i++)
    if (AsciiSameText(columns_[i].Name, column)) return static_cast<int>(i);
  return -1;
}

// --- TSlxRow: values and flags --------------------------------------------------------------

TSlxRow::TSlxRow(const TSlxTable& table)
    : table_(table), values_(static_cast<size_t>(table.Count())), changed_(static_cast<size_t>(table.Count()), false) {}

TSlxRow::~TSlxRow() = default;

int TSlxRow::ChangedCount() const {
  int n = 0;
  for (bool c : changed_) n += c ? 1 : 0;
  return n;
}

TSlxDateTime TSlxRow::DateTimeValue(int column) const {
  const TValue& v = values_[static_cast<size_t>(column)];
  if (v.NoDate) return std::nullopt;
  return v.Number;
}

void TSlxRow::SetTextValue(int column, std::string value) {
  const int upper = table_.UpperCaseOf(column);
  // The upper-case text is taken before value is moved into the row, since the moved-from string
  // no longer holds the text.
  std::string upperText = upper >= 0 ? AnsiUpperCase(value) : std::string();
  values_[static_cast<size_t>(column)].Text = std::move(value);
  SetFlag(column);
  // The companion's flag is raised as well, so an update writes both columns; setting NAME_UC
  // itself does not touch NAME.
  if (upper >= 0) {
    values_[static_cast<size_t>(upper)].Text = std::move(upperText);
    SetFlag(upper);
  }
}

void TSlxRow::SetDateTimeValue(int column, TSlxDateTime value) {
  TValue& v = values_[static_cast<size_t>(column)];
  // A date clears NoDate, so setting a date after no date makes the column a date again.
  v.NoDate = !value.has_value();
  v.Number = value.value_or(0);
  SetFlag(column);
}

void TSlxRow::SetSmallIntValue(int column, int16_t value) {
  values_[static_cast<size_t>(column)].Number = value;
  SetFlag(column);
}

void TSlxRow::SetDoubleValue(int column, double value) {
  values_[static_cast<size_t>(column)].Number = value;
  SetFlag(column);
}

void TSlxRow::ClearValues() {
  for (int i = 0; i < table_.Count(); i++) {
    TValue& v = values_[static_cast<size_t>(i)];
    v.Text.clear();
    // NoDate is reset so a cleared date-time counts as a date and is inserted as one, not as Null.
    v.NoDate = false;
    v.Number = table_.Column(i).Kind == TSlxKind::DateTime ? SlxNow() : 0;
  }
}

void TSlxRow::ClearThroughSetters() {
  for (int i = 0; i < table_.Count(); i++) {
    switch (table_.Column(i).Kind) {
      case TSlxKind::Text: SetTextValue(i, std::string()); break;
      case TSlxKind::DateTime: SetDateTimeValue(i, SlxNow()); break;
      case TSlxKind::SmallInt: SetSmallIntValue(i, 0); break;
      case TSlxKind::Double: SetDoubleValue(i, 0); break;
    }
  }
}

void TSlxRow::LowerFlags() { changed_.assign(changed_.size(), false); }

void TSlxRow::FillUserDefaults() {
  for (int i = 0; i < table_.Count(); i++)
    if ((table_.Column(i).Flags & cfUserDefault) != 0 && TextValue(i).empty()) StoreText(i, kDefaultUser);
}

// --- By name ---------------------------------------------------------------------------------

int TSlxRow::IndexOfProperty(std::string_view name) const {
  const std::string_view prefix(kPropertyPrefix);
  // The name must be longer than the prefix, so "DRV_" alone gives -1; the prefix ignores ASCII
  // case too, so "drv_city" also finds CITY.
  if (name.size() <= prefix.size() || !AsciiSameText(name.substr(0, prefix.size()), prefix)) return -1;
  return table_.IndexOf(name.substr(prefix.size()));
}

Variant TSlxRow::PropertyValue(int column) const {
  switch (table_.Column(column).Kind) {
    case TSlxKind::Text: return Variant(TextValue(column));
    case TSlxKind::DateTime: {
      const TSlxDateTime d = DateTimeValue(column);
      return d ? Variant::Date(*d) : Variant::Null();
    }
    case TSlxKind::SmallInt: return Variant::Smallint(SmallIntValue(column));
    case TSlxKind::Double: return Variant(DoubleValue(column));
  }
  return Variant();
}

void TSlxRow::SetPropertyValue(int column, const Variant& value) {
  switch (table_.Column(column).Kind) {
    // By-name writes go through the typed setters, so they raise flags and fill upper-case
    // companions the same way.
    case TSlxKind::Text: SetTextValue(column, VarToStr(value)); break;
    case TSlxKind::DateTime:
      SetDateTimeValue(column, value.IsNull() ? TSlxDateTime() : TSlxDateTime(value.AsDate()));
      break;
    case TSlxKind::SmallInt: SetSmallIntValue(column, value.AsSmallint()); break;
    case TSlxKind::Double: SetDoubleValue(column, value.AsDouble()); break;
  }
}

// --- Statements ------------------------------------------------------------------------------

void TSlxRow::ReadField(int column, const Variant& value) {
  const TSlxColumn& c = table_.Column(column);
  // Loaded values are stored directly into values_, so a load raises no flag.
  TValue& v = values_[static_cast<size_t>(column)];
  try {
    switch (c.Kind) {
      case TSlxKind::Text: v.Text = VarToStr(value); break;
      case TSlxKind::DateTime:
        if (value.IsNull()) {
          // Without cfNullKeepsClear a null date becomes no date; with it the current time stored
          // by clear stays, as for LASTHISTORYDATE.
          if ((c.Flags & cfNullKeepsClear) == 0) {
            v.NoDate = true;
            v.Number = 0;
          }
        } else {
          v.Number = WholeSeconds(value.AsDate());
          v.NoDate = false;
        }
        break;
      // A null number loads as 0, so these kinds never hold a missing value.
      case TSlxKind::SmallInt: v.Number = value.IsNull() ? 0 : value.AsSmallint(); break;
      case TSlxKind::Double: v.Number = value.IsNull() ? 0 : value.AsDouble(); break;
    }
  } catch (const EVariantError& e) {
    // Conversion errors are rethrown naming column and table; a variant error keeps its own code,
    // a conversion error reports DISP_E_OVERFLOW.
    throw ESlxRowError(std::string("Column ") + c.Name + " of " + table_.Name() + " cannot be read: " + e.Message,
                       e.ErrCode);
  } catch (const EConvertError& e) {
    throw ESlxRowError(std::string("Column ") + c.Name + " of " + table_.Name() + " cannot be read: " + e.Message,
                       DISP_E_OVERFLOW);
  }
}

bool TSlxRow::SelectRow(const std::string& id) {
  ado::Connection& connection = SlxConnection(connection_);
  std::string text = "SELECT ";
  for (int i = 0; i < table_.Count(); i++) {
    const TSlxColumn& c = table_.Column(i);
    if (i > 0) text += ", ";
    // The alias keeps the field named NAME, which the by-name fetch below relies on.
    if ((c.Flags & cfSelectIsNull) != 0) text += std::string("ISNULL(") + c.Name + ", 0) AS " + c.Name;
    else text += c.Name;
  }
  // For ADDRESS: SELECT ADDRESSID, ENTITYID, ... FROM ADDRESS WHERE ADDRESSID = ?, with the key
  // bound as the single parameter.
  text += std::string(" FROM ") + table_.Name() + " WHERE " + table_.KeyName() + " = ?";
  std::unique_ptr<ado::Command> command = SlxCommand(connection, std::move(text));
  SlxAppendId(*command, table_.KeyName(), id);
  std::unique_ptr<ado::Recordset> rows = command->Execute(nullptr, nullptr, -1);
  // Not found: the values stay as the caller's clear left them and no flag is lowered.
  if (rows->State() != ado::adStateOpen || rows->Bof() || rows->Eof()) return false;
  const ado::Fields& fields = rows->Fields();
  for (int i = 0; i < table_.Count(); i++) ReadField(i, fields.Item(table_.Column(i).Name).Value());
  LowerFlags();
  return true;
}

void TSlxRow::InsertRow() {
  ado::Connection& connection = SlxConnection(connection_);
  std::string columns, markers;
  for (int i = 0; i < table_.Count(); i++) {
    // The comma operator appends the separator to both lists; for columns A, B, C this gives "A,
    // B, C" and "?, ?, ?".
    if (i > 0) columns += ", ", markers += ", ";
    columns += table_.Column(i).Name;
    markers += "?";
  }
  std::unique_ptr<ado::Command> command = SlxCommand(
      connection, std::string("INSERT INTO sysdba.") + table_.Name() + " (" + columns + ") VALUES (" + markers + ")");
  command->SetCommandType(ado::adCmdText);
  for (int i = 0; i < table_.Count(); i++) {
    const TSlxColumn& c = table_.Column(i);
    switch (c.Kind) {
      case TSlxKind::Text: SlxAppendText(*command, c.Name, c.ParameterType, c.Size, TextValue(i), true); break;
      case TSlxKind::DateTime: {
        const TSlxDateTime d = DateTimeValue(i);
        // No date is bound as a Null parameter here, whereas UpdateRow writes NULL into the text.
        SlxAppend(*command, c.Name, c.ParameterType, 0, d ? Variant::Date(*d) : Variant::Null());
        break;
      }
      case TSlxKind::SmallInt: SlxAppend(*command, c.Name, c.ParameterType, 0, Variant::Smallint(SmallIntValue(i))); break;
      case TSlxKind::Double: SlxAppend(*command, c.Name, c.ParameterType, 0, Variant(DoubleValue(i))); break;
    }
  }
  command->SetPrepared(false);
  command->Execute(nullptr, nullptr, -1);
}

int32_t TSlxRow::UpdateRow() {
  ado::Command command;
  std::string assignments;
  // Flagged columns in table order: with CITY "Oslo" and STATE "" flagged on ADDRESS the text is
  // UPDATE sysdba.ADDRESS SET CITY = ?, STATE = NULL WHERE ADDRESSID = ?, with two parameters, the
  // key last.
  for (int i = 0; i < table_.Count(); i++) {
    if (!Changed(i)) continue;
    const TSlxColumn& c = table_.Column(i);
    if (!assignments.empty()) assignments += ", ";
    assignments += c.Name;
    // An empty text or no date is written as NULL in the statement itself, with no parameter.
    const bool null = (c.Kind == TSlxKind::Text && TextValue(i).empty()) ||
                      (c.Kind == TSlxKind::DateTime && !DateTimeValue(i));
    if (null) {
      assignments += " = NULL";
      continue;
    }
    assignments += " = ?";
    switch (c.Kind) {
      case TSlxKind::Text: SlxAppendText(command, c.Name, c.ParameterType, c.Size, TextValue(i), false); break;
      case TSlxKind::DateTime: SlxAppend(command, c.Name, c.ParameterType, 0, Variant::Date(*DateTimeValue(i))); break;
      case TSlxKind::SmallInt: SlxAppend(command, c.Name, c.ParameterType, 0, Variant::Smallint(SmallIntValue(i))); break;
      case TSlxKind::Double: SlxAppend(command, c.Name, c.ParameterType, 0, Variant(DoubleValue(i))); break;
    }
  }
  // Nothing flagged: it returns before the connection is fetched or reopened.
  if (assignments.empty()) return 0;
  ado::Connection& connection = SlxConnection(connection_);
  SlxReopen(connection);
  SlxAppendId(command, "", TextValue(0));
  command.SetActiveConnection(&connection);
  command.SetCommandText(std::string("UPDATE sysdba.") + table_.Name() + " SET " + assignments + " WHERE " +
                         table_.KeyName() + " = ?");
  return SlxCount32(SlxExecute(command));
}

int16_t TSlxRow::DeleteRow() {
  // Unlike UpdateRow and NewKey this does not reopen the connection; both Delete methods return 0
  // before calling it when the key is empty.
  ado::Connection& connection = SlxConnection(connection_);
  std::unique_ptr<ado::Command> command = SlxCommand(
      connection, std::string("DELETE FROM sysdba.") + table_.Name() + " WHERE " + table_.KeyName() + " = ?");
  SlxAppendId(*command, "", TextValue(0));
  return SlxCount16(SlxExecute(*command));
}

std::string TSlxRow::NewKey() {
  ado::Connection& connection = SlxConnection(connection_);
  SlxReopen(connection);
  return SlxNewKey(connection, table_.Name());
}
