#pragma once
// Venues: the online channels through which a contact is reached besides phone, e-mail and web
// site (social-network profiles, SMS addresses, blogs, instant-messaging handles, VoIP names).
// The venue record and its owning list; the type words and service labels as generated word
// lists; the recognisers the contact parser runs over free text (a "Label: value" line, a type
// word in parentheses behind a URL); the profile-URL and SMS-address classifiers; and the list
// accessors, display words and Skype-address recogniser the exporter's side uses.
//
// Positions are 1-based; a blank is a space or a TAB. Routines that take Text and Lowered
// match on Lowered (the lower-cased copy of Text, of the same length) and read punctuation and
// line breaks from Text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/records/zanDynamicScan.h"
#include "components/base/containers/kvrObjectLists.h"

// The automation type library publishes the same values.
enum VenueType : uint8_t {
  lvVenueNone = 0,
  lvVenueSocial = 1,
  lvVenueSMS = 2,
  lvVenueBlog = 3,
  lvVenueIM = 4,
  lvVenueVOIP = 5,
};

class TVenue : public TPersistent {
public:
  TVenue() = default;
  TVenue(std::string_view Text, VenueType Kind) : Kind(Kind), Text(Text) {}

  // From another TVenue: its kind and text. Anything else is a conversion error.
  void Assign(const TPersistent* Source) override;
  VELMORA_NEW_INSTANCE(TVenue)

  // The key word of Kind.
  std::string GetTypeText() const;

  VenueType Kind = lvVenueNone;
  // The handle, address or URL as captured.
  std::string Text;
};

// Owning list of venues in insertion order; several of one kind and duplicates are allowed.
// An entry that holds no venue (a null entry, or another class put in through the base) reads
// as no venue: GetVenue answers null, GetText empty, GetKind lvVenueNone, and the setters
// leave it alone.
class TVenueList : public TGenericObjectList {
public:
  // Appends a new venue; its index.
  int AddVenue(std::string_view Text, VenueType Kind);
  // Appends Venue and owns it; a null venue is not added and gives -1.
  int Add(std::unique_ptr<TVenue> Venue);
  // AddVenue with the kind that VenueTypeFromName gives for TypeName.
  int AddVenueByTypeName(std::string_view Text, std::string_view TypeName);

  // The venue at Index; list index error outside the list.
  TVenue* GetVenue(int Index) const;
  std::string GetText(int Index) const;
  void SetText(int Index, std::string_view Text);
  VenueType GetKind(int Index) const;
  void SetKind(int Index, VenueType Kind);

  // Index of the first venue of Kind at or after Start (below 0 counts as 0), with Venue set
  // to it; -1 and null when there is none.
  int FindKind(int Start, VenueType Kind, TVenue*& Venue) const;
  // The first venue of Kind, or null.
  TVenue* FirstOfKind(VenueType Kind) const;
  // The N-th venue of Kind (N counts from 0). When there are fewer and Create is set, empty
  // venues of Kind are appended until it exists and the last one appended is returned;
  // otherwise null. A negative N gives null.
  TVenue* GetNthOfKind(bool Create, VenueType Kind, int N);
};

// Key word of a kind ("social", "sms", "blog", "im", "voip"); empty for none or any other value.
std::string VenueTypeToText(VenueType Kind);
// Display word of a kind ("Social", "SMS", "Blog", "IM", "VOIP"); empty likewise.
std::string VenueTypeToDisplayText(VenueType Kind);
// The kind a type word names, after trimming and lower-casing it; the word need only begin with
// a type word that ends at a word boundary ("social network" is social). 0 when none.
VenueType VenueTypeFromName(std::string_view Word);

// Generated matchers of lower-case text at Pos (forward word-list contract): the matcher's
// code 0..5 (1 social, 2 SMS, 3 IM, 4 blog, 5 VoIP), Pos past the entry on a hit.
int MatchVenueTypeWord(std::string_view Text, int& Pos);
int MatchVenueServiceName(std::string_view Text, int& Pos);
// The VenueType of a matcher code; IM and blog swap places.
VenueType VenueTypeFromMatchCode(int Code);

// True when a service label starts at Pos in Lowered: Pos moves past it and Kind is its type.
// Otherwise Pos and Kind stay as they are.
bool MatchVenueServiceAt(std::string_view Lowered, int& Pos, VenueType& Kind);

// CR or LF.
bool IsLineBreakChar(unsigned char Ch);

// The next line at or after From that begins (after blanks) with a service label, blanks and a
// colon, searched in From..Limit (Limit 0: the whole text). A From inside a line that has text
// before it resumes at the next line, so a search that goes on behind a colon never finds a
// second label on the same line. LabelLen covers the label, the blanks and the colon.
bool FindVenueLabelLine(std::string_view Text, std::string_view Lowered, int& LabelPos,
                        int& LabelLen, VenueType& Kind, int From, int Limit);
// The next label line that has a value behind its colon on the same line. The value starts at
// ValueStart (after blanks) and runs to the line break or through Limit, untrimmed at its end;
// LabelPos + Length is the position just past it. Labels without a value are passed over.
bool FindVenueLabelValue(std::string_view Text, std::string_view Lowered, int& LabelPos,
                         int& Length, int& ValueStart, VenueType& Kind, int From, int Limit);

// For SMS venues a leading "mailto:" (any case) goes and the value is trimmed; other kinds stay.
void StripSmsMailto(std::string& Value, VenueType Kind);

// "(", a type word, ")" at or after Pos, blanks allowed around each, all within Limit (0: the
// whole text). On success Pos moves past ")". Kind is 0 unless the type word was read; it keeps
// that kind even when the closing parenthesis is missing.
bool MatchVenueTypeInParentheses(std::string_view Text, std::string_view Lowered, VenueType& Kind,
                                 int& Pos, int Limit);

// Decides whether a URL is a social-network profile or a blog by the host and path of the
// services that serve them. The pattern tree is built once in the constructor and only read.
class TVenueURLClassifier : public TObject {
public:
  TVenueURLClassifier();
  // lvVenueSocial, lvVenueBlog or lvVenueNone.
  VenueType Classify(std::string_view URL) const;

protected:
  void AddSocialPatterns();
  void AddBlogPatterns();

private:
  TDynamicScanner FScanner;
};

// Recognises a mobile number at a carrier's mail gateway: ten digits before the "@".
class TVenueEmailClassifier : public TObject {
public:
  // lvVenueSMS or lvVenueNone.
  VenueType Classify(std::string_view Address) const;
};

// Classification through the shared classifiers, which are made on first use (safely when
// several threads come first at once) and kept until FreeVenueClassifiers.
VenueType ClassifyVenueURL(std::string_view URL);
VenueType ClassifyVenueEmail(std::string_view Address);
// Frees both shared classifiers; a later classification makes new ones. No classification may
// run at the same time.
void FreeVenueClassifiers();

// True when Text is a Skype call or chat address ("skype:name?call", "name?chat"); Address
// gets it as it is to be used, else empty.
bool ExtractSkypeAddress(std::string_view Text, std::string& Address);
