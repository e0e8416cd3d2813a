// Writes the sample workbook the xlrd check reads back: xls_sample <file> [large|empty|styles];
// the large one is a full sheet of distinct texts, big enough to need more than 109 allocation
// sectors, the empty one a new workbook as it stands, the styles one a merged title, aligned,
// wrapped and bordered cells, links and widths in characters.
#include "platform/xls.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: xls_sample <file> [large]\n");
    return 2;
  }
  try {
    if (argc == 3 && std::string(argv[2]) == "empty") {
      TXLSWorkbook().SaveToFile(argv[1]);
      return 0;
    }
    if (argc == 3 && std::string(argv[2]) == "styles") {
      TXLSWorkbook book;
      TXLSSheet& sheet = book.Sheet(0);
      TXLSRange title = sheet.Range("A1:C1");
      title.Merge();
      title.SetAsString("Title");
      title.SetFontHeight(28);
      title.SetHorizontalAlignment(xlsHAlignCenter);
      TXLSCell& wrapped = sheet.Cell(1, 0);
      wrapped.SetAsString("wrapped");
      wrapped.WrapText = true;
      wrapped.SetBorderBottom(xlsLineThin, xlsColorBlack);
      TXLSCell& link = sheet.Cell(1, 1);
      link.SetAsString("http://example.com/a");
      link.SetHyperlink("http://example.com/a");
      sheet.Cell(2, 1).SetHyperlink("tamrin://locate/?job_id=7");
      sheet.Cell(2, 1).SetAsString("tamrin://locate/?job_id=7");
      sheet.SetColumnWidthChars(0, 5.5);
      sheet.SetColumnWidthChars(1, 21);
      sheet.SetColumnWidth(2, 100);
      book.SaveToFile(argv[1]);
      return 0;
    }
    if (argc == 3) {
      TXLSWorkbook book;
      for (int r = 0; r < 65536; ++r)
        book.Sheet(0).Cell(r, 0).SetAsString(std::to_string(r) + " " + std::string(120, 'z'));
      book.SaveToFile(argv[1]);
      return 0;
    }
    TXLSWorkbook book;
    TXLSSheet& first = book.Sheet(0);
    first.SetName("Contacts");
    const char* header[] = {"Name", "Company", "Note"};
    for (int c = 0; c < 3; ++c) {
      TXLSCell& cell = first.Cell(0, c);
      cell.SetAsString(header[c]);
      cell.FontBold = true;
      cell.SetBorderBottom(xlsLineDouble, xlsColorBlack);
    }
    // Windows-1252 bytes above 127: e acute, euro sign, curly quotes, ellipsis.
    first.Cell(1, 0).SetAsString("Ren\xE9 M\xFCller");
    first.Cell(1, 1).SetAsString("\x80 Caf\xE9 \x93Quoted\x94\x85");
    first.Cell(1, 2).SetAsString("Name");  // repeats a header text
    // A text that spans several records of the shared-string table, after a short one.
    first.Cell(2, 0).SetAsString("x");
    first.Cell(2, 2).SetAsString(std::string(32767, 'a'));
    first.Cell(3, 1).SetAsString(std::string(20000, '\x80'));
    first.SetColumnWidth(0, 64);
    first.SetColumnWidth(2, 320);
    first.Cell(65535, 0).SetAsString("last row");
    book.AddSheet("Empty");
    TXLSSheet& third = book.AddSheet("Caf\xE9 \x80");
    third.Cell(0, 255).SetAsString("=1+1");
    book.SaveToFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
