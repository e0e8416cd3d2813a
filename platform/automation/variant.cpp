/*
 * Converts variants between the automation types and converts COM dates to and from calendar parts
 * and text. Every public As* accessor first follows a reference to its target, then works on the
 * target's own fields. The numeric accessors share NumberFor, which turns a value into a double
 * and parses text, and the integer accessors also share IntegerFor, which adds range checks and
 * round-half-even. ChangeType builds each result from the matching As* accessor, so it raises the
 * same errors. Date text is written and read by OleDateToStr and TryStrToOleDate. Both rest on the
 * civil-calendar day arithmetic below, counted from kOleEpoch.
 */
#include "platform/automation/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/ansicase.h"
#include "platform/automation/oleerror.h"

namespace {

// The earliest and latest dates COM holds: 1 January 100 and the last moment of 31 December 9999.
constexpr double kMinOleDate = -657434.0;
constexpr double kMaxOleDate = 2958466.0;

// The dates a conversion takes: the range above with the last day before it, whose days the
// calendar arithmetic holds (and no NaN).
bool InDateRange(double value) { return value > kMinOleDate - 1 && value < kMaxOleDate; }

// Only spaces and tabs are trimmed; any other control byte stays in the text and makes the number
// or date parse fail.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number: optional sign, digits with an optional point, an optional exponent.
bool ParseNumber(std::string_view text, double& value) {
  // Example: " -.5e2 " trims to "-.5e2"; the sign is noted, the body ".5e2" becomes "0.5e2",
  // from_chars gives 50, and the result is -50. "e5", "." and "1e" are refused because they have
  // no mantissa digit or no exponent digit.
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  const size_t start = i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') i++, digits = true;
  if (i < s.size() && s[i] == '.') {
    i++;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') i++, digits = true;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) j++;
    // An exponent marker must be followed by at least one digit, after an optional sign.
    if (j >= s.size() || s[j] < '0' || s[j] > '9') return false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') j++;
    i = j;
  }
  if (i != s.size()) return false;
  // from_chars takes neither a '+' nor a leading point; it is also independent of the locale.
  std::string body(s.substr(start));
  // Example: ".25" is read as "0.25"; the sign was already taken off at start, so from_chars never
  // sees a '+'.
  if (body[0] == '.') body.insert(body.begin(), '0');
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (end != body.data() + body.size()) return false;
  if (ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
  else if (ec != std::errc()) return false;
  value = negative ? -v : v;
  return true;
}

// Days from 1 March of year 0 style civil calendar (proleptic Gregorian) to 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting the year from March puts the leap day last, so a month's offset within the year does
  // not depend on leap years; era is a floored division, so negative years land in the right
  // 400-year cycle of 146097 days.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: a day count relative to 1970-01-01 goes back to year, month and
// day, e.g. 0 gives 1970, 1, 1.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// A COM date's whole part is its day number minus this value, so 30 December 1899 is date 0.
const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d) { return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }

// Example: 29 December 1899 at 06:00 has days -1 and time 0.25, which gives -1.25 and not -0.75,
// because COM dates keep the fraction's sign equal to the day's.
double DateValue(int y, int m, int d, int h, int n, int s, int ms) {
  const double days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kOleEpoch);
  const double time = (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / 86400000.0;
  // Before the epoch the fraction still counts forward from the day's midnight.
  return days >= 0 ? days + time : days - time;
}

// Reads an unsigned decimal run at s[i]; false when there is none.
bool ReadUint(std::string_view s, size_t& i, int& value, int maxDigits = 4) {
  // At most maxDigits digits are read; any digit after that stays at s[i] for the caller to
  // refuse, e.g. reading a month with maxDigits 2 from "123" stops before the '3'.
  const size_t start = i;
  value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < static_cast<size_t>(maxDigits))
    value = value * 10 + (s[i++] - '0');
  return i > start;
}

}  // namespace

// The array flag is printed as a prefix, and the rest goes through the same switch, so varArray |
// varByte gives "Array Byte"; any code not listed prints as "$" and its decimal number.
std::string VarTypeAsText(uint16_t varType) {
  if (varType & varArray) return "Array " + VarTypeAsText(static_cast<uint16_t>(varType & ~varArray));
  switch (varType) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varByte: return "Byte";
    case varInt64: return "Int64";
    default: return "$" + std::to_string(varType);
  }
}

EVariantTypeCastError::EVariantTypeCastError(uint16_t from, uint16_t to)
    : EVariantError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" + VarTypeAsText(to) + ")",
                    DISP_E_TYPEMISMATCH) {}

EVariantOverflowError::EVariantOverflowError(uint16_t from, uint16_t to)
    : EVariantError("Overflow while converting variant of type (" + VarTypeAsText(from) + ") into type (" +
                        VarTypeAsText(to) + ")",
                    DISP_E_OVERFLOW) {}

