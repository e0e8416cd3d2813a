/*
 * Builds a .xls workbook in memory and writes it as a BIFF8 stream inside a compound file.
 * TXLSWorkbook owns its TXLSSheets, which keep cells keyed by (row, column), column widths and
 * merged ranges, while TXLSRange applies a value or format to every cell of a rectangle. Setters
 * check the format's limits and throw EXLSError. SaveToString first gathers the distinct shared
 * strings, fonts and cell formats in use, then writes the workbook globals followed by each
 * sheet's records. It patches each sheet's stream position back into its sheet entry and wraps the
 * result with CompoundFile; SaveToFile replaces the file's content with that string.
 */
#include "platform/xls.h"

#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/replacefile.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string_view>
#include <tuple>

namespace {

// ---- little-endian building blocks --------------------------------------------------------

void Put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
void Put16(std::string& s, unsigned v) {
  Put8(s, v);
  Put8(s, v >> 8);
}
// Little-endian throughout: Put32(0x12345678) appends bytes 78 56 34 12.
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
// Overwrites four bytes already written, used to patch a sheet's position once its records begin;
// at + 3 must lie inside s.
void Set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Record bodies are at most this long; longer data goes on in CONTINUE records.
constexpr std::size_t MaxRecordData = 8224;

// The length field is 16 bits, so a body must stay within MaxRecordData: WriteSST splits the
// shared strings, and the merge batches and the 4000-character link limit keep those bodies below
// it.
void Record(std::string& out, unsigned type, const std::string& body) {
  Put16(out, type);
  Put16(out, static_cast<unsigned>(body.size()));
  out += body;
}

// A Windows-1252 text as UTF-16 code units; every character of the code page is in the basic
// plane.
std::vector<std::uint16_t> ToUtf16(const std::string& text) {
  // One code unit per byte, so units.size() equals text.size() and byte limits on texts are also
  // character limits.
  std::vector<std::uint16_t> units;
  units.reserve(text.size());
  for (unsigned char b : text) units.push_back(static_cast<std::uint16_t>(codepage::Cp1252ToUnicode(b)));
  return units;
}

// True when the compressed form, the low byte of each unit, loses nothing; a single byte the code
// page maps above U+00FF makes the whole string wide.
bool FitsOneByte(const std::vector<std::uint16_t>& units) {
  return std::all_of(units.begin(), units.end(), [](std::uint16_t u) { return u < 0x100; });
}

// Characters after the flag byte: one byte each when they all fit, else UTF-16.
void PutChars(std::string& s, const std::vector<std::uint16_t>& units, std::size_t from,
              std::size_t count, bool wide) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (wide)
      Put16(s, units[i]);
    else
      Put8(s, units[i]);
  }
}

// A short string with a one-byte length (font and sheet names).
void PutShortString(std::string& s, const std::string& text) {
  auto units = ToUtf16(text);
  bool wide = !FitsOneByte(units);
  // The count is in characters and one byte long; sheet names are held to 31 by CheckSheetName.
  Put8(s, static_cast<unsigned>(units.size()));
  Put8(s, wide ? 1 : 0);
  PutChars(s, units, 0, units.size(), wide);
}

// ---- cell formats ---------------------------------------------------------------------------

// One font: the distinct combinations of height, weight, underline and colour the cells use.
struct Font {
  int HeightTwips;
  bool Bold;
  bool Underline;
  unsigned Color;  // palette index; 0x7FFF automatic
  // Lexicographic over all four fields, so fonts can key a std::map; equality below is derived
  // from it.
  bool operator<(const Font& o) const {
    return std::tie(HeightTwips, Bold, Underline, Color) < std::tie(o.HeightTwips, o.Bold, o.Underline, o.Color);
  }
  bool operator==(const Font& o) const { return !(*this < o) && !(o < *this); }
};

constexpr unsigned AutomaticFontColor = 0x7FFF;
// Palette index of the link colour (blue in the default palette).
constexpr unsigned LinkFontColor = 0x0C;
// 200 twips is 10 points.
const Font DefaultFont{200, false, false, AutomaticFontColor};

