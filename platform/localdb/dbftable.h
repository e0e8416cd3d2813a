#pragma once
// The dBase/FoxPro tables of other products (".dbf"), on shapelib's DBF functions: the rows
// read whole at open, a record appended or rewritten as its fixed-width bytes.
//
// Only what can be written faithfully is opened for writing. shapelib keeps no index, so a
// table with a structural index (the header's index flag, or a ".cdx" file beside it) is
// refused: rows appended behind the index would leave the product with a stale one. So are a
// header of another kind than plain dBase III (FoxPro's memo and Visual FoxPro layouts) and
// field types other than character, numeric, float, logical and date. Refusals come before
// anything is written, with the table and the reason in the message. A table opened for
// reading only is read with its index, which stays as it is.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"

namespace localdb {

class TDbfTableFile {
public:
  // Opens the file for reading and writing (or, with readOnly, for reading only: then an index
  // is no refusal and WriteRecord raises 5073); raises 5004 for a missing file, 5073 for a table
  // that cannot be written faithfully, 7008 for a file that is no dBase table.
  explicit TDbfTableFile(const std::string& fileName, bool readOnly = false);
  ~TDbfTableFile();
  TDbfTableFile(const TDbfTableFile&) = delete;
  TDbfTableFile& operator=(const TDbfTableFile&) = delete;

  const std::vector<TAdsFieldDef>& Fields() const { return FFields; }
  // The records that are not marked deleted, with their record numbers: text without its
  // padding, a blank numeric, logical or date field as none.
  void ReadRows(std::vector<std::vector<std::optional<std::string>>>& Rows, std::vector<int64_t>& RecordNumbers);
  // Writes the values (one per field) as record Record, or as a new record when Record is -1;
  // returns its number. Text longer than its field is cut; a numeric, logical or date value
  // that the field cannot hold raises 5048 naming the field.
  int64_t WriteRecord(int64_t Record, const std::vector<std::optional<std::string>>& Values);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::vector<TAdsFieldDef> FFields;
};

// The tables' files are found without regard to letter case (platform/fileutils).
using fileutils::ExistingFileIgnoringCase;

}  // namespace localdb