Variant Variant::Null() {
  Variant v;
  v.type_ = varNull;
  return v;
}

// Sets the type code and stores Value in the given data member through the member pointer; the
// other members keep their defaults.
template <class TMember, class TValue>
Variant Variant::Holding(uint16_t Type, TMember Variant::*Member, TValue Value) {
  Variant v;
  v.type_ = Type;
  v.*Member = std::move(Value);
  return v;
}

Variant Variant::Smallint(int16_t value) { return Holding(varSmallint, &Variant::int_, value); }
Variant Variant::Byte(uint8_t value) { return Holding(varByte, &Variant::int_, value); }
Variant Variant::Date(double value) { return Holding(varDate, &Variant::double_, value); }
Variant Variant::Bytes(std::string data) { return Holding(varArray | varByte, &Variant::text_, std::move(data)); }
Variant Variant::Dispatch(IDispatch* object) { return Holding(varDispatch, &Variant::object_, object); }
Variant Variant::Array(std::vector<Variant> items) {
  return Holding(varArray | varVariant, &Variant::items_, std::move(items));
}

// Targeting the final variant keeps chains of references one step long. The reference's own type_
// stays Empty, and every accessor forwards through ref_ before it looks at type_.
Variant Variant::Ref(Variant& Target) {
  Variant v;
  v.ref_ = Target.ref_ ? Target.ref_ : &Target;
  return v;
}

void Variant::CastError(uint16_t to) const { throw EVariantTypeCastError(type_, to); }
void Variant::OverflowError(uint16_t to) const { throw EVariantOverflowError(type_, to); }

// A date outside InDateRange raises the variant overflow error here, before DecodeOleDate could
// raise EConvertError. Null, objects and arrays reach the cast error, so Null becomes text only
// through VarToStr.
std::string Variant::AsString() const {
  if (ref_) return ref_->AsString();
  switch (type_) {
    case varEmpty: return "";
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte: return std::to_string(int_);
    case varDouble: return FloatToStrGeneral(double_);
    case varDate:
      if (!InDateRange(double_)) OverflowError(varOleStr);
      return OleDateToStr(double_);
    case varBoolean: return int_ != 0 ? "True" : "False";
    case varOleStr: return text_;
    default: CastError(varOleStr);
  }
}

// Reads type_ directly and never forwards through ref_, so its callers forward first. The argument
// `to` only names the target type in the cast error.
double Variant::NumberFor(uint16_t to) const {
  switch (type_) {
    case varEmpty: return 0;
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varBoolean: return static_cast<double>(int_);
    case varDouble:
    case varDate: return double_;
    case varOleStr: {
      double v = 0;
      if (!ParseNumber(text_, v)) CastError(to);
      return v;
    }
    default: CastError(to);
  }
}

// Integer types and Boolean are checked against low..high at the end. Text is first read as an
// exact whole number, and only otherwise as a decimal number that is rounded. Every other type
// goes through NumberFor and is rounded.
int64_t Variant::IntegerFor(uint16_t to, int64_t low, int64_t high) const {
  int64_t v = 0;
  if (type_ == varSmallint || type_ == varInteger || type_ == varInt64 || type_ == varByte || type_ == varBoolean) {
    v = int_;
    // A true Boolean is -1, which a Byte holds as 255.
    if (to == varByte && type_ == varBoolean) return v != 0 ? 255 : 0;
  } else if (type_ == varOleStr) {
    // Whole numbers are read exactly, so large Int64 texts keep every digit.
    std::string_view s = TrimBlanks(text_);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // from_chars rejects a leading '+', hence its removal above. Example: "12" is read exactly,
    // while "12.5" and "1e3" fail here because of their trailing characters and take the decimal
    // path.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || end != s.data() + s.size()) {
      // Empty text after trimming falls back here as well, and ParseNumber refuses it with a cast
      // error.
      const double d = NumberFor(to);
      const double r = std::nearbyint(d);
      if (!(r >= static_cast<double>(low) && r <= static_cast<double>(high))) OverflowError(to);
      return static_cast<int64_t>(r);
    }
    if (ec == std::errc::result_out_of_range) OverflowError(to);
  } else {
    // Empty gives 0 here, and Double and Date give their double. The negated comparison also
    // refuses NaN. static_cast<double>(INT64_MAX) rounds up to 2^63, so without the strict bound
    // 2^63 would pass and its cast to int64_t would not be defined.
    const double d = NumberFor(to);
    // COM rounds halves to the even neighbour (the default rounding mode).
    const double r = std::nearbyint(d);
    // 2^63 is the first double above the Int64 range.
    if (!(r >= static_cast<double>(low) && r < 9223372036854775808.0 && r <= static_cast<double>(high)))
      OverflowError(to);
    return static_cast<int64_t>(r);
  }
  if (v < low || v > high) OverflowError(to);
  return v;
}

