#pragma once
// What every contact parser of the capture engine shares: the parser base (its result list,
// the field extractor it uses, cooperative message pumping), the token record and the token
// list with its per-character index, the token kinds with their printable names, and the
// free-text parser's word counter and label-and-value routines.
//
// Positions are 1-based; a span [Start, End) excludes its end. Reads outside the text are
// checked: a position outside it is covered by no token, a token number out of range names
// none.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/zanContact.h"
#include "platform/classes.h"

class TixoParser;

// The kinds of token. Codes 1 to 19 and 27 to 31 carry a contact field (data kinds).
enum ContactTokenKind : uint8_t {
  ctkNone = 0,
  ctkName = 1,
  ctkNameMinor = 2,
  ctkAddress1 = 3,
  ctkAddress2 = 4,
  ctkCity = 5,
  ctkState = 6,
  ctkZip = 7,
  ctkIntlPostal = 8,
  ctkCityCluster = 9,
  ctkCountry = 10,
  ctkEmail = 11,
  ctkURL = 12,
  ctkPhone = 13,
  ctkTitle = 14,
  ctkDepartment = 15,
  ctkCompanyMajor = 16,
  ctkCompanyMinor = 17,
  ctkCompanyPotential = 18,
  ctkUnassigned19 = 19,
  ctkEnglish = 20,
  ctkLabel = 21,
  ctkNoise = 22,
  ctkHardBreak = 23,
  ctkSoftBreak = 24,
  ctkMetaCue = 25,
  ctkVenueLabel = 26,
  ctkVenueSocial = 27,
  ctkVenueSMS = 28,
  ctkVenueBlog = 29,
  ctkVenueIM = 30,
  ctkVenueVoIP = 31,
};

// SubKind of a META_CUE token that cues a contact.
constexpr int32_t MetaCueContact = 1;

class TzanContactToken : public TObject {
public:
  uint8_t Kind = ctkNone;
  int32_t Start = 0;    // first position of the span
  int32_t End = 0;      // position just after it
  int32_t Link = 0;     // index into the parser's side list of the kind, 0 when none
  int32_t SubKind = 0;  // only META_CUE uses it
};

// The printable name of a kind; "META_CUE:CONTACT" for a contact cue, "NONE" for a code without
// a name.
std::string TokenKindName(uint8_t Kind, int32_t SubKind);
std::string TokenName(const TzanContactToken& Token);
bool IsDataTokenKind(uint8_t Kind);
// The token kind of a venue kind: 1 to 5 give the five venue kinds, any other value URL.
uint8_t VenueTokenKind(int VenueKind);

// The tokens of one text in the order they were added, with their texts, and for every
// position the number of the token added last over it (0 for none).
class TzanContactTokenList : public TObject {
public:
  TzanContactTokenList() = default;
  ~TzanContactTokenList() override;
  TzanContactTokenList(const TzanContactTokenList&) = delete;
  TzanContactTokenList& operator=(const TzanContactTokenList&) = delete;

  // Frees every token; the character index stays.
  void Clear();
  // A text of Length characters, no token over it.
  void Reset(int32_t Length);
  // Appends a token and points the positions of [Start, End) within the text at it; nothing is
  // pointed when End <= Start. The new token.
  TzanContactToken* Add(std::string_view Text, uint8_t Kind, int32_t Start, int32_t End, int32_t Link,
                        int32_t SubKind);

  // Moves the end of the token numbered Number (as IndexAt gives it) to NewEnd and points the
  // positions it gains at it. The number comes from the index, never from a search of the list.
  void Extend(int32_t Number, int32_t NewEnd);

  int32_t Length() const { return FLength; }
  int Count() const { return FTokens.Count(); }
  // By index from 0; null out of range.
  TzanContactToken* GetToken(int Index) const;
  // Empty out of range.
  std::string GetTokenText(int Index) const;
  // Replaces the text of the token at Index (from 0); nothing out of range.
  void SetTokenText(int Index, std::string_view Text);
  // The token number at a position (0 uncovered, also outside the text).
  int32_t IndexAt(int32_t Position) const;

  TzanContactToken* TokenAt(int32_t Position) const;
  uint8_t KindAt(int32_t Position) const;
  // Position + 1 when uncovered, else the covering token's End.
  int32_t SkipAt(int32_t Position) const;
  // Moves over uncovered positions; the token reached, null past the text.
  TzanContactToken* NextToken(int32_t& Position) const;
  // Forward while the next position is uncovered, within the text.
  int32_t GapEnd(int32_t Position) const;
  // Backward while the previous position is uncovered, not before 1.
  int32_t GapStart(int32_t Position) const;
  // Whether a position of [From, To) is covered.
  bool HasTokenIn(int32_t From, int32_t To) const;
  // Walks span by span (a token or a run of uncovered positions) and stops on the first
  // position of a span of kind B that directly follows a span of kind A.
  bool FindKindPair(int32_t& Position, uint8_t KindA, uint8_t KindB) const;
  // The last position of the token or text before Position, passing over at most AllowedGap
  // uncovered positions after a token; 0 when there is none.
  int32_t PrevTokenEnd(int32_t Position, int AllowedGap) const;

private:
  TStringList FTokens;  // token texts, each with its token as object (owned)
  std::vector<int32_t> FIndex;
  int32_t FLength = 0;
};

// The base of the free-text and table parsers.
class TzanContactParser : public TObject {
public:
  TzanContactParser();
  ~TzanContactParser() override;
  TzanContactParser(const TzanContactParser&) = delete;
  TzanContactParser& operator=(const TzanContactParser&) = delete;

  // Parses the text the parser was given into Contacts.
  virtual void Parse();

  TzanContactList& Contacts() { return *FContacts; }
  const TzanContactList& Contacts() const { return *FContacts; }
  // Hands the result list over; the parser starts a new empty one.
  std::unique_ptr<TzanContactList> ExtractContacts();

  // The field extractor in use: the parser's own unless another is set. Setting null selects
  // the own one again; another is used, never owned.
  TixoParser* ixoParser() const { return FixoParser; }
  void SetixoParser(TixoParser* Value);

  // Called once per unit of work. With CallProcessMessages on, every 257th call lets the program
  // handle its pending messages. When the cancel flag is set, it ends the parse with
  // ECaptureCancelled.
  void Step();
  // A flag that ends the parse at its next step once set (null: none). Not owned.
  void SetCancelFlag(const std::atomic<bool>* Flag) { FCancelFlag = Flag; }

  bool CallProcessMessages = true;
  uint32_t ParseTime = 0;  // milliseconds of the last Parse

private:
  std::unique_ptr<TzanContactList> FContacts;
  std::unique_ptr<TixoParser> FOwnParser;
  TixoParser* FixoParser = nullptr;
  int32_t FStepCount = 0;
  const std::atomic<bool>* FCancelFlag = nullptr;
};

// Whether Text has more than N words (runs of letters, digits and apostrophes).
bool HasMoreWordsThan(std::string_view Text, int N);
// A line of a short label, ":" (or "=" without a colon) and a short value; a colon that belongs
// to a web address's scheme makes no label.
bool SplitLabelValue(std::string_view Line, std::string& Label, std::string& Value);
// Stores the pair among the contact's dynamic fields unless the value repeats a field the
// contact has, the label names a field of its own, or the value is a phone number.
bool AddExtraValue(TzanContact& Contact, const std::string& Label, const std::string& Value);
// The label-and-value lines of Text from StartPosition to the end of the line at LinePosition,
// added to the contact; how many were added.
int ExtractExtraValues(TzanContact& Contact, std::string_view Text, int LinePosition, int StartPosition);
