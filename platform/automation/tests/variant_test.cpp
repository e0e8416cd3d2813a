/*
 * Tests Variant conversions to text, numbers, booleans and dates, with the exact exception class
 * and message for a type mismatch or an out-of-range value. It also tests OLE date encoding,
 * decoding and parsing, and reference counting of dispatch objects held in variants and variant
 * arrays. Raised turns a variant error into text, so the expected failures can sit in tables.
 */
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/oleerror.h"

namespace {

// What a conversion raised: "" when nothing, else the class name and the message.
std::string Raised(const std::function<void()>& call) {
  // Any exception other than EVariantError escapes, and the test fails.
  try {
    call();
  } catch (const EVariantError& e) {
    return std::string(e.ClassName()) + ": " + e.Message;
  }
  return "";
}

TEST(Variant, ToText) {
  struct Case {
    Variant value;
    const char* text;
  };
  // Doubles print rounded, so 0.1 + 0.2 reads 0.3. 0.0001 stays plain while 1E-5 and 1E20 use a
  // capital E. A date shows its time only when it has one, in 12-hour form.
  const std::vector<Case> cases = {
      {Variant(), ""},
      {Variant(42), "42"},
      {Variant(int64_t{-9000000000}), "-9000000000"},
      {Variant::Smallint(-7), "-7"},
      {Variant::Byte(255), "255"},
      {Variant(1.5), "1.5"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1e20), "1E20"},
      {Variant(0.0001), "0.0001"},
      {Variant(0.00001), "1E-5"},
      {Variant(-2.5e-7), "-2.5E-7"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant::Date(EncodeOleDate(2024, 2, 29)), "2/29/2024"},
      {Variant::Date(EncodeOleDate(2024, 2, 29, 0, 0, 1)), "2/29/2024 12:00:01 AM"},
      {Variant::Date(EncodeOleDate(1999, 12, 31, 23, 59, 59)), "12/31/1999 11:59:59 PM"},
      {Variant::Date(EncodeOleDate(1899, 12, 29, 6)), "12/29/1899 6:00:00 AM"},
      {Variant("caf\xE9"), "caf\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.AsString(), c.text) << VarTypeAsText(c.value.VarType());
  // VarToStr turns Null into an empty string, whereas AsString on Null raises a type-cast error.
  EXPECT_EQ(VarToStr(Variant::Null()), "");
  EXPECT_EQ(VarToStr(Variant(3)), "3");
}

TEST(Variant, ToNumbers) {
  // COM rounds halves to the even neighbour; text is read as a number.
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
  EXPECT_EQ(Variant(" 12 ").AsInteger(), 12);
  // Numeric text is parsed and then rounded, so "1.6" as Smallint gives 2 and "-1e3" as Integer
  // gives -1000.
  EXPECT_EQ(Variant("1.6").AsSmallint(), 2);
  EXPECT_EQ(Variant("-1e3").AsInteger(), -1000);
  EXPECT_EQ(Variant("9223372036854775807").AsInt64(), INT64_MAX);
  // True converts as -1, and as a Byte it reads 255.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsByte(), 255);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_DOUBLE_EQ(Variant(".5").AsDouble(), 0.5);
  EXPECT_DOUBLE_EQ(Variant(7).AsDouble(), 7.0);
  EXPECT_DOUBLE_EQ(Variant::Date(45000.25).AsDouble(), 45000.25);
  // Text reads as a boolean either as True or False in any case with spaces trimmed, or as a
  // number where nonzero is true; 0.5 is nonzero and so is true.
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant(" FALSE ").AsBoolean());
  EXPECT_TRUE(Variant("-1").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(0.5).AsBoolean());
  EXPECT_EQ(Variant(32767).ChangeType(varSmallint), Variant::Smallint(32767));
  EXPECT_EQ(Variant("5").ChangeType(varInteger), Variant(5));
}

TEST(Variant, ConversionErrors) {
  struct Case {
    std::function<void()> call;
    const char* raised;
  };
  // EVariantTypeCastError comes when the source cannot mean the target, such as Null, unparsable
  // text or bytes read as text. EVariantOverflowError comes when a value is read but lies outside
  // the target's range. Text is named OleStr in every message.
  const std::vector<Case> cases = {
      {[] { (void)Variant::Null().AsString(); },
       "EVariantTypeCastError: Could not convert variant of type (Null) into type (OleStr)"},
      {[] { (void)Variant::Null().AsInteger(); },
       "EVariantTypeCastError: Could not convert variant of type (Null) into type (Integer)"},
      {[] { (void)Variant::Null().AsSmallint(); },
       "EVariantTypeCastError: Could not convert variant of type (Null) into type (Smallint)"},
      {[] { (void)Variant("12a").AsInteger(); },
       "EVariantTypeCastError: Could not convert variant of type (OleStr) into type (Integer)"},
      {[] { (void)Variant("").AsDouble(); },
       "EVariantTypeCastError: Could not convert variant of type (OleStr) into type (Double)"},
      {[] { (void)Variant("maybe").AsBoolean(); },
       "EVariantTypeCastError: Could not convert variant of type (OleStr) into type (Boolean)"},
      {[] { (void)Variant("31/12/2020").AsDate(); },
       "EVariantTypeCastError: Could not convert variant of type (OleStr) into type (Date)"},
      {[] { (void)Variant::Bytes("ab").AsString(); },
       "EVariantTypeCastError: Could not convert variant of type (Array Byte) into type (OleStr)"},
      {[] { (void)Variant(5).AsBytes(); },
       "EVariantTypeCastError: Could not convert variant of type (Integer) into type (Array Byte)"},
      {[] { (void)Variant(32768).AsSmallint(); },
       "EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Smallint)"},
      {[] { (void)Variant("40000").AsSmallint(); },
       "EVariantOverflowError: Overflow while converting variant of type (OleStr) into type (Smallint)"},
      {[] { (void)Variant(3e9).AsInteger(); },
       "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Integer)"},
      {[] { (void)Variant(9.3e18).AsInt64(); },
       "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Int64)"},
      {[] { (void)Variant("99999999999999999999").AsInt64(); },
       "EVariantOverflowError: Overflow while converting variant of type (OleStr) into type (Int64)"},
      {[] { (void)Variant(std::nan("")).AsInteger(); },
       "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Integer)"},
      {[] { (void)Variant(-1).AsByte(); },
       "EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)"},
      {[] { (void)Variant(3e6).AsDate(); },
       "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Date)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised(c.call), c.raised);

  // Each error class carries its HRESULT: DISP_E_TYPEMISMATCH for a failed cast and
  // DISP_E_OVERFLOW for an overflow.
  try {
    (void)Variant::Null().AsInteger();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.ErrCode, DISP_E_TYPEMISMATCH);
  }
  try {
    (void)Variant(1e10).AsInteger();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.ErrCode, DISP_E_OVERFLOW);
  }
}

// A date far outside the calendar, as a client may send one, is a conversion error wherever it
// is read, never arithmetic on a day that does not exist.
TEST(Variant, DatesOutsideTheCalendarAreAConversionError) {
  // 2958466 is the day after 12/31/9999 and -657435 the day before 1/1/0100; the other values are
  // huge, NaN or infinite.
  const double dates[] = {1.5e155, -1.5e155, 2958466.0, -657435.0, 1e19, std::nan(""), INFINITY, -INFINITY};
  for (double date : dates) {
    SCOPED_TRACE(date);
    const Variant v = Variant::Date(date);
    // The message names the target of each call: OleStr for every text conversion, and Date for
    // AsDate even though the variant already holds a date.
    const char* overflow = "EVariantOverflowError: Overflow while converting variant of type (Date) into type (OleStr)";
    EXPECT_EQ(Raised([&] { (void)v.AsString(); }), overflow);
    EXPECT_EQ(Raised([&] { (void)VarToStr(v); }), overflow);
    EXPECT_EQ(Raised([&] { (void)v.ChangeType(varOleStr); }), overflow);
    EXPECT_EQ(Raised([&] { (void)v.AsDate(); }),
              "EVariantOverflowError: Overflow while converting variant of type (Date) into type (Date)");
    // The plain date functions raise EConvertError instead of a variant error.
    EXPECT_THROW(DecodeOleDate(date), EConvertError);
    EXPECT_THROW(OleDateToStr(date), EConvertError);
  }
  // The edges of the calendar still read.
  EXPECT_EQ(Variant::Date(2958465.999988426).AsString(), "12/31/9999 11:59:59 PM");
  EXPECT_EQ(Variant::Date(-657434.0).AsString(), "1/1/0100");
}

TEST(Variant, DatesRoundTrip) {
  // Day 0 is 12/30/1899, so 1/1/1900 is day 2.
  EXPECT_DOUBLE_EQ(EncodeOleDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeOleDate(1900, 1, 1), 2.0);
  // Before day 0 the time of day counts away from zero: 6 AM on day -1, 12/29/1899, is -1 - 0.25 =
  // -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(EncodeOleDate(1899, 12, 29, 6), -1.25);
  // 2023 is not a leap year and year 10000 is past the calendar, so both raise.
  EXPECT_THROW(EncodeOleDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeOleDate(10000, 1, 1), EConvertError);

  // Decoding and then re-encoding must come back within 1e-8 of a day, on both sides of day 0 and
  // on the first and last calendar days.
  for (double value : {0.0, 1.5, 45292.999988425923, -1.25, -657434.0, 2958465.5}) {
    const TOleDateParts p = DecodeOleDate(value);
    EXPECT_NEAR(EncodeOleDate(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MSec), value, 1e-8) << value;
  }
  const TOleDateParts p = DecodeOleDate(EncodeOleDate(2031, 7, 4, 13, 5, 9, 250));
  EXPECT_EQ(p.Year, 2031);
  EXPECT_EQ(p.Month, 7);
  EXPECT_EQ(p.Day, 4);
  EXPECT_EQ(p.Hour, 13);
  EXPECT_EQ(p.Minute, 5);
  EXPECT_EQ(p.Second, 9);
  EXPECT_EQ(p.MSec, 250);

  struct Case {
    const char* text;
    double value;  // NAN: not a date
  };
  // ISO dates may have a space or a T before the time, and fractional seconds become milliseconds,
  // so .5 is 500. US dates take AM or PM in any case, and 12:00 am is midnight. An invalid day, 13
  // with PM, hour 24 and trailing text are rejected.
  const std::vector<Case> cases = {
      {"2024-02-29", EncodeOleDate(2024, 2, 29)},
      {"2024-02-29 13:45", EncodeOleDate(2024, 2, 29, 13, 45)},
      {"2024-02-29T13:45:10.5", EncodeOleDate(2024, 2, 29, 13, 45, 10, 500)},
      {"2/29/2024", EncodeOleDate(2024, 2, 29)},
      {"2/29/2024 1:02:03 PM", EncodeOleDate(2024, 2, 29, 13, 2, 3)},
      {"2/29/2024 12:00 am", EncodeOleDate(2024, 2, 29)},
      {"2023-02-29", NAN},
      {"2/29/2024 13:00 PM", NAN},
      {"2024-02-29 24:00", NAN},
      {"yesterday", NAN},
      {"2024-02-29x", NAN},
  };
  for (const Case& c : cases) {
    double v = -1;
    const bool ok = TryStrToOleDate(c.text, v);
    EXPECT_EQ(ok, !std::isnan(c.value)) << c.text;
    // The parsed value is compared only when the text was accepted; a rejected text's out value is
    // not checked.
    if (ok && !std::isnan(c.value)) {
      EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    }
  }
  // Text and dates convert both ways through the variant.
  const Variant d = Variant::Date(EncodeOleDate(2024, 2, 29, 13, 2, 3));
  // The date has whole seconds, so printing it and parsing the text back gives the same day value.
  EXPECT_DOUBLE_EQ(Variant(d.AsString()).AsDate(), d.AsDate());
}

}  // namespace

