#pragma once
// Small, allocation-light string routines both programs call: Delphi-style Copy/Pos/Delete/
// Insert, position skippers for hand-written scanners, searches with word boundaries, prefix
// and suffix handling, splitting and joining, URL encoding and version comparison.
//
// Text is single-byte Windows-1252; positions are 1-based and 0 means "not found". Case rules
// are ASCII only (bytes above 127 always compare exactly). Word characters are WordChars
// (A-Z, a-z, 0-9); "blank" means space or TAB; trimming drops bytes 0x20 and below.
//
// Each routine notes which program carries it: (both), (capture) or (exporter). Where both
// carry one it behaves the same in both, so one definition serves.
//
// Positions and limits outside the text are never read: ranges are cut to the text, and a
// skipper whose position lies outside the text leaves it where it is.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/text/kvrCharClass.h"

// Flags of SplitIntoStrings, SplitToList and SplitAtFirst.
constexpr int sfBackslashEscapes = 1;  // a backslash makes the next byte ordinary
constexpr int sfTrim = 2;
constexpr int sfUpperCase = 4;
constexpr int sfLowerCase = 8;  // only when sfUpperCase is absent
constexpr int sfKeepEmpty = 16;

// Flags of JoinStrings and JoinArray.
constexpr int jfTrim = 1;
constexpr int jfUpperCase = 2;
constexpr int jfLowerCase = 4;  // only when jfUpperCase is absent
constexpr int jfSkipEmpty = 8;  // an item empty after trimming and casing is left out

// Options of FindTextOpt.
constexpr int foIgnoreCase = 1;
constexpr int foWholeWord = 2;  // boundary before and after
constexpr int foWordStart = 4;  // boundary before
constexpr int foWordEnd = 8;    // boundary after

// ---- Delphi run-time text helpers ----

// The length of a text as the routines with 1-based positions count it.
inline int Length(std::string_view s) { return static_cast<int>(s.size()); }
// (exporter) Whether c is an ASCII letter or digit (WordChars): the word boundary of the
// generated recognisers. The table is built once at start-up, so any thread may call it.
inline bool IsWordChar(unsigned char c) { return WordChars[c] != 0; }
// s[index .. index+count-1], cut to the text; index below 1 counts as 1, count <= 0 gives "".
std::string Copy(std::string_view s, int index, int count);
// First occurrence of sub starting at or after offset; 0 when none, sub is empty or offset < 1.
int Pos(std::string_view sub, std::string_view s, int offset = 1);
// Removes s[index .. index+count-1]; nothing when index is outside the text or count <= 0.
void Delete(std::string& s, int index, int count);
// Inserts sub before s[index]; index below 1 counts as 1, beyond the end appends.
void Insert(std::string_view sub, std::string& s, int index);
// s without leading and trailing bytes 0x20 and below.
std::string Trim(std::string_view s);
// The same, as a view into s.
std::string_view TrimView(std::string_view s);
// s with a-z upper-cased; other bytes unchanged.
std::string UpperCase(std::string_view s);
// s with A-Z lower-cased; other bytes unchanged.
std::string LowerCase(std::string_view s);
// Whether a and b are equal ignoring ASCII case.
bool SameText(std::string_view a, std::string_view b);
// The value of a hexadecimal digit of either case; -1 for any other byte.
int HexDigitValue(unsigned char c);
// The integer s spells (leading spaces, sign, "$"/"0x"/"x" hex allowed), else def.
int StrToIntDef(std::string_view s, int def);

// ---- Searching (case-sensitive unless stated) ----

// (both) Start of the last sub ending at or before endPos (0 = end, negative counts from the end).
int LastPosUpTo(std::string_view sub, std::string_view s, int endPos);
// (exporter) Finds startMarker from fromPos, then endMarker after it; start/len: the text between.
bool FindBetweenMarkers(std::string_view startMarker, std::string_view endMarker,
                        std::string_view s, int& start, int& len, int fromPos);
