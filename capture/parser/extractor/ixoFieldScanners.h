#pragma once
// The small scanners of the field extractor's passes: the e-mail scanner (also used by the
// names pass) with its decoder of numeric character references, the web-address scanner, the
// phone entry form and the year tests. Positions are 1-based; nothing here raises.

#include <string>
#include <string_view>

class TixoParser;
class TStringList;

// The extractor's phone kinds (the object slot of its Phones list and of its phone results).
enum TixoPhoneKind {
  pkUnclassified = 0,
  pkHome = 1,
  pkWork = 2,
  pkCell = 3,
  pkPager = 4,
  pkFax = 5,
  pkVoiceMail = 6,
  pkWorkAndFax = 7,
};

// The kind of a number whose phone finder gave PhoneType (0 default ... 6 home); a number of no
// particular type counts as a work number.
int PhoneKindOfPhoneType(int PhoneType);

// The number's digits, "=" and the extension's digits ("555-123-4567 ext 12" gives
// "5551234567=12"; a number without extension ends with "=").
void FormatPhoneEntry(std::string_view PhoneText, std::string& Entry);

// Text with each "&#" and one to three digits of a value 1..254 replaced by that character (a
// ';' right after the digits goes with it); a reference of another value goes with its digits,
// an "&#" without a digit goes alone. Never longer than Text.
void DecodeNumericCharRefs(std::string_view Text, std::string& Result);

// The next e-mail address from Pos: Address empty when there is none. Otherwise Start is where
// its local part begins and Pos the character that ended it (the caller goes on after it). An
// address begins with a letter, has an '@' with no '.' before it and a dot in its domain with
// a label after it; a full stop ending the domain is left out. With the extractor's
// QuickEmailsParsing, HTML tags other than anchors are skipped whole. Only the 40 e-mail
// characters before the first '@' are read back for the local part.
void FindNextEmail(const TixoParser& Parser, std::string_view Text, int& Start, int& Pos, std::string& Address);

// Appends to List (objects: the 1-based start) every address of Text that begins "http://",
// "https://" or "www." in any letter case and runs over letters, digits and ~!#%&-_+=\|:/. up to
// the first other character; an address List already holds (ignoring case) is not added again,
// and one still open at the end of Text is not recorded.
void FindUrls(std::string_view Text, TStringList& List);

// The text's value is 1..99 or 1900..2099 (a text that is no number is 0).
bool IsPlausibleYear(std::string_view Text);
// Text starts, after at most four blanks, tabs, commas or hyphens, with a number of one to four
// digits that IsPlausibleYear accepts and that a character of Text other than a letter follows
// (a number that ends the text does not count).
bool StartsWithPlausibleYear(std::string_view Text);
