// Export maps: the grammar as a table of small map texts, the field-name lookup over every
// name, and the file errors.

#include "exporter/targets/files/OutputMap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace {

// The map in one line: the options, then each column as "codes|caption|width".
std::string Describe(const TOutputMap& m) {
  // Visible spells the delimiters so that unprintable and backslash bytes show as \xHH, as the
  // expected strings below read. The three flags print as 0 or 1.
  std::string out = "col=" + ostest::Visible(m.ColumnDelimiter) + " row=" + ostest::Visible(m.RowDelimiter) +
                    " q" + std::to_string(m.ForceQuotes) + " h" + std::to_string(m.Headers) + " c" +
                    std::to_string(m.ContactsOnly);
  for (int32_t i = 0; i < m.Columns->GetCount(); ++i) {
    const TOutputMapColumn* c = m.Columns->GetItem(i);
    out += " [";
    // Each field shows as its numeric code, joined with '+', so the spec "firstname + lastname"
    // reads 4+6.
    for (int32_t f = 0; f < c->FieldCount; ++f) out += (f ? "+" : "") + std::to_string(c->GetField(f));
    // The caption and width follow; AutoWidth prints "auto" in place of the number.
    out += "|" + c->Caption + "|" + (c->AutoWidth ? std::string("auto") : std::to_string(c->Width)) + "]";
  }
  return out;
}

// A fresh map is made for each call, so every case starts from the defaults and not from an
// earlier case.
std::string Load(const std::string& Text) {
  TOutputMap m;
  m.LoadFromText(Text);
  return Describe(m);
}

// This is a map given no [DOCUMENT] settings: a comma between columns, CR LF between rows,
// quoting, headers and contacts-only off, and no columns.
const std::string Defaults = "col=, row=\\x0D\\x0A q0 h0 c0";