// (exporter) First match of sub with foXxx options between startPos and endPos; 0 when none.
int FindTextOpt(std::string_view sub, std::string_view s, int options, int startPos, int endPos);
// (capture) First sub at or after fromPos with a word boundary on both sides; 0 when none.
int PosWholeWord(std::string_view sub, std::string_view s, int fromPos);
// (capture) First sub lying wholly inside s[start .. start+count-1]; 0 when none.
int PosInRange(std::string_view sub, std::string_view s, int start, int count);
// (capture) First sub lying wholly before or wholly after s[exclStart .. +exclLen-1]; 0 when none.
int PosOutsideRange(std::string_view sub, std::string_view s, int exclStart, int exclLen);
// (exporter) 0-based index of the first value equal to trim(s) ignoring case; -1 when none.
int IndexOfTextInArray(std::string_view s, std::span<const std::string> values);

// ---- Moving a position (only pos changes; the limit is inclusive) ----

// (both) Past spaces and TABs up to the end.
void SkipBlanks(std::string_view s, int& pos);
// (both) Past spaces and TABs up to limit.
void SkipBlanksForward(std::string_view s, int& pos, int limit);
// (both) Back over spaces and TABs down to limit.
void SkipBlanksBackward(std::string_view s, int& pos, int limit);
// (capture) Past word characters up to limit.
void SkipWordCharsForward(std::string_view s, int& pos, int limit);
// (capture) Back over word characters down to limit.
void SkipWordCharsBackward(std::string_view s, int& pos, int limit);
// (capture) Past bytes that are not word characters up to limit.
void SkipNonWordCharsForward(std::string_view s, int& pos, int limit);
// (capture) Past bytes test accepts up to the end.
void SkipCharsWhile(std::string_view s, int& pos, TCharTest test);
// (capture) Past bytes test accepts up to limit.
void SkipCharsWhileForward(std::string_view s, int& pos, TCharTest test, int limit);
// (capture) Back over bytes test accepts down to limit.
void SkipCharsWhileBackward(std::string_view s, int& pos, TCharTest test, int limit);
// (capture) Up to the next CR or LF at or before limit (or limit+1).
void SkipToLineEnd(std::string_view s, int& pos, int limit);
// (capture) Past the next line break (CR LF is one) at or before limit, else to limit+1.
void SkipToNextLine(std::string_view s, int& pos, int limit);

// ---- Runs and word shapes ----

// (both) First run of bytes test accepts in s[pos .. limit] (0 = end); apostrophes may join it.
bool FindWordRun(TCharTest test, std::string_view s, int pos, int& start, int& len, int limit);
// (capture) First run of word characters in s[pos .. limit]; an apostrophe before a letter joins.
bool FindAlnumRun(std::string_view s, int pos, int& start, int& len, int limit);
// (capture) Last run of word characters in s[limit .. pos] (limit 0 = 1).
bool FindAlnumRunBackward(std::string_view s, int pos, int& start, int& len, int limit);
// Shape codes of ClassifyWordShapeAt.
enum TWordShape { wsNone, wsCapital, wsLower, wsCapitalised, wsMixed, wsDigits };
// (capture) Shape code of the token at pos; endPos gets the first index after it.
int ClassifyWordShapeAt(std::string_view s, int pos, int& endPos);
// (capture) Shape code of the token at pos.
int ClassifyWordShape(std::string_view s, int pos);

// ---- Fixed bytes at a position: s[pos .. pos+N-1] equals the bytes exactly ----

bool MatchCharsAt3(std::string_view s, int pos, char c1, char c2, char c3);  // (exporter)
bool MatchCharsAt5(std::string_view s, int pos, char c1, char c2, char c3, char c4,
                   char c5);  // (capture)
bool MatchCharsAt6(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6);  // (both)
bool MatchCharsAt7(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6, char c7);  // (capture)
bool MatchCharsAt8(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6, char c7, char c8);  // (capture)
// (exporter) MatchCharsAt7 comparing through ToUpperChar.
bool MatchCharsAt7IgnoreCase(std::string_view s, int pos, char c1, char c2, char c3, char c4,
                             char c5, char c6, char c7);

// ---- Prefixes and suffixes (ignoring case compares through ToUpperChar) ----

