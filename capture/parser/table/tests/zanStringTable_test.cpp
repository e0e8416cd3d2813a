#include "capture/parser/table/zanStringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TzanStringTable& Fill(TzanStringTable& table, std::initializer_list<std::initializer_list<const char*>> rows) {
  for (const auto& cells : rows) {
    TzanStringTableRow* row = table.AddRow();
    int c = 0;
    for (const char* cell : cells) row->SetCell(c++, cell);
  }
  return table;
}

TEST(StringTable, EveryRowHoldsTheColumnCount) {
  TzanStringTable table(2);
  Fill(table, {{"a", "b"}, {"c", "d"}});
  table.SetColumnCount(3);
  EXPECT_EQ(table.GetRow(0)->GetCellCount(), 3);
  EXPECT_EQ(table.GetCell(1, 2), "");
  table.SetColumnCode(2, 14);
  EXPECT_EQ(table.GetColumnCode(2), 14);
  table.SetColumnCount(1);
  EXPECT_EQ(table.GetRow(1)->GetCellCount(), 1);
  EXPECT_EQ(table.GetCell(1, 0), "c");
  // Outside the table: nothing read, nothing written.
  EXPECT_EQ(table.GetCell(5, 0), "");
  EXPECT_EQ(table.GetCell(0, 7), "");
  table.SetCell(0, 7, "x");
  EXPECT_EQ(table.GetRow(9), nullptr);
  EXPECT_EQ(table.GetColumnCode(4), 0);
}

TEST(StringTable, EmptyRowsAndColumnsGo) {
  TzanStringTable table(4);
  Fill(table, {{"a", " ", "", "b"}, {" \t", "", "\r\n", " "}, {"c", "", " ", "d"}});
  table.SetColumnCode(3, 7);
  EXPECT_EQ(table.DeleteEmptyRows(), 1);
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.DeleteEmptyColumns(), 2);
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.GetCell(1, 1), "d");
  EXPECT_EQ(table.GetColumnCode(1), 7);

  // Without rows every column is empty.
  TzanStringTable bare(3);
  EXPECT_EQ(bare.DeleteEmptyColumns(), 3);
  EXPECT_EQ(bare.ColumnCount(), 0);
}

TEST(StringTable, AssignCopiesRowsAndCodes) {
  TzanStringTable source(2);
  Fill(source, {{"a", "b"}, {"c", "d"}});
  source.SetColumnCode(0, 8);
  TzanStringTable copy(5);
  Fill(copy, {{"x"}});
  copy.Assign(&source);
  EXPECT_EQ(copy.ColumnCount(), 2);
  EXPECT_EQ(copy.GetRowCount(), 2);
  EXPECT_EQ(copy.GetCell(1, 1), "d");
  EXPECT_EQ(copy.GetColumnCode(0), 8);
  source.SetCell(0, 0, "changed");
  EXPECT_EQ(copy.GetCell(0, 0), "a");
  TzanStringTableRow row;
  EXPECT_THROW(copy.Assign(&row), EConvertError);
}

TEST(StringTableRow, MoveCellTextAndStringListCopy) {
  TzanStringTableRow row(4);
  for (int i = 0; i < 4; ++i) row.SetCell(i, std::string(1, static_cast<char>('a' + i)));
  row.MoveCell(0, 2);
  EXPECT_EQ(row.GetText(), "b\r\nc\r\na\r\nd\r\n");
  row.MoveCell(3, 0);
  EXPECT_EQ(row.GetText(), "d\r\nb\r\nc\r\na\r\n");
  // Outside the row nothing moves.
  row.MoveCell(0, 4);
  row.MoveCell(-1, 1);
  EXPECT_EQ(row.GetText(), "d\r\nb\r\nc\r\na\r\n");
  EXPECT_EQ(TzanStringTableRow().GetText(), "");

  TStringList list;
  list.Add("old");
  list.Assign(&row);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(0), "d");
  EXPECT_EQ(list.Strings(3), "a");

  TzanStringTableRow copy(1);
  copy.Assign(&row);
  EXPECT_EQ(copy.GetCellCount(), 4);
  EXPECT_EQ(copy.GetCell(1), "b");
  TzanStringTable table(1);
  EXPECT_THROW(copy.Assign(&table), EConvertError);
  EXPECT_THROW(table.Assign(&list), EConvertError);
}

struct FieldCase {
  const char* line;
  Lines fields;
};

Lines ReadFields(std::string_view line, bool (*next)(std::string_view, int&, std::string&)) {
  Lines fields;
  std::string field;
  int position = 0;
  while (next(line, position, field)) fields.push_back(field);
  return fields;
}

