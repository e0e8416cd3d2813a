/*
 * Unit tests for the phone formatting helpers. They cover extension keywords and splitting, keypad
 * letters, North American and per-country formatting, German area-code lengths, and country
 * calling codes. They also cover the XELT prefix parsers, whose code list and boundary rules
 * differ from the general ones. Each test walks a table of inputs through one helper and checks
 * the returned value and, for the helpers that take a position by reference, where that position
 * ends.
 */
#include "components/records/zanPhoneFormat.h"

#include <gtest/gtest.h>

#include <string>

// MatchExtensionKeyword matches lower case only. On no match pos moves past the word ("x12" to 4),
// or one character on when pos is not at a word (" x" to 2).
TEST(PhoneFormat, MatchExtensionKeyword) {
  struct Case {
    const char* text;
    int pos;
    int result;
    int posAfter;
  } cases[] = {
      {"ext. 5", 1, 1, 5},      // "ext." wins over "ext"
      {"ext.5", 1, 1, 4},       // "ext." is followed by a digit: "ext"
      {"extension 9", 1, 1, 10},
      {"x 12", 1, 1, 2},
      {"x12", 1, 0, 4},         // past the word
      {"Ext 5", 1, 0, 4},       // lower case only
      {"extra", 1, 0, 6},
      {"x", 1, 1, 2},           // ends the text
      {" x", 1, 0, 2},          // no word: one on
      {"ext", 4, 0, 4},         // beyond the text: unchanged
      {"", 1, 0, 1},
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchExtensionKeyword(c.text, pos), c.result) << c.text;
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
}

// AppendPhoneExtension joins with " ext. " and returns the number unchanged for an empty
// extension. SplitPhoneExtension, unlike MatchExtensionKeyword, ignores case ("Ext.", "EXT12",
// "EXTENSION") and trims blanks around the extension.
TEST(PhoneFormat, AppendAndSplitExtension) {
  EXPECT_EQ(AppendPhoneExtension("555-1234", "12"), "555-1234 ext. 12");
  EXPECT_EQ(AppendPhoneExtension("555-1234", ""), "555-1234");
  struct Case {
    const char* text;
    const char* number;
    const char* extension;
  } cases[] = {
      {"555-1234 Ext. 12", "555-1234", "12"},
      {"555-1234 x 12", "555-1234", "12"},
      // Digits may touch the keyword; letters may not.
      {"555-1234 x12", "555-1234", "12"},
      {"555-0100x12", "555-0100", "12"},
      {"555-0100ext.12", "555-0100", "12"},
      {"555-0100 EXT12", "555-0100", "12"},
      {"PO Box 12", "PO Box 12", ""},
      {"555-0100 next", "555-0100 next", ""},
      {"1-800-FLOWERSx9", "1-800-FLOWERSx9", ""},
      {"555-1234", "555-1234", ""},
      {"ext 5", "", "5"},
      {"555-1234 EXTENSION  7 ", "555-1234", "7"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The "old" values show that both outputs are overwritten, even when the result is empty.
    std::string number = "old", extension = "old";
    SplitPhoneExtension(c.text, number, extension);
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(extension, c.extension) << c.text;
  }
}

// PhoneKeypadDigit maps each letter in either case to its keypad digit, and returns any other
// character unchanged, including a byte above 127.
TEST(PhoneFormat, KeypadLetters) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string digits = "22233344455566677778889999";
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(PhoneKeypadDigit(letters[i]), digits[i]);
    // Adding 32 turns an ASCII capital into its lower-case letter.
    EXPECT_EQ(PhoneKeypadDigit(static_cast<char>(letters[i] + 32)), digits[i]);
  }
  for (char c : std::string("09 -()#\xE9")) EXPECT_EQ(PhoneKeypadDigit(c), c);

  // PhoneLettersToDigits leaves extension keywords ("ext.", "EXT", "x12") as letters but converts
  // other words, such as "CALL".
  EXPECT_EQ(PhoneLettersToDigits("1-800-FLOWERS ext. 12"), "1-800-3569377 ext. 12");
  EXPECT_EQ(PhoneLettersToDigits("CALL 555 1234 EXT 9"), "2255 555 1234 EXT 9");
  EXPECT_EQ(PhoneLettersToDigits("1-800-flowers"), "1-800-3569377");
  EXPECT_EQ(PhoneLettersToDigits("1-800-FLOWERS x12"), "1-800-3569377 x12");
  EXPECT_EQ(PhoneLettersToDigits("x"), "9");  // one character: no keyword search
  EXPECT_EQ(PhoneLettersToDigits(""), "");
}