int16_t Variant::AsSmallint() const {
  if (ref_) return ref_->AsSmallint();
  // The narrowing cast keeps the value because IntegerFor has already checked it against the
  // Smallint range.
  return static_cast<int16_t>(IntegerFor(varSmallint, INT16_MIN, INT16_MAX));
}
int32_t Variant::AsInteger() const {
  if (ref_) return ref_->AsInteger();
  return static_cast<int32_t>(IntegerFor(varInteger, INT32_MIN, INT32_MAX));
}
int64_t Variant::AsInt64() const {
  if (ref_) return ref_->AsInt64();
  return IntegerFor(varInt64, INT64_MIN, INT64_MAX);
}
uint8_t Variant::AsByte() const {
  if (ref_) return ref_->AsByte();
  return static_cast<uint8_t>(IntegerFor(varByte, 0, 255));
}

double Variant::AsDouble() const {
  if (ref_) return ref_->AsDouble();
  return NumberFor(varDouble);
}

bool Variant::AsBoolean() const {
  if (ref_) return ref_->AsBoolean();
  // "true" or " FALSE " are accepted in any ASCII case. Other text must be a number, and any
  // nonzero number is true, e.g. "2" gives true and "yes" raises a cast error.
  if (type_ == varOleStr) {
    std::string_view s = TrimBlanks(text_);
    if (AsciiSameText(s, "True")) return true;
    if (AsciiSameText(s, "False")) return false;
  }
  return NumberFor(varBoolean) != 0;
}

double Variant::AsDate() const {
  if (ref_) return ref_->AsDate();
  // Text is read only as a date and never as a number. Example: "45000" fails, because the first
  // four digits are followed by neither '-' nor '/'. Numbers are taken as dates and checked
  // against the date range.
  if (type_ == varOleStr) {
    double v = 0;
    if (!TryStrToOleDate(text_, v)) CastError(varDate);
    return v;
  }
  const double v = NumberFor(varDate);
  if (!InDateRange(v)) OverflowError(varDate);
  return v;
}

const std::string& Variant::AsBytes() const {
  if (ref_) return ref_->AsBytes();
  if (type_ != (varArray | varByte)) CastError(varArray | varByte);
  return text_;
}

IDispatch* Variant::AsDispatch() const {
  if (ref_) return ref_->AsDispatch();
  if (type_ != varDispatch) CastError(varDispatch);
  return object_.Get();
}

const std::vector<Variant>& Variant::AsArray() const {
  if (ref_) return ref_->AsArray();
  if (type_ != (varArray | varVariant)) CastError(varArray | varVariant);
  return items_;
}

// Each target goes through its As* accessor, so range and cast errors match those of direct reads;
// varEmpty and varNull ignore the source. A bare varVariant or any unlisted code raises the cast
// error.
Variant Variant::ChangeType(uint16_t varType) const {
  if (ref_) return ref_->ChangeType(varType);
  switch (varType) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: return Smallint(AsSmallint());
    case varInteger: return Variant(static_cast<int>(AsInteger()));
    case varInt64: return Variant(AsInt64());
    case varByte: return Byte(AsByte());
    case varDouble: return Variant(AsDouble());
    case varDate: return Date(AsDate());
    case varBoolean: return Variant(AsBoolean());
    case varOleStr: return Variant(AsString());
    case varArray | varByte: return Bytes(AsBytes());
    case varDispatch: return Dispatch(AsDispatch());
    case varArray | varVariant: return Array(AsArray());
    default: CastError(varType);
  }
}

// References on either side are resolved first. The types must then match exactly, so Integer 1
// and Int64 1 are unequal, as are a Double and a Date with the same number. The default case
// compares int_, which covers the integer types, Byte and Boolean.
bool Variant::operator==(const Variant& other) const {
  if (ref_) return *ref_ == other;
  if (other.ref_) return *this == *other.ref_;
  if (type_ != other.type_) return false;
  switch (type_) {
    case varEmpty:
    case varNull: return true;
    case varDouble:
    case varDate: return double_ == other.double_;
    case varOleStr:
    case varArray | varByte: return text_ == other.text_;
    case varDispatch: return object_.Get() == other.object_.Get();
    case varArray | varVariant: return items_ == other.items_;
    default: return int_ == other.int_;
  }
}

std::string VarToStr(const Variant& value) {
  // Dispatch and Array values still raise the cast error through AsString.
  if (value.IsNull() || value.IsEmpty()) return "";
  return value.AsString();
}