// (both) Whether s starts with a non-empty prefix.
bool StartsWithText(std::string_view prefix, std::string_view s, bool caseSensitive);
// (both) Whether s ends with a non-empty suffix.
bool EndsWithText(std::string_view suffix, std::string_view s, bool caseSensitive);
// (both) s, with the prefix put in front when it does not start with it.
std::string EnsurePrefix(std::string_view prefix, std::string_view s, bool caseSensitive);
// (both) s without the prefix when it starts with it.
std::string RemovePrefix(std::string_view prefix, std::string_view s, bool caseSensitive);
// (both) s, with the suffix appended when it does not end with it.
std::string EnsureSuffix(std::string_view suffix, std::string_view s, bool caseSensitive);
// (both) s without the suffix when it ends with it.
std::string RemoveSuffix(std::string_view suffix, std::string_view s, bool caseSensitive);
// (capture) Removes the prefix from s and answers true when s starts with it.
bool CutPrefix(std::string_view prefix, std::string& s, bool caseSensitive);

// ---- Blanks ----

// (exporter) Whether s is empty or only spaces and TABs.
bool IsBlank(std::string_view s);
// (exporter) Whether s holds a byte other than space and TAB.
bool IsNotBlank(std::string_view s);
// (both) s without outer blanks and with each inner run of blanks made one space.
std::string CollapseBlanks(std::string_view s);

// ---- Quoting and escaping ----

// (exporter) q + s with every q doubled + q.
std::string QuoteString(std::string_view s, char q);
// (capture) Reads the q-quoted string at pos into value and moves pos past it.
bool ExtractQuotedAt(std::string_view s, int& pos, std::string& value, char q);
// (exporter) s with esc put before every c and every esc.
std::string EscapeChars(std::string_view s, char c, char esc);
// (exporter) s with esc put before every esc and every byte test accepts.
std::string EscapeMatchingChars(std::string_view s, TCharTest test, char esc);
// (both) Form encoding of the text in UTF-8 (http::URLEncode): space to "+", escape set,
// controls and bytes >= 0x80 to %XX.
std::string URLEncode(std::string_view s);
// (exporter) %XX to the byte; escapes that do not give a byte 1..255 are dropped; "+" stays.
// The bytes come back as they were escaped: what URLEncode wrote is UTF-8.
std::string URLDecode(std::string_view s);
// (both) Whether URLEncode always escapes b (space # % & * + < >).
bool IsURLEscapeChar(unsigned char b);
// (exporter) The server of an address as a message names it: host and port, without scheme,
// sign-in, path or query ("crm.example.com:8443" of "https://ann:pw@crm.example.com:8443/x?y").
std::string ServerOfURL(std::string_view URL);

// ---- Splitting and joining ----

// (both) Appends the delim-separated pieces of s to list under sfXxx flags.
void SplitIntoStrings(std::string_view s, char delim, std::vector<std::string>& list, int flags);
// (both) A new list of the pieces of s, as SplitIntoStrings.
std::vector<std::string> SplitToList(std::string_view s, char delim, int flags);
// (exporter) The strings of list joined with separator under jfXxx flags.
std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator,
                        int flags);
// (capture) The same over an array of strings.
std::string JoinArray(std::span<const std::string> values, std::string_view separator, int flags);
// (exporter) Splits s at its first c into left and right under sfXxx flags.
bool SplitAtFirst(std::string_view s, char c, std::string& left, std::string& right, int flags);
// (both) s[1 .. pos-1].
std::string CopyBefore(std::string_view s, int pos);
// (both) s[pos+1 .. end].
std::string CopyAfter(std::string_view s, int pos);

// ---- Identifiers, versions and defaults ----

// (both) Sets the length of s, keeping its bytes up to the new length (negative = 0).
void SetStrLength(int length, std::string& s);
// (both) Whether s is exactly a UTF-8 or UTF-16 byte order mark.
bool IsByteOrderMark(std::string_view s);
// (both) The hexadecimal digits of s, upper-cased, in order.
std::string ExtractHexDigits(std::string_view s);
// (exporter) Whether a has hex digits and they equal those of b (GUIDs without braces and case).
bool SameHexDigits(std::string_view a, std::string_view b);
// (both) 1 when version b is newer than a, -1 when older, 0 when the first four parts agree.
int CompareVersions(std::string_view a, std::string_view b);
// (exporter) The first of s1 to s5 that is not empty, else s6.
std::string FirstNonEmpty(std::string_view s1, std::string_view s2, std::string_view s3,
                          std::string_view s4, std::string_view s5, std::string_view s6);
