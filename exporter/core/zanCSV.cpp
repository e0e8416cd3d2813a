/*
 * Builds CSV text in memory and writes a file only through SaveTextFile. AppendCSVValue applies
 * the one quoting rule for every writer. TCSVWriter gathers a row in a string builder, counts its
 * fields, and commits the row to its list at EndRow. TCSVFileWriter adds a stored file name and
 * closes any pending row before saving. TCSVLineWriter appends fields straight into itself.
 * SaveToFile joins the rows with CR LF and hands the text to SaveTextFile.
 */
#include "exporter/core/zanCSV.h"

#include <cerrno>
#include <cstring>

#include "components/base/codecs/zanStreamUtils.h"
#include "platform/stream.h"

namespace {

// Separators that make plain text: only the separator itself is quoted there.
bool IsPlainTextSeparator(std::string_view Separator) {
  return Separator.empty() || Separator == " " || Separator == "\t";
}

}  // namespace

void CheckTextFileName(const std::string& FileName) {
  // The message keeps the form of other creation errors, using the system's text for a missing
  // file.
  if (FileName.empty()) throw EFCreateError("Cannot create file \"\". " + std::string(std::strerror(ENOENT)));
}

void SaveTextFile(const std::string& FileName, const std::string& Text) {
  CheckTextFileName(FileName);
  // The name is checked first, so an empty name raises before any write.
  WriteStringToFile(FileName, Text);
}

bool CSVValueNeedsQuotes(std::string_view Value, std::string_view Separator) {
  // An empty separator never calls for quotes here; QuoteAll still quotes every value in
  // AppendCSVValue.
  if (Separator.empty()) return false;
  if (Value.find(Separator) != std::string_view::npos) return true;
  // For a plain-text separator, a double quote or a line break stays as written: "q" in quotes
  // with a space separator goes out unchanged.
  if (IsPlainTextSeparator(Separator)) return false;
  // One pass over the value (find_first_of looks each byte up in the set with a call of its own).
  for (const char c : Value)
    if (c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

void AppendCSVValue(std::string& Out, std::string_view Value, std::string_view Separator, bool QuoteAll) {
  if (!QuoteAll && !CSVValueNeedsQuotes(Value, Separator)) {
    Out.append(Value);
    return;
  }
  Out.push_back('"');
  for (const char c : Value) {
    // Each double quote inside is written twice: 5" floppy becomes "5"" floppy" in quotes.
    if (c == '"') Out.push_back('"');
    Out.push_back(c);
  }
  Out.push_back('"');
}

// ---- TCSVWriter -------------------------------------------------------------------------------

TCSVWriter::TCSVWriter(bool QuoteAll, std::string_view Separator) : Separator(Separator), QuoteAll(QuoteAll) {}

std::string TCSVWriter::FormatValue(std::string_view Value) { return std::string(Value); }

void TCSVWriter::WriteValue(std::string_view Value) {
  std::string text;
  // The quoting rule sees the value after FormatValue, so whatever an override returns is what
  // gets quoted.
  AppendCSVValue(text, FormatValue(Value), Separator, QuoteAll);
  FRowBuffer.Append(text);
}

void TCSVWriter::WriteField(std::string_view Value) {
  // The first field of a row starts from an empty buffer; each later field gets the separator
  // first.
  if (FFieldCount == 0) FRowBuffer.Clear();
  else FRowBuffer.Append(Separator);
  WriteValue(Value);
  ++FFieldCount;
}

void TCSVWriter::SkipFields(int32_t N) {
  // Skipped fields add only separators but count as fields, so a row of skipped fields still
  // becomes a row: N = 2 gives ",".
  for (int32_t i = 0; i < N; ++i) {
    if (FFieldCount == 0) FRowBuffer.Clear();
    else FRowBuffer.Append(Separator);
    ++FFieldCount;
  }
}

void TCSVWriter::EndRow() {
  // With no field since the last row, nothing happens, so a repeated EndRow adds no row.
  if (FFieldCount > 0) CommitRow();
}

void TCSVWriter::CommitRow() {
  // A row whose text is empty, such as one empty field, is dropped here but still resets the
  // count.
  if (FRowBuffer.GetLength() > 0) FRows.push_back(FRowBuffer.GetString());
  FFieldCount = 0;
  FRowBuffer.Clear();
}

void TCSVWriter::SaveToFile(const std::string& FileName) const {
  std::string text;
  for (const std::string& row : FRows) {
    text += row;
    // Every row ends with CR LF, the last one too.
    text += "\r\n";
  }
  SaveTextFile(FileName, text);
}

// ---- TCSVFileWriter ---------------------------------------------------------------------------

TCSVFileWriter::TCSVFileWriter(std::string_view FileName, bool QuoteAll, std::string_view Separator)
    : TCSVWriter(QuoteAll, Separator), FileName(FileName) {}

void TCSVFileWriter::SaveToFile() {
  // The open row is closed first so its fields are saved; with an empty name the rows only stay in
  // memory.
  EndRow();
  if (!FileName.empty()) SaveToFile(FileName);
}

// ---- TCSVLineWriter ---------------------------------------------------------------------------

TCSVLineWriter::TCSVLineWriter(bool QuoteAll, std::string_view Separator) : Separator(Separator), QuoteAll(QuoteAll) {}

void TCSVLineWriter::Clear() {
  TzanStringBuilder::Clear();
  // Clearing the builder alone would leave the flag set, and the next line would start with a
  // separator.
  FHasField = false;
}

void TCSVLineWriter::WriteField(std::string_view Value) {
  if (FHasField) Append(Separator);
  std::string text;
  AppendCSVValue(text, Value, Separator, QuoteAll);
  Append(text);
  FHasField = true;
}

void TCSVLineWriter::SkipFields(int32_t N) {
  for (int32_t i = 0; i < N; ++i) {
    if (FHasField) Append(Separator);
    // Sets the flag even with no value, so two skips at the start of a line give one separator.
    FHasField = true;
  }
}
