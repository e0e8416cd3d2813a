/*
 * Exercises the state and country scanner: row-to-code and row-to-name lookups, forward matching
 * of one state form at a 1-based position, filtered matching by region, whole-text conversion, and
 * forward and backward scans that pair a state with its country. Every matcher takes the position
 * by reference, so each case checks both the returned row (0 for a miss) and where the position
 * ends up, including misses that still move it. A match that covers the whole text leaves the
 * position at its length plus one. A data file holding every accepted form checks each form on its
 * own and inside other text.
 */
#include "components/base/text/zanContactStateScan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace {

// Written into each output string before a call; finding it afterwards shows that a failed
// conversion or scan wrote nothing.
const char* const kUntouched = "untouched";

// One forward match: the text, the 1-based start, the expected row (0 is a miss) and the position
// required after the call.
struct StateMatchCase {
  const char* text;
  int pos;
  int row;
  int posOut;
};

// The forms of the data file with their rows, in Windows-1252.
std::vector<std::pair<std::string, int>> ReadStateForms() {
  std::vector<std::pair<std::string, int>> forms;
  // Each usable line holds a form, a tab and its row; empty lines and lines starting with '#' are
  // skipped.
  std::ifstream in(STATE_FORMS_FILE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // The form is converted to Windows-1252 because the scanner reads single bytes, as in the
    // "Qu\xE9" "bec" case below.
    forms.emplace_back(codepage::Utf8ToCp1252(line.substr(0, tab)), std::stoi(line.substr(tab + 1)));
  }
  return forms;
}

// Indexes 0, -1 and 112 all give an empty string; rows from 104 on carry country codes and names,
// as the cases show.
TEST(StateScan, RowLookups) {
  const std::pair<int, const char*> codes[] = {
      {0, ""},     {112, ""},  {-1, ""},      {1, "AL"},     {9, "DC"},       {60, "AA"},
      {70, "PQ"},  {85, "GO"}, {104, "USA"},  {105, "Canada"}, {111, "Ukraine"},
  };
  // Structured bindings name the pair's parts so a failure message shows the index that went
  // wrong.
  for (const auto& [index, code] : codes) EXPECT_EQ(StateCodeByIndex(index), code) << index;
  const std::pair<int, const char*> names[] = {
      {0, ""},  {112, ""}, {9, "District of Columbia"}, {70, "Quebec"}, {82, "DFE"},
      {103, "Zacatecas"}, {106, "United Kingdom"},
  };
  for (const auto& [index, name] : names) EXPECT_EQ(StateNameByIndex(index), name) << index;
}

// Matching is case-sensitive and takes the longest form that does not run into a letter: "Al.b"
// rejects "Al." because 'b' follows it and falls back to "Al", ending at 3. A miss on a letter
// skips the whole run ("NEW YORKER" ends at 4), a miss on a blank moves one on, and a start of 0
// or past the end leaves the position alone. Several forms can share a row, as "AE", "AA" and "AP"
// all give 60.
TEST(StateScan, MatchStateName) {
  const StateMatchCase cases[] = {
      {"New York, NY", 1, 33, 9},
      {"New York, NY", 11, 33, 13},
      {"NEW YORKER", 1, 0, 4},  // the longer form runs into a letter; the miss skips "NEW"
      {" CA", 1, 0, 2},
      {"AE", 1, 60, 3},
      {"AA", 1, 60, 3},
      {"AP", 1, 60, 3},
      {"QC", 1, 70, 3},
      {"Qu\xE9" "bec", 1, 70, 7},
      {"Al.b", 1, 1, 3},  // "Al." runs into a letter, "Al" does not
      {"Ala.b", 1, 0, 4},
      {"Calif.", 1, 5, 7},
      {"ca", 1, 0, 3},  // case-sensitive
      {"N. Carolina", 1, 34, 12},
      {"No. Dakota!", 1, 35, 11},
      {"N. Car", 1, 0, 2},
      {"District of Columbia,", 1, 9, 21},
      {"D. F.", 1, 82, 6},
      {"U.S.A.", 1, 104, 7},
      {"CA", 3, 0, 3},  // past the end: nothing moves
      {"CA", 0, 0, 0},
  };
  for (const StateMatchCase& c : cases) {
    // A copy, so the const table keeps the start and the end position can be compared with posOut.
    int pos = c.pos;
    EXPECT_EQ(MatchStateName(c.text, pos), c.row) << c.text << " at " << c.pos;
    EXPECT_EQ(pos, c.posOut) << c.text << " at " << c.pos;
  }
}

TEST(StateScan, EveryFormGivesItsRow) {
  const auto forms = ReadStateForms();
  // Pinning the count makes a dropped or added line in the data file fail here first.
  ASSERT_EQ(forms.size(), 587u);
  for (const auto& [form, row] : forms) {
    int pos = 1;
    EXPECT_EQ(MatchStateName(form, pos), row) << form;
    // Alone, a form of length n starts at 1 and must end at n + 1, just past the text.
    EXPECT_EQ(pos, static_cast<int>(form.size()) + 1) << form;
    // Placing the form after "x " and before ", y" checks that a following comma ends it cleanly;
    // starting at 3, the end is n + 3.
    const std::string inText = "x " + form + ", y";
    pos = 3;
    EXPECT_EQ(MatchStateName(inText, pos), row) << form;
    EXPECT_EQ(pos, static_cast<int>(form.size()) + 3) << form;
  }
}