// Document values are upper-cased (x gives X). \t in either case is a TAB, \n gives CR LF and \r a
// lone CR, and a trailing lone backslash survives. Flags take yes, On or true but not 1, and the
// last assignment wins.
TEST(OutputMap, GrammarCases) {
  struct TCase {
    const char* Map;
    std::string Expected;
  };
  // In columns, "N * spec" repeats a column N times. A missing '*', a zero count or no field
  // leaves one empty column. A width that is negative, not a number or followed by a fourth item
  // reads 0. "first name" empties the whole column, while "firstname2" keeps its caption.
  const TCase cases[] = {
      // firstname 4, lastname 6
      {"[COLUMNS]\nfirstname + lastname, Name, auto", Defaults + " [4+6|Name|auto]"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = \\t", "col=\\x09 row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = \\T", "col=\\x09 row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nROWDELIMITER=\\n", Defaults},
      {"[DOCUMENT]\nROWDELIMITER=\\r", "col=, row=\\x0D q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = ;", "col=; row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = \" \"", "col=  row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER =  ", "col= row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = \"", "col= row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = \\\\\\\"x\\", "col=\\x5C\"X\\x5C row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nCOLUMNDELIMITER = x", "col=X row=\\x0D\\x0A q0 h0 c0"},
      {"[DOCUMENT]\nheaders = yes", "col=, row=\\x0D\\x0A q0 h1 c0"},
      {"[DOCUMENT]\nHEADERS = 1", Defaults},
      {"[DOCUMENT]\nforcequotes=On\ncontactsonly = true", "col=, row=\\x0D\\x0A q1 h0 c1"},
      {"[DOCUMENT]\nheaders = yes\nheaders = no\nno equals sign\nunknown = yes", Defaults},
      // phone 27
      {"[COLUMNS]\n3 * phone, Phone", Defaults + " [27|Phone|0] [27|Phone|0] [27|Phone|0]"},
      {"[COLUMNS]\n3 phone", Defaults + " [0||0]"},
      {"[COLUMNS]\n0 * phone", Defaults + " [0||0]"},
      {"[COLUMNS]\n2 *", Defaults + " [0||0]"},
      {"[COLUMNS]\n2\t*\tzip", Defaults + " [18||0] [18||0]"},
      {"[COLUMNS]\nfirst name, First", Defaults + " [0||0]"},
      {"[COLUMNS]\nfirstname2, First", Defaults + " [0|First|0]"},
      {"[COLUMNS]\nFirstName, First", Defaults + " [4|First|0]"},
      // city 16
      {"[COLUMNS]\ncity, C", Defaults + " [16|C|0]"},
      {"[COLUMNS]\ncity,, 12", Defaults + " [16||12]"},
      {"[COLUMNS]\ncity, City, 20, x", Defaults + " [16|City|0]"},
      {"[COLUMNS]\ncity, City, -5", Defaults + " [16|City|0]"},
      {"[COLUMNS]\ncity, City, AUTO", Defaults + " [16|City|auto]"},
      {"[COLUMNS]\ncity, City, twelve", Defaults + " [16|City|0]"},
      {"[COLUMNS]\ncity +", Defaults + " [16||0]"},
      {"[COLUMNS]\n   \n; a comment\n", Defaults},
      // An unclosed header inside the columns section is a column spec; later sections add up
      // and the document lines apply whatever their place.
      {"[COLUMNS]\n[DOCUMENT\nzip\n[Other]\nstate\n[ columns ] trailing\nfax\n[DOCUMENT]\nheaders=yes",
       "col=, row=\\x0D\\x0A q0 h1 c0 [0||0] [18||0] [31||0]"},
      {"zip\n[COLUMNS]\nzip", Defaults + " [18||0]"},
  };
  // The map text follows a failure, so the failing row is known.
  for (const TCase& c : cases) EXPECT_EQ(Load(c.Map), c.Expected) << c.Map;
}

// Codes are the 1-based table positions: the name at index i must give i + 1, matching firstname 4
// and city 16 in the grammar cases.
TEST(OutputMap, EveryFieldNameHasItsCodeAndOnlyWholeWordsMatch) {
  const char* const names[OutputMapFieldCount] = {
      "position", "fullname", "prename", "firstname", "middlename", "lastname", "postname", "companyname",
      "title", "department", "email", "email2", "address", "addrline1", "addrline2", "city", "state", "zip",
      "country", "address2", "addr2line1", "addr2line2", "city2", "state2", "zip2", "country2", "phone",
      "phone2", "phone3", "homephone", "fax", "cell", "pager", "voicemail", "workphone", "website", "context",
      "notes", "biography", "user1", "user2", "user3", "user4", "sic", "sourceurl", "companyaddress",
      "companyaddrline1", "companyaddrline2", "companycity", "companystate", "companyzip", "companycountry",
      "companywebsite", "companyphone", "companyfax"};
  for (int i = 0; i < OutputMapFieldCount; ++i) {
    const std::string text = std::string(names[i]) + "+x";
    // Positions are 1-based. After a match, pos points just past the name, at the '+', which is
    // size + 1.
    int pos = 1;
    EXPECT_EQ(MatchOutputFieldName(text, pos), i + 1) << names[i];
    EXPECT_EQ(pos, static_cast<int>(std::string(names[i]).size()) + 1);
  }
  struct TMiss {
    const char* Text;
    int Pos, Code, After;
  };
  // Upper case matches, and phone2 wins over phone. A word with extra letters or digits gives 0,
  // yet pos still skips it ("phone9" ends at 7). A leading non-letter gives 0 and moves pos one
  // place. A byte above 127 ends a word. At or past the end, pos stays put.
  const TMiss misses[] = {
      {"PHONE2", 1, 28, 7}, {"phone9 x", 1, 0, 7}, {"+city", 1, 0, 2}, {"x city", 3, 16, 7},
      {"city\xE9", 1, 16, 5}, {"city", 5, 0, 5},   {"", 1, 0, 1},
  };
  for (const TMiss& m : misses) {
    int pos = m.Pos;
    EXPECT_EQ(MatchOutputFieldName(m.Text, pos), m.Code) << m.Text;
    EXPECT_EQ(pos, m.After) << m.Text;
  }
}

TEST(OutputMap, ARepeatCountIsBounded) {
  // A count far past the cap, even one too large for 64 bits, still yields exactly 1000 columns.
  for (const char* line : {"5000 * zip", "99999999999999999999 * zip"}) {
    TOutputMap m;
    m.LoadFromText(std::string("[COLUMNS]\n") + line);
    EXPECT_EQ(m.Columns->GetCount(), 1000) << line;
  }
}

TEST(OutputMap, AFileThatCannotBeReadFailsAndKeepsTheMap) {
  ostest::TempDir dir;
  const std::string file = dir.path() + "/map.cxm";
  // The file mixes CR LF, a lone CR and a lone LF. All three split lines, since both HEADERS and
  // the zip column load.
  ostest::WriteFile(file, "[DOCUMENT]\r\nHEADERS=YES\r[COLUMNS]\nzip, Zip, auto\r\n");
  TOutputMap m;
  m.LoadFromFile(file);
  const std::string loaded = Describe(m);
  EXPECT_EQ(loaded, "col=, row=\\x0D\\x0A q0 h1 c0 [18|Zip|auto]");
  // A missing file throws EFOpenError and leaves the map loaded earlier as it was.
  EXPECT_THROW(m.LoadFromFile(dir.path() + "/missing.cxm"), EFOpenError);
  EXPECT_EQ(Describe(m), loaded);

  TOutputMap copy;
  copy.Assign(&m);
  EXPECT_EQ(Describe(copy), loaded);
  // Changing the source after Assign must not reach the copy.
  m.Columns->GetItem(0)->Caption = "changed";
  EXPECT_EQ(copy.Columns->GetItem(0)->Caption, "Zip") << "a deep copy";
}

TEST(OutputMapColumnList, OwnsAndMovesItsColumns) {
  TOutputMapColumnList list;
  list.AddNew()->Caption = "a";
  list.Add(std::make_unique<TOutputMapColumn>("zip, b"));
  list.Insert(0, std::make_unique<TOutputMapColumn>("city, c"));
  // Trace: a, then a b; inserting c at 0 gives c a b; Move(0, 2) gives a b c; Exchange(0, 1) gives
  // b a c.
  list.Move(0, 2);
  list.Exchange(0, 1);
  std::string order;
  for (int32_t i = 0; i < list.GetCount(); ++i) order += list.GetItem(i)->Caption;
  EXPECT_EQ(order, "bac");
  EXPECT_EQ(list.IndexOf(list.GetItem(2)), 2);
  // Setting index 3 of a three-item list appends, which is why the count is 3 after one Delete.
  list.SetItem(3, std::make_unique<TOutputMapColumn>("fax, d"));
  list.Delete(0);
  EXPECT_EQ(list.GetCount(), 3);
  // Reading past the end throws EListError.
  EXPECT_THROW(list.GetItem(3), EListError);
  TOutputMapColumn column;
  EXPECT_EQ(column.FieldCount, 1);
  // A default column holds one field slot; SetField past it grows FieldCount to the index plus
  // one.
  column.SetField(9, 4);
  EXPECT_EQ(column.FieldCount, 10);
  EXPECT_EQ(column.GetField(9), 4);
}

}  // namespace
