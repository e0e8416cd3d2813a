/*
 * Tests the spreadsheet writer both through its object model and by taking the saved bytes apart.
 * The saved workbook is a compound file. WorkbookStream follows its header, the extra
 * allocation-table sectors and the sector chains to pull out the stream in the directory entry
 * after the root. RecordTypes then walks that stream as a list of type-and-length records. The
 * tests cover sheet naming and index rules, cell and column limits, shared storage of repeated
 * texts, and sheet entries that point at worksheets that open and close properly. They also cover
 * saving that replaces a file and keeps its permissions, and A1 ranges with merging.
 */
#include "platform/xls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Little-endian read: bytes are folded in from the highest address down, so bytes 01 02 03 04 give
// 0x04030201.
std::uint32_t Read32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
// Little-endian as well; bytes 09 08 give 0x0809.
unsigned Read16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// The Workbook stream of a compound file, followed through the sector allocation table.
std::string WorkbookStream(const std::string& file) {
  // Header fields: the number of allocation-table sectors, and the first sector of the extra list
  // that names those the header cannot hold.
  std::uint32_t fatSectors = Read32(file, 0x2C);
  std::uint32_t firstDifat = Read32(file, 0x44);
  std::vector<std::uint32_t> fatIds;
  // The header itself lists at most 109 allocation-table sectors, starting at offset 0x4C.
  for (std::uint32_t i = 0; i < fatSectors && i < 109; ++i) fatIds.push_back(Read32(file, 0x4C + 4 * i));
  // Each extra sector names up to 127 more and keeps the number of the next extra sector in its
  // last four bytes; the loop stops once the count is reached, so no end marker is ever followed.
  for (std::uint32_t d = firstDifat; fatIds.size() < fatSectors; ) {
    // Sector n starts at 512 * (n + 1) because the first 512 bytes are the header; sector 3, for
    // instance, lies at byte 2048.
    std::size_t at = 512 + std::size_t(d) * 512;
    for (int k = 0; k < 127 && fatIds.size() < fatSectors; ++k) fatIds.push_back(Read32(file, at + 4 * k));
    d = Read32(file, at + 508);
  }
  std::vector<std::uint32_t> fat;
  for (auto id : fatIds)
    for (int k = 0; k < 128; ++k) fat.push_back(Read32(file, 512 + std::size_t(id) * 512 + 4 * k));
  // Offset 0x30 holds the first directory sector; directory entries are 128 bytes long.
  std::size_t dir = 512 + std::size_t(Read32(file, 0x30)) * 512;
  std::size_t entry = dir + 128;  // the entry after the root
  // Within a directory entry, offset 116 holds the starting sector and offset 120 the stream size.
  std::uint32_t size = Read32(file, entry + 120);
  std::string stream;
  // 0xFFFFFFFE ends a chain; fat.at throws on a sector number past the table instead of reading
  // outside it.
  for (std::uint32_t s = Read32(file, entry + 116); s != 0xFFFFFFFE; s = fat.at(s))
    stream += file.substr(512 + std::size_t(s) * 512, 512);
  // The last sector is padded, so the stream is cut to the size the directory records.
  stream.resize(size);
  return stream;
}

// The record types of a stream, in order, up to the first EOF of the globals.
std::vector<unsigned> RecordTypes(const std::string& stream, std::size_t from, bool untilEof) {
  std::vector<unsigned> types;
  // A record is a 16-bit type and a 16-bit length followed by that many bytes, so the next one
  // starts 4 + length bytes on.
  for (std::size_t at = from; at + 4 <= stream.size();) {
    unsigned type = Read16(stream, at);
    if (type == 0) break;  // padding
    types.push_back(type);
    // 0x000A is the EOF record; with untilEof set, the walk stops there and EOF is the last type
    // in the list.
    if (untilEof && type == 0x000A) break;
    at += 4 + Read16(stream, at + 2);
  }
  return types;
}

TEST(XLSWorkbook, SheetsByIndexAndName) {
  TXLSWorkbook book;
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(book.Sheet(0).Name(), "Sheet1");
  book.Sheet(0).SetName("Customers");
  TXLSSheet& contacts = book.AddSheet("Contacts");
  EXPECT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(&book.Sheet(1), &contacts);
  EXPECT_EQ(book.Sheet(0).Name(), "Customers");
  EXPECT_EQ(book.Sheet(1).Name(), "Contacts");
  // Names must differ from other sheets' names regardless of case, yet a sheet may take a case
  // variant of its own name.
  book.Sheet(0).SetName("customers");  // a sheet may change the case of its own name
  EXPECT_EQ(book.Sheet(0).Name(), "customers");
}

