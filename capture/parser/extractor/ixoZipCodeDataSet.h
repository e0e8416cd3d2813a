#pragma once
// The ZIP-code table the address pass consults: supplied by the owner of the field extractor,
// never by the extractor itself. The pass only needs to make the record of one ZIP code the
// current one and read two more fields of it, so that is all a table has to offer; a database
// table or an in-memory table can serve it through a small adapter.

#include <string>
#include <string_view>

class TixoZipCodeDataSet {
public:
  virtual ~TixoZipCodeDataSet();

  // Makes the record whose field FieldName holds exactly Value (case-sensitive) the current one;
  // false when no record does, and the current record is then unspecified. Raises
  // EDatabaseError when the table has no such field or is closed.
  virtual bool Locate(std::string_view FieldName, std::string_view Value) = 0;
  // The text of field FieldName of the current record. Raises EDatabaseError ("Field 'X' not
  // found") when the table has no such field.
  virtual std::string FieldText(std::string_view FieldName) const = 0;
};

// The field names the address pass uses.
inline constexpr char kZipCodeField[] = "ZIPCODE";
inline constexpr char kZipCityField[] = "CITY";
inline constexpr char kZipStateField[] = "STATE";
