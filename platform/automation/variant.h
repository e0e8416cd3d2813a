#pragma once
// The automation variant: one value of one of the automation types, converted between them by
// the rules of COM (VariantChangeType), with the class library's conversion errors. Text is a
// single-byte Windows-1252 string like all text inside the system; a date is the COM date
// form (days since midnight of 30 December 1899, the time of day as the fraction, local time).
// An object reference holds one counted reference to the object's IDispatch (null is the empty
// object, "Nothing"); an array of variants holds its elements, copied with the variant.
//
// Conversions that the rules refuse raise EVariantTypeCastError (Null to anything but text
// through VarToStr, text that is not a number, a byte array to a number, an object or an array
// to anything but its own type); a value outside the target's range raises
// EVariantOverflowError.
//
// A variant by reference (Variant::Ref) stands for another variant, the caller's, that a called
// member may write: it reads as the variant it refers to in every respect, and copies of it
// refer to the same variant. It lives no longer than the call it is made for.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/idispatch.h"
#include "platform/exception.h"

// Variant type codes, the automation numbers.
enum TVarType : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varDouble = 5,
  varDate = 7,
  varOleStr = 8,
  varDispatch = 9,
  varBoolean = 11,
  varVariant = 12,
  varByte = 17,
  varInt64 = 20,
  varArray = 0x2000,
};

// A conversion failure, with its automation result code.
class EVariantError : public Exception {
public:
  EVariantError(std::string message, int32_t errCode) : Exception(std::move(message)), ErrCode(errCode) {}
  const char* ClassName() const override { return "EVariantError"; }

  int32_t ErrCode;
};

// "Could not convert variant of type (Null) into type (Integer)"; code DISP_E_TYPEMISMATCH.
class EVariantTypeCastError : public EVariantError {
public:
  EVariantTypeCastError(uint16_t from, uint16_t to);
  const char* ClassName() const override { return "EVariantTypeCastError"; }
};

// "Overflow while converting variant of type (Double) into type (Smallint)"; code DISP_E_OVERFLOW.
class EVariantOverflowError : public EVariantError {
public:
  EVariantOverflowError(uint16_t from, uint16_t to);
  const char* ClassName() const override { return "EVariantOverflowError"; }
};

// The class library's name of a variant type, as conversion messages print it ("Empty",
// "Null", "Smallint", "Integer", "Double", "Date", "OleStr", "Dispatch", "Boolean", "Variant",
// "Byte", "Int64", "Array Byte", "Array Variant").
std::string VarTypeAsText(uint16_t varType);

class Variant {
public:
  Variant() = default;  // Empty
  Variant(int value) : type_(varInteger), int_(value) {}
  Variant(int64_t value) : type_(varInt64), int_(value) {}
  Variant(double value) : type_(varDouble), double_(value) {}
  Variant(bool value) : type_(varBoolean), int_(value ? -1 : 0) {}
  Variant(const char* value) : type_(varOleStr), text_(value != nullptr ? value : "") {}
  Variant(std::string value) : type_(varOleStr), text_(std::move(value)) {}
  Variant(std::string_view value) : type_(varOleStr), text_(value) {}

  static Variant Null();
  static Variant Smallint(int16_t value);
  static Variant Byte(uint8_t value);
  static Variant Date(double value);
  // An array of bytes (varArray | varByte), one element per byte of data.
  static Variant Bytes(std::string data);
  // A reference to an automation object (varDispatch), counted while the variant holds it;
  // null gives the empty object.
  static Variant Dispatch(IDispatch* object);
  // An array of variants (varArray | varVariant).
  static Variant Array(std::vector<Variant> items);
  // A reference to Target (to what Target refers to, when it is a reference itself).
  static Variant Ref(Variant& Target);

  uint16_t VarType() const { return ref_ ? ref_->type_ : type_; }
  bool IsEmpty() const { return VarType() == varEmpty; }
  bool IsNull() const { return VarType() == varNull; }
  bool IsByRef() const { return ref_ != nullptr; }
  // The value itself: the referred variant's copy for a reference, else a copy of this one.
  Variant Value() const { return ref_ ? *ref_ : *this; }
  // Writes Value into the referred variant; a variant that is no reference stays as it is
  // (an out value the caller did not ask for).
  void SetRefValue(Variant Value) const {
    if (ref_) *ref_ = std::move(Value);
  }

  // The value converted by the automation rules; Empty gives "", 0, false or date 0.
  std::string AsString() const;
  int16_t AsSmallint() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  uint8_t AsByte() const;
  double AsDouble() const;
  bool AsBoolean() const;
  double AsDate() const;
  // The bytes of a byte array; any other type cannot be converted.
  const std::string& AsBytes() const;
  // The object of an object reference (null for the empty object); any other type cannot be
  // converted.
  IDispatch* AsDispatch() const;
  // The elements of an array of variants; any other type cannot be converted.
  const std::vector<Variant>& AsArray() const;

  // A variant of the given type holding this value converted; varEmpty and varNull give
  // those values (from any source).
  Variant ChangeType(uint16_t varType) const;

  // Same type and same value (text compared byte for byte, objects by identity, arrays
  // element by element).
  bool operator==(const Variant& other) const;

private:
  // A variant of Type whose value is Value, kept in the member that holds values of its kind.
  template <class TMember, class TValue>
  static Variant Holding(uint16_t Type, TMember Variant::*Member, TValue Value);
  [[noreturn]] void CastError(uint16_t to) const;
  [[noreturn]] void OverflowError(uint16_t to) const;
  // The value as a double for the numeric conversions (text parsed).
  double NumberFor(uint16_t to) const;
  int64_t IntegerFor(uint16_t to, int64_t low, int64_t high) const;

  uint16_t type_ = varEmpty;
  int64_t int_ = 0;
  double double_ = 0;
  std::string text_;  // text, or the bytes of a byte array
  TInterfaceRef<IDispatch> object_;
  std::vector<Variant> items_;
  Variant* ref_ = nullptr;  // the referred variant of a reference, not owned
};

// Text of any variant, Null and Empty giving the empty text (the class library's VarToStr).
std::string VarToStr(const Variant& value);

// Dates in the COM form. EncodeOleDate fails (EConvertError) for a day that does not exist or a
// year outside 100..9999.
double EncodeOleDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
struct TOleDateParts {
  int Year, Month, Day, Hour, Minute, Second, MSec;
};
// The parts of a date that a variant converts (after the day before 1 January 100, before
// 1 January 10000); any other value fails with EConvertError, as does OleDateToStr. A date
// variant outside that range converts to text with EVariantOverflowError.
TOleDateParts DecodeOleDate(double value);
// The date as the class library's DateTimeToStr wrote it in US English: "m/d/yyyy", followed by
// " h:nn:ss AM" or " PM" when the time of day is not midnight.
std::string OleDateToStr(double value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (also with "T"), "m/d/yyyy" and
// "m/d/yyyy h:nn[:ss] [AM|PM]"; false for anything else or for a day that does not exist.
bool TryStrToOleDate(std::string_view text, double& value);
// The general number form of the class library (FloatToStr): up to 15 significant digits,
// "1.5", "1E20", "1E-5".
std::string FloatToStrGeneral(double value);
