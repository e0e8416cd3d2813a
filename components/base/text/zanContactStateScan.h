#pragma once
// Recognition of the states and territories of the United States, the provinces and
// territories of Canada, the states of Mexico and eight country words, in free text and in
// address fields, through one table of 111 rows and the written forms that map onto it.
//
// Rows: 1-51 the US states and the District of Columbia, 52-60 the US territories and the
// armed-forces codes, 61-72 Canada, 73-103 Mexico, 104-111 countries (104 the United States,
// 105 Canada, 109 Mexico), whose Code is the country's short name.
//
// Positions are 1-based; a position beyond the end of the text holds no character. No routine
// fails or reads outside the text, and a scan reads nothing outside the region its limit
// gives. Out values and the caller's position change only on success, except in
// MatchStateName and MatchStateProvince, which always move the position. Constant data only:
// any thread may call any routine.

#include <string>
#include <string_view>

constexpr int StateTableCount = 111;

// First and last rows of the groups.
constexpr int srFirstTerritory = 52;
constexpr int srFirstCanada = 61;
constexpr int srFirstMexico = 73;
constexpr int srFirstCountry = 104;
constexpr int srUnitedStates = 104;
constexpr int srCanada = 105;
constexpr int srMexico = 109;

// The row's Code or Name; empty outside 1..111.
std::string StateCodeByIndex(int index);
std::string StateNameByIndex(int index);

// The row of the longest written form at pos (exact case), 0 for none. A form that starts with
// a letter or digit counts only where it ends the text or no letter or digit follows it. Hit:
// pos after the form. Miss: pos past the run of letters and digits at pos, or one on; a pos
// past the end gives 0 and stays.
int MatchStateName(std::string_view text, int& pos);

// MatchStateName, answering only rows 1..103 that the flags let through (the 50 states and
// the District of Columbia always pass); pos moves as there, also when the row is refused.
int MatchStateProvince(std::string_view text, int& pos, bool allowTerritories, bool allowCanada,
                       bool allowMexico);

// A state or province (no territory, no country) at the start of text, after blanks, in any
// letter case: value gets its code, or its name with asName. False leaves value alone.
bool ConvertStateText(std::string_view text, bool asName, std::string& value);

// A state, province or territory after blanks and one optional comma at pos, ending at or
// before limit (the text up to limit is the region; Length + 1 scans the whole text).
// stateCode gets the row's Code, country "USA", "Canada" or "Mexico", pos the position after
// the state.
bool ScanStateAndCountry(std::string_view text, int& pos, int limit, std::string& stateCode,
                         std::string& country);

// A country word (rows 104..111) after blanks and one optional comma at pos, ending at or
// before limit: its row, pos after it; 0 and pos unchanged for none.
int ScanCountryAfterComma(std::string_view text, int& pos, int limit);

// ScanCountryAfterComma answering the country row's Code ("USA", "UK", "Germany" ...).
bool ScanCountryNameAfterComma(std::string_view text, int& pos, int limit, std::string& countryCode);

// Reads leftwards from pos (the last character to read) over the region after limit (the
// lowest position; 0 for the whole text): true when it ends, after blanks and one optional
// comma, with a state, province or territory, or with the country word of the United States
// or Canada preceded by a state of that country, or with the country word of Mexico preceded
// by a Mexican state or by anything else (not by nothing). stateCode gets the state's Code (empty for Mexico
// without a state), country "USA", "Canada" or "Mexico", pos the position before the state
// (before the country word when Mexico stands alone; 0 when that starts the text).
bool ScanStateAndCountryBackward(std::string_view text, int& pos, int limit, std::string& stateCode,
                                 std::string& country);
