#pragma once
// The field extractor: the component that finds dates, job titles, e-mail addresses, postal
// addresses, locations, person names, web addresses, phone numbers, willingness to relocate or
// travel and citizenship in one document (plain text or HTML), pass by pass in a fixed order.
// Every pass can be switched off; the findings go to three output objects (the first value of
// each kind, every value in string lists, or result objects) and, for names, to a contact list.
//
// One extractor serves one thread at a time; nothing is locked. Positions are 1-based.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "components/records/ixoParserTypes.h"
#include "platform/classes.h"

class TNameTableNode;
class TzanContactList;
class TixoParser;
class TixoZipCodeDataSet;

enum TixoParserDocumentType { ixodtUnknown, ixodtResume, ixodtJobPosting };
enum TixoParserAction { ixopaNone, ixopaCancel, ixopaReset, ixopaParse };
enum TixoParserOutputType { ixootEx, ixootEx2 };

// The integers that the output lists carry in their object slots (phone kinds, day numbers,
// positions).
inline TObject* ObjectFromInt(std::intptr_t Value) { return reinterpret_cast<TObject*>(Value); }
inline std::intptr_t IntFromObject(const TObject* Object) { return reinterpret_cast<std::intptr_t>(Object); }

// The weight of a word by its name part (1..1000).
using TixoParserNameSettingsCoefficient = std::uint16_t;

class TixoParserNameSettingsCoefficients : public TPersistent {
public:
  explicit TixoParserNameSettingsCoefficients(TixoParser* Parser = nullptr) : FParser(Parser) {}
  TixoParser* Parser() const { return FParser; }

  TixoParserNameSettingsCoefficient Pre = 20;
  TixoParserNameSettingsCoefficient First = 5;
  TixoParserNameSettingsCoefficient Middle = 2;
  TixoParserNameSettingsCoefficient Last = 10;
  TixoParserNameSettingsCoefficient Ancestor = 1;
  TixoParserNameSettingsCoefficient Post = 10;

private:
  TixoParser* FParser;
};

// What a doubtful word costs a name candidate's score.
class TixoParserNameSettingsDecrements : public TPersistent {
public:
  explicit TixoParserNameSettingsDecrements(TixoParser* Parser = nullptr) : FParser(Parser) {}
  TixoParser* Parser() const { return FParser; }

  int NotCapitalized = 35;
  int Word = 45;
  int Time = 60;
  int Direction = 60;
  int Postal = 60;
  int Area = 30;
  int AreaState2 = 30;
  int AreaState = 35;
  int AreaCity = 35;
  int AreaCityState = 60;
  int AreaCounty = 30;
  int AreaCountry = 45;

private:
  TixoParser* FParser;
};

// Settings of the names pass.
class TixoParserNameSettings : public TPersistent {
public:
  explicit TixoParserNameSettings(TixoParser* Parser = nullptr)
      : FParser(Parser), FCoefficients(Parser), FDecrements(Parser) {}
  TixoParser* Parser() const { return FParser; }

  TixoParserNameSettingsCoefficients& Coefficients() { return FCoefficients; }
  TixoParserNameSettingsDecrements& Decrements() { return FDecrements; }
  const TixoParserNameSettingsCoefficients& Coefficients() const { return FCoefficients; }
  const TixoParserNameSettingsDecrements& Decrements() const { return FDecrements; }

  int RecognitionThreshold = 80;
  int ThresholdAreaIgnoreFrequencyFirst = 10000;
  int ThresholdAreaIgnoreFrequencyLast = 25000;
  int ThresholdWordSmallFrequency = 50;
  bool IgnoreWordWord1000 = true;
  bool IgnoreWord100 = true;
  bool IgnoreAllUpper = false;
  bool IgnoreAllLower = false;
  bool IgnoreIncomplete = false;
  bool AllowDuplicates = false;

  // A second name of IgnoreWordWord1000: one setting.
  bool IgnoreInitialWord1000() const { return IgnoreWordWord1000; }
  void SetIgnoreInitialWord1000(bool Value) { IgnoreWordWord1000 = Value; }

private:
  TixoParser* FParser;
  TixoParserNameSettingsCoefficients FCoefficients;
  TixoParserNameSettingsDecrements FDecrements;
};

// Which passes run.
class TixoParserParserSettings : public TPersistent {
public:
  bool ParseNames = true;
  bool ParseLocations = false;
  bool ParseCV = false;
  bool ParseAddress = true;
  bool ParseTitles = true;
  bool ParseNameTitles = true;
  bool ParseNamePhones = true;
  bool ParseNameEmails = true;
  bool ParseEmails = true;
  bool ParseUrls = true;
  bool ParsePhones = true;
  bool ParseReloTravel = true;
  bool ParseCitizenship = true;
  bool ParseDates = false;
};

// The Australian and United Kingdom searches of the phone pass.
class TixoParserPhoneSettings : public TPersistent {
public:
  bool LocationAU = false;
  bool LocationUK = false;
};