// One cell format: the distinct combinations of font, alignment and border the cells use.
struct Format {
  Font F;
  int HAlign;
  bool Wrap;
  int BottomStyle;
  int BottomColor;
  bool operator<(const Format& o) const {
    return std::tie(F, HAlign, Wrap, BottomStyle, BottomColor) < std::tie(o.F, o.HAlign, o.Wrap, o.BottomStyle, o.BottomColor);
  }
  bool IsPlain() const { return F == DefaultFont && HAlign == 0 && !Wrap && BottomStyle == 0; }
};

Format FormatOf(const TXLSCell& cell, int heightTwips) {
  // Any cell with a hyperlink gets an underlined font in the link colour, whatever else it sets.
  const bool link = !cell.Hyperlink().empty();
  Font f{heightTwips, cell.FontBold, link, link ? LinkFontColor : AutomaticFontColor};
  return Format{f, cell.HorizontalAlignment, cell.WrapText, cell.BorderBottomStyle(), cell.BorderBottomColor()};
}

// The first cell format after the 15 style formats the format requires.
constexpr unsigned FirstCellXF = 15;
// Font 4 does not exist in the format, so the first font after the four default ones has index 5.
constexpr unsigned FirstCellFont = 5;

unsigned PaletteColor(int color) {
  // Only black has its own palette entry; every other value becomes automatic, and SetBorderBottom
  // allows only these two.
  return color == xlsColorBlack ? 8 : 0x40;  // 8 is black in the palette, 0x40 automatic
}

// One cell-format body: font index, number format, parent and protection, alignment, the
// attribute-used flags, border words and pattern colours. style selects the style-format variant,
// which has no parent and no used flags.
std::string XFBody(unsigned font, bool style, const Format& f) {
  std::string b;
  Put16(b, font);
  Put16(b, 0);                        // General number format
  Put16(b, style ? 0xFFF5 : 0x0001);  // style: locked, parent none; cell: locked, parent style 0
  // Low three bits hold the horizontal alignment and 0x08 the wrap; alignment 2 with wrap gives
  // 0x2A.
  Put8(b, 0x20 | (f.HAlign & 0x07) | (f.Wrap ? 0x08 : 0));  // aligned to the bottom
  Put8(b, 0);
  Put8(b, 0);
  // For cell formats, marks which groups differ from the parent style: 0x08 font, 0x10 alignment,
  // 0x20 border.
  Put8(b, style ? 0 : ((!(f.F == DefaultFont) ? 0x08 : 0) | (f.HAlign || f.Wrap ? 0x10 : 0) | (f.BottomStyle ? 0x20 : 0)));
  // Bottom line style sits in bits 12 to 15: style 1 gives 0x1000.
  std::uint32_t border = static_cast<std::uint32_t>(f.BottomStyle & 0x0F) << 12;
  Put32(b, border);
  // Bottom colour index sits in bits 7 to 13: black (8) gives 0x400; without a bottom line it
  // stays 0.
  std::uint32_t border2 = f.BottomStyle ? (PaletteColor(f.BottomColor) & 0x7F) << 7 : 0;
  Put32(b, border2);
  Put16(b, 0x20C0);  // pattern colours: automatic
  return b;
}

// Height in twips, colour index, weight 700 or 400 and the underline byte; every font is named
// "Arial".
std::string FontBody(const Font& f) {
  std::string b;
  Put16(b, static_cast<unsigned>(f.HeightTwips));
  Put16(b, f.Bold ? 1 : 0);  // older readers take bold from here, newer from the weight
  Put16(b, f.Color);
  Put16(b, f.Bold ? 700 : 400);
  Put16(b, 0);
  Put8(b, f.Underline ? 1 : 0);
  Put8(b, 0);
  Put8(b, 0);
  Put8(b, 0);
  PutShortString(b, "Arial");
  return b;
}

// The standard-link and URL-moniker class ids of a hyperlink record.
const char StdLinkId[] = "\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";
const char UrlMonikerId[] = "\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B";

// One-cell range (first and last row, first and last column), a class id, flags, the moniker class
// id, then the address as UTF-16 with a terminating 0. A 10-character address gets a byte length
// of (10 + 1) * 2 = 22.
std::string HLinkBody(std::uint32_t row, unsigned col, const std::string& address) {
  std::string b;
  Put16(b, row);
  Put16(b, row);
  Put16(b, col);
  Put16(b, col);
  b.append(StdLinkId, 16);
  Put32(b, 2);
  Put32(b, 0x03);  // a moniker, an absolute address
  b.append(UrlMonikerId, 16);
  auto units = ToUtf16(address);
  Put32(b, static_cast<std::uint32_t>((units.size() + 1) * 2));
  PutChars(b, units, 0, units.size(), true);
  Put16(b, 0);
  return b;
}

