// Reading an export map.
//
// Every line is trimmed first. Empty lines and lines starting with ";" are comments. "[NAME]"
// opens a section (DOCUMENT, COLUMNS, anything else ignored); a "[" without a later "]" is an
// ordinary line. Document lines are "NAME = VALUE" options; column lines are
// "[N *] field + field, caption, width|auto". All document lines are applied before the
// columns are parsed, whatever their order in the file.
#include "exporter/targets/files/OutputMap.h"

#include <cerrno>
#include <charconv>
#include <stdexcept>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/targets/files/OutputMapFieldNames.lex.h"

namespace {

// A repeat line makes at most this many equal columns, so a mistyped count cannot exhaust
// memory.
constexpr int32_t MaxRepeatCount = 1000;

// The letters and digits that make up one word for MatchOutputFieldName; every other character
// ends a field name.
bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only space and tab count as blanks between a repeat count and its "*".
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// 1-based character, 0 past the end.
char At(std::string_view s, int pos) {
  // Position 0 or below also gives '\0', so Parse can read the character after SkipBlanks even
  // when pos has moved past the end.
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
}

// LoadFromStrings upper-cases the value first, so "on" or "Yes" also count; any other text, "1"
// included, gives false.
bool IsFlagOn(std::string_view Value) { return Value == "TRUE" || Value == "ON" || Value == "YES"; }

// A decimal integer with an optional sign and nothing else; false for anything else.
bool ParseDecimal(std::string_view Text, int64_t& Value) {
  // Examples: "+12" gives 12, "-" and "" give false, "2147483648" gives false because the running
  // value passes INT32_MAX before the sign is applied.
  if (Text.empty()) return false;
  size_t start = (Text[0] == '+' || Text[0] == '-') ? 1 : 0;
  if (start == Text.size()) return false;
  int64_t v = 0;
  for (size_t i = start; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    v = v * 10 + (Text[i] - '0');
    if (v > INT32_MAX) return false;
  }
  // A negative result is possible here; Parse clamps it to a width of 0.
  Value = Text[0] == '-' ? -v : v;
  return true;
}

}  // namespace

// Parse passes a lower-cased copy of the spec, and the predicate decides where a name ends, so
// "firstname+lastname" splits at the "+".
TOutputMapField MatchOutputFieldName(std::string_view Text, int& Pos) {
  return WordMatchForward(OutputMapFieldNames, Text, Pos, IsAsciiLetterOrDigit);
}

// A value that is a single '"' has the same first and last character and decodes to "". Because
// document values are upper-cased before this call, escapes arrive as "\T" or "\N", which is why
// both cases are accepted.
std::string DecodeOutputMapText(std::string_view Value) {
  if (!Value.empty() && Value.front() == '"' && Value.back() == '"')
    Value = Value.size() >= 2 ? Value.substr(1, Value.size() - 2) : std::string_view();
  std::string out;
  out.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    // A backslash as the last character has nothing to escape and is copied as it is.
    if (c != '\\' || i + 1 == Value.size()) {
      out.push_back(c);
      continue;
    }
    // Example: "\N" becomes two characters, CR then LF, and "\," becomes ",".
    const char e = Value[++i];
    switch (e) {
      case 'a': case 'A': out.push_back('\a'); break;
      case 'f': case 'F': out.push_back('\f'); break;
      case 'n': case 'N': out += "\r\n"; break;
      case 'r': case 'R': out.push_back('\r'); break;
      case 't': case 'T': out.push_back('\t'); break;
      case 'v': case 'V': out.push_back('\v'); break;
      default: out.push_back(e); break;
    }
  }
  return out;
}

// ---- TOutputMapColumn -------------------------------------------------------------------------

TOutputMapColumn::TOutputMapColumn() {
  // Clear then leaves one field of code 0, so even a default column has FieldCount 1.
  Fields.reserve(8);
  Clear();
}

TOutputMapColumn::TOutputMapColumn(std::string_view Spec) {
  Fields.reserve(8);
  Parse(Spec);
}

