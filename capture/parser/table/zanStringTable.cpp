/*
 * Holds a table of text cells as rows of equal width, each column carrying an integer code, and
 * fills it from CSV or tab-separated text. Loading first cuts the text into lines, for CSV keeping
 * line breaks inside quoted stretches, then reads each line's fields one by one with a position
 * cursor, widening the table whenever a line has more fields than it. A cell bound stops a load
 * before it grows too large. A test for tab-separated text and an in-place byte folding through a
 * fixed table sit alongside.
 */
#include "capture/parser/table/zanStringTable.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "components/base/text/kvrStrUtils.h"

TzanStringTableRow::TzanStringTableRow(int32_t CellCount) { SetCount(CellCount); }

// A negative count is taken as zero; growing pads with empty cells and shrinking drops the last
// ones.
void TzanStringTableRow::SetCount(int32_t N) { FCells.resize(static_cast<size_t>(N < 0 ? 0 : N)); }

// Out-of-range reads give an empty string and out-of-range writes below are ignored, so callers
// need not check bounds.
std::string TzanStringTableRow::GetCell(int32_t Index) const {
  return Index >= 0 && Index < GetCellCount() ? FCells[static_cast<size_t>(Index)] : std::string();
}

void TzanStringTableRow::SetCell(int32_t Index, std::string_view Text) {
  if (Index >= 0 && Index < GetCellCount()) FCells[static_cast<size_t>(Index)] = Text;
}

void TzanStringTableRow::DeleteCell(int32_t Index) {
  if (Index >= 0 && Index < GetCellCount()) FCells.erase(FCells.begin() + Index);
}

// The index counts positions after the cell is taken out: for A,B,C moving 0 to 2 gives B,C,A, and
// moving 2 to 0 gives C,A,B.
void TzanStringTableRow::MoveCell(int32_t FromIndex, int32_t ToIndex) {
  const int32_t count = GetCellCount();
  if (FromIndex < 0 || FromIndex >= count || ToIndex < 0 || ToIndex >= count || FromIndex == ToIndex) return;
  std::string cell = std::move(FCells[static_cast<size_t>(FromIndex)]);
  FCells.erase(FCells.begin() + FromIndex);
  FCells.insert(FCells.begin() + ToIndex, std::move(cell));
}

// Every cell, the last one included, is followed by CR LF; a row without cells gives an empty
// string.
std::string TzanStringTableRow::GetText() const {
  std::string text;
  for (const std::string& cell : FCells) {
    text += cell;
    text += "\r\n";
  }
  return text;
}

// Cells holding only blanks count as empty, and a row with no cells is empty.
bool TzanStringTableRow::IsEmpty() const {
  for (const std::string& cell : FCells)
    if (!TrimView(cell).empty()) return false;
  return true;
}

// Only another row's cells are copied; any other source goes to the base class.
void TzanStringTableRow::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TzanStringTableRow*>(Source)) {
    FCells = other->FCells;
    return;
  }
  TPersistent::Assign(Source);
}

// The string list is cleared first and then gets one entry per cell, in order.
void TzanStringTableRow::AssignTo(TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TStringList*>(Dest)) {
    list->Clear();
    for (const std::string& cell : FCells) list->Add(cell);
    return;
  }
  TPersistent::AssignTo(Dest);
}

TzanStringTable::TzanStringTable(int32_t ColumnCount) { SetColumnCount(ColumnCount); }

TzanStringTable::~TzanStringTable() = default;

// Rows go but the column count stays; the codes are zeroed rather than removed.
void TzanStringTable::Clear() {
  FRows.clear();
  ClearColumnCodes();
}

void TzanStringTable::ClearColumnCodes() {
  for (int32_t& code : FColumnCodes) code = 0;
}

// Existing rows are resized too, so each row keeps the table's width; added columns get code 0.
void TzanStringTable::SetColumnCount(int32_t N) {
  if (N < 0) N = 0;
  for (auto& row : FRows) row->SetCount(N);
  FColumnCount = N;
  FColumnCodes.resize(static_cast<size_t>(N), 0);
}

// The new row already has one cell per column; the table owns it, and the pointer dies when the
// row is deleted or the table cleared.
TzanStringTableRow* TzanStringTable::AddRow() {
  FRows.push_back(std::make_unique<TzanStringTableRow>(FColumnCount));
  return FRows.back().get();
}

TzanStringTableRow* TzanStringTable::GetRow(int32_t Index) const {
  return Index >= 0 && Index < GetRowCount() ? FRows[static_cast<size_t>(Index)].get() : nullptr;
}