// kind is 0x0005 for the workbook globals and 0x0010 for a sheet, as SaveToString passes it.
std::string BOFBody(unsigned kind) {
  std::string b;
  Put16(b, 0x0600);  // BIFF8
  Put16(b, kind);
  Put16(b, 0x0DBB);
  Put16(b, 0x07CC);
  Put32(b, 0);
  Put32(b, 6);
  return b;
}

// ---- shared strings ---------------------------------------------------------------------

// Writes the SST record with its CONTINUE records. A string is never split inside its header;
// when its characters go on in the next record, that record starts with a new flag byte.
void WriteSST(std::string& out, const std::vector<const std::string*>& strings,
              std::uint32_t total) {
  // The first body opens with the count of all string cells and the count of distinct strings.
  std::vector<std::string> bodies(1);
  Put32(bodies[0], total);
  Put32(bodies[0], static_cast<std::uint32_t>(strings.size()));
  for (const std::string* text : strings) {
    auto units = ToUtf16(*text);
    bool wide = !FitsOneByte(units);
    std::size_t charSize = wide ? 2 : 1;
    // The header and the first character must share a record.
    if (bodies.back().size() + 3 + charSize > MaxRecordData) bodies.emplace_back();
    Put16(bodies.back(), static_cast<unsigned>(units.size()));
    Put8(bodies.back(), wide ? 1 : 0);
    std::size_t done = 0;
    while (done < units.size()) {
      // Room counts whole characters, so a wide string with one byte left gets 0 and moves on,
      // behind a repeated flag byte.
      std::size_t room = (MaxRecordData - bodies.back().size()) / charSize;
      if (room == 0) {
        bodies.emplace_back();
        Put8(bodies.back(), wide ? 1 : 0);
        continue;
      }
      std::size_t n = std::min(room, units.size() - done);
      PutChars(bodies.back(), units, done, n, wide);
      done += n;
    }
  }
  // The first body goes out as the SST, every further one as CONTINUE.
  Record(out, 0x00FC, bodies[0]);
  for (std::size_t i = 1; i < bodies.size(); ++i) Record(out, 0x003C, bodies[i]);
}

// Pixels to the format's unit, 1/256 of the width of a digit of the default font (7 pixels
// at 96 dots per inch, the padding included as the format counts it).
unsigned PixelsToWidth(int pixels) {
  // 70 pixels give 70 * 256 / 7 = 2560, ten digits; the clamp keeps the value within 16 bits.
  long w = static_cast<long>(pixels) * 256 / 7;
  return static_cast<unsigned>(std::clamp(w, 0L, 0xFFFFL));
}

// ---- the compound file --------------------------------------------------------------------

constexpr std::size_t SectorSize = 512;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t DifSect = 0xFFFFFFFC;
// Streams shorter than this would belong in the mini stream; the workbook is padded instead.
constexpr std::size_t MiniStreamCutoff = 4096;

