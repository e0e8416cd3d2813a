#pragma once
// The two résumé passes of the field extractor. The citizenship pass finds a statement of
// citizenship or visa status (a green card, a citizenship, a visa class such as H-1B) scored by
// the words around it, and whether visa sponsorship is needed. The relocation and travel pass
// decides from the words around each relocation or travel word whether the writer is willing
// to relocate and to travel: 1 willing, -1 not willing, 0 not stated.
//
// Matching is on lower-case text (both passes lower their input themselves); a letter is
// 'a'..'z', a word a maximal run of letters. Positions are 1-based. Nothing here raises.

#include <string>
#include <string_view>

// The first status token whose score with its context is above 250 (empty when none; a token
// shorter than five characters without its ' ', '-' and '/'), and whether "need(s) / require(s)
// [visa] sponsorship" is stated.
void FindCitizenship(std::string_view Text, std::string& Citizenship, bool& SponsorshipRequired);
// Relo and Travel: 1 willing, -1 not willing, 0 not stated.
void FindReloTravel(std::string_view Text, int& Relo, int& Travel);

// ---- Steps of the citizenship pass (T lower case) ----

// Sets Flag when need, needs, require or requires, one space and "sponsorship" or "visa
// sponsorship" stand in T, ending at a non-letter; the last character of T is never examined.
void FindSponsorshipNeed(std::string_view T, bool& Flag);
// The start of the first status token (b1, h-1b, green card, us citizen ...) ending at a
// non-alphanumeric character, 0 when none; K its text, V its base score (225; 175 with '-' or
// '/'; 125 with a space).
int FindStatusToken(std::string_view T, std::string& K, int& V);
// Up to three words before position A (the third only from its last letter), trimmed.
std::string WordsBefore(std::string_view T, int A);
// From P + 1 up to the character after the first letter of the third word after P, trimmed.
std::string WordsAfter(std::string_view T, int P);
// Adds the points of the first context phrase S contains (200 for "visa status" and its kind,
// 100 for "status", "currently with", "on").
void StatusContextScore(std::string_view S, int& V);
// Adds 100, 75 or 50 when "visa" is the first, second or third of the four words after P.
void VisaWordAfterScore(std::string_view T, int P, int& V);

// ---- Steps of the relocation and travel pass ----

// Each gives the start of the first (trigger) or last such whole word, else 0.
int FindReloTravelTrigger(std::string_view Text);
int HasRelocationWord(std::string_view Text);
int HasTravelWord(std::string_view Text);
int HasNegationWord(std::string_view Text);
int HasWillingWord(std::string_view Text);
// The ten words before the trigger at A (the tenth from its last letter) and the ten words from
// it (the tenth up to four characters after its first letter).
std::string ReloTravelWindow(std::string_view Text, int A);
