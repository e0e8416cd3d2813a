#pragma once
// Official and officer titles, for the step of the title finder that completes a found title:
// whether the title is that of a civil official or of a military rank (MatchOfficialTitle and
// ClassifyOfficialTitle), and its normalised form, in which spelled-out and abbreviated officer
// titles take one canonical short form each ("chief executive officer" and "c.e.o." become
// "CEO", "mgr." becomes "Manager") and every other piece stays as written (MatchOfficerTitle
// and NormalizeOfficerTitle).
//
// Texts are single-byte with 1-based positions. The matchers allocate nothing but the piece
// they hand out; the character classes must be filled (InitFoundation).

#include <string>
#include <string_view>

// Kinds of MatchOfficialTitle.
constexpr int okCivilOffice = 1;    // "JUDGE", "MAYOR", "CITY CLERK" ...
constexpr int okMilitaryRank = 2;   // "CAPTAIN", "COL.", "SERGEANT" ...
constexpr int okRankOrTitle = 3;    // "GENERAL", "MAJOR": also ordinary title words
constexpr int okCoach = 4;          // "COACH"

// Forward matcher over upper-case entries (the caller upper-cases the text): the kind of the
// longest official title at Pos that ends on a word boundary, Pos after it. Miss: 0, Pos past
// the run of letters and digits at Pos, or one on; a Pos beyond the text gives 0 and stays.
int MatchOfficialTitle(std::string_view Text, int& Pos);

// Flags of a title's official class; the finder's result takes them by bitwise or.
constexpr int otCivilOfficial = 2;
constexpr int otMilitaryRank = 4;

// The title, upper-cased, read from its start with MatchOfficialTitle: the first civil office
// gives otCivilOfficial, the first military rank otMilitaryRank ("Lieutenant Governor" is a
// rank); "GENERAL", "MAJOR" and "COACH" decide nothing, so without either the result is 0.
int ClassifyOfficialTitle(std::string_view Title);

// The canonical form of an officer-title kind 1..19 ("CEO", "VP", "and", "Senior VP", ...,
// kind 19 a single space); empty for any other kind.
std::string_view CanonicalOfficerTitle(int Kind);

// One step of the title normaliser. LowerText is the lower-cased copy of Text (same length and
// positions). On an officer title at Pos (the longest, on a word boundary) Piece becomes its
// canonical form and Pos moves after it. Otherwise Pos takes the miss step (past the run of
// letters and digits at Pos, or one on) and Piece becomes the characters of Text it stepped
// over, as written. A Pos outside the text leaves Pos and Piece as they are.
void MatchOfficerTitle(std::string_view LowerText, std::string_view Text, int& Pos,
                       std::string& Piece);

// The title rewritten piece by piece with MatchOfficerTitle: "Sr. VP of Sales" becomes
// "Senior VP of Sales", "Dir. of Sales & Marketing" "Director of Sales and Marketing".
std::string NormalizeOfficerTitle(std::string_view Title);