void TzanStringTable::DeleteRow(int32_t Index) {
  if (Index >= 0 && Index < GetRowCount()) FRows.erase(FRows.begin() + Index);
}

std::string TzanStringTable::GetCell(int32_t Row, int32_t Column) const {
  const TzanStringTableRow* row = GetRow(Row);
  return row ? row->GetCell(Column) : std::string();
}

void TzanStringTable::SetCell(int32_t Row, int32_t Column, std::string_view Text) {
  if (TzanStringTableRow* row = GetRow(Row)) row->SetCell(Column, Text);
}

// A column outside the table reads as code 0, and setting one is ignored.
int32_t TzanStringTable::GetColumnCode(int32_t Column) const {
  return Column >= 0 && Column < FColumnCount ? FColumnCodes[static_cast<size_t>(Column)] : 0;
}

void TzanStringTable::SetColumnCode(int32_t Column, int32_t Code) {
  if (Column >= 0 && Column < FColumnCount) FColumnCodes[static_cast<size_t>(Column)] = Code;
}

// Later columns and their codes shift one place left in every row.
void TzanStringTable::DeleteColumn(int32_t Column) {
  if (Column < 0 || Column >= FColumnCount) return;
  for (auto& row : FRows) row->DeleteCell(Column);
  FColumnCodes.erase(FColumnCodes.begin() + Column);
  --FColumnCount;
}

// The index advances only past a kept row, because deleting row i moves the next row into position
// i.
int TzanStringTable::DeleteEmptyRows() {
  int deleted = 0;
  for (int32_t i = 0; i < GetRowCount();) {
    if (FRows[static_cast<size_t>(i)]->IsEmpty()) {
      DeleteRow(i);
      ++deleted;
    } else {
      ++i;
    }
  }
  return deleted;
}

// With no rows, no cell is filled, so every column is deleted.
int TzanStringTable::DeleteEmptyColumns() {
  int deleted = 0;
  for (int32_t c = 0; c < FColumnCount;) {
    bool empty = true;
    for (const auto& row : FRows)
      if (!TrimView(row->GetCell(c)).empty()) {
        empty = false;
        break;
      }
    if (empty) {
      DeleteColumn(c);
      ++deleted;
    } else {
      ++c;
    }
  }
  return deleted;
}

// The self check matters: Clear would otherwise empty the source before it is copied. Codes are
// copied last, after the width is set.
void TzanStringTable::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TzanStringTable*>(Source)) {
    if (other == this) return;
    Clear();
    SetColumnCount(other->FColumnCount);
    for (const auto& row : other->FRows) AddRow()->Assign(row.get());
    FColumnCodes = other->FColumnCodes;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- Loading ----

namespace {

using TFieldReader = bool (*)(std::string_view, int&, std::string&);

// One row from a line that is not blank, the table first widened to the line's fields.
void AddLineRow(TzanStringTable& Table, std::string_view Line, TFieldReader NextField) {
  std::vector<std::string> fields;
  std::string field;
  int position = 0;
  while (NextField(Line, position, field)) fields.push_back(std::move(field));
  // Example: with 1000 rows and 50 columns, a line of 60 fields is checked as 1001 × 60 cells;
  // 64-bit arithmetic keeps the product from overflowing.
  const int64_t width = std::max<int64_t>(Table.ColumnCount(), static_cast<int64_t>(fields.size()));
  // Every row is as wide as the widest line, so one wide line among many short ones multiplies
  // the cells; a text that would need more than the bound is refused rather than exhausting
  // memory.
  if ((Table.GetRowCount() + int64_t{1}) * width > MaxLoadedTableCells)
    throw EStringTableTooLarge("The table is too large: it would hold more than " +
                               std::to_string(MaxLoadedTableCells) + " cells");
  if (width > Table.ColumnCount()) Table.SetColumnCount(static_cast<int32_t>(width));
  TzanStringTableRow* row = Table.AddRow();
  for (size_t j = 0; j < fields.size(); ++j) row->SetCell(static_cast<int32_t>(j), fields[j]);
}

}  // namespace

// Rows are appended to any already present. Each line is trimmed before its fields are read, and
// blank lines are skipped.
void TzanStringTable::LoadFromCsvText(std::string_view Text) {
  std::vector<std::string> lines;
  SplitCsvLines(Text, lines);
  for (const std::string& line : lines) {
    const std::string_view trimmed = TrimView(line);
    if (!trimmed.empty()) AddLineRow(*this, trimmed, NextCsvField);
  }
}

void TzanStringTable::LoadFromTabText(std::string_view Text) {
  // The text ends at a NUL, as a string-list text does.
  const size_t nul = Text.find('\0');
  // Anything after the first NUL is dropped.
  if (nul != std::string_view::npos) Text = Text.substr(0, nul);
  TStringList lines;
  lines.SetText(Text);
  // A blank line is skipped. Any other line keeps its tabs: trimmed, a row whose first cells
  // are empty would lose them and move every later cell into the wrong column. Blanks at its
  // ends stay in its first and last cell, whose readers trim them.
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines.Strings(i);
    if (!TrimView(line).empty()) AddLineRow(*this, line, NextTabField);
  }
}