void TOutputMapColumn::Clear() {
  // An empty spec keeps this single field 0 rather than producing a column with no fields.
  Fields.assign(1, 0);
  FieldCount = 1;
  Caption.clear();
  Width = 0;
  AutoWidth = false;
}

TOutputMapField TOutputMapColumn::GetField(int32_t Index) const {
  // Only the first FieldCount entries are readable; FieldCount is checked rather than the vector
  // size.
  if (Index < 0 || Index >= FieldCount) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Fields[static_cast<size_t>(Index)];
}

void TOutputMapColumn::SetField(int32_t Index, TOutputMapField Code) {
  if (Index < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // Gaps are filled with 0: SetField(3, x) on a fresh column gives fields 0, 0, 0, x and a
  // FieldCount of 4.
  if (Index >= static_cast<int32_t>(Fields.size())) Fields.resize(static_cast<size_t>(Index) + 1, 0);
  Fields[static_cast<size_t>(Index)] = Code;
  if (Index >= FieldCount) FieldCount = Index + 1;
}

void TOutputMapColumn::Parse(std::string_view Spec) {
  Clear();
  // Positions found in lc are later used to index Spec, so the caption and width keep their
  // original letter case; this relies on lc having the same positions as Spec.
  const std::string lc = LowerCase(Spec);
  const int len = static_cast<int>(lc.size());
  int pos = 1;
  SkipBlanks(lc, pos);
  // A blank spec returns with the cleared state of one field 0.
  if (pos > len) return;
  Fields.clear();
  FieldCount = 0;
  bool toLabel = false;
  while (true) {
    // An unknown word records field 0 and moves pos past it. Example: "firstname + lastname, Name,
    // auto" records firstname, sees "+", records lastname, then stops at the comma.
    SetField(FieldCount, MatchOutputFieldName(lc, pos));
    SkipBlanks(lc, pos);
    const char c = At(lc, pos);
    // A "+" as the last character does not continue, so "firstname +" gives one field and no
    // caption.
    if (c == '+' && pos < len) {
      ++pos;
      SkipBlanks(lc, pos);
      continue;
    }
    // Any other character ends the spec with no caption: "firstname lastname" keeps only
    // firstname.
    toLabel = c == ',';
    break;
  }
  if (!toLabel) return;
  // pos is the 1-based position of the comma, which is the 0-based index of the first character
  // after it; for "a,b" the comma is at 2 and Spec[2] is 'b'.
  const size_t labelStart = static_cast<size_t>(pos);  // 0-based index after the comma
  // The caption runs to the next comma; any further commas stay in the width text, which then
  // fails to parse and leaves width 0.
  const size_t labelEnd = Spec.find(',', labelStart);
  Caption = Trim(Spec.substr(labelStart, labelEnd == std::string_view::npos ? std::string_view::npos
                                                                            : labelEnd - labelStart));
  if (labelEnd == std::string_view::npos) return;
  const std::string width = Trim(Spec.substr(labelEnd + 1));
  // "auto" in any case sets AutoWidth and leaves Width at 0.
  if (SameText(width, "auto")) {
    AutoWidth = true;
    return;
  }
  int64_t value = 0;
  // Text that is not a plain integer leaves Width 0, and a negative number is clamped to 0.
  if (ParseDecimal(width, value)) Width = value < 0 ? 0 : static_cast<int32_t>(value);
}

void TOutputMapColumn::Assign(const TPersistent* Source) {
  // Copies every member of another column; a self-assign returns at once, and any other source
  // type goes to TPersistent::Assign.
  if (auto* other = dynamic_cast<const TOutputMapColumn*>(Source)) {
    if (other == this) return;
    Fields = other->Fields;
    FieldCount = other->FieldCount;
    Caption = other->Caption;
    Width = other->Width;
    AutoWidth = other->AutoWidth;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TOutputMapColumnList ---------------------------------------------------------------------

TOutputMapColumnList::TOutputMapColumnList() = default;
TOutputMapColumnList::~TOutputMapColumnList() = default;

// Limit is inclusive: callers pass count - 1 to address an existing item and count to address a
// position for adding one.
void TOutputMapColumnList::CheckIndex(int32_t Index, int32_t Limit) const {
  if (Index < 0 || Index > Limit) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TOutputMapColumn* TOutputMapColumnList::GetItem(int32_t Index) const {
  CheckIndex(Index, GetCount() - 1);
  return FItems[static_cast<size_t>(Index)].get();
}

int32_t TOutputMapColumnList::GetCount() const { return static_cast<int32_t>(FItems.size()); }

void TOutputMapColumnList::SetItem(int32_t Index, std::unique_ptr<TOutputMapColumn> Column) {
  CheckIndex(Index, GetCount());
  // Assigning the unique_ptr frees the column that was there before.
  if (Index == GetCount()) FItems.push_back(std::move(Column));
  else FItems[static_cast<size_t>(Index)] = std::move(Column);
}

int32_t TOutputMapColumnList::Add(std::unique_ptr<TOutputMapColumn> Column) {
  FItems.push_back(std::move(Column));
  // The index of the appended column.
  return GetCount() - 1;
}

TOutputMapColumn* TOutputMapColumnList::AddNew() {
  FItems.push_back(std::make_unique<TOutputMapColumn>());
  return FItems.back().get();
}

void TOutputMapColumnList::Clear() { FItems.clear(); }

void TOutputMapColumnList::Delete(int32_t Index) {
  CheckIndex(Index, GetCount() - 1);
  // Erasing the unique_ptr frees the column.
  FItems.erase(FItems.begin() + Index);
}

void TOutputMapColumnList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1, GetCount() - 1);
  CheckIndex(Index2, GetCount() - 1);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

int32_t TOutputMapColumnList::IndexOf(const TOutputMapColumn* Column) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Column) return static_cast<int32_t>(i);
  return -1;
}

void TOutputMapColumnList::Insert(int32_t Index, std::unique_ptr<TOutputMapColumn> Column) {
  CheckIndex(Index, GetCount());
  FItems.insert(FItems.begin() + Index, std::move(Column));
}

void TOutputMapColumnList::Move(int32_t CurIndex, int32_t NewIndex) {
  // Equal indices return before any check, so even an out-of-range pair does not throw.
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, GetCount() - 1);
  CheckIndex(NewIndex, GetCount() - 1);
  // Both indices are checked against count - 1 before the erase, so NewIndex is still a valid
  // insert position afterwards. Example: Move(0, 2) on A, B, C gives B, C, A.
  std::unique_ptr<TOutputMapColumn> item = std::move(FItems[static_cast<size_t>(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(item));
}

void TOutputMapColumnList::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TOutputMapColumnList*>(Source)) {
    if (other == this) return;
    // The self-assign check above matters, since Clear would otherwise free the very columns about
    // to be copied; each copy is a new column filled through TOutputMapColumn::Assign.
    Clear();
    for (const auto& column : other->FItems) {
      auto copy = std::make_unique<TOutputMapColumn>();
      copy->Assign(column.get());
      FItems.push_back(std::move(copy));
    }
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TOutputMap -------------------------------------------------------------------------------

TOutputMap::TOutputMap() : Columns(std::make_unique<TOutputMapColumnList>()) { Reset(); }
TOutputMap::~TOutputMap() = default;

void TOutputMap::Reset() {
  // LoadFromStrings calls this first, so every option missing from a map file gets these values.
  ColumnDelimiter = ",";
  RowDelimiter = "\r\n";
  ForceQuotes = false;
  Headers = false;
  // Also cleared here, so that loading a second map never keeps the first one's flag.
  ContactsOnly = false;
}

void TOutputMap::LoadFromFile(const std::string& FileName) {
  // Read whole before anything changes, so a failed read leaves the map as it was.
  const std::string text = ReadFileToString(FileName);
  // The text replaces the whole map, options and columns alike.
  LoadFromText(text);
}

void TOutputMap::LoadFromText(std::string_view Text) {
  TStringList lines;
  lines.SetText(Text);
  LoadFromStrings(lines);
}

void TOutputMap::LoadFromStrings(const TStringList& Lines) {
  // Defaults and an empty column list first, so nothing of a previously loaded map survives.
  Reset();
  Columns->Clear();
  enum { sNone, sDocument, sColumns } section = sNone;
  std::vector<std::string> documentLines, columnLines;
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::string line = Trim(Lines.Strings(i));
    if (line.empty() || line[0] == ';') continue;
    // Section names are trimmed and upper-cased, so "[ columns ]" opens COLUMNS; an unknown name
    // such as "[x]" drops the lines that follow until a known section opens.
    if (line[0] == '[') {
      const size_t close = line.find(']', 1);
      if (close != std::string::npos) {
        const std::string name = UpperCase(Trim(std::string_view(line).substr(1, close - 1)));
        section = name == "DOCUMENT" ? sDocument : name == "COLUMNS" ? sColumns : sNone;
        continue;
      }
    }
    // Lines before the first known section belong to no section and are dropped.
    if (section == sDocument) documentLines.push_back(line);
    else if (section == sColumns) columnLines.push_back(line);
  }

  // Lines without "=" and unknown names are skipped; a repeated option overrides the earlier one.
  for (const std::string& line : documentLines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = UpperCase(Trim(std::string_view(line).substr(0, eq)));
    // The value is upper-cased before decoding, so COLUMNDELIMITER = "x" gives "X". The split is
    // at the first "=", so "ROWDELIMITER = =" gives "=".
    const std::string value = UpperCase(Trim(std::string_view(line).substr(eq + 1)));
    if (name == "FORCEQUOTES") ForceQuotes = IsFlagOn(value);
    else if (name == "HEADERS") Headers = IsFlagOn(value);
    else if (name == "CONTACTSONLY") ContactsOnly = IsFlagOn(value);
    else if (name == "COLUMNDELIMITER") ColumnDelimiter = DecodeOutputMapText(value);
    else if (name == "ROWDELIMITER") RowDelimiter = DecodeOutputMapText(value);
  }

  // A repeat line is digits, optional blanks, "*", then the spec: "3 * firstname" adds three equal
  // columns for firstname.
  for (const std::string& line : columnLines) {
    std::string_view spec = line;
    int32_t count = 1;
    size_t p = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') ++p;
    if (p > 0) {
      size_t q = p;
      while (q < line.size() && IsBlank(line[q])) ++q;
      // The count saturates at the bound, so a long run of digits is still a repeat line.
      int64_t n = 0;
      // The loop stops once n passes the bound: "99999 * x" stops at 9999 and becomes 1000
      // columns.
      for (size_t k = 0; k < p && n <= MaxRepeatCount; ++k) n = n * 10 + (line[k] - '0');
      // A count of 0, digits without "*", or nothing after "*" leave count 1 and the whole line as
      // the spec.
      if (n > 0 && q < line.size() && line[q] == '*' && q + 1 < line.size()) {
        ++q;
        while (q < line.size() && IsBlank(line[q])) ++q;
        spec = std::string_view(line).substr(q);
        count = n > MaxRepeatCount ? MaxRepeatCount : static_cast<int32_t>(n);
      }
    }
    auto column = std::make_unique<TOutputMapColumn>(spec);
    // The column object stays where it is when ownership moves into the list, so first remains
    // valid for making the copies.
    const TOutputMapColumn* first = column.get();
    Columns->Add(std::move(column));
    for (int32_t k = 1; k < count; ++k) {
      auto copy = std::make_unique<TOutputMapColumn>();
      copy->Assign(first);
      Columns->Add(std::move(copy));
    }
  }
}

// Copies options and flags and makes new copies of all columns; a self-assign returns at once, and
// other source types go to TPersistent::Assign.
void TOutputMap::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TOutputMap*>(Source)) {
    if (other == this) return;
    ColumnDelimiter = other->ColumnDelimiter;
    RowDelimiter = other->RowDelimiter;
    ForceQuotes = other->ForceQuotes;
    Headers = other->Headers;
    ContactsOnly = other->ContactsOnly;
    Columns->Assign(other->Columns.get());
    return;
  }
  TPersistent::Assign(Source);
}