// One 128-byte directory entry: 64 bytes of UTF-16 name, 2 of name length, type, colour, two
// sibling ids, child, 36 zero bytes, start sector, size and 4 more bytes.
std::string DirEntry(const std::string& name, unsigned type, std::uint32_t child,
                     std::uint32_t start, std::uint32_t size) {
  std::string e;
  // Each character is zero-extended to UTF-16, which holds for the ASCII names passed here.
  for (char c : name) Put16(e, static_cast<unsigned char>(c));
  e.resize(64, '\0');
  // The length counts the terminator in bytes: "Root Entry" gives (10 + 1) * 2 = 22; unused
  // entries get 0.
  Put16(e, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
  Put8(e, type);
  Put8(e, type == 0 ? 0 : 1);  // black in the red-black tree
  Put32(e, FreeSect);          // left sibling
  Put32(e, FreeSect);          // right sibling
  Put32(e, child);
  e.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, times
  Put32(e, start);
  Put32(e, size);
  Put32(e, 0);
  return e;
}

// Sector layout: the header sector, the stream in sectors 0 to n-1, one directory sector n, the
// FAT sectors, then any DIFAT sectors.
std::string CompoundFile(std::string stream) {
  // streamSize is taken after this padding, so the directory records at least 4096 bytes and the
  // stream stays in regular sectors.
  if (stream.size() < MiniStreamCutoff) stream.resize(MiniStreamCutoff, '\0');
  std::uint32_t streamSize = static_cast<std::uint32_t>(stream.size());
  std::size_t n = (stream.size() + SectorSize - 1) / SectorSize;
  stream.resize(n * SectorSize, '\0');

  constexpr std::size_t PerFat = SectorSize / 4;
  std::size_t fat = 1, difat = 0;
  for (;;) {
    // Finds the fewest FAT sectors whose entries cover every sector, the FAT and DIFAT ones
    // included. The header lists 109 FAT sectors and each DIFAT sector 127 more. For n = 8, fat =
    // 1 gives 128 >= 10; fat = 110 would need one DIFAT sector.
    difat = fat > 109 ? (fat - 109 + PerFat - 2) / (PerFat - 1) : 0;
    if (fat * PerFat >= n + 1 + fat + difat) break;
    ++fat;
  }
  std::uint32_t dirSector = static_cast<std::uint32_t>(n);
  std::uint32_t firstFat = dirSector + 1;
  std::uint32_t firstDifat = static_cast<std::uint32_t>(firstFat + fat);

  // The header fills exactly one sector: 76 bytes of fields plus 109 four-byte FAT sector ids.
  std::string header;
  header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');
  Put16(header, 0x003E);
  Put16(header, 0x0003);
  Put16(header, 0xFFFE);
  Put16(header, 9);  // 512-byte sectors
  Put16(header, 6);  // 64-byte mini sectors
  header.append(6, '\0');
  Put32(header, 0);
  Put32(header, static_cast<std::uint32_t>(fat));
  Put32(header, dirSector);
  Put32(header, 0);
  Put32(header, MiniStreamCutoff);
  Put32(header, EndOfChain);
  Put32(header, 0);
  Put32(header, difat ? firstDifat : EndOfChain);
  Put32(header, static_cast<std::uint32_t>(difat));
  for (std::size_t i = 0; i < 109; ++i)
    Put32(header, i < fat ? static_cast<std::uint32_t>(firstFat + i) : FreeSect);

  std::string dir;
  // The root (type 5) has the Workbook stream (type 2) as its child, entry 1. Two empty entries
  // fill the sector, since 4 * 128 = 512.
  dir += DirEntry("Root Entry", 5, 1, EndOfChain, 0);
  dir += DirEntry("Workbook", 2, FreeSect, 0, streamSize);
  dir += DirEntry("", 0, FreeSect, 0, 0);
  dir += DirEntry("", 0, FreeSect, 0, 0);

  std::vector<std::uint32_t> table(fat * PerFat, FreeSect);
  // Chains the stream's sectors in order, each pointing to the next and the last ending the chain.
  for (std::size_t i = 0; i < n; ++i) table[i] = i + 1 < n ? static_cast<std::uint32_t>(i + 1) : EndOfChain;
  table[dirSector] = EndOfChain;
  for (std::size_t i = 0; i < fat; ++i) table[firstFat + i] = FatSect;
  for (std::size_t i = 0; i < difat; ++i) table[firstDifat + i] = DifSect;
  std::string fatBytes;
  for (auto v : table) Put32(fatBytes, v);

  std::string difatBytes;
  // Each DIFAT sector carries the FAT sector ids from 109 onward, 127 per sector, and its last
  // slot links the next DIFAT sector or ends the chain.
  for (std::size_t d = 0; d < difat; ++d) {
    for (std::size_t k = 0; k < PerFat - 1; ++k) {
      std::size_t idx = 109 + d * (PerFat - 1) + k;
      Put32(difatBytes, idx < fat ? static_cast<std::uint32_t>(firstFat + idx) : FreeSect);
    }
    Put32(difatBytes, d + 1 < difat ? static_cast<std::uint32_t>(firstDifat + d + 1) : EndOfChain);
  }

  std::string file = header;
  file.resize(SectorSize, '\0');
  file += stream;
  file += dir;
  file += fatBytes;
  file += difatBytes;
  return file;
}


const char* const InvalidNameChars = ":\\/?*[]";

}  // namespace

