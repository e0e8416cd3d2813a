#pragma once
// The link texts that the HTML converter turns into label lines: a link whose whole text names
// a web presence or a contact channel ("my blog", "linkedin", ...) or a social-networking site
// ("facebook", ...), and the characters that separate such links on a line.

#include <string_view>

// The text, trimmed of blanks and control characters and lower-cased, is one whole entry of
// the list.
bool IsAnchorLabel(std::string_view Text);

// Forward matcher over the list from the 1-based position (case-sensitive: callers pass lower
// case). Hit: 1 a web presence or contact channel, 2 a social-networking site; the position
// moves past the longest entry that ends at a word boundary. Miss: 0, the position past the
// run of letters and digits there, or one on.
int MatchAnchorLabel(std::string_view Text, int& Position);

// '-', '|', and the Windows-1252 broken bar, not sign, soft hyphen and middle dot.
bool IsAnchorSeparator(char C);
