#pragma once
// Web addresses recognised by their host name: labels and dots ending in a known top-level
// domain (in small letters only), with an optional "http://" or "https://" before the host and
// a port and path after it. Both programs link the top-level-domain and URL-character tests;
// the exporter's whole-text test IsWebAddress decides which of its cells become hyperlinks.
//
// Positions are 1-based; a span is its first position and the position after it. No routine
// reads outside the text; constant data only, so any thread may call them.

#include <string_view>

// Whether Ch occurs in S.
bool CharInString(unsigned char Ch, std::string_view S);

// An ASCII letter or digit, or one of / ~ . % _ + = ? & - : #
bool IsUrlChar(unsigned char Ch);

// Pos is the position after a dot. True when a top-level domain of two, three or four letters
// starts there and ends at a suffix end: beyond Limit, a blank, '/', ':', CR, LF, ',', ')' or
// ']', or a full stop that no letter, digit or hyphen follows (within Limit). EndPos becomes
// the position after the domain. EndPos is written as soon as a suffix end is found after two,
// three or four characters, whether or not they form a domain.
bool IsDomainSuffix(std::string_view Text, int Pos, int Limit, int& EndPos);

// "http://" or "https://" ending at Pos and beginning at or after Lower: SchemeStart its 'h'.
bool MatchHttpSchemeBefore(std::string_view Text, int Pos, int& SchemeStart, int Lower);

// The first web address at or after FromPos (Limit 0 = the length of the text): from its
// scheme when one stands directly before the host, else from its first label, to the end of
// its port and path. Without a scheme a host needs two labels before its domain
// ("www.example.com", "example.co.uk"; not "example.com") and must follow a blank, '/', a line
// end or the start of the text, so the host of an e-mail address is not taken. A full stop,
// comma or closing bracket after the address stays outside it. On False StartPos keeps its
// value; EndPos may have been overwritten.
bool FindWebDomain(std::string_view Text, int& StartPos, int& EndPos, int FromPos, int Limit);

// ---- the exporter's whole-text test ----

// Whether the whole text (after leading blanks) is a web address: an optional "http://" in any
// letter case (RequireScheme makes it compulsory; "https://" is not known), labels of letters
// and digits with single inner hyphens each ending in a dot, a top-level domain, then the end
// of the text, or a '/' and URL characters to the end. Without a path a scheme or two labels
// are needed; a port, a blank or anything else after the domain fails.
bool IsWebAddress(std::string_view Text, bool RequireScheme);

// A label at Pos: a letter or digit, then letters and digits where each '-' is followed by a
// letter or digit, ending with '.' at or before Limit. True moves Pos after the dot.
bool ScanDomainLabel(std::string_view Text, int& Pos, int Limit);

// "http://" at Pos in any letter case: Pos moves past it.
bool SkipHttpScheme(std::string_view Text, int& Pos);

// Whether every character from Pos to Limit is a URL character; True moves Pos to Limit + 1.
bool AllUrlCharsFrom(std::string_view Text, int& Pos, int Limit);
