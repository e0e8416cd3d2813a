#pragma once
// Three small writers of comma-separated text for the file targets: TCSVWriter collects whole
// rows in memory, TCSVFileWriter adds the file they go to, TCSVLineWriter builds one line.
//
// All three quote a value the same way (CSVValueNeedsQuotes): always under QuoteAll; otherwise
// when the value holds the separator, a double quote, a CR or an LF, so that every reader of
// CSV gets the value back whole. A quoted value has its double quotes doubled. A separator
// that is empty, one space or one TAB makes plain text rather than CSV: then only the
// separator itself causes quoting, and with an empty one nothing does.
//
// Nothing is written to disk until the owner calls SaveToFile; the file is written to a
// temporary file beside it and renamed over it, so a failed save leaves the old file whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/zanStrAdv.h"
#include "platform/classes.h"

// Whether Value is written in double quotes with QuoteAll off.
bool CSVValueNeedsQuotes(std::string_view Value, std::string_view Separator);
// Replaces the file's content with Text through a temporary file beside it; an empty name is
// the creation error, like a missing folder. The targets' text files are saved with it.
void SaveTextFile(const std::string& FileName, const std::string& Text);
// SaveTextFile's creation error for an empty name, for a text file written in pieces.
void CheckTextFileName(const std::string& FileName);
// Appends Value to Out under the quoting rule.
void AppendCSVValue(std::string& Out, std::string_view Value, std::string_view Separator, bool QuoteAll);

class TCSVWriter : public TObject {
public:
  TCSVWriter(bool QuoteAll, std::string_view Separator);

  // The separator before every field but a row's first, then the value under the quoting rule.
  void WriteField(std::string_view Value);
  // N empty fields, never quoted; nothing for N <= 0.
  void SkipFields(int32_t N);
  // Ends the row: a row with at least one field and at least one character becomes a row.
  void EndRow();
  // Writes the rows, each followed by CR LF, as single-byte text, replacing the file.
  // "Cannot create file "%s". %s" when it cannot be written; an existing file then stays.
  void SaveToFile(const std::string& FileName) const;

  // Value unchanged; a writer that changes its values overrides it.
  virtual std::string FormatValue(std::string_view Value);
  // Appends one value, through FormatValue, to the current row under the quoting rule.
  virtual void WriteValue(std::string_view Value);

  const std::vector<std::string>& Rows() const { return FRows; }
  std::string Separator;
  bool QuoteAll;

protected:
  void CommitRow();

  int32_t FFieldCount = 0;
  std::vector<std::string> FRows;
  TzanStringBuilder FRowBuffer;
};

// Rows kept in memory until the owner saves them, typically from its clean-up, where a failure
// can be reported. Freeing the writer never writes and never raises.
class TCSVFileWriter : public TCSVWriter {
public:
  TCSVFileWriter(std::string_view FileName, bool QuoteAll, std::string_view Separator);

  using TCSVWriter::SaveToFile;
  // Ends a pending row, then saves the rows to FileName; nothing when FileName is empty.
  void SaveToFile();

  std::string FileName;
};

// One line of CSV in a string builder; GetString reads it back.
class TCSVLineWriter : public TzanStringBuilder {
public:
  TCSVLineWriter(bool QuoteAll, std::string_view Separator);

  // Empties the line; the next field has no separator before it.
  void Clear() override;
  void WriteField(std::string_view Value);
  void SkipFields(int32_t N);

  std::string Separator;
  bool QuoteAll;

private:
  bool FHasField = false;
};