// FormatUSPhone rebuilds seven or ten digits with the separator, and leaves eleven digits as
// written, extension included. An extension is kept as " ext. " unless pfNoExtension is set, and a
// keyword with no digits is dropped. result is overwritten.
TEST(PhoneFormat, FormatUSPhone) {
  struct Case {
    const char* text;
    const char* separator;
    int options;
    const char* result;
  } cases[] = {
      {"(555) 555-1234 x 22", "-", 0, "555-555-1234 ext. 22"},
      {"(555) 555-1234 x 22", "-", pfAreaCodeInParens | pfNoExtension, "(555)555-1234"},
      {"(555) 555-1234 x 22", "-", pfAreaCodeInParens, "(555)555-1234 ext. 22"},
      {"555 555 1234", ".", 0, "555.555.1234"},
      {"5551234", " ", 0, "555 1234"},
      {"1-555-555-1234", "-", 0, "1-555-555-1234"},  // eleven digits: unchanged
      {"1-555-555-1234 x 5", "-", 0, "1-555-555-1234 x 5"},
      {"555 1234 ext 5", "-", 0, "555-1234 ext. 5"},
      {"555 1234 ext 5", "-", pfNoExtension, "555-1234"},
      {"555 1234 ext", "-", 0, "555-1234"},  // no extension digits
      {"1-800-FLOWERS", "-", pfConvertLetters, "1-800-3569377"},
      {"555-FLOW", "-", pfConvertLetters, "555-3569"},
      {"", "-", 0, ""},
  };
  for (const Case& c : cases) {
    std::string result = "old";
    FormatUSPhone(c.text, c.separator, c.options, result);
    EXPECT_EQ(result, c.result) << c.text << " / " << c.options;
  }
  std::string result;
  FormatUSPhoneDashed("555.555.1234", 0, result);
  EXPECT_EQ(result, "555-555-1234");
  PhoneTextUnchanged(" (555) 1234 ", 7, result);
  EXPECT_EQ(result, " (555) 1234 ");
  // PhoneDigitsOnly keeps every digit, the leading 1 and the extension included, so "+1 (555)
  // 555-1234 x9" gives the twelve digits "155555512349".
  EXPECT_EQ(PhoneDigitsOnly("+1 (555) 555-1234 x9"), "155555512349");
}

