/*
 * Opens a dBase table through shapelib after checking its raw header bytes itself, turns its field
 * descriptors into the program's field definitions, reads every undeleted record as trimmed text
 * and writes records back as whole fixed-width tuples. The constructor runs HeaderRefusal on the
 * file first, which raises for a damaged file or returns why the table is refused, and only then
 * opens the shapelib handle, checking that shapelib sees the same number of fields. TImpl keeps
 * the handle beside per-field type letters and decimal counts stored in FFields order, so ReadRows
 * and WriteRecord index all three by one field number and take offsets and widths from the handle.
 */
#include "platform/localdb/dbftable.h"

#include <shapefil.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/ansicase.h"
#include "platform/fileutils.h"

namespace localdb {

namespace {

// Every failure raised in this file leaves through here, as EADSDatabaseError carrying one of the
// AE_ codes.
[[noreturn]] void RaiseDbfError(int code, const std::string& text) { throw EADSDatabaseError(code, text); }

// dBase III without memo: the one header layout whose records shapelib writes as they are.
constexpr unsigned char kPlainDbaseVersion = 0x03;
// Header flag of FoxPro and dBase IV: the table has a structural (production) index.
constexpr unsigned char kStructuralIndexFlag = 0x01;

// Strips the spaces and NUL bytes that pad dBase fields from the end, and from the start too when
// leading is set: "  ab \0" gives "  ab" without leading and "ab" with it.
std::string Trim(const std::string& s, bool leading) {
  size_t b = 0, e = s.size();
  if (leading)
    while (b < e && (s[b] == ' ' || s[b] == '\0')) b++;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) e--;
  return s.substr(b, e - b);
}

// Cuts at the last dot, so "data/orders.dbf" gives "data/orders"; a name without any dot comes
// back whole.
std::string StemOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Reads an unsigned little-endian number of the given byte count, from the highest byte down: 0x10
// then 0x27 give 0x2710, that is 10000. The caller must keep at + bytes inside b.
uint32_t Little(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The reason the table cannot be written faithfully, checked on its own header; empty when
// it can. Read only, a table keeps its index: nothing is written, so no index goes stale.
// Raises 7008 for a file that is no dBase table or whose header does not agree with
// itself or with the file's size: writing into such a file would damage it further.
std::string HeaderRefusal(const std::string& file, int& fieldCount, bool readOnly) {
  // The whole file is read so that the record area can be measured against the header; a file that
  // cannot be read yields no bytes and so the "not a dBase table" error just below.
  std::ifstream in(fileutils::ToSystemName(file), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Never returns: it throws AE_TABLE_CORRUPT, adding the cause after a colon when one is given.
  auto damaged = [&](const std::string& why) -> std::string {
    RaiseDbfError(AE_TABLE_CORRUPT, "The file " + file + " is not a dBase table" + (why.empty() ? "" : ": " + why));
  };
  if (bytes.size() < 32) damaged("");
  const unsigned char version = static_cast<unsigned char>(bytes[0]);
  // The kind is checked before anything else, so a FoxPro memo or Visual FoxPro file gets this
  // reason rather than a damage error, whether read only or not.
  if (version != kPlainDbaseVersion) {
    char kind[8];
    std::snprintf(kind, sizeof kind, "0x%02X", version);
    return std::string("its header is of kind ") + kind + ", which is not a plain dBase III table";
  }
  // Byte 28 holds the table flags; the index flag refuses writing only.
  if (!readOnly && (static_cast<unsigned char>(bytes[28]) & kStructuralIndexFlag))
    return "it has a structural index that cannot be kept up to date here";
  // Offsets 4, 8 and 10 hold the record count and the header and record lengths; the count is
  // widened to 64 bits so the size check below cannot overflow.
  const uint64_t records = Little(bytes, 4, 4);
  const size_t headerLength = Little(bytes, 8, 2);
  const size_t recordLength = Little(bytes, 10, 2);
  // A header needs its 32 fixed bytes plus at least the one-byte 0x0D terminator, hence 33.
  if (headerLength < 33 || headerLength > bytes.size()) damaged("its header length is wrong");
  // widths starts at 1 for the deletion-flag byte that opens each record: fields of widths 10 and
  // 5 need a record length of 16.
  size_t widths = 1, fields = 0;
  size_t at = 32;
  // Field descriptors are 32 bytes each from offset 32 up to the 0x0D terminator; byte 16 of each
  // is the field's width.
  while (at < headerLength && static_cast<unsigned char>(bytes[at]) != 0x0D) {
    if (at + 32 > headerLength) damaged("its field list is cut short");
    const size_t width = static_cast<unsigned char>(bytes[at + 16]);
    if (width == 0) damaged("a field has no width");
    widths += width;
    fields++;
    at += 32;
  }
  if (fields == 0) damaged("it has no fields");
  fieldCount = static_cast<int>(fields);
  if (widths != recordLength) damaged("its record length does not match its fields");
  // Bytes after the last record are allowed; only a record area shorter than the header's count is
  // damage.
  if (headerLength + records * recordLength > bytes.size()) damaged("it holds fewer records than its header counts");
  if (readOnly) return "";
  // The index file is sought beside the table under the same stem, in any letter case.
  const std::string cdx = ExistingFileIgnoringCase(StemOf(file) + ".cdx");
  if (!cdx.empty()) return "it has an index file (" + fileutils::ExtractFileName(cdx) + ") that cannot be kept up to date here";
  return "";
}

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // strtod must consume the whole text, and a leading blank, which strtod would skip, is refused:
  // "12.5" passes, "12a" and " 12" do not.
  return end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

struct TDbfTableFile::TImpl {
  DBFHandle Handle = nullptr;
  std::string FileName;
  std::vector<char> Types;
  std::vector<int> Decimals;
  bool ReadOnly = false;
};

TDbfTableFile::TDbfTableFile(const std::string& fileName, bool readOnly) : FImpl(std::make_unique<TImpl>()) {
  // The file is found in any letter case; the name actually found is what is checked, opened and
  // reported.
  const std::string file = ExistingFileIgnoringCase(fileName);
  if (file.empty()) RaiseDbfError(AE_TABLE_NOT_FOUND, "The table " + fileName + " does not exist");
  const std::string table = fileutils::ExtractFileName(file);
  int fieldCount = 0;
  const std::string refusal = HeaderRefusal(file, fieldCount, readOnly);
  const std::string cannot = readOnly ? " cannot be read: " : " cannot be written: ";
  // A refusal raises AE_NOT_SUPPORTED before shapelib opens the file, so a refused table is never
  // written.
  if (!refusal.empty()) RaiseDbfError(AE_NOT_SUPPORTED, "The table " + table + cannot + refusal);

  FImpl->FileName = file;
  FImpl->ReadOnly = readOnly;
  // "rb+" lets WriteRecord rewrite and append in place; a read-only table gets "rb".
  FImpl->Handle = DBFOpen(fileutils::ToSystemName(file).c_str(), readOnly ? "rb" : "rb+");
  if (!FImpl->Handle) RaiseDbfError(AE_TABLE_CORRUPT, "The table " + file + " cannot be opened");
  const int count = DBFGetFieldCount(FImpl->Handle);
  // A different count means shapelib read the descriptors otherwise than HeaderRefusal did; the
  // handle is closed first because the destructor does not run when a constructor throws.
  if (count != fieldCount) {
    DBFClose(FImpl->Handle);
    FImpl->Handle = nullptr;
    RaiseDbfError(AE_TABLE_CORRUPT, "The file " + file + " is not a dBase table: its field list cannot be read");
  }
  for (int i = 0; i < count; i++) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(FImpl->Handle, i, name, &width, &decimals);
    // Type letters are upper-cased so 'c' and 'C' map alike; the letter is kept for ReadRows and
    // WriteRecord.
    const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(DBFGetNativeFieldType(FImpl->Handle, i))));
    TAdsFieldDef def;
    def.Name = name;
    switch (type) {
      case 'C': def.DataType = ftString; def.TypeWord = "CHAR"; def.Size = width; break;
      // A numeric field with decimals becomes a float, without them an integer: N(10,2) is DOUBLE,
      // N(10,0) INTEGER. Only character fields carry a Size.
      case 'N': def.DataType = decimals > 0 ? ftFloat : ftInteger; def.TypeWord = decimals > 0 ? "DOUBLE" : "INTEGER"; break;
      case 'F': def.DataType = ftFloat; def.TypeWord = "DOUBLE"; break;
      case 'L': def.DataType = ftBoolean; def.TypeWord = "LOGICAL"; break;
      case 'D': def.DataType = ftDate; def.TypeWord = "DATE"; break;
      // Any other type, memo for one, refuses the whole table, closing the handle first for the
      // same reason as above.
      default:
        DBFClose(FImpl->Handle);
        FImpl->Handle = nullptr;
        RaiseDbfError(AE_NOT_SUPPORTED, "The table " + table + cannot + "its field " + def.Name + " is of type '" +
                                    std::string(1, type) + "', which cannot be " + (readOnly ? "read" : "written") + " here");
    }
    FFields.push_back(std::move(def));
    FImpl->Types.push_back(type);
    FImpl->Decimals.push_back(decimals);
  }
}