TEST(XLSWorkbook, RefusesBadSheetIndexesAndNames) {
  TXLSWorkbook book;
  book.AddSheet("Contacts");
  EXPECT_THROW(book.Sheet(2), EXLSError);
  EXPECT_THROW(book.Sheet(-1), EXLSError);
  for (const std::string& name : {std::string(), std::string(32, 'x'), std::string("a/b"),
                                 std::string("a[1]"), std::string("What?"), std::string("CONTACTS")}) {
    EXPECT_THROW(book.AddSheet(name), EXLSError) << name;
    EXPECT_THROW(book.Sheet(0).SetName(name), EXLSError) << name;
  }
  // Failed calls change nothing: the count and the first sheet's name are as before.
  EXPECT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheet(0).Name(), "Sheet1");
  EXPECT_NO_THROW(book.AddSheet(std::string(31, 'x')));
}

TEST(XLSWorkbook, CellsAreMadeOnceAndKeepTheirValues) {
  TXLSWorkbook book;
  TXLSSheet& sheet = book.Sheet(0);
  EXPECT_EQ(sheet.FindCell(3, 2), nullptr);
  sheet.Cell(3, 2).SetAsString("Acme");
  EXPECT_EQ(&sheet.Cell(3, 2), sheet.FindCell(3, 2));
  EXPECT_EQ(sheet.Cell(3, 2).AsString(), "Acme");
  // A column never set reports the default width.
  EXPECT_EQ(sheet.ColumnWidth(7), XLSDefaultColumnWidth);
  sheet.SetColumnWidth(7, 320);
  EXPECT_EQ(sheet.ColumnWidth(7), 320);
}