TEST(CsvFields, QuotesSeparatorsAndOpenFields) {
  const FieldCase cases[] = {
      {"a,\"b,c\",d", {"a", "b,c", "d"}},
      {"\"x\"\"y\",z", {"x\"y", "z"}},
      {"a\"\"b,c", {"a\"b", "c"}},
      {"\"\"\"\",x", {"\"", "x"}},
      // A space before the opening quote makes the field unquoted, quotes and all.
      {"a, \"q\",r", {"a", " \"q\"", "r"}},
      // Closed, then more text before the comma: the whole stretch.
      {"\"ab\"cd,e", {"\"ab\"cd", "e"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {",,", {"", "", ""}},
      {"\"\"", {""}},
      {"\"\",\"\"", {"", ""}},
      // An unclosed quote takes the rest of the line.
      {"\"open,still", {"\"open,still"}},
      {"x,\"a\"\"", {"x", "\"a\""}},
      {"\"line\r\nbreak\",2", {"line\r\nbreak", "2"}},
      {" a , b ", {" a ", " b "}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFields(c.line, NextCsvField), c.fields) << c.line;
}

TEST(TabFields, NoQuoting) {
  const FieldCase cases[] = {
      {"a\tb\tc", {"a", "b", "c"}},
      {"a\t\"b\tc\"", {"a", "\"b", "c\""}},
      {"\ta\t", {"", "a", ""}},
      {"a,b", {"a,b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFields(c.line, NextTabField), c.fields) << c.line;
}

struct StringTableSplitCase {
  const char* text;
  Lines lines;
};

TEST(CsvLines, BreaksOutsideQuotes) {
  const StringTableSplitCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      // A lone LF ends a line too.
      {"a\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"\r\na", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\"x\r\ny\",z\r\nw", {"\"x\r\ny\",z", "w"}},
      {"\"x\ny\"\nw", {"\"x\ny\"", "w"}},
      {"a,\"b\"\r\nc", {"a,\"b\"", "c"}},
      // A quote anywhere opens a quoted stretch, which only a quote before a comma, a break or
      // the end closes.
      {"He said \"hi\" there\r\nNext", {"He said \"hi\" there\r\nNext"}},
      {"\"unclosed\r\nrest", {"\"unclosed\r\nrest"}},
  };
  for (const auto& c : cases) {
    Lines lines;
    SplitCsvLines(c.text, lines);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// The table as text: "columns N", then one line per row with each cell in brackets, backslash,
// "]" and bytes outside printable ASCII escaped.
std::string Dump(const TzanStringTable& table) {
  std::ostringstream out;
  out << "columns " << table.ColumnCount() << "\n";
  static const char hex[] = "0123456789ABCDEF";
  for (int r = 0; r < table.GetRowCount(); ++r) {
    for (int c = 0; c < table.ColumnCount(); ++c) {
      out << '[';
      for (unsigned char b : table.GetCell(r, c)) {
        if (b == '\\' || b == ']')
          out << '\\' << b;
        else if (b == '\r')
          out << "\\r";
        else if (b == '\n')
          out << "\\n";
        else if (b == '\t')
          out << "\\t";
        else if (b < 32 || b >= 127)
          out << "\\x" << hex[b >> 4] << hex[b & 15];
        else
          out << b;
      }
      out << ']';
    }
    out << "\n";
  }
  return out.str();
}

TEST(CsvTable, WidestLineSetsTheWidth) {
  auto table = LoadCsvTextTable("a,b\r\n1,2,3,4\r\nx,y,z");
  EXPECT_EQ(Dump(*table), "columns 4\n[a][b][][]\n[1][2][3][4]\n[x][y][z][]\n");
  table = LoadCsvTextTable("");
  EXPECT_EQ(Dump(*table), "columns 0\n");
  table = LoadCsvTextTable(" \r\n\t\r\n");
  EXPECT_EQ(table->GetRowCount(), 0);

  // Loading appends to what a table holds.
  TzanStringTable held(2);
  Fill(held, {{"p", "q"}});
  held.LoadFromCsvText("r");
  EXPECT_EQ(Dump(held), "columns 2\n[p][q]\n[r][]\n");
}

TEST(CsvTable, LoneLineFeedsStartRows) {
  // A lone LF between two records ends the first, like CR LF and CR.
  EXPECT_EQ(Dump(*LoadCsvTextTable("a,b\nc,d\re,f\r\ng,h")), "columns 2\n[a][b]\n[c][d]\n[e][f]\n[g][h]\n");
  // Inside quotes it stays in the cell.
  EXPECT_EQ(Dump(*LoadCsvTextTable("\"a\nb\",c\n")), "columns 2\n[a\\nb][c]\n");
}

TEST(CsvTable, TooManyCellsAreRefused) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "a\r\n";
  text += std::string(4000, ',');
  try {
    LoadCsvTextTable(text);
    ADD_FAILURE() << "no error";
  } catch (const EStringTableTooLarge& e) {
    EXPECT_EQ(std::string(e.what()), "The table is too large: it would hold more than 16777216 cells");
    EXPECT_STREQ(e.ClassName(), "EStringTableTooLarge");
  }
  // One wide line alone is fine.
  EXPECT_EQ(LoadCsvTextTable(std::string(9999, ','))->ColumnCount(), 10000);
  EXPECT_THROW(LoadTabbedTextTable(text + "\r\nx" + std::string(4000, '\t') + "x"), EStringTableTooLarge);
}

// An empty cell keeps its column, at the start and at the end of a line too: a row whose first
// cell is empty must not move its values one column to the left.
TEST(TabTable, EmptyCellsKeepTheirColumns) {
  const struct {
    const char* text;
    const char* dump;
  } cases[] = {
      {"a\tb\tc\r\n\td\te\r\n", "columns 3\n[a][b][c]\n[][d][e]\n"},
      {"a\t\t\r\nb\tc", "columns 3\n[a][][]\n[b][c][]\n"},
      {"\t\tc\r\na\tb\tc\r\n", "columns 3\n[][][c]\n[a][b][c]\n"},
      {"a\tb\nc\td\re\tf", "columns 2\n[a][b]\n[c][d]\n[e][f]\n"},
      {"a\t\"b\r\nc\"\td", "columns 2\n[a][\"b]\n[c\"][d]\n"},
      {"a\t\t b\r\n\r\n \t \r\n", "columns 3\n[a][][ b]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Dump(*LoadTabbedTextTable(c.text)), c.dump) << c.text;
  // The text ends at a NUL.
  const std::string nul("a\tb\r\nc\0d\te\r\nf\tg", 15);
  EXPECT_EQ(Dump(*LoadTabbedTextTable(nul)), "columns 2\n[a][b]\n[c][]\n");
}

TEST(TabTable, Detection) {
  const struct {
    const char* text;
    bool tabs;
  } cases[] = {
      {"a\tb\r\nc\td\r\n", true},
      {"a\tb\r\nc\td", true},
      {"a\tb\r\nc", true},
      {"a\tb", false},
      {"a\tb\r\nc\td\te\r\n", false},
      {"a\r\nb\r\n", false},
      {"a\tb\r\n\r\n\r\nc\td\n\nx\ty\r", true},
      {"a\t\tb\n\t\tc\n", true},
      {"\ta\n\tb\n", true},
      {"a\tb\r\n \r\nc\td\r\n", false},
      {"\r\na\tb\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTabSeparatedTable(c.text), c.tabs) << c.text;
}

TEST(Accents, FoldedInPlaceKeepingTheLength) {
  std::string text = "\xC3\xFC\x92 \xC6\xDF";
  FoldAccents(text);
  EXPECT_EQ(text, "Au' \xC6\xDF");

  // Each byte that folds, with what it becomes; every other byte stays.
  const struct {
    const char* from;
    const char* to;
  } folds[] = {
      {"\x92", "'"},
      {"\xC0\xC1\xC2\xC3\xC4\xC5", "AAAAAA"},
      {"\xC7", "C"},
      {"\xC8\xC9\xCA\xCB", "EEEE"},
      {"\xCC\xCD\xCE\xCF", "IIII"},
      {"\xD1", "N"},
      {"\xD2\xD3\xD4\xD5\xD6\xD8", "OOOOOO"},
      {"\xD9\xDA\xDB\xDC", "UUUU"},
      {"\xDD", "Y"},
      {"\xE0\xE1\xE2\xE3\xE4\xE5", "aaaaaa"},
      {"\xE7", "c"},
      {"\xE8\xE9\xEA\xEB", "eeee"},
      {"\xEC\xED\xEE\xEF", "iiii"},
      {"\xF0\xF2\xF3\xF4\xF5\xF6\xF8", "ooooooo"},
      {"\xF1", "n"},
      {"\xF9\xFA\xFB\xFC", "uuuu"},
      {"\xFD\xFF", "yy"},
  };
  std::string expected(256, '\0');
  for (int b = 0; b < 256; ++b) expected[b] = static_cast<char>(b);
  for (const auto& f : folds)
    for (size_t i = 0; f.from[i]; ++i) expected[static_cast<unsigned char>(f.from[i])] = f.to[i];
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  FoldAccents(all);
  ASSERT_EQ(all.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(all[b], expected[b]) << "byte " << b;
}

// Every capture in table/tests/data: NAME.csv (or NAME.tab) is loaded, blank rows and columns
// are removed as a capture does, and the table must dump as NAME.expected. VELMORA_REGENERATE=1
// rewrites the expected files.
TEST(TableFiles, GoldenLoads) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("table/tests/data")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".csv" && ext != ".tab") continue;
    ++count;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto table = ext == ".csv" ? LoadCsvTextTable(text) : LoadTabbedTextTable(text);
    table->DeleteEmptyRows();
    table->DeleteEmptyColumns();
    const std::string dump = Dump(*table);
    fs::path expectedPath = entry.path();
    expectedPath.replace_extension(".expected");
    if (std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expectedPath, std::ios::binary) << dump;
      continue;
    }
    std::ifstream want(expectedPath, std::ios::binary);
    ASSERT_TRUE(want) << expectedPath;
    const std::string expected((std::istreambuf_iterator<char>(want)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, expected) << entry.path();
  }
  EXPECT_GE(count, 4);
}

}  // namespace
