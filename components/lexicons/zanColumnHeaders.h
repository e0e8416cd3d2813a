#pragma once
// Column headers of captured tables: which contact field a header cell names, and whether a
// table's first row is a row of such headers. The column code is the vocabulary the table
// parser files its columns under.
//
// Texts are single-byte strings with 1-based positions. The routines read their arguments and
// a list fixed at build time only, so any thread may call them; the character classes must be
// filled (InitFoundation) before the first call.

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Column codes; 0 is a header nobody knows.
enum TColumnHeaderCode {
  chNone = 0,
  chPhone = 1,          // telephone, kind not given
  chFax = 2,
  chCellPhone = 3,
  chPager = 4,
  chHomePhone = 5,
  chVoiceMail = 6,
  chWorkPhone = 7,      // business, office or work phone
  chFullName = 8,
  chFirstName = 9,
  chLastName = 10,
  chMiddleName = 11,    // middle name or initial
  chCity = 12,
  chState = 13,         // state or province
  chZip = 14,           // ZIP or postal code
  chCountry = 15,
  chCompany = 16,
  chAddress = 17,       // street address line
  chJobTitle = 18,
  chDepartment = 19,
  chAge = 20,
  chEmail = 21,
  chWebAddress = 22,
  chNamePrefix = 23,    // salutation
  chNameSuffix = 24,
  chSms = 25,
  chVoip = 26,
  chIndustry = 27,
};

// The longest header label (lower case, compared byte for byte) that starts at Pos and ends on
// a word boundary: its column code, Pos after it. Miss: 0, Pos past the run of letters and
// digits at Pos, or one on. A Pos beyond the text gives 0 and stays.
int MatchColumnHeader(std::string_view Text, int& Pos);

// The column code of one header cell, 0..27: '-' and '_' read as spaces, blanks collapse, case
// does not count and a leading "contact " is passed over ("Contact_Name" is a full name). The
// label must fill the cell, or leave one character that is no letter or digit after it
// ("Email:" is an e-mail header, "Titles" nothing).
int ClassifyColumnHeader(std::string_view Cell);

// Whether a table's first row is a header row: every cell is trimmed and classified, and Codes
// gets one code per cell (0 for an empty or unknown one). True when some cell is not empty
// and at least half of the non-empty cells are known headers.
bool IsColumnHeaderRow(std::span<const std::string> Cells, std::vector<int>& Codes);
