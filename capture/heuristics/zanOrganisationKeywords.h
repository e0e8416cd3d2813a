#pragma once
// Organisation keywords: the fixed words and phrases that mark an organisation name in
// captured text: the words of schools and universities ("University of", "College"), of
// associations ("Society for", "Foundation"), legal forms and firm endings ("Inc.", "LLC"),
// group and business words ("Group", "Consulting"), medical facilities ("Medical Center"),
// fields of study, regions and the conjunctions "&" and "and". The organisation name scanner
// calls the matcher word by word over a stretch of text.
//
// Word characters are those of OrgScanWordChars (letters, digits and '&', filled once at
// start-up by InitFoundation). Entries are compared byte for byte, letter case included: each
// case form is an entry of its own, so the text is passed as written, never lower-cased. The
// list is compiled into the program (capture/heuristics/data/OrganisationKeywords.txt). The
// matcher reads the text in place, allocates nothing and keeps no state.

#include <string_view>

// The kind of keyword; 0 is none.
enum TOrgKeywordCode : int {
  okNone = 0,
  okSchoolLeadIn = 1,       // the proper name follows ("University of")
  okSchoolEnding = 2,       // ends a school's name ("College")
  okFieldOfStudy = 3,
  okConjunction = 4,        // "&", "and", "AND"
  okAssociationLeadIn = 5,  // the name follows ("Society for")
  okAssociationEnding = 6,  // ends an association's name ("Foundation")
  okCompanyEnding = 7,      // legal forms and firm endings ("Inc.", "& Co", "State University")
  okGroupWord = 8,          // "Group", "International", "Limited"
  okBusinessWord = 9,       // lines of business ("Consulting", "Software")
  okMedicalFacility = 10,   // "Hospital", "Medical Center", "Health System"
  okRegion = 11,            // continents and the United States
};

// The longest entry that starts at Pos and is accepted: its code, Pos after it. When the
// character at Pos is a word character every entry must be followed by a non-word character or
// end the text, also an entry that ends in a period ("Inc.x" gives "Inc"); an entry that
// starts with a comma or a period (", Inc.", ".com") is accepted whatever follows. Nothing
// before Pos is read. Miss: 0, Pos past the run of word characters at Pos, or one on, so every
// call inside the text moves Pos. A Pos beyond the text gives 0 and stays. Callers pass a Pos of
// at least 1 (a lower one also gives 0 and stays).
int MatchOrganisationKeyword(std::string_view Text, int& Pos);