TDbfTableFile::~TDbfTableFile() {
  if (FImpl->Handle) DBFClose(FImpl->Handle);
}

void TDbfTableFile::ReadRows(std::vector<std::vector<std::optional<std::string>>>& Rows,
                             std::vector<int64_t>& RecordNumbers) {
  Rows.clear();
  RecordNumbers.clear();
  DBFHandle h = FImpl->Handle;
  const int records = DBFGetRecordCount(h);
  // Record numbers are zero-based shapelib indexes; deleted records are skipped yet still counted,
  // so RecordNumbers can have gaps, and WriteRecord takes these numbers back to rewrite a record.
  for (int r = 0; r < records; r++) {
    const char* tuple = DBFReadTuple(h, r);
    if (!tuple) RaiseDbfError(AE_TABLE_CORRUPT, "The table " + FImpl->FileName + " cannot be read");
    if (tuple[0] == '*') continue;
    std::vector<std::optional<std::string>> row(FFields.size());
    for (size_t i = 0; i < FFields.size(); i++) {
      // Offsets count from the record's first byte, the deletion flag included, as shapelib worked
      // them out at open.
      const std::string raw(tuple + h->panFieldOffset[i], static_cast<size_t>(h->panFieldSize[i]));
      // Character values keep their leading spaces and are never none; other types are trimmed on
      // both sides, and a blank or a lone "?" reads as none.
      if (FImpl->Types[i] == 'C') {
        row[i] = Trim(raw, false);
      } else {
        std::string value = Trim(raw, true);
        if (!value.empty() && value != "?") row[i] = value;
      }
    }
    Rows.push_back(std::move(row));
    RecordNumbers.push_back(r);
  }
}

