/*
 * Tests the preference value type, the preference type and the query handler.
 * TConfigPreferenceValue holds text and reads it back as a boolean, an integer or a string.
 * TConfigPreference shows its current value according to its kind and compares it with its
 * default. TAdvConfigQueryHandler passes queries to whichever store most recently attached a
 * callback, answers not found when no callback is attached, and only one handler exists per
 * process.
 */
#include "components/base/settings/kvrAdvancedConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConfigPreferenceValue, BooleanReading) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"TRUE", true},   {" true\t", true}, {"1", true},    {"-3", true},    {"  7", true},
      {"FALSE", false}, {" false ", false}, {"0", false},  {"", false},     {"yes", false},
      {"1 ", false},    {"T", false},       {"on", false},
  };
  // Example of the rule: TRUE or FALSE in any case and with blanks around them; otherwise a whole
  // number, where nonzero is true and leading blanks are allowed. A trailing blank after a number,
  // or any other word, reads as false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TConfigPreferenceValue v;
    v.SetAsString(c.text);
    EXPECT_EQ(v.GetAsBoolean(), c.expected);
  }
}

TEST(ConfigPreferenceValue, TypedForms) {
  TConfigPreferenceValue v;
  v.SetAsBoolean(true);
  EXPECT_EQ(v.GetAsString(), "1");
  v.SetAsBoolean(false);
  EXPECT_EQ(v.GetAsString(), "0");
  v.SetAsInteger(-42);
  EXPECT_EQ(v.GetAsString(), "-42");
  EXPECT_EQ(v.GetAsInteger(), -42);
  v.SetAsString("12a");
  // "12a" is not a whole number, so reading it as an integer gives 0.
  EXPECT_EQ(v.GetAsInteger(), 0);

  TConfigPreferenceValue w;
  w.SetAsString("12A");
  EXPECT_FALSE(v.SameAs(w));  // case matters
  w.Assign(&v);
  EXPECT_TRUE(v.SameAs(w));
  TConfigPreference foreign;
  // Assign accepts only another value object, and passing a whole preference throws EConvertError.
  EXPECT_THROW(w.Assign(&foreign), EConvertError);
}

TEST(ConfigPreference, ValueTextByKind) {
  TConfigPreference p;
  p.Kind = cpkBoolean;
  p.CurrentValue.SetAsString("T");  // neither a number nor TRUE
  // For a boolean preference, text that is neither TRUE nor a number shows as false.
  EXPECT_EQ(p.GetValueText(), "false");
  p.CurrentValue.SetAsString("TRUE");
  EXPECT_EQ(p.GetValueText(), "true");
  p.Kind = cpkInteger;
  p.CurrentValue.SetAsString("  17");
  // An integer preference shows the parsed number, so leading blanks disappear and text that does
  // not parse shows as 0.
  EXPECT_EQ(p.GetValueText(), "17");
  p.CurrentValue.SetAsString("x");
  EXPECT_EQ(p.GetValueText(), "0");
  p.Kind = cpkString;
  p.CurrentValue.SetAsString(" as stored ");
  EXPECT_EQ(p.GetValueText(), " as stored ");

  // No default has been set yet, so the current text differs from the default.
  EXPECT_FALSE(p.IsDefault());
  p.DefaultValue.SetAsString(" as stored ");
  // Once the default holds the same text, IsDefault reports true.
  EXPECT_TRUE(p.IsDefault());
}

TEST(AdvConfigQueryHandler, WithoutAStoreNothingIsFound) {
  TAdvConfigQueryHandler handler;
  std::string text = "old";
  bool flag = true;
  int32_t number = 9;
  // When nothing is found, the text output is cleared but the flag and number keep the caller's
  // values.
  EXPECT_FALSE(handler.Query("Any.Key", text, flag, number));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(flag);  // the caller's own default stays
  EXPECT_EQ(number, 9);
  text = "old";
  EXPECT_FALSE(handler.QueryString("Any.Key", text));
  EXPECT_EQ(text, "");
}

TEST(AdvConfigQueryHandler, AsksTheAttachedStoreUntilItDetaches) {
  TAdvConfigQueryHandler handler;
  int storeA = 0, storeB = 0;
  // Builds a callback that knows only the key Known and answers it with the given text, true and
  // 5.
  auto answer = [](const char* value) {
    return [value](TAdvConfigQueryHandler*, const std::string& key, bool& found, std::string& text, bool& flag,
                   int32_t& number) {
      found = key == "Known";
      text = found ? value : "";
      flag = found;
      number = found ? 5 : 0;
    };
  };
  handler.SetOnQuery(&storeA, answer("a"));
  std::string text;
  bool flag = false;
  int32_t number = 0;
  EXPECT_TRUE(handler.Query("Known", text, flag, number));
  EXPECT_EQ(text, "a");
  EXPECT_TRUE(flag);
  EXPECT_EQ(number, 5);
  // For an unknown key the callback still writes false into the flag output.
  EXPECT_FALSE(handler.QueryBoolean("Unknown", flag));
  EXPECT_FALSE(flag);

  // A later store takes over; the earlier one going away leaves it attached.
  handler.SetOnQuery(&storeB, answer("b"));
  // Clearing with a store that is no longer attached leaves the current callback in place.
  handler.ClearOnQuery(&storeA);
  EXPECT_TRUE(handler.QueryString("Known", text));
  EXPECT_EQ(text, "b");
  handler.ClearOnQuery(&storeB);
  EXPECT_FALSE(handler.HasOnQuery());
  EXPECT_FALSE(handler.QueryString("Known", text));
}

TEST(AdvConfigQueryHandler, OneForTheProcess) {
  EXPECT_NE(AdvConfigQueryHandler(), nullptr);
  // Every call returns the same pointer.
  EXPECT_EQ(AdvConfigQueryHandler(), AdvConfigQueryHandler());
}

}  // namespace
