#pragma once
// Export maps (".cxm"): small text files that lay out a custom export, with a DOCUMENT section
// of options (delimiters, quoting, header row, companies) and a COLUMNS section of one line per
// column ("firstname + lastname, Name, auto"). The reader never rejects content: what it does
// not know it skips or reads as the default; only a file that cannot be read is an error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

// The code of a field name: 0 no field, 1 to 55 the names in the order of
// data/OutputMapFieldNames.txt.
using TOutputMapField = int32_t;
inline constexpr int32_t OutputMapFieldCount = 55;

// At Pos (1-based) the longest run of ASCII letters and digits: its code when it is one of the
// field names (any letter case), Pos past it; otherwise 0 and Pos past the run, or past the one
// character when it is no letter or digit. A Pos outside the text gives 0 and stays.
TOutputMapField MatchOutputFieldName(std::string_view Text, int& Pos);

class TOutputMapColumn : public TPersistent {
public:
  TOutputMapColumn();
  explicit TOutputMapColumn(std::string_view Spec);

  // One empty field, no caption, width 0, no auto width.
  void Clear();
  // "field + field, caption, width|auto"; see the file comment of the .cpp for the details.
  void Parse(std::string_view Spec);
  TOutputMapField GetField(int32_t Index) const;
  // Grows the list when Index is at or past the count.
  void SetField(int32_t Index, TOutputMapField Code);
  void Assign(const TPersistent* Source) override;

  std::vector<TOutputMapField> Fields;
  int32_t FieldCount = 0;
  std::string Caption;
  int32_t Width = 0;
  bool AutoWidth = false;
};

// Owns its columns.
class TOutputMapColumnList : public TPersistent {
public:
  TOutputMapColumnList();
  ~TOutputMapColumnList() override;

  virtual TOutputMapColumn* GetItem(int32_t Index) const;
  virtual int32_t GetCount() const;
  // Frees the column held at Index; Index equal to the count appends.
  virtual void SetItem(int32_t Index, std::unique_ptr<TOutputMapColumn> Column);
  virtual int32_t Add(std::unique_ptr<TOutputMapColumn> Column);
  // A cleared column, appended.
  virtual TOutputMapColumn* AddNew();
  virtual void Clear();
  virtual void Delete(int32_t Index);
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual int32_t IndexOf(const TOutputMapColumn* Column) const;
  virtual void Insert(int32_t Index, std::unique_ptr<TOutputMapColumn> Column);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  // A copy of every column of the source list.
  void Assign(const TPersistent* Source) override;

private:
  void CheckIndex(int32_t Index, int32_t Limit) const;
  std::vector<std::unique_ptr<TOutputMapColumn>> FItems;
};

class TOutputMap : public TPersistent {
public:
  TOutputMap();
  ~TOutputMap() override;

  // Comma, CR LF, no forced quotes, no header row, companies too.
  void Reset();
  // The file's lines (CR, LF or CR LF); a file that cannot be read raises the file error and
  // leaves the map as it was.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStrings(const TStringList& Lines);
  void LoadFromText(std::string_view Text);
  void Assign(const TPersistent* Source) override;

  std::string ColumnDelimiter = ",";
  std::string RowDelimiter = "\r\n";
  bool ForceQuotes = false;
  bool Headers = false;
  bool ContactsOnly = false;
  std::unique_ptr<TOutputMapColumnList> Columns;
};

// A document option's text value: outer double quotes dropped, then the backslash escapes
// (\a \f \n (CR LF) \r \t \v in either case; a backslash before any other character gives that
// character; a final backslash stays).
std::string DecodeOutputMapText(std::string_view Value);