int64_t TDbfTableFile::WriteRecord(int64_t Record, const std::vector<std::optional<std::string>>& Values) {
  if (FImpl->ReadOnly) RaiseDbfError(AE_NOT_SUPPORTED, "The table " + FImpl->FileName + " is open for reading only");
  DBFHandle h = FImpl->Handle;
  // The tuple starts as all spaces, which marks the record live and leaves blank any field without
  // a value or past the end of Values; values past the last field are ignored.
  std::string tuple(static_cast<size_t>(h->nRecordLength), ' ');
  for (size_t i = 0; i < FFields.size() && i < Values.size(); i++) {
    const size_t width = static_cast<size_t>(h->panFieldSize[i]);
    std::string text = Values[i].value_or(std::string());
    const char type = FImpl->Types[i];
    auto invalid = [&](const std::string& what) {
      RaiseDbfError(AE_INVALID_FIELD, "The value '" + text + "' does not fit the " + what + " field " + FFields[i].Name);
    };
    // Character values stay left-justified in the space-filled field.
    if (type == 'C') {
      if (text.size() > width) text.resize(width);  // the engine cuts what is longer than its field
    } else if (type == 'N' || type == 'F') {
      text = Trim(text, true);
      if (!text.empty()) {
        if (!IsNumber(text)) invalid("numeric");
        // With decimals the value is reformatted to that many places: "3.14159" into N(8,2)
        // becomes "3.14", then is padded to "    3.14". Without decimals the text is kept as given
        // and only right-justified.
        if (FImpl->Decimals[i] > 0) {
          char buffer[64];
          std::snprintf(buffer, sizeof buffer, "%.*f", FImpl->Decimals[i], std::strtod(text.c_str(), nullptr));
          text = buffer;
        }
        // The width check follows the formatting, so a value that grows with its decimals can
        // fail: "123456" into N(8,2) becomes "123456.00", nine characters, and raises.
        if (text.size() > width) invalid("numeric");
        text = std::string(width - text.size(), ' ') + text;
      }
    } else if (type == 'L') {
      text = Trim(text, true);
      if (!text.empty()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        // "true" and "false" in any case become T and F; a single T, F, Y, N or ? in either case
        // is stored upper-cased; anything else, such as "yes", raises.
        if (AnsiSameText(text, "true")) text = "T";
        else if (AnsiSameText(text, "false")) text = "F";
        else if (text.size() == 1 && (c == 'T' || c == 'F' || c == 'Y' || c == 'N' || c == '?')) text = std::string(1, c);
        else invalid("logical");
      }
    } else if (type == 'D') {
      text = Trim(text, true);
      if (!text.empty()) {
        // A date must be exactly eight digits; they are not checked as a calendar date.
        bool digits = text.size() == 8;
        for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) invalid("date");
      }
    }
    tuple.replace(static_cast<size_t>(h->panFieldOffset[i]), text.size(), text);
  }
  // A negative Record appends at the current record count, which is then the new record's number
  // and the value returned.
  const int number = Record < 0 ? DBFGetRecordCount(h) : static_cast<int>(Record);
  if (!DBFWriteTuple(h, number, tuple.data()))
    RaiseDbfError(AE_SQL_ERROR, "The record cannot be written to the table " + FImpl->FileName);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year already counts years since 1900 and tm_mon starts at zero, hence the + 1.
  DBFSetLastModifiedDate(h, local.tm_year, local.tm_mon + 1, local.tm_mday);
  // The header's record count is brought up to date at once, so that a run that stops later
  // leaves a table whose header knows every record written.
  DBFUpdateHeader(h);
  return number;
}

}  // namespace localdb
