#pragma once
// Web-form field labels: the "company name", "zip code" or "e-mail" that stands before a value
// on a labelled line of a registration record, directory page or web form. One list of labels,
// read forward and backward, and three routines on it: a label at a position, a label just
// before a position, and a search for a labelled line with its value.
//
// Every routine works on lower-case text (the parsers keep a lower-cased copy of their text of
// the same length, so positions carry over), accepts CR and LF as line breaks, and treats space
// and TAB as blanks; "-", ":" and "=" separate a label from its value. The list is compiled into
// the program (components/lexicons/data/FieldLabels.txt). No routine allocates or keeps state; the
// character classes must be filled (InitFoundation) before the first call.

#include <string_view>

// The field a label names; 0 is no label.
enum FieldLabelCode : int {
  flNone = 0,
  flStreetAddress = 1,
  flOrganisationName = 2,
  flCity = 3,
  flStateOrProvince = 4,
  flPostalCode = 5,
  flWebAddress = 6,
  flDepartment = 7,
  flCityAndState = 8,
  flJobTitle = 9,
  flEmailAddress = 10,
};

// The longest label that starts at Pos and is not followed by a letter or digit: its code, Pos
// after it. Miss: 0, Pos past the run of letters and digits at Pos, or one on. A Pos beyond the
// text gives 0 and stays.
int MatchFieldLabelForward(std::string_view Text, int& Pos);

// The longest label that ends at Pos (clamped to the text) and is not preceded by a letter or
// digit (but "addr." and "dept.", which end in no letter): its code, Pos before it (0 when it
// begins the text). Miss: 0, Pos before the run of letters and digits that ends at Pos, or one
// back. A Pos below 1 gives 0 and stays.
int MatchFieldLabelBackward(std::string_view Text, int& Pos);

// A label at Pos (after blanks) followed by a separator, or, when RequireSeparator is false and
// only blanks stand before Pos on its line, by a blank and some more text. Hit: the code, Pos on
// the value (past the separator and the blanks around it). A label must be followed by some
// character other than a blank. 0 leaves Pos as it was.
int MatchFieldLabelAt(std::string_view Text, int& Pos, bool RequireSeparator);

// A label that ends before Pos (after the blanks that end there), with a separator between them
// or, when RequireSeparator is false, without one when the label begins its line. Hit: the code,
// Pos before the label (the line break before it, or 0, when there is no separator). 0 leaves
// Pos as it was.
int MatchFieldLabelBefore(std::string_view Text, int& Pos, bool RequireSeparator);

// Searches Text line by line from Start up to Limit (the last position that may be read; 0 is
// the length of the text) for a line that begins (after blanks) with a label and a separator and
// holds a value with a letter or digit, on the rest of the line or, when the line ends at the
// separator, on the next line that is not empty. A Start inside a line skips the rest of that
// line; a Start on a line break, at the start of the text or with only blanks before it on its
// line searches from its own line. True: LabelStart the label's first character, LabelEnd the
// position after the separator and its blanks, the value from ValueStart up to ValueEnd
// (excluded, not trimmed), Code the label's code. The out values are written while the search
// runs; read them only after a true result.
bool FindLabelledField(std::string_view Text, int Limit, int Start, int& LabelStart,
                       int& LabelEnd, int& ValueStart, int& ValueEnd, int& Code);