// ---- cells and sheets ---------------------------------------------------------------------

void TXLSCell::SetAsString(const std::string& Value) {
  // Measured in bytes, which with one byte per code-page character equals characters.
  if (Value.size() > XLSMaxCellText)
    throw EXLSError("A cell of an .xls workbook holds at most 32767 characters; the text has " +
                    std::to_string(Value.size()) + ".");
  FValue = Value;
}

void TXLSCell::SetFontHeight(double Points) {
  if (!(Points >= 1 && Points <= 409)) throw EXLSError("Font height " + std::to_string(Points) + " is out of range.");
  // 10.5 points become 210 twips. A NaN fails the range test, because every comparison with it is
  // false.
  FFontHeightTwips = static_cast<int>(Points * 20 + 0.5);
}

void TXLSCell::SetHyperlink(const std::string& Address) {
  if (Address.size() > XLSMaxHyperlinkAddress)
    throw EXLSError("A hyperlink address of an .xls workbook holds at most 4000 characters; the address has " +
                    std::to_string(Address.size()) + ".");
  FHyperlink = Address;
}

void TXLSCell::SetBorderBottom(TXLSLineStyle Style, TXLSColor Color) {
  // Line styles 0 to 13 are accepted.
  if (Style < xlsLineNone || Style > 13)
    throw EXLSError("Unknown border line style " + std::to_string(Style) + ".");
  if (Color != xlsColorAutomatic && Color != xlsColorBlack)
    throw EXLSError("Unknown border colour " + std::to_string(Color) + ".");
  FBorderBottomStyle = Style;
  FBorderBottomColor = Color;
}

void TXLSSheet::SetName(const std::string& Name) {
  // The sheet itself is exempt, so renaming it to its own name or a case variant passes.
  FOwner->CheckSheetName(Name, this);
  FName = Name;
}

namespace {
void CheckPlace(std::int64_t Row, int Col) {
  if (Row < 0 || Row >= XLSMaxRows)
    throw EXLSError("Row " + std::to_string(Row + 1) + " is beyond the 65536 rows of an .xls sheet.");
  if (Col < 0 || Col >= XLSMaxColumns)
    throw EXLSError("Column " + std::to_string(Col + 1) +
                    " is beyond the 256 columns of an .xls sheet.");
}
}  // namespace

TXLSCell& TXLSSheet::Cell(std::int64_t Row, int Col) {
  CheckPlace(Row, Col);
  // operator[] adds a default cell on first access, so even a read through Cell creates one that
  // will be saved; FindCell looks up without creating.
  return FCells[{static_cast<std::uint32_t>(Row), static_cast<std::uint16_t>(Col)}];
}

const TXLSCell* TXLSSheet::FindCell(std::int64_t Row, int Col) const {
  // Out-of-range places answer nullptr rather than throwing.
  if (Row < 0 || Row >= XLSMaxRows || Col < 0 || Col >= XLSMaxColumns) return nullptr;
  auto it = FCells.find({static_cast<std::uint32_t>(Row), static_cast<std::uint16_t>(Col)});
  return it == FCells.end() ? nullptr : &it->second;
}

void TXLSSheet::SetColumnWidth(int Col, int Pixels) {
  CheckPlace(0, Col);
  // 1790 pixels give 65462, still within 16 bits.
  if (Pixels < 0 || Pixels > 1790)  // the widest column the format holds
    throw EXLSError("Column width " + std::to_string(Pixels) + " is out of range.");
  FWidths[Col] = PixelsToWidth(Pixels);
}

int TXLSSheet::ColumnWidth(int Col) const {
  auto it = FWidths.find(Col);
  // Converts back with rounding: 2560 gives (2560 * 7 + 128) / 256 = 70 pixels; an unset column
  // answers the default directly.
  return it == FWidths.end() ? XLSDefaultColumnWidth : static_cast<int>((it->second * 7 + 128) / 256);
}

void TXLSSheet::SetColumnWidthChars(int Col, double Characters) {
  CheckPlace(0, Col);
  if (!(Characters >= 0 && Characters <= 255))
    throw EXLSError("Column width of " + std::to_string(Characters) + " characters is out of range.");
  // 8.43 characters give 2158.
  FWidths[Col] = static_cast<unsigned>(Characters * 256 + 0.5);
}