// The table starts with no columns; the widest line sets its width.
std::unique_ptr<TzanStringTable> LoadCsvTextTable(std::string_view Text) {
  auto table = std::make_unique<TzanStringTable>(0);
  table->LoadFromCsvText(Text);
  return table;
}

std::unique_ptr<TzanStringTable> LoadTabbedTextTable(std::string_view Text) {
  auto table = std::make_unique<TzanStringTable>(0);
  table->LoadFromTabText(Text);
  return table;
}

// Cuts text at CR, LF or CR LF, but not inside a quoted stretch, so `"x` LF `y",z` stays one line.
// A break at the very start adds nothing; each further break in a row adds an empty line, which
// the loader then skips. A quote closes its stretch only when followed by a comma, a break or the
// end of the text.
void SplitCsvLines(std::string_view Text, std::vector<std::string>& Lines) {
  enum { kNormal, kAfterCR, kAfterBreak, kQuoted } state = kNormal;
  constexpr size_t kUnset = std::string_view::npos;
  size_t start = kUnset;
  const size_t n = Text.size();
  auto endLine = [&](size_t end) {
    if (start != kUnset) Lines.emplace_back(Text.substr(start, end - start));
    start = kUnset;
  };
  // A character that starts a line after a break; a quote opens a quoted stretch at once.
  auto startLine = [&](size_t i) {
    start = i;
    state = Text[i] == '"' ? kQuoted : kNormal;
  };
  for (size_t i = 0; i < n; ++i) {
    const char c = Text[i];
    switch (state) {
      case kNormal:
        if (c == '\r' || c == '\n') {
          endLine(i);
          state = c == '\r' ? kAfterCR : kAfterBreak;
        } else {
          if (start == kUnset) start = i;
          if (c == '"') state = kQuoted;
        }
        break;
      case kAfterCR:
        // CR LF is one break; a second CR ends an empty line.
        if (c == '\n')
          state = kAfterBreak;
        else if (c == '\r')
          Lines.emplace_back();
        else
          startLine(i);
        break;
      case kAfterBreak:
        // After CR LF or a lone LF, each further CR or LF ends an empty line.
        if (c == '\r' || c == '\n') {
          Lines.emplace_back();
          state = c == '\r' ? kAfterCR : kAfterBreak;
        } else {
          startLine(i);
        }
        break;
      case kQuoted:
        if (c == '"' && (i + 1 == n || Text[i + 1] == ',' || Text[i + 1] == '\n' || Text[i + 1] == '\r'))
          state = kNormal;
        break;
    }
  }
  // A last line with no break after it is still kept.
  if (start != kUnset) Lines.emplace_back(Text.substr(start));
}

namespace {

void UndoubleQuotes(std::string& Field) {
  size_t at = Field.find("\"\"");
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(Field.size());
  for (size_t i = 0; i < Field.size(); ++i) {
    out += Field[i];
    if (Field[i] == '"' && i + 1 < Field.size() && Field[i + 1] == '"') ++i;
  }
  Field = std::move(out);
}

}  // namespace

