#pragma once
// What the row objects use of the SalesLogix database: the connection their owner hands them,
// reopened where a write needs it, the database's key function, statements whose every value
// is a parameter, and the current local time that new rows carry.
//
// Failures are EOleException: the data-access layer's own (with the database's code and
// description), or ESlxRowError for what the rows themselves refuse.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/automation/oleerror.h"

// A failure of a row operation that the database did not report itself: no new key, a column
// value that cannot be held.
class ESlxRowError : public EOleException {
public:
  ESlxRowError(std::string message, int32_t errorCode) : EOleException(std::move(message), errorCode, "Dravik") {}
  const char* ClassName() const override { return "ESlxRowError"; }
};

// The connection a statement runs on. A row that was given none fails as a closed connection
// does.
ado::Connection& SlxConnection(ado::Connection* connection);

// Opens a connection that is not open with the connection string it already holds (the
// writes do this; loads and deletions use the connection as they find it).
void SlxReopen(ado::Connection& connection);

// A new key of the table from the database's key function, "slx_dbids('CONTACT', 1)". A
// request that gives no row, or a null or empty key, fails: a row must never be written
// under an empty key.
std::string SlxNewKey(ado::Connection& connection, std::string_view table);

// A command on the connection with the statement text; parameters are appended by the caller.
// Insertions run as text commands, not prepared.
std::unique_ptr<ado::Command> SlxCommand(ado::Connection& connection, std::string text);
void SlxAppend(ado::Command& command, std::string name, ado::DataTypeEnum type, int32_t size, Variant value);
// A text parameter: the text with its size, or, when emptyIsNull and the text is empty, a null
// of size 1.
void SlxAppendText(ado::Command& command, std::string name, ado::DataTypeEnum type, int32_t size,
                   const std::string& text, bool emptyIsNull);
// The condition's id, compared as adChar of size 12.
void SlxAppendId(ado::Command& command, std::string name, const std::string& id);
// Runs the command and gives the count of rows it changed, -1 when the database reports none.
int64_t SlxExecute(ado::Command& command);

// A LIKE pattern (written with ESCAPE '\') that matches exactly the text: its "\", "%", "_"
// and "[" are escaped, so a name is looked up as written and never as a pattern.
std::string SlxLikeLiteral(std::string_view text);

// The count as the 16- and 32-bit results of the row operations give it.
int16_t SlxCount16(int64_t count);
int32_t SlxCount32(int64_t count);

// The current local date and time in the COM form, to the millisecond.
double SlxNow();

// Puts a clock of the caller's in place of the system clock while the object lives (tests).
class TSlxClockOverride {
public:
  explicit TSlxClockOverride(std::function<double()> clock);
  ~TSlxClockOverride();
  TSlxClockOverride(const TSlxClockOverride&) = delete;
  TSlxClockOverride& operator=(const TSlxClockOverride&) = delete;

private:
  std::function<double()> previous_;
};