namespace {

// An automation object that does nothing but count its references.
class TCountedObject : public IDispatch {
public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  // Each call returns the new count and nothing is ever freed, because the object lives on the
  // test's stack; Count shows how many variants hold it.
  int32_t _AddRef() override { return ++Count; }
  int32_t _Release() override { return --Count; }
  const TDispInterface* GetTypeInfo() override { return nullptr; }
  HRESULT GetIDsOfNames(std::string_view, DISPID&) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, uint16_t, const TDispArgs&, Variant*, TOleErrorInfo*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  int32_t Count = 0;
};

TEST(Variant, ObjectsAndArrays) {
  TCountedObject object;
  {
    const Variant v = Variant::Dispatch(&object);
    EXPECT_EQ(v.VarType(), varDispatch);
    EXPECT_EQ(v.AsDispatch(), &object);
    EXPECT_EQ(object.Count, 1);
    Variant copy = v;
    EXPECT_EQ(copy, v);
    EXPECT_EQ(object.Count, 2);
    copy = Variant(3);
    EXPECT_EQ(object.Count, 1);
    EXPECT_EQ(v.ChangeType(varDispatch), v);
    EXPECT_NE(v, Variant::Dispatch(nullptr));

    // The array takes v as an element, and with it a second reference; an empty nested array is
    // allowed.
    const Variant array = Variant::Array({Variant(1), Variant("two"), v, Variant::Array({})});
    EXPECT_EQ(array.VarType(), varArray | varVariant);
    ASSERT_EQ(array.AsArray().size(), 4u);
    EXPECT_EQ(array.AsArray()[1].AsString(), "two");
    EXPECT_EQ(array.AsArray()[3].AsArray().size(), 0u);
    // A count of 2 means v plus the array's element; any references the temporaries above took
    // have already been released.
    EXPECT_EQ(object.Count, 2);
    EXPECT_EQ(array, Variant::Array({Variant(1), Variant("two"), v, Variant::Array({})}));
    EXPECT_NE(array, Variant::Array({Variant(1)}));
    EXPECT_EQ(array.ChangeType(varArray | varVariant), array);
  }
  // Leaving the scope destroys v and the array, which releases both references.
  EXPECT_EQ(object.Count, 0);
  EXPECT_EQ(Variant::Dispatch(nullptr).AsDispatch(), nullptr);

  struct Case {
    std::function<void()> call;
    const char* raised;
  };
  // A dispatch variant converts to neither text nor a number, even when it holds no object, and
  // AsArray accepts only a variant array, not a byte array.
  const std::vector<Case> cases = {
      {[&] { (void)Variant::Dispatch(&object).AsString(); },
       "EVariantTypeCastError: Could not convert variant of type (Dispatch) into type (OleStr)"},
      {[&] { (void)Variant::Dispatch(nullptr).AsInteger(); },
       "EVariantTypeCastError: Could not convert variant of type (Dispatch) into type (Integer)"},
      {[] { (void)Variant::Array({Variant(1)}).AsBoolean(); },
       "EVariantTypeCastError: Could not convert variant of type (Array Variant) into type (Boolean)"},
      {[] { (void)Variant("x").AsDispatch(); },
       "EVariantTypeCastError: Could not convert variant of type (OleStr) into type (Dispatch)"},
      {[] { (void)Variant().AsArray(); },
       "EVariantTypeCastError: Could not convert variant of type (Empty) into type (Array Variant)"},
      {[] { (void)Variant::Bytes("ab").AsArray(); },
       "EVariantTypeCastError: Could not convert variant of type (Array Byte) into type (Array Variant)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised(c.call), c.raised);
  EXPECT_EQ(object.Count, 0);
}

}  // namespace
