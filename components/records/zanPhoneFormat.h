#pragma once
// Small text operations on phone numbers that both programs share: the extension keyword and
// splitting off or appending an extension, keypad letters, the fixed North American form,
// reformatting by the country the digits point to, and the country calling codes and German
// area codes. Positions are 1-based; nothing here raises.

#include <string>
#include <string_view>

// Options of FormatUSPhone.
constexpr int pfAreaCodeInParens = 1;  // '(555)555-1234'
constexpr int pfConvertLetters = 2;    // keypad letters to digits first
constexpr int pfNoExtension = 4;       // leave the extension out

// 1 when one of "x", "ext", "ext.", "extension" (lower case, word-bounded) starts at pos; pos
// moves past it. 0 on a miss, pos past the current word or by one; pos beyond the text gives 0
// and pos stays.
int MatchExtensionKeyword(std::string_view text, int& pos);
// number + " ext. " + extension, or number alone when the extension is empty.
std::string AppendPhoneExtension(std::string_view number, std::string_view extension);
// Splits text at its first extension keyword (found in a lower-cased copy): a keyword that is a
// word of letters of its own, digits touching it allowed ("555-0100x12"); both parts trimmed.
// Without a keyword number is the text and extension empty.
void SplitPhoneExtension(std::string_view text, std::string& number, std::string& extension);
// The keypad digit of a letter; any other character unchanged.
char PhoneKeypadDigit(char c);
// Keypad letters before the extension keyword become digits; the keyword and what follows
// stay as written.
std::string PhoneLettersToDigits(std::string_view text);
// Seven or ten digits in the 'ddd-dddd' / 'ddd-ddd-dddd' form with separator; the digits after
// the last letter are the extension. Any other count leaves the text as it is.
void FormatUSPhone(std::string_view text, std::string_view separator, int options,
                   std::string& result);
void FormatUSPhoneDashed(std::string_view text, int options, std::string& result);
// Stands where a formatter is expected and leaves the text as written.
void PhoneTextUnchanged(std::string_view text, int options, std::string& result);
std::string PhoneDigitsOnly(std::string_view text);
// The number reformatted by the country its digits point to; bare digits when no country
// fits; the text itself below six characters or six digits.
std::string FormatPhoneNumber(std::string_view text);

// 2, 3 or 4 when the digits at from begin with a German area code of that many digits
// (without the trunk 0), else 5.
int GermanAreaCodeLength(std::string_view digits, int from);
// 1, 2 or 3 (the code's length minus one) for the German area code at pos, word-bounded;
// pos moves past it. 0 on a miss.
int MatchGermanAreaCode(std::string_view text, int& pos);
// 1 for the longest listed country calling code at pos, no boundary after it; pos moves past
// it. 0 on a miss, pos one on.
int MatchCountryCallingCode(std::string_view text, int& pos);
// Length of the country calling code at pos, 0 when none.
int CountryCodeLengthAt(std::string_view text, int pos);

namespace XELT {
// The exporter's own list: no North American 1 and no shared ranges, and the code must be
// followed by no letter or digit. A hit returns a positive value.
int MatchCountryCallingCode(std::string_view text, int& pos);
// Reads a country prefix ('1' or '+' and a listed code) at the front of a number: code and
// pos after it. A limit below 1 is the text's length; code is meaningful only after true.
bool ParseLeadingCountryCode(std::string_view text, int& pos, int& code, int limit);
// The country prefix of a number that targets split into country, area and number:
// ParseLeadingCountryCode, and also "+1" as the North American prefix (code 1, pos on the
// character after the "1"), which the exporter's list alone does not know, so that
// "+1 607 555 0123" and "+16075550123" do not keep their 1 among the area code's digits; and a
// listed code written straight into the digits after "+" ("+442079460958", "+4420 7946 0958":
// code 44, pos on the digit after it), so that such a number is not taken for a North American
// one.
bool ParsePhoneCountryPrefix(std::string_view text, int& pos, int& code, int limit);
}  // namespace XELT