// When no rule fits, the result is the digits alone, as in "+49 3320 312" to "493320312" or "tel
// 123456". Text under six characters, or with under six digits, is returned as it is.
TEST(PhoneFormat, FormatPhoneNumberByCountry) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"(555) 555-1234", "555-555-1234"},            // 1
      {"1 555 555 1234 x22", "555-555-1234 x22"},    // 2, with the extension suffix
      {"+61 2 9876 5432", "+61-02-9876-5432"},       // 3
      {"+61 (0)2 9876 5432", "+61-02-9876-5432"},    // 4: the 0 is dropped
      {"555 1234", "555-1234"},                      // 5
      {"9876 5432", "9876-5432"},                    // 6
      {"02 9876 5432", "02-9876-5432"},              // 7
      {"1300 123 456", "1300-123-456"},              // 8
      {"1800 123 456", "1800-123-456"},              // 8
      {"011 4496 0000", "0114-496-0000"},            // 9
      {"020 7123 4567", "0207-123-4567"},            // 10
      {"0808 157 0192", "0808-157-0192"},            // 10
      {"0161 496 0000", "0161-496-0000"},            // 11
      {"01632 960123", "01632-960-123"},             // 12
      {"+44 20 7123 4567", "+44-2071-234-567"},      // 13
      {"+44 (0)20 7123 4567", "+44-0-20-7123-4567"}, // 14
      {"+52 55 1234 5678", "+52-55-1234-5678"},      // 15, a two-digit city
      {"+52 222 123 4567", "+52-222-123-4567"},      // 15
      {"+33 (0)1 23 45 67 89", "+33-1-23-45-67-89"}, // 16
      {"+33 1 23 45 67 89", "+33-1-23-45-67-89"},    // 17
      {"+86 10 1234 5678", "+86-101-2345678"},       // 18
      {"+86 755 1234 5678", "+86-755-12345678"},     // 18, thirteen digits
      {"+55 11 2345 6789", "+55-11-2345-6789"},      // 19
      {"+49 89 1234567", "+49-89-1234567"},          // 20, two-digit code
      {"+49 (0)89 1234567", "+49-89-1234567"},       // 20, the 0 is passed over
      {"+49 201 123456", "+49-201-123456"},          // 20, three digits
      {"+49 2041 12345", "+49-2041-12345"},          // 20, four digits
      {"+49 2129 12345", "+49-212-912345"},          // 20, the three-digit code is tried first
      {"+49 33203 1234", "+49-33203-1234"},          // 20, an unlisted code counts five
      {"+49 3320 312", "493320312"},                  // 20 gives nothing: two digits left
      {"tel 123456", "123456"},
      {"212 555 1234 X 9", "21255512349"},           // 'X' is no extension marker
      {"12345", "12345"},                            // under six characters
      {"ab-12-cd-34", "ab-12-cd-34"},                // under six digits
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPhoneNumber(c.text), c.result) << c.text;
}

// GermanAreaCodeLength reads digits from a 1-based from, where 3 is just after "49", and returns 2
// to 5. An unlisted prefix, empty text or a from outside the digits gives 5.
TEST(PhoneFormat, GermanAreaCodes) {
  struct Case {
    const char* digits;
    int from;
    int length;
  } cases[] = {
      {"4989123", 3, 2}, {"4930123", 3, 2}, {"49201123", 3, 3}, {"49212", 3, 3},
      {"492129", 3, 3},  // Haan (2129) lies inside Solingen's 212: the shorter code is tried first
      {"4920411", 3, 4}, {"4999781", 3, 4}, {"491711234", 3, 3}, {"4933203", 3, 5},
      {"4912", 3, 5},    {"", 1, 5},        {"89", 3, 5},        {"89", 0, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(GermanAreaCodeLength(c.digits, c.from), c.length) << c.digits;

  int pos = 1;
  // MatchGermanAreaCode returns nonzero on a match and moves pos past the code ("89 1234" to 3). A
  // code joined to further digits fails and pos moves past the whole word ("8912" to 5).
  EXPECT_EQ(MatchGermanAreaCode("89 1234", pos), 1);
  EXPECT_EQ(pos, 3);
  pos = 1;
  EXPECT_EQ(MatchGermanAreaCode("8912", pos), 0);  // word-bounded
  EXPECT_EQ(pos, 5);
  pos = 1;
  EXPECT_EQ(MatchGermanAreaCode("9978", pos), 3);
  pos = 1;
  EXPECT_EQ(MatchGermanAreaCode("991", pos), 2);
}

// CountryCodeLengthAt gives the length (1 to 5) of a listed code at a position, and 0 for an
// unlisted one, a leading 0 or a non-digit.
TEST(PhoneFormat, CountryCallingCodes) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"5399 123", 4}, {"5312", 2}, {"4420", 2}, {"974 ", 3}, {"1", 1},  {"88216", 5},
      {"8821", 0},     {"0044", 0}, {"", 0},     {"x44", 0},  {"299", 3}, {"28", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountryCodeLengthAt(c.text, 1), c.length) << c.text;
    int pos = 1;
    EXPECT_EQ(MatchCountryCallingCode(c.text, pos), c.length > 0 ? 1 : 0) << c.text;
    // On a match pos ends one past the code ("5312" gives 1 + 2 = 3). Otherwise pos moves one on
    // for non-empty text and stays at 1 for empty text.
    EXPECT_EQ(pos, c.length > 0 ? 1 + c.length : (*c.text ? 2 : 1)) << c.text;
  }
  // Starting at 2 skips the '+', and starting at 3, past the end of "44", gives 0.
  EXPECT_EQ(CountryCodeLengthAt("+44", 2), 2);
  EXPECT_EQ(CountryCodeLengthAt("44", 3), 0);

  // The exporter's list has no 1 and no shared ranges, and wants a boundary.
  int pos = 1;
  // The XELT matcher accepts "44" only with a blank after it, and rejects run-together codes, "1"
  // and the others listed.
  EXPECT_GT(XELT::MatchCountryCallingCode("44 20", pos), 0);
  EXPECT_EQ(pos, 3);
  for (const char* text : {"4420", "1 555", "800 1", "88216 1"}) {
    pos = 1;
    EXPECT_EQ(XELT::MatchCountryCallingCode(text, pos), 0) << text;
  }
}