// A postal address the address pass found.
class TixoParserAddress : public TPersistent {
public:
  std::string Address1;
  std::string Address2;
  std::string City;
  std::string State;   // the full state name
  std::string State2;  // the two-letter code
  std::string Zip;
  std::string Country;
  std::string Country2;  // never filled
  int Score = 0;         // the candidate's score

  // Empties the eight texts; the score stays.
  void ClearTexts();
};

// The first value of every pass.
class TixoParserOutput : public TPersistent {
public:
  std::string Title;
  TixoParserName Name;
  std::string Email;
  std::string Email2;
  std::string PhoneHome;
  std::string PhoneWork;
  std::string PhoneWorkExt;
  std::string PhoneCell;
  std::string PhonePager;
  std::string PhoneMail;
  std::string PhoneFax;
  std::string PhoneOther;
  std::string Url;
  std::string Url2;
  double Date = 0;  // the day number of the first full date; 0 when none
  TixoParserAddress Address;
  int Relo = 0;    // 1 willing, -1 not willing, 0 not stated
  int Travel = 0;  // the same
  std::string Citizenship;
  bool SponsorshipRequired = false;

  // Everything empty, 0 or false; the address's score stays.
  void Clear();
};

// Every value, in string lists; the integer in an entry's object slot is told by the list.
class TixoParserOutputEx : public TPersistent {
public:
  TixoParserOutputEx();
  ~TixoParserOutputEx() override;
  TixoParserOutputEx(const TixoParserOutputEx&) = delete;
  TixoParserOutputEx& operator=(const TixoParserOutputEx&) = delete;

  TStringList Titles;
  TStringList Emails;  // lower case
  TStringList Names;   // object: the score
  TStringList NameTitles;
  TStringList NameEmails;
  TStringList NamePositions;  // "start:end"
  TStringList TitlePositions;
  TStringList TitleShort;
  TStringList Companies;
  TStringList CompanyPositions;
  TStringList TitleClassify;
  TStringList Urls;    // object: the start
  TStringList Phones;  // "number=extension", digits only; object: the phone kind
  TStringList Context;   // "email<n>=", "phone<n>=" or "name<n>=" and the value's context
  TStringList Context2;  // "email<n>=" or "name<n>=" and the wider context
  TStringList Dates;     // object: the day number

  // Sorted, without duplicates, ignoring case: what this parse recorded.
  TStringList SeenEmails;
  TStringList SeenPhones;
  TStringList SeenNames;
  TStringList PartialDates;  // the month-and-day texts as found; object 0

  // Address1|Address2|City|State|Zip|Country| with the address as the object, owned here.
  const TStringList& Addresses() const { return FAddresses; }
  TixoParserAddress* GetAddress(int Index) const;
  void AddAddress(std::unique_ptr<TixoParserAddress> Address);
  void ClearAddresses();

  // Every list empty.
  void Clear();

private:
  TStringList FAddresses;
};

// The result objects of the e-mail, phone and names passes in result-object mode.
class TixoParserOutputEx2 : public TPersistent {
public:
  TixoResultEmailList EmailResults;
  TixoResultPhoneList PhoneResults;  // phone kinds as in Phones
  TixoResultNameList NameResults;

  void Clear();
};

class TixoParser : public TComponent {
public:
  explicit TixoParser(TComponent* AOwner = nullptr);
  ~TixoParser() override;

  // ---- Settings ----
  TixoParserNameSettings& NameSettings() { return FNameSettings; }
  TixoParserParserSettings& ParserSettings() { return FParserSettings; }
  TixoParserPhoneSettings& PhoneSettings() { return FPhoneSettings; }
  const TixoParserNameSettings& NameSettings() const { return FNameSettings; }
  const TixoParserParserSettings& ParserSettings() const { return FParserSettings; }
  const TixoParserPhoneSettings& PhoneSettings() const { return FPhoneSettings; }

  TixoParserDocumentType DocumentType = ixodtUnknown;  // a résumé narrows the name and relocation windows
  bool DocumentHasTags = true;     // strip HTML tags before the text passes
  bool QuickEmailsParsing = true;  // the e-mail scanner skips HTML tags other than anchors
  TixoParserOutputType OutputType = ixootEx;
  TixoZipCodeDataSet* DataSetZipcodes = nullptr;  // ZIPCODE, CITY, STATE; not owned
  bool ContactsEnabled = false;      // carried for the owner; no pass reads it
  bool CallProcessMessages = false;  // ProgressStep lets the program handle its messages
  bool DisableCityChecking = false;
  bool AllowDuplicates = false;  // the e-mail and names passes record a value seen before
  int MaxNames = 0;              // 0: no limit

  // ---- The document ----
  // The lines to parse; writing copies them.
  TStringList& Document() { return FDocument; }
  const TStringList& Document() const { return FDocument; }
  void SetDocument(const TStringList& Lines) { FDocument.Assign(&Lines); }
  // When not empty the document, and Document is not read.
  std::string InputText;

