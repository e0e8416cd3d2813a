/*
 * Helpers that the row objects call to run statements on the connection they were given: check
 * that a connection is there, reopen a closed one, fetch a new key from the database's key
 * function, build commands whose values are all parameters, escape LIKE text, clamp row counts and
 * read the local time. The clock is one shared function that TSlxClockOverride replaces and
 * restores; while it is empty, SlxNow reads the system clock.
 */
#include "crmwriter/db/SlxDatabase.h"

#include <sys/time.h>

#include <algorithm>
#include <ctime>

#include "platform/ado/adoerrors.h"

namespace {

// A function-local static, created on first use, so SlxNow and every override share one clock.
std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}

// Reads the local time from gettimeofday and keeps milliseconds, so tv_usec 123456 gives 123 ms.
double SystemNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const time_t seconds = tv.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // A leap second reads as the last second of its minute.
  return EncodeOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       std::min(local.tm_sec, 59), static_cast<int>(tv.tv_usec / 1000));
}

}  // namespace

ado::Connection& SlxConnection(ado::Connection* connection) {
  if (connection == nullptr) ado::RaiseAdoError(ado::adErrInvalidConnection, "ADODB.Command");
  return *connection;
}

void SlxReopen(ado::Connection& connection) {
  // Opening with empty arguments uses the connection string the connection already holds.
  if (connection.State() != ado::adStateOpen) connection.Open("", "", "", -1);
}

std::string SlxNewKey(ado::Connection& connection, std::string_view table) {
  // The table name is written into the request, so table CONTACT gives "slx_dbids('CONTACT', 1)",
  // which asks for one key.
  const std::string request = "slx_dbids('" + std::string(table) + "', 1)";
  std::unique_ptr<ado::Recordset> keys = connection.Execute(request, nullptr, -1);
  if (keys->State() != ado::adStateOpen || keys->Bof() || keys->Eof())
    throw ESlxRowError("The key request " + request + " returned no row: no new " + std::string(table) +
                           " row can be written",
                       E_FAIL_HRESULT);
  // The key is read as text from the first field of the first row before the recordset is closed.
  const Variant& value = keys->Fields().Item(0).Value();
  const std::string key = VarToStr(value);
  keys->Close();
  if (key.empty())
    throw ESlxRowError("The key request " + request + " returned an empty key: no new " + std::string(table) +
                           " row can be written",
                       E_FAIL_HRESULT);
  return key;
}

std::unique_ptr<ado::Command> SlxCommand(ado::Connection& connection, std::string text) {
  auto command = std::make_unique<ado::Command>();
  command->SetActiveConnection(&connection);
  command->SetCommandText(std::move(text));
  return command;
}

void SlxAppend(ado::Command& command, std::string name, ado::DataTypeEnum type, int32_t size, Variant value) {
  command.Parameters().Append(command.CreateParameter(std::move(name), type, ado::adParamInput, size, std::move(value)));
}

void SlxAppendText(ado::Command& command, std::string name, ado::DataTypeEnum type, int32_t size,
                   const std::string& text, bool emptyIsNull) {
  if (text.empty() && emptyIsNull) SlxAppend(command, std::move(name), type, 1, Variant::Null());
  else SlxAppend(command, std::move(name), type, size, Variant(text));
}

void SlxAppendId(ado::Command& command, std::string name, const std::string& id) {
  SlxAppend(command, std::move(name), ado::adChar, 12, Variant(id));
}

int64_t SlxExecute(ado::Command& command) {
  int64_t affected = -1;
  command.Execute(&affected, nullptr, -1);
  return affected;
}

std::string SlxLikeLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_' || c == '[') out += '\\';
    out += c;
  }
  return out;
}

// Counts outside the type's range are clamped: 40000 gives 32767, while -1 stays -1.
int16_t SlxCount16(int64_t count) { return static_cast<int16_t>(std::clamp<int64_t>(count, INT16_MIN, INT16_MAX)); }
int32_t SlxCount32(int64_t count) { return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)); }

double SlxNow() { return Clock() ? Clock()() : SystemNow(); }

// Saves the clock that is in place and installs the caller's; the destructor puts the saved one
// back, so nested overrides unwind in reverse order.
TSlxClockOverride::TSlxClockOverride(std::function<double()> clock) : previous_(std::move(Clock())) {
  Clock() = std::move(clock);
}

TSlxClockOverride::~TSlxClockOverride() { Clock() = std::move(previous_); }
