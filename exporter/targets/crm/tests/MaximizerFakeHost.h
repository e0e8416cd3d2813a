#pragma once
// A fake of Maximizer's automation library for the tests: "MaAccess.Host" registered by ProgID
// while the object lives. The host logs in users it knows and makes data objects of the four
// tables People, Company, Address and Detail, which keep their rows in memory here.
//
// A data object holds a bag of properties. Clear empties it; StartSearch(65280) looks for the
// rows whose values equal every property set since, GetNext makes the next of them current
// (its values in the bag) and Update writes the bag back into the current row. Insert adds the
// bag as a new row: a People row without a Client_Id or a Company row is a new entry with an id
// of its own and a main address row (Address_Id 0); a People row of an entry gets the entry's
// next Contact_Number; an Address row the entry's next Address_Id.
//
// Every call that writes or asks something is logged, one line each ("People.Phone_1 = "555"",
// "Detail.GetNext: true"); reads of properties are not. A password never reaches the log.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/variant.h"

namespace maximizertest {

struct TCaseLess {
  bool operator()(const std::string& A, const std::string& B) const;
};
using TFakeRow = std::map<std::string, Variant, TCaseLess>;

struct TFakeMaximizerState {
  std::vector<std::string> Log;
  std::map<std::string, std::vector<TFakeRow>, TCaseLess> Tables;
  // The users DBLoginCheck accepts, by upper-cased name, with their passwords.
  std::map<std::string, std::string> Users;
  // The objects CreateObject does not make.
  std::set<std::string, TCaseLess> Refused;
  // What the last DBLoginCheck was given.
  std::string LastUser, LastPassword;
  int NextEntry = 1;
};

class TFakeMaximizer {
public:
  // Registers the fake under "MaAccess.Host"; unregisters it again.
  TFakeMaximizer();
  ~TFakeMaximizer();
  TFakeMaximizer(const TFakeMaximizer&) = delete;
  TFakeMaximizer& operator=(const TFakeMaximizer&) = delete;

  // A row added as it stands, nothing assigned.
  void AddRow(const std::string& Table, const TFakeRow& Row);
  // The rows of a table, each as "Name=value" pairs in name order joined by "; ", empty values
  // left out.
  std::vector<std::string> Rows(const std::string& Table) const;
  std::vector<std::string>& Log() { return FState->Log; }
  TFakeMaximizerState& State() { return *FState; }

private:
  std::shared_ptr<TFakeMaximizerState> FState;
};

// The log as one text, a line per entry.
std::string JoinLines(const std::vector<std::string>& Lines);

}  // namespace maximizertest