  // ---- Outputs ----
  TixoParserOutput& Output() { return FOutput; }
  TixoParserOutputEx& OutputEx() { return FOutputEx; }
  TixoParserOutputEx2& OutputEx2() { return FOutputEx2; }
  const TixoParserOutput& Output() const { return FOutput; }
  const TixoParserOutputEx& OutputEx() const { return FOutputEx; }
  const TixoParserOutputEx2& OutputEx2() const { return FOutputEx2; }
  // One contact per name the names pass found.
  TixoContactList& Contacts() { return FContacts; }
  const TixoContactList& Contacts() const { return FContacts; }
  // Results of the location pass and of the contact pass; made on first use.
  TzanContactList& LocationContacts();
  TzanContactList& CVContacts();

  // Called by ProgressStep with the extractor.
  std::function<void(TixoParser*)> OnProgress;

  // ---- Working texts, rebuilt by every Parse ----
  std::string FullText;       // the document
  std::string LowerDocument;  // its lower case (InputText as it stands when that is set)
  std::string DocumentText;   // tags stripped when DocumentHasTags; credentials collapsed for the names pass
  std::string LowerWorkText;  // DocumentText before the credentials were collapsed, A-Z lowered
  std::string MaskedText;     // DocumentText with what the date and address passes took overwritten
  std::string DecodedText;    // the document with numeric character references decoded

  // ---- Running ----
  TixoParserAction Action() const { return FAction; }
  // Runs the action: ixopaReset resets, ixopaParse parses (a write of ixopaReset during that
  // parse cancels first); the value is ixopaNone again afterwards.
  void SetAction(TixoParserAction Value);

  // The passes in their order; the outputs hold what they found. A pass that raises ends the
  // parse with the outputs of the passes before it.
  virtual void Parse();
  // Empties the outputs and the contact lists; settings, the document and the working texts stay.
  virtual void Reset();

  // ---- Services of the passes ----
  // The name database: the alternate table when one is selected, else the default library.
  // True with the four values on a hit; false leaves them as they were.
  bool LookupName(const std::string& Name, std::int16_t& A, std::int16_t& B, std::uint8_t& C,
                  std::uint8_t& D) const;
  // The selected alternate name library's file, empty for the default library.
  std::string AlternatePellixFilename() const;
  // Empty selects the default library; a file that cannot be loaded, is not trusted or lacks the
  // lookup function leaves the default library selected.
  void SetAlternatePellixFilename(const std::string& Value);
  // With CallProcessMessages on the main thread, lets the program handle its messages; then
  // OnProgress.
  void ProgressStep();
  // Overwrites MaskedText[Start .. Start+Count-1] with Code, clipped to the text.
  void MaskRange(int Start, int Count, char Code);

  // ---- The passes ----
  void ExtractPhones();
  void ExtractEmails();
  void FindTitles();
  void FindFullDates(std::string_view Text, TStringList& List);
  void FindPartialDates(std::string_view Text, TStringList& List);
  void ExtractAddresses();
  void ScanLocations();
  void ScanCVContacts();
  void RecognizeNames(const std::string& Text, const std::string& LowerText);
  // The phone entries (Phones, or PhoneResults in result-object mode) over the Output phone
  // fields by their kind; the phone pass ends with it.
  void DistributePhones();

private:
  void ScanDates(std::string_view Text, TStringList& List, bool Partial);
  void RecordPhone(const std::string& NumberText, int PhoneType, int Start, int Length);
  void DistributePhone(const std::string& Entry, int Kind);

  TixoParserNameSettings FNameSettings;
  TixoParserParserSettings FParserSettings;
  TixoParserPhoneSettings FPhoneSettings;
  TStringList FDocument;
  TixoParserOutput FOutput;
  TixoParserOutputEx FOutputEx;
  TixoParserOutputEx2 FOutputEx2;
  TixoContactList FContacts;
  std::unique_ptr<TzanContactList> FLocationContacts;
  std::unique_ptr<TzanContactList> FCVContacts;
  // DocumentText before the names pre-pass: the phone contexts are cut from it, since the phone
  // positions are those of LowerWorkText and collapsing a credential shortens DocumentText.
  std::string FStrippedText;
  TNameTableNode* FAlternateNameTable = nullptr;  // the cache owns it
  TixoParserAction FAction = ixopaNone;
};

// "start:end" of a NamePositions entry: A the number before the first ':', B the one after it
// (each 0 when it is no number); without ':' A is 0 and B the whole text's number.
void ParsePositionPair(std::string_view Text, int& A, int& B);

// The name splits and the join the contact-record automation and the names pass call.
void SplitNameParts(std::string_view Text, std::string& Pre, std::string& First, std::string& Middle,
                    std::string& Last, std::string& Post, std::string& Ancestor);
void SplitFullName(std::string_view Text, std::string& Pre, std::string& First, std::string& Middle,
                   std::string& Last, std::string& Suffix);
void JoinFullName(std::string_view Pre, std::string_view First, std::string_view Middle, std::string_view Last,
                  std::string_view Suffix, std::string& Text);