// States and the district always pass; territories, Canadian provinces and Mexican states need
// their own flag, and country rows never pass. A refused form still returns 0 with the position
// moved past it, e.g. "Guam" ends at 5.
TEST(StateScan, MatchStateProvince) {
  struct Case {
    const char* text;
    bool territories, canada, mexico;
    int row, posOut;
  };
  const Case cases[] = {
      {"TX", false, false, false, 44, 3},  // states always pass
      {"DC", false, false, false, 9, 3},
      {"Guam", false, true, true, 0, 5},  // refused, but the position moves
      {"Guam", true, false, false, 53, 5},
      {"ON", true, false, true, 0, 3},
      {"ON", false, true, false, 68, 3},
      {"JAL", true, true, false, 0, 4},
      {"JAL", false, false, true, 86, 4},
      {"USA", true, true, true, 0, 4},  // country rows never pass
      {"Mexico", true, true, true, 0, 7},
  };
  for (const Case& c : cases) {
    int pos = 1;
    EXPECT_EQ(MatchStateProvince(c.text, pos, c.territories, c.canada, c.mexico), c.row) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

// Leading blanks are skipped and only 'a'..'z' are raised before matching, so "qu\xE9" "bec" stays
// unmatched; text after a blank, such as a postal code, is allowed. asName picks the full name
// over the code, and "df" gives "DFE" either way because that row's name is "DFE". A refusal
// returns false and leaves the value as it was.
TEST(StateScan, ConvertStateText) {
  struct Case {
    const char* text;
    bool asName;
    bool ok;
    const char* value;
  };
  const Case cases[] = {
      {"  california", false, true, "CA"},
      {"quebec", true, true, "Quebec"},
      {"qu\xE9" "bec", false, false, kUntouched},  // only 'a'..'z' are upper-cased
      {"ca 94040", false, true, "CA"},
      {"\tn.c.", false, true, "NC"},
      {"nuevo leon", true, true, "Nuevo Leon"},
      {"df", false, true, "DFE"},
      {"df", true, true, "DFE"},
      {"Guam", false, false, kUntouched},  // territories are refused
      {"MEXICO", false, false, kUntouched},  // so are countries
      {"Calif.", false, false, kUntouched},
      {"texan", false, false, kUntouched},
      {"", false, false, kUntouched},
      {"   ", false, false, kUntouched},
  };
  for (const Case& c : cases) {
    std::string value = kUntouched;
    EXPECT_EQ(ConvertStateText(c.text, c.asName, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

struct ScanCase {
  const char* text;
  int pos;
  // Inclusive last position the state may occupy; LimitOf turns -1 into one past the text.
  int limit;  // -1: Length + 1
  bool ok;
  const char* state;
  const char* country;
  int posOut;
};

// For "Reno, NV" (length 8) with limit -1 this returns 9.
int LimitOf(const ScanCase& c) {
  return c.limit >= 0 ? c.limit : static_cast<int>(std::string(c.text).size()) + 1;
}

// The scan starts at the comma or blank before the state, allows at most one comma plus blanks,
// then needs a state form that ends within the limit; the country follows from the row. The
// position after the limit counts as the end of the text: in "Reno, NVX" with limit 8, "NV" fills
// positions 7 and 8, the 'X' at 9 is never seen, and the position ends at 9. With limit 7 only "N"
// is inside, so the scan fails and the position stays at 5.
TEST(StateScan, ScanStateAndCountry) {
  const ScanCase cases[] = {
      {"Toronto, ON", 8, 12, true, "ON", "Canada", 12},
      {"San Juan, PR", 9, -1, true, "PR", "USA", 13},
      {"Austin TX 78701", 7, -1, true, "TX", "USA", 10},
      {"Merida , YUC", 7, -1, true, "YUC", "Mexico", 13},
      {"Paris, France", 6, -1, false, kUntouched, kUntouched, 6},
      {"Austin, TXX", 7, -1, false, kUntouched, kUntouched, 7},
      {"Austin,, TX", 7, -1, false, kUntouched, kUntouched, 7},  // one comma only
      {"Austin,   ", 7, -1, false, kUntouched, kUntouched, 7},
      {"Austin, TX", 20, -1, false, kUntouched, kUntouched, 20},
      {"", 1, 1, false, kUntouched, kUntouched, 1},
      // The region ends at the limit: the position after it counts as the end of the text.
      {"Reno, NVX", 5, 8, true, "NV", "USA", 9},
      {"Reno, NEVADA", 5, 9, true, "NV", "USA", 10},  // "NEV" inside the region
      {"Reno, NV", 5, 7, false, kUntouched, kUntouched, 5},
      {"Reno, NV", 5, 5, false, kUntouched, kUntouched, 5},
  };
  for (const ScanCase& c : cases) {
    std::string state = kUntouched, country = kUntouched;
    int pos = c.pos;
    EXPECT_EQ(ScanStateAndCountry(c.text, pos, LimitOf(c), state, country), c.ok) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
    EXPECT_EQ(country, c.country) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

// Country forms are case-sensitive and listed one by one: "Canada" and "GERMANY" pass, "CANADA"
// does not, and a state row is no country. In "Ontario, Canadas" the word spans 10 to 15: limit 15
// accepts it and ends at 16, while limit 16 brings the 's' inside the region, so the word runs
// into a letter and fails.
TEST(StateScan, ScanCountryAfterComma) {
  struct Case {
    const char* text;
    int pos, limit, row;
    const char* code;
    int posOut;
  };
  const Case cases[] = {
      {"Ontario, Canada", 8, 16, 105, "Canada", 16},
      {"Ontario, CANADA", 8, 16, 0, kUntouched, 8},  // only the listed case
      {"London, U.K.", 7, 13, 106, "UK", 13},
      {"Berlin GERMANY", 7, 15, 107, "Germany", 15},
      {"Austin, TX", 7, 11, 0, kUntouched, 7},  // a state is no country
      {"Ontario, Canada", 8, 14, 0, kUntouched, 8},  // "Canad" within the region
      {"Ontario, Canadas", 8, 15, 105, "Canada", 16},
      {"Ontario, Canadas", 8, 16, 0, kUntouched, 8},
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(ScanCountryAfterComma(c.text, pos, c.limit), c.row) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
    std::string code = kUntouched;
    pos = c.pos;
    // The name variant returns true exactly when the row variant finds a row, writes the country
    // code ("UK" for "U.K."), and on a miss leaves both code and position untouched.
    EXPECT_EQ(ScanCountryNameAfterComma(c.text, pos, c.limit, code), c.row != 0) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

// Reads leftward from the position, clamped to the text's end, past trailing blanks and commas and
// an optional country word, then needs a state of that country; the position ends just before the
// state, e.g. 8 in "Austin, TX, USA", or 0 when the state starts the text. Mexico alone is
// accepted with an empty state when no Mexican state precedes it, so "Austin, TX Mexico" ends at
// 11. A lone country, a mismatched pair or lowercase "tx" fails with nothing changed. The limit
// works as a start: "XTX" with limit 1 finds "TX" and ends at 1.
TEST(StateScan, ScanStateAndCountryBackward) {
  const ScanCase cases[] = {
      {"Austin, TX, USA", 15, 0, true, "TX", "USA", 8},
      {"Austin, TX", 10, 0, true, "TX", "USA", 8},
      {"Austin, Tex.  ,  ", 17, 0, true, "TX", "USA", 8},
      {"Austin, TX", 30, 0, true, "TX", "USA", 8},  // beyond the end: from the end
      {"TX USA", 6, 0, true, "TX", "USA", 0},
      {"Toronto, ON, Canada", 19, 0, true, "ON", "Canada", 9},
      {"Toronto ON", 10, 0, true, "ON", "Canada", 8},
      {"Guadalajara, JAL, Mexico", 24, 0, true, "JAL", "Mexico", 13},
      {"Merida YUC", 10, 0, true, "YUC", "Mexico", 7},
      // Mexico may stand without its state; the position is then before the country word.
      {"Guadalajara, Mexico", 19, 0, true, "", "Mexico", 13},
      {"Austin, TX Mexico", 17, 0, true, "", "Mexico", 11},
      {"Mexico", 6, 0, false, kUntouched, kUntouched, 6},
      {"Lyon, France", 12, 0, false, kUntouched, kUntouched, 12},
      {"USA", 3, 0, false, kUntouched, kUntouched, 3},
      {"Paris, Canada", 13, 0, false, kUntouched, kUntouched, 13},
      {"Toronto, ON, USA", 16, 0, false, kUntouched, kUntouched, 16},
      {"Austin, tx", 10, 0, false, kUntouched, kUntouched, 10},
      {"XTX", 3, 0, false, kUntouched, kUntouched, 3},
      {"", 1, 0, false, kUntouched, kUntouched, 1},
      {"Austin, TX", 0, 0, false, kUntouched, kUntouched, 0},
      // Nothing at or below the limit is read: its next position counts as the start.
      {"XTX", 3, 1, true, "TX", "USA", 1},
      {"Austin TX", 9, 7, true, "TX", "USA", 7},
      {"Austin TX", 9, 8, false, kUntouched, kUntouched, 9},
      {"Austin TX", 7, 7, false, kUntouched, kUntouched, 7},
      {"TX, USA", 7, 2, false, kUntouched, kUntouched, 7},  // the state lies below the limit
      {"JAL, Mexico", 11, 3, false, kUntouched, kUntouched, 11},
  };
  for (const ScanCase& c : cases) {
    std::string state = kUntouched, country = kUntouched;
    int pos = c.pos;
    EXPECT_EQ(ScanStateAndCountryBackward(c.text, pos, c.limit, state, country), c.ok) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
    EXPECT_EQ(country, c.country) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

}  // namespace