double TXLSSheet::ColumnWidthChars(int Col) const {
  auto it = FWidths.find(Col);
  return (it == FWidths.end() ? PixelsToWidth(XLSDefaultColumnWidth) : it->second) / 256.0;
}

namespace {

// "A1" -> row 0, column 0; false when the text is no cell reference of the format.
bool ReadCellReference(std::string_view text, std::int64_t& row, int& col) {
  size_t at = 0;
  long c = 0;
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) {
    c = c * 26 + (std::toupper(static_cast<unsigned char>(text[at])) - 'A' + 1);
    if (c > XLSMaxColumns) return false;
    ++at;
  }
  // Needs at least one letter and at least one digit after them; "$" markers and spaces are
  // rejected by the digit test.
  if (at == 0 || at == text.size()) return false;
  std::int64_t r = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    r = r * 10 + (text[at] - '0');
    if (r > XLSMaxRows) return false;
  }
  // Row 0, as in "A0", is no reference.
  if (r < 1) return false;
  row = r - 1;
  col = static_cast<int>(c - 1);
  return true;
}

}  // namespace

// Takes one reference or "first:last" and orders the corners, so "B3:A1" gives rows 0 to 2 and
// columns 0 to 1.
TXLSRange TXLSSheet::Range(const std::string& Reference) {
  TXLSRange range;
  range.FSheet = this;
  const size_t colon = Reference.find(':');
  const std::string first = Reference.substr(0, colon);
  const std::string last = colon == std::string::npos ? first : Reference.substr(colon + 1);
  if (!ReadCellReference(first, range.FirstRow, range.FirstCol) ||
      !ReadCellReference(last, range.LastRow, range.LastCol))
    throw EXLSError("\"" + Reference + "\" is no cell range of an .xls sheet.");
  if (range.LastRow < range.FirstRow) std::swap(range.FirstRow, range.LastRow);
  if (range.LastCol < range.FirstCol) std::swap(range.FirstCol, range.LastCol);
  return range;
}

// Two rectangles overlap when they share rows and columns at once; the range is stored as a copy,
// and its cells are neither created nor changed.
void TXLSRange::Merge() {
  for (const TXLSRange& other : FSheet->FMerged)
    if (other.FirstRow <= LastRow && FirstRow <= other.LastRow && other.FirstCol <= LastCol && FirstCol <= other.LastCol)
      throw EXLSError("A merged range may not overlap another one.");
  FSheet->FMerged.push_back(*this);
}

void TXLSRange::SetAsString(const std::string& Value) {
  // Goes through Cell, so every cell of the range is created even when the value is empty.
  for (std::int64_t r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstCol; c <= LastCol; ++c) FSheet->Cell(r, c).SetAsString(Value);
}

void TXLSRange::SetFontHeight(double Points) {
  for (std::int64_t r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstCol; c <= LastCol; ++c) FSheet->Cell(r, c).SetFontHeight(Points);
}

void TXLSRange::SetHorizontalAlignment(TXLSHorizontalAlignment Alignment) {
  for (std::int64_t r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstCol; c <= LastCol; ++c) FSheet->Cell(r, c).HorizontalAlignment = Alignment;
}

// ---- the workbook ---------------------------------------------------------------------------

TXLSWorkbook::TXLSWorkbook() {
  FSheets.push_back(std::unique_ptr<TXLSSheet>(new TXLSSheet(this, "Sheet1")));
}

TXLSWorkbook::~TXLSWorkbook() = default;

TXLSSheet& TXLSWorkbook::Sheet(int Index) {
  if (Index < 0 || Index >= SheetCount())
    throw EXLSError("Sheet index " + std::to_string(Index) + " out of range.");
  return *FSheets[Index];
}

TXLSSheet& TXLSWorkbook::AddSheet(const std::string& Name) {
  // With no exempt sheet, the name is checked against every sheet.
  CheckSheetName(Name, nullptr);
  FSheets.push_back(std::unique_ptr<TXLSSheet>(new TXLSSheet(this, Name)));
  return *FSheets.back();
}

