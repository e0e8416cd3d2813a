#pragma once
// Person names read from the layout of the free-text parser's text, without the name
// database: names that a web form gives on label lines ("First Name: John", "Name: John A.
// Smith"), loose names (a line of nothing but a common given name and a last name), and the
// short runs of words before a colon at a line's start that the repeated-label pass counts.
//
// The finders read the text in its own letter case, since capitals are part of what they
// test. Blanks are space and TAB, line breaks CR and LF. Limit is the last position that may
// be read (0 stands for the length of the text; a limit beyond the text is cut to it). Out
// values and the record are meaningful only after a true result. The two word lists are
// compiled into the program (components/lexicons/data/NameLabels.txt and GivenNames.txt). No
// routine keeps state; the character classes must be filled (InitFoundation) before the
// first call.

#include <string_view>

class TixoParserName;

// The field a name label names; 0 is no label.
enum NameLabelCode : int {
  nlNone = 0,
  nlFirstName = 1,   // "First", "First Name"
  nlLastName = 2,    // "Last", "Last Name"
  nlMiddleName = 3,  // "MI", "Middle", "Middle Init", "Middle Initial", "Middle Name" ...
  nlWholeName = 4,   // "Name"
};

// The longest name label at Pos (Title case or upper case, byte for byte) not followed by a
// letter or digit: its code, Pos after it. Miss: 0, Pos past the run of letters and digits at
// Pos, or one on. A Pos beyond the text gives 0 and stays.
int MatchNameLabel(std::string_view Text, int& Pos);

// A common given name (Title case, byte for byte) at Pos not followed by a letter or digit: 1,
// Pos after it. Miss: 0, with the same miss step as MatchNameLabel.
int MatchGivenName(std::string_view Text, int& Pos);

// Searches label lines from the line after Start (from Start itself when it is 1 or less or on
// a line break) for a whole-name line, or for first-, middle- and last-name lines in one of
// their accepted orders. True: Name's First, Middle and Last hold the parts (empty where the
// lines gave none), NameStart is the first character of the name's first line and NameEnd the
// position after its last line. Pre and Post are emptied once the search begins; Ancestor is
// never touched.
bool FindLabelledName(std::string_view Text, int Limit, int Start, TixoParserName& Name,
                      int& NameStart, int& NameEnd);

// Searches for a line that holds nothing but a given name of the list, a capitalised last name
// (or an initial and one), and possibly further capitalised words, each pushing the word
// before it into the middle name. The search starts at Start, which must be on a line break or
// have only blanks before it on its line (else false at once). True: Name holds Pre and Post
// empty and First, Middle and Last; NameStart is the given name's first letter and NameEnd the
// line break after the name (or the position after Limit). Name is written only on success.
bool FindLooseName(std::string_view Text, int Limit, int Start, TixoParserName& Name,
                   int& NameStart, int& NameEnd);

// Searches, from the line after Start (as FindLabelledName does), for a line that begins with
// a letter and a run of at most 31 letters and spaces followed by a colon, and ends with a
// line break below Limit. True: RunStart the run's first letter, RunLength the characters
// from it up to the colon (excluded), LineLength those up to the line break (excluded).
bool ScanNameWordRun(std::string_view Text, int Limit, int Start, int& RunStart, int& RunLength,
                     int& LineLength);

// ScanNameWordRun with its lengths turned into positions: ColonPos the colon, LineEnd the line
// break that ends the line.
bool FindNameWordRun(std::string_view Text, int Limit, int Start, int& RunStart, int& ColonPos,
                     int& LineEnd);