// The prefix that targets split numbers by: every answer of ParseLeadingCountryCode, "+1" as
// the North American prefix, and a listed code written straight into the digits.
TEST(PhoneFormat, ParsePhoneCountryPrefix) {
  // A successful parse leaves pos just past the code, before any blank ("+44 20" to 4), after
  // passing leading blanks (" +1-607" to 4). A failure leaves pos at 1. "+1" alone is accepted,
  // while "+44" with nothing after it is not.
  struct Case {
    const char* text;
    bool result;
    int code;
    int posAfter;
  } cases[] = {
      {"+1 607 555 0123", true, 1, 3}, {" +1-607-555-0123", true, 1, 4}, {"+1", true, 1, 3},
      {"+16075550123", true, 1, 3},    {"+44 20 7123 4567", true, 44, 4}, {"1 (555) 555-1234", true, 1, 3},
      {"555-0100", false, 0, 1},       {"+", false, 0, 1},
      // Codes without a blank after them.
      {"+442079460958", true, 44, 4},  {"+4420 7946 0958", true, 44, 4}, {"+35312345678", true, 353, 5},
      {"+4930123456", true, 49, 4},    {" +33612345678", true, 33, 5},
      // Not a listed code, or nothing after it.
      {"+999123456", false, 0, 1},     {"+44", false, 0, 1},
  };
  for (const Case& c : cases) {
    int pos = 1, code = 0;
    EXPECT_EQ(XELT::ParsePhoneCountryPrefix(c.text, pos, code, 0), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(code, c.code) << c.text;
    }
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
}

// ParseLeadingCountryCode wants a blank after a '+' code ("+4420" fails), while a bare "1" may be
// followed by a blank or '-' but not by "x". Leading blanks are passed over ("  +49" to 6). A
// failure returns pos to its start, except for all-blank text. Rows with limit 0 behave as if the
// limit were the text length, as the row with 99 shows.
TEST(PhoneFormat, ParseLeadingCountryCode) {
  struct Case {
    const char* text;
    int pos;
    int limit;
    bool result;
    int code;
    int posAfter;
  } cases[] = {
      {"+44 20 7123 4567", 1, 0, true, 44, 4},
      {"+4420 7123 4567", 1, 0, false, 0, 1},
      {"1 (555) 555-1234", 1, 0, true, 1, 3},
      {"1-555-555-1234", 1, 0, true, 1, 2},
      {"  +49 89 1234567", 1, 0, true, 49, 6},
      {"1 x", 1, 0, false, 0, 1},
      {"+ 44 20", 1, 0, false, 0, 1},
      {"+1 555", 1, 0, false, 0, 1},  // the exporter lists no 1 after '+'
      {"+44", 1, 0, false, 0, 1},     // the code must end before the limit
      {"+44 20", 1, 3, false, 0, 1},
      {"+44 20", 6, 0, false, 0, 6},  // pos at the limit
      {"", 1, 0, false, 0, 1},
      {"   ", 1, 0, false, 0, 4},  // blanks are passed up to and including the limit
      {"+44 20", 1, 99, true, 44, 4},  // a limit beyond the text is its length
  };
  for (const Case& c : cases) {
    int pos = c.pos, code = 0;
    EXPECT_EQ(XELT::ParseLeadingCountryCode(c.text, pos, code, c.limit), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(code, c.code) << c.text;
    }
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
}
