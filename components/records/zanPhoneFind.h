#pragma once
// Finding telephone numbers in free text: North American numbers always, and on request numbers
// of the United Kingdom, of Australia and numbers written with '+' and a country calling code.
// Each finder reports where the number starts and ends, its text and the kind a phone label
// next to it names; with labels included the label counts as part of the extent, so that the
// caller can remove number and label together. An extension after the number belongs to it.
//
// Every finder works on the text up to an inclusive limit; the position after the limit is an
// end marker (no letter, digit or separator). Positions are 1-based. Nothing reads outside the
// text and nothing raises: a text without a number gives false.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/records/zanContact.h"

// Flags of FindPhoneNumber.
constexpr int pnUK = 1;               // look for United Kingdom numbers
constexpr int pnUKWithoutPrefix = 2;  // keep one even without "44" in front
constexpr int pnAustralia = 4;        // look for Australian numbers
constexpr int pnAUWithoutPrefix = 8;  // keep one even without "61" in front
constexpr int pnInternational = 16;   // look for '+'-prefixed numbers
constexpr int pnIncludeLabels = 32;   // count labels in the reported extent

// Code 1 to 7 of the phone label at pos (word-bounded), pos after it; 0 when none.
int MatchPhoneLabelAt(std::string_view text, int& pos);
// The same vocabulary read backwards, the label's last character at pos; pos before it.
int MatchPhoneLabelBackward(std::string_view text, int& pos);
// The phone kind a label code stands for.
uint8_t PhoneLabelKind(int code);

// Moves pos (at the end of a number) past an extension such as 'x 12' or 'ext. 12'; pos stays
// when there is none.
void SkipPhoneExtension(std::string_view text, int& pos, int limit);

// True when code stands at the front of numberText, or only blanks or a '+' precede it.
bool HasCountryPrefix(std::string_view numberText, std::string_view code);

// The finders: true with start, end (after the extension and, with includeLabels, a label),
// phone and pos := end. False moves pos to the end of the scanned region; start, end and
// phone then mean nothing.
bool FindNorthAmericanPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                            TzanPhoneNumber& phone, bool includeLabels, bool acceptBareDigits);
bool FindUKPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                 TzanPhoneNumber& phone, bool includeLabels);
bool FindAustralianPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                         TzanPhoneNumber& phone, bool includeLabels);
bool FindInternationalPhone(std::string_view text, int& pos, int limit, int& start, int& end,
                            TzanPhoneNumber& phone, bool includeLabels);

// Runs the finders the flags enable (North American always) from pos and keeps the number that
// starts first; on a tie Australian, then United Kingdom, then international wins.
bool FindPhoneNumber(std::string_view text, int& pos, int limit, int& start, int& end,
                     TzanPhoneNumber& phone, int flags);

// The next Australian (United Kingdom) number from from to limit, labels included; without
// acceptWithoutPrefix only numbers led by "61" ("44"). A limit below 1 or beyond the text is
// the text's length.
bool FindNextAustralianPhone(std::string_view text, bool acceptWithoutPrefix, int& start,
                             int& length, std::string& numberText, uint8_t& kind, int from,
                             int limit);
bool FindNextUKPhone(std::string_view text, bool acceptWithoutPrefix, int& start, int& length,
                     std::string& numberText, uint8_t& kind, int from, int limit);

// The North American number in text (lower-cased first), labels included.
bool ParsePhoneNumber(std::string_view text, TzanPhoneNumber& phone);