TEST(XLSWorkbook, RowsAndColumnsBeyondTheFormatAreRefused) {
  TXLSWorkbook book;
  TXLSSheet& sheet = book.Sheet(0);
  EXPECT_NO_THROW(sheet.Cell(65535, 255));
  // 65536 would wrap to row 0 as a 16-bit number; it must fail instead.
  struct Case { std::int64_t row; int col; } cases[] = {
      {65536, 0}, {65536 + 1, 0}, {-1, 0}, {0, 256}, {0, -1}, {std::int64_t(1) << 32, 0}};
  for (const auto& c : cases) EXPECT_THROW(sheet.Cell(c.row, c.col), EXLSError) << c.row << "," << c.col;
  try {
    sheet.Cell(65536, 0);
  } catch (const EXLSError& e) {
    EXPECT_STREQ(e.ClassName(), "EXLSError");
    EXPECT_NE(std::string(e.what()).find("65536 rows"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sheet.FindCell(0, 0), nullptr);  // nothing overwritten
  EXPECT_THROW(sheet.SetColumnWidth(256, 64), EXLSError);
  EXPECT_THROW(sheet.SetColumnWidth(0, -1), EXLSError);
}

TEST(XLSWorkbook, TextsOverTheCellLimitAreRefused) {
  TXLSCell cell;
  EXPECT_NO_THROW(cell.SetAsString(std::string(XLSMaxCellText, 'a')));
  EXPECT_THROW(cell.SetAsString(std::string(XLSMaxCellText + 1, 'a')), EXLSError);
  EXPECT_EQ(cell.AsString().size(), XLSMaxCellText);
  // Line style 14 and colour 2 are among the values the setter refuses.
  EXPECT_THROW(cell.SetBorderBottom(static_cast<TXLSLineStyle>(14), xlsColorBlack), EXLSError);
  EXPECT_THROW(cell.SetBorderBottom(xlsLineDouble, static_cast<TXLSColor>(2)), EXLSError);
}

TEST(XLSWorkbook, RepeatedTextsAreStoredOnce) {
  TXLSWorkbook book;
  for (int r = 0; r < 50; ++r) book.Sheet(0).Cell(r, 0).SetAsString("The same text");
  book.AddSheet("Other").Cell(0, 0).SetAsString("The same text");
  // The text is searched for in the raw stream; finding it once across 51 cells on two sheets
  // shows a single shared copy.
  std::string stream = WorkbookStream(book.SaveToString());
  auto at = stream.find("The same text");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(stream.find("The same text", at + 1), std::string::npos);
}

TEST(XLSWorkbook, EachSheetIsWhereItsEntrySaysAndEndsTheStream) {
  TXLSWorkbook book;
  book.AddSheet("Empty");
  book.AddSheet("Third").Cell(2, 1).SetAsString("x");
  std::string stream = WorkbookStream(book.SaveToString());
  auto globals = RecordTypes(stream, 0, true);
  ASSERT_FALSE(globals.empty());
  // 0x0809 is the BOF record that opens the globals, and 0x000A the EOF that closes them.
  EXPECT_EQ(globals.front(), 0x0809u);
  EXPECT_EQ(globals.back(), 0x000Au);
  // Every sheet entry points at a worksheet BOF.
  int sheets = 0;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    unsigned type = Read16(stream, at), len = Read16(stream, at + 2);
    // 0x0085 is a sheet entry in the globals; its first four data bytes give the stream offset of
    // that sheet's BOF.
    if (type == 0x0085) {
      std::uint32_t offset = Read32(stream, at + 4);
      ASSERT_LT(offset + 8, stream.size());
      EXPECT_EQ(Read16(stream, offset), 0x0809u);
      // The word at offset 6 of a BOF record, its sheet type, is 0x0010 for a worksheet.
      EXPECT_EQ(Read16(stream, offset + 6), 0x0010u);
      auto types = RecordTypes(stream, offset, true);
      EXPECT_EQ(types.back(), 0x000Au);
      ++sheets;
    }
    if (type == 0x000A) break;
    at += 4 + len;
  }
  // Three entries: the default sheet and the two added.
  EXPECT_EQ(sheets, 3);
}

TEST(XLSWorkbook, SaveReplacesTheFileThroughATemporaryName) {
  auto folder = std::filesystem::temp_directory_path() /
                ("xlstest-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto target = folder / "out.xls";
  { std::ofstream(target) << "old"; }
  ::chmod(target.c_str(), 0640);
  TXLSWorkbook book;
  book.Sheet(0).Cell(0, 0).SetAsString("new");
  book.SaveToFile(target.string());
  std::stringstream read;
  read << std::ifstream(target, std::ios::binary).rdbuf();
  EXPECT_EQ(read.str(), book.SaveToString());
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++entries;
  // Only out.xls may remain: no temporary file is left behind after the save.
  EXPECT_EQ(entries, 1);

  // A folder that does not exist: a clear error.
  try {
    book.SaveToFile((folder / "missing" / "out.xls").string());
    ADD_FAILURE() << "no error";
  } catch (const EXLSError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/out.xls"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

TEST(XLSWorkbook, RangesReadFromA1ReferencesAndMergedRangesMayNotOverlap) {
  TXLSWorkbook book;
  TXLSSheet& sheet = book.Sheet(0);
  TXLSRange r = sheet.Range("A1:G1");
  EXPECT_EQ(r.FirstRow, 0);
  EXPECT_EQ(r.LastRow, 0);
  EXPECT_EQ(r.FirstCol, 0);
  EXPECT_EQ(r.LastCol, 6);
  TXLSRange one = sheet.Range("ab12");
  EXPECT_EQ(one.FirstRow, 11);
  // Letters are read without regard to case: AB is column 27 counted from 0, and row 12 becomes
  // index 11.
  EXPECT_EQ(one.FirstCol, 27);
  EXPECT_EQ(one.LastCol, 27);
  // Refused: empty text, a column or a row alone, row 0, column IW (one past IV, the last), row
  // 65537, a dangling colon, and a dash where a colon belongs.
  for (const char* bad : {"", "A", "1", "A0", "IW1", "A65537", "A1:", "A1-B2"})
    EXPECT_THROW(sheet.Range(bad), EXLSError) << bad;
  r.Merge();
  r.SetAsString("Title");
  // Text set on a range reaches every cell in it, including the last cell, G1.
  EXPECT_EQ(sheet.FindCell(0, 6)->AsString(), "Title");
  // G1:H2 shares G1 with the merged A1:G1 and is refused; H1:H2 only borders it and is accepted.
  EXPECT_THROW(sheet.Range("G1:H2").Merge(), EXLSError);
  sheet.Range("H1:H2").Merge();
  EXPECT_EQ(sheet.MergedRanges().size(), 2u);
}

TEST(XLSWorkbook, FontHeightsLinksAndWidthsInCharactersAreChecked) {
  TXLSWorkbook book;
  TXLSCell& cell = book.Sheet(0).Cell(0, 0);
  EXPECT_EQ(cell.FontHeight(), XLSDefaultFontHeight);
  cell.SetFontHeight(28);
  EXPECT_EQ(cell.FontHeight(), 28);
  EXPECT_THROW(cell.SetFontHeight(0), EXLSError);
  // 0 and 410 are heights the setter refuses, while 28 is accepted.
  EXPECT_THROW(cell.SetFontHeight(410), EXLSError);
  cell.SetHyperlink(std::string(XLSMaxHyperlinkAddress, 'h'));
  EXPECT_THROW(cell.SetHyperlink(std::string(XLSMaxHyperlinkAddress + 1, 'h')), EXLSError);
  EXPECT_EQ(cell.Hyperlink().size(), XLSMaxHyperlinkAddress);
  // The longest address still fits its record.
  EXPECT_NO_THROW(book.SaveToString());
  TXLSSheet& sheet = book.Sheet(0);
  sheet.SetColumnWidthChars(3, 5.5);
  // A width in characters reads back exactly as set, here 5.5.
  EXPECT_EQ(sheet.ColumnWidthChars(3), 5.5);
  EXPECT_THROW(sheet.SetColumnWidthChars(3, 256), EXLSError);
  sheet.SetColumnWidth(4, 64);
  EXPECT_EQ(sheet.ColumnWidth(4), 64);
}