void TXLSWorkbook::CheckSheetName(const std::string& Name, const TXLSSheet* Except) const {
  // Length is counted in bytes.
  if (Name.empty() || Name.size() > 31 || Name.find_first_of(InvalidNameChars) != std::string::npos)
    throw EXLSError("\"" + Name +
                    "\" is no valid sheet name: it needs 1 to 31 characters and none of : \\ / ? * [ ].");
  // Only ASCII letters are folded, so the name check ignores their case alone.
  auto upper = [](const std::string& s) {
    std::string u = s;
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
  };
  for (const auto& sheet : FSheets)
    if (sheet.get() != Except && upper(sheet->FName) == upper(Name))
      throw EXLSError("The workbook already has a sheet named \"" + Name + "\".");
}

std::string TXLSWorkbook::SaveToString() const {
  // Shared strings in the order of their first use, and the cell formats in use.
  std::map<std::string, std::uint32_t> index;
  std::vector<const std::string*> strings;
  std::uint32_t total = 0;
  std::map<Format, unsigned> formats;
  std::map<Font, unsigned> fonts;
  for (const auto& sheet : FSheets)
    for (const auto& [place, cell] : sheet->FCells) {
      // Empty cells enter no table and are written as blank cells below.
      if (!cell.AsString().empty()) {
        ++total;
        auto [it, added] = index.emplace(cell.AsString(), static_cast<std::uint32_t>(strings.size()));
        if (added) strings.push_back(&it->first);
      }
      Format f = FormatOf(cell, cell.FFontHeightTwips);
      // Plain formats are not stored; xfOf maps them to format 15.
      if (!f.IsPlain()) formats.emplace(f, 0);
      if (!(f.F == DefaultFont)) fonts.emplace(f.F, 0);
    }
  // Fonts and formats are numbered in map order, and their records below are written in that same
  // order, so each number names its record.
  unsigned nextFont = FirstCellFont;
  for (auto& [f, i] : fonts) i = nextFont++;
  unsigned nextXF = FirstCellXF + 1;
  for (auto& [f, xf] : formats) xf = nextXF++;
  auto xfOf = [&](const TXLSCell& cell) -> unsigned {
    auto it = formats.find(FormatOf(cell, cell.FFontHeightTwips));
    return it == formats.end() ? FirstCellXF : it->second;
  };

  std::string out;
  Record(out, 0x0809, BOFBody(0x0005));
  {
    std::string b;
    Put16(b, 1200);  // texts are Unicode
    Record(out, 0x0042, b);
  }
  {
    std::string b;
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0x4000);
    Put16(b, 0x2000);
    Put16(b, 0x0038);
    Put16(b, 0);  // active sheet
    Put16(b, 0);  // first visible tab
    Put16(b, 1);  // selected tabs
    Put16(b, 0x0258);
    Record(out, 0x003D, b);
  }
  // Four default fonts take indices 0 to 3.
  for (int i = 0; i < 4; ++i) Record(out, 0x0031, FontBody(DefaultFont));
  for (const auto& [f, i] : fonts) Record(out, 0x0031, FontBody(f));
  Format plain{DefaultFont, 0, false, 0, 0};
  for (unsigned i = 0; i < FirstCellXF; ++i) Record(out, 0x00E0, XFBody(0, true, plain));
  Record(out, 0x00E0, XFBody(0, false, plain));
  // A format with the default font refers to font 0.
  for (const auto& [f, xf] : formats) Record(out, 0x00E0, XFBody(f.F == DefaultFont ? 0 : fonts.at(f.F), false, f));
  {
    std::string b;
    Put16(b, 0x8000);  // built-in style "Normal" on format 0
    Put8(b, 0);
    Put8(b, 0xFF);
    Record(out, 0x0293, b);
  }
  std::vector<std::size_t> sheetOffsetAt;
  for (const auto& sheet : FSheets) {
    std::string b;
    Put32(b, 0);  // set below, once the sheet's place is known
    Put8(b, 0);
    Put8(b, 0);
    PutShortString(b, sheet->FName);
    // Points past the 4-byte record header at the placeholder, for the patch at the sheet's start.
    sheetOffsetAt.push_back(out.size() + 4);
    Record(out, 0x0085, b);
  }
  // The shared strings follow the sheet entries; an end record closes the globals.
  WriteSST(out, strings, total);
  Record(out, 0x000A, "");

  for (std::size_t s = 0; s < FSheets.size(); ++s) {
    const TXLSSheet& sheet = *FSheets[s];
    // The sheet's stream position, as the sheet entry needs it, is the current length of out,
    // where its BOF record starts.
    Set32(out, sheetOffsetAt[s], static_cast<std::uint32_t>(out.size()));
    Record(out, 0x0809, BOFBody(0x0010));
    // FWidths is ordered by column, and each record covers one column with format 15.
    for (const auto& [col, width] : sheet.FWidths) {
      std::string b;
      Put16(b, col);
      Put16(b, col);
      Put16(b, width);
      Put16(b, FirstCellXF);
      Put16(b, 0);
      Put16(b, 0);
      Record(out, 0x007D, b);
    }
    {
      std::uint32_t rowFirst = 0, rowLast = 0;
      unsigned colFirst = 0, colLast = 0;
      // Rows and columns run from the first used to one past the last used; an empty sheet writes
      // zeros. FCells is ordered by row then column, so rows come from the ends while columns need
      // the scan.
      if (!sheet.FCells.empty()) {
        rowFirst = sheet.FCells.begin()->first.first;
        rowLast = sheet.FCells.rbegin()->first.first + 1;
        colFirst = XLSMaxColumns;
        for (const auto& [place, cell] : sheet.FCells) {
          colFirst = std::min<unsigned>(colFirst, place.second);
          colLast = std::max<unsigned>(colLast, place.second + 1u);
        }
      }
      std::string b;
      Put32(b, rowFirst);
      Put32(b, rowLast);
      Put16(b, colFirst);
      Put16(b, colLast);
      Put16(b, 0);
      Record(out, 0x0200, b);
    }
    // Cells come out in row-major order, each with its format number.
    for (const auto& [place, cell] : sheet.FCells) {
      std::string b;
      Put16(b, place.first);
      Put16(b, place.second);
      Put16(b, xfOf(cell));
      if (cell.AsString().empty()) {
        Record(out, 0x0201, b);  // a blank cell that keeps its format
      } else {
        // Always found, since every non-empty text was collected above.
        Put32(b, index.at(cell.AsString()));
        Record(out, 0x00FD, b);
      }
    }
    {
      std::string b;
      Put16(b, s == 0 ? 0x06B6 : 0x00B6);  // grid, headers, zeros; the first sheet selected
      Put16(b, 0);
      Put16(b, 0);
      Put32(b, 0x40);
      Put16(b, 0);
      Put16(b, 0);
      Put32(b, 0);
      Record(out, 0x023E, b);
    }
    if (!sheet.FMerged.empty()) {
      // At most 1027 ranges fit one record.
      for (std::size_t from = 0; from < sheet.FMerged.size(); from += 1027) {
        const std::size_t n = std::min<std::size_t>(1027, sheet.FMerged.size() - from);
        std::string b;
        Put16(b, static_cast<unsigned>(n));
        for (std::size_t i = from; i < from + n; ++i) {
          const TXLSRange& r = sheet.FMerged[i];
          Put16(b, static_cast<unsigned>(r.FirstRow));
          Put16(b, static_cast<unsigned>(r.LastRow));
          Put16(b, static_cast<unsigned>(r.FirstCol));
          Put16(b, static_cast<unsigned>(r.LastCol));
        }
        Record(out, 0x00E5, b);
      }
    }
    for (const auto& [place, cell] : sheet.FCells)
      if (!cell.Hyperlink().empty()) Record(out, 0x01B8, HLinkBody(place.first, place.second, cell.Hyperlink()));
    Record(out, 0x000A, "");
  }
  return CompoundFile(std::move(out));
}

void TXLSWorkbook::SaveToFile(const std::string& FileName) const {
  // Converts the name for the file system and replaces the content with the finished workbook; a
  // failure reports the step and its errno text.
  const fileutils::TReplaceResult saved = fileutils::ReplaceFileContent(fileutils::ToSystemName(FileName), SaveToString());
  if (saved) return;
  throw EXLSError("Cannot " + std::string(saved.Failed == fileutils::TReplaceStep::Create ? "create" : "write") +
                  " the workbook file " + FileName + ": " + std::strerror(saved.Error));
}