// Each part is checked against its calendar or clock range before conversion, so DateValue only
// sees real times.
double EncodeOleDate(int year, int month, int day, int hour, int minute, int second, int msec) {
  if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to date encode");
  return DateValue(year, month, day, hour, minute, second, msec);
}

TOleDateParts DecodeOleDate(double value) {
  if (!InDateRange(value)) throw EConvertError("'" + FloatToStrGeneral(value) + "' is not a valid date and time");
  TOleDateParts p{};
  // The time of day is taken from the fraction's magnitude, because DateValue stores a time before
  // the epoch with a negative fraction. Example: -1.25 gives whole -1 and 21600000 ms, i.e. 29
  // December 1899 at 06:00.
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * 86400000.0);
  // A fraction that rounds to a full day, e.g. 0.9999999999, carries into the next day away from
  // zero and leaves 0 ms.
  if (ms >= 86400000) {
    ms -= 86400000;
    whole += value < 0 ? -1 : 1;
  }
  CivilFromDays(static_cast<int64_t>(whole) + kOleEpoch, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.MSec = static_cast<int>(ms % 1000);
  return p;
}

std::string OleDateToStr(double value) {
  const TOleDateParts p = DecodeOleDate(value);
  char buf[64];
  // Example: 0 gives "12/30/1899"; 0.75 gives "12/30/1899 6:00:00 PM". Milliseconds are never
  // printed, but their presence alone adds the time part.
  int n = std::snprintf(buf, sizeof buf, "%d/%d/%04d", p.Month, p.Day, p.Year);
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.MSec != 0) {
    // Hour 0 prints as 12 AM, and hour 13 prints as 1 PM.
    const int h12 = p.Hour % 12 == 0 ? 12 : p.Hour % 12;
    std::snprintf(buf + n, sizeof buf - n, " %d:%02d:%02d %s", h12, p.Minute, p.Second, p.Hour < 12 ? "AM" : "PM");
  }
  return buf;
}

bool TryStrToOleDate(std::string_view text, double& value) {
  std::string_view s = TrimBlanks(text);
  size_t i = 0;
  int a = 0, b = 0, c = 0, year = 0, month = 0, day = 0;
  // The first number decides the form: a '-' after it means year-month-day, and a '/' means
  // month/day/year. A time follows after spaces or 'T' characters. AM or PM may follow the time in
  // either form.
  if (!ReadUint(s, i, a)) return false;
  if (i < s.size() && s[i] == '-') {
    // yyyy-mm-dd
    year = a;
    if (!ReadUint(s, ++i, b, 2) || i >= s.size() || s[i] != '-' || !ReadUint(s, ++i, c, 2)) return false;
    month = b;
    day = c;
  } else if (i < s.size() && s[i] == '/') {
    // m/d/yyyy
    month = a;
    if (!ReadUint(s, ++i, b, 2) || i >= s.size() || s[i] != '/' || !ReadUint(s, ++i, c)) return false;
    day = b;
    year = c;
  } else {
    return false;
  }
  if (!ValidDate(year, month, day)) return false;
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return false;
    while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) i++;
    if (!ReadUint(s, i, hour, 2) || i >= s.size() || s[i] != ':' || !ReadUint(s, ++i, minute, 2)) return false;
    if (i < s.size() && s[i] == ':') {
      if (!ReadUint(s, ++i, second, 2)) return false;
      if (i < s.size() && s[i] == '.') {
        const size_t start = ++i;
        int frac = 0;
        // Up to three fraction digits are read and scaled to milliseconds, e.g. ".5" gives 500.
        // Digits after the third are skipped unread, so ".1234" gives 123.
        if (!ReadUint(s, i, frac, 3)) return false;
        for (size_t k = i - start; k < 3; k++) frac *= 10;
        msec = frac;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') i++;
      }
    }
    while (i < s.size() && s[i] == ' ') i++;
    if (i < s.size()) {
      std::string_view rest = s.substr(i);
      const bool pm = AsciiSameText(rest, "PM");
      if (!pm && !AsciiSameText(rest, "AM")) return false;
      if (hour < 1 || hour > 12) return false;
      // With AM or PM, the hour must be 1..12. 12 AM becomes 0 and 12 PM stays 12, e.g. "1/2/2020
      // 12:05 AM" is 00:05.
      hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
  }
  value = DateValue(year, month, day, hour, minute, second, msec);
  return true;
}

std::string FloatToStrGeneral(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buf[64];
  // to_chars writes exponents such as "1e+20" or "1e-05". Below, the sign '+' and leading zeros
  // are dropped, and an upper-case 'E' is used, giving "1E20" and "1E-5". If to_chars fails, the
  // text is empty.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, ec == std::errc() ? end : buf);
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  std::string exponent = s.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "E" + sign + exponent;
}
