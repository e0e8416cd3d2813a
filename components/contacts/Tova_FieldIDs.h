#pragma once
// The exporter's field ids: the numbers and names by which a contact field is chosen outside
// the record's own classes (a target's field mapping, a name given by the automation client,
// an entry of a contact's ExtendedFields, GetContactFieldById). Ids 1 to 102 each have a
// canonical name and an extended flag; 0 is no field.
//
// A name is recognised leniently: letter case, surrounding blanks and several written forms
// (with or without blanks, numbered variants, common synonyms) lead to the same id. Only the
// beginning of a text need be an accepted name, followed by a character that is no ASCII letter
// or digit: "Company Name (main office)" is CompanyName. None of the lookups raises.

#include <string>
#include <string_view>

using TTovaFieldID = int;

inline constexpr TTovaFieldID TovaFieldIDCount = 102;

// Ids 1 to 102: true with the canonical name and the extended flag; any other id: false, an
// empty name, not extended.
bool GetFieldInfoById(TTovaFieldID Id, std::string& Name, bool& Extended);
// The canonical name; empty for an unknown id.
std::string FieldNameOfId(TTovaFieldID Id);
// The id of the accepted name the text begins with, after lower-casing it (ASCII letters) and
// trimming bytes up to and including the space from both ends; 0 when none.
TTovaFieldID FieldIdOfName(std::string_view Text);
// The canonical name of FieldIdOfName; the text unchanged when that is 0.
std::string CanonicalFieldName(std::string_view Text);
bool IsKnownFieldName(std::string_view Text);
// Id := FieldIdOfName (also when the answer is false); true when Id is an extended field.
bool IsExtendedFieldNameEx(std::string_view Text, TTovaFieldID& Id);
bool IsExtendedFieldName(std::string_view Text);

// The generated matcher over the 218 accepted names (lower case), at a 1-based Pos: the id of
// the longest accepted name there that is not followed by an ASCII letter or digit, with Pos
// just past it; else 0, with Pos past the run of letters and digits there, or one on.
TTovaFieldID MatchFieldName(std::string_view Text, int& Pos);