// Position holds the 1-based index of the separator before the next field; start at 0 and call
// until false. For "a,,b" the fields are "a", "", "b"; a trailing comma gives a last empty field.
bool NextCsvField(std::string_view Line, int& Position, std::string& Field) {
  const int n = static_cast<int>(Line.size());
  Field.clear();
  if (Position < 0) Position = 0;
  if (Position > n) return false;
  ++Position;
  if (Position > n || Line[Position - 1] == ',') return true;
  // s, i: 1-based; Line[i - 1] is character i.
  const int s = Position;
  enum { kUnquoted, kQuoted, kAfterQuote } state = Line[s - 1] == '"' ? kQuoted : kUnquoted;
  bool closed = false;
  // A closing quote followed by anything but a quote or comma makes the field unquoted, and it is
  // then taken whole, quotes included, up to the next comma.
  for (int i = s + 1; i <= n && !closed; ++i) {
    const char c = Line[i - 1];
    switch (state) {
      case kUnquoted:
        if (c == ',') {
          Field.assign(Line.substr(s - 1, i - s));
          Position = i;
          closed = true;
        }
        break;
      case kQuoted:
        if (c == '"') {
          if (i == n) {
            // Example: `"a""b"` ends here as `a""b`, which the undoubling below turns into `a"b`.
            Field.assign(Line.substr(s, i - s - 1));
            Position = n + 1;
            closed = true;
          } else {
            state = kAfterQuote;
          }
        }
        break;
      case kAfterQuote:
        if (c == '"') {
          state = kQuoted;
        } else if (c == ',') {
          // The two characters dropped are the closing quote and the comma; the opening quote was
          // skipped by starting at s.
          Field.assign(Line.substr(s, i - s - 2));
          Position = i;
          closed = true;
        } else {
          state = kUnquoted;
        }
        break;
    }
  }
  if (!closed) {
    // Still open at the end of the line: the rest, quotes included.
    Field.assign(Line.substr(s - 1));
    Position = n + 1;
  }
  // Doubled quotes are reduced in every field, unquoted ones too.
  UndoubleQuotes(Field);
  return true;
}

// Same cursor as the CSV reader, but fields end only at tabs and quotes have no meaning: "a" TAB
// "b" gives "a" then "b".
bool NextTabField(std::string_view Line, int& Position, std::string& Field) {
  const int n = static_cast<int>(Line.size());
  Field.clear();
  if (Position < 0) Position = 0;
  if (Position > n) return false;
  ++Position;
  if (Position > n || Line[Position - 1] == '\t') return true;
  const size_t tab = Line.find('\t', static_cast<size_t>(Position));
  const int end = tab == std::string_view::npos ? n + 1 : static_cast<int>(tab) + 1;
  Field.assign(Line.substr(Position - 1, end - Position));
  Position = end;
  return true;
}

// True when each line ended by a break has the same tab count, at least one. A run of breaks
// counts as one, so blank lines are skipped. Example: "a TAB b LF c TAB d LF" gives 1 and 1, so
// true; text without any break gives false.
bool IsTabSeparatedTable(std::string_view Text) {
  int tabs = 0;
  int expected = -1;
  bool inBreak = false;
  for (const char c : Text) {
    const bool lineEnd = c == '\r' || c == '\n';
    if (inBreak) {
      if (lineEnd) continue;
      inBreak = false;
      // The first character after a break skips the counting below, so a leading tab is counted
      // here.
      tabs = c == '\t' ? 1 : 0;
      continue;
    }
    if (c == '\t') {
      ++tabs;
    } else if (lineEnd) {
      if (expected < 0) {
        if (tabs < 1) return false;
        expected = tabs;
      } else if (tabs != expected) {
        return false;
      }
      inBreak = true;
      tabs = 0;
    }
  }
  return expected > 0;
}

// ---- Accent folding ----

namespace {

// Built at compile time: every byte first maps to itself, then the listed bytes are overwritten.
constexpr std::array<unsigned char, 256> kFoldAccents = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  auto span = [&](int from, int to, char letter) {
    for (int b = from; b <= to; ++b) table[b] = static_cast<unsigned char>(letter);
  };
  table[146] = '\'';
  span(192, 197, 'A');
  table[199] = 'C';
  span(200, 203, 'E');
  span(204, 207, 'I');
  table[209] = 'N';
  span(210, 214, 'O');
  table[216] = 'O';
  span(217, 220, 'U');
  table[221] = 'Y';
  span(224, 229, 'a');
  table[231] = 'c';
  span(232, 235, 'e');
  span(236, 239, 'i');
  // The eth goes with the o-letters beside it, not to "d".
  table[240] = 'o';
  table[241] = 'n';
  span(242, 246, 'o');
  table[248] = 'o';
  span(249, 252, 'u');
  table[253] = 'y';
  table[255] = 'y';
  return table;
}();

}  // namespace

// Each byte is replaced through the table in place, so the length never changes and unlisted bytes
// stay as they are.
void FoldAccents(std::string& Text) {
  for (char& c : Text) c = static_cast<char>(kFoldAccents[static_cast<unsigned char>(c)]);
}
