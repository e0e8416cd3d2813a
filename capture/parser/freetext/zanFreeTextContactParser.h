#pragma once
// The free-text parser: a piece of free text (a page turned into text, a signature, a block of
// addresses) into contacts. A parse prepares the text (one field per line, quote markers and
// surplus blank lines gone, accents folded for the scanners), runs the field extractor's names
// pass over it and measures its line and paragraph shape; then scanners cover the text with
// typed tokens, each looking only at what earlier scanners left uncovered, so their order
// decides who wins a stretch of text; grouping walks the tokens in text order into contacts.
//
// Positions are 1-based in the prepared text; a span [start, end) excludes its end. Token texts
// and contact texts are cut from SourceText, so accented letters survive the folding.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/lexicons/zanCityStateZip.h"
#include "capture/parser/engine/zanContactParser.h"
#include "platform/classes.h"

class TixoParserName;

// Bits of ScannerSkips: each switches scanners of a fragment parse off.
enum : uint16_t {
  ssEmails = 1 << 0,
  ssPhones = 1 << 1,
  ssAddresses = 1 << 2,
  ssVenuesAndUrls = 1 << 3,
  ssNoise = 1 << 4,
  ssLabelledFields = 1 << 5,
  ssNames = 1 << 6,
  ssTitles = 1 << 7,
  ssCompanies = 1 << 8,
  ssDepartments = 1 << 9,
};

class TzanFreeTextContactParser : public TzanContactParser {
public:
  TzanFreeTextContactParser();
  ~TzanFreeTextContactParser() override;

  // The text the next Parse or ParseFragment reads.
  void SetText(std::string_view Text);
  // A full document parse; the contacts stay in Contacts.
  void Parse() override;
  // One table cell (or a few): the fragment scanners, all tokens into exactly one contact.
  void ParseFragment();

  // The walk of the tokens into contacts, called last by Parse.
  virtual void GroupTokens();
  // Fills the context fields (and the extra values, the state from the ZIP code) of a contact
  // read from [Start, End) and appends it to Contacts, which owns it from then on.
  void FinishContact(std::unique_ptr<TzanContact> Contact, int Start, int End);
  // Frees the tokens and empties the side lists.
  void ResetParse();

  // Tabs and '|' become line breaks, one quote marker per line goes, blank lines before the
  // text and all but the first of a run go; lines joined by a single CR. LineCount gets the
  // number of lines joined.
  static std::string PrepareText(std::string_view Text, int& LineCount);
  // Lower case, trimmed: "n/a", or "no ..." / "not ..." ending in " available" when longer
  // than 12 characters.
  static bool IsNotAvailableText(std::string_view Text);
  // Equal after upper-casing, dropping '.' and ',' and collapsing blanks.
  static bool SameCompany(std::string_view A, std::string_view B);

  // ---- Settings ----
  int CaptureLimit = 0;             // kept for the stored settings; no step reads it
  bool StripEmailHeaders = true;    // kept likewise: the quote markers always go
  bool PeopleOnly = false;          // no company-only contacts
  int ContextWindow = 64;           // characters kept before and after each contact
  bool PickupLooseNames = true;     // the loose-name scanner runs
  bool LooseProximityRules = false; // kept for the stored settings; no step reads it
  // Finished contacts collect the label-and-value lines of their text as dynamic fields.
  bool ExtraValues = false;
  // Parse keeps the raw names and the statistics lines and builds ReportLines.
  bool ReportEnabled = false;
  uint16_t ScannerSkips = 0;  // ss* bits, read by ParseFragment only

  // ---- Working state of the last parse ----
  std::string SourceText;  // prepared, unfolded
  std::string WorkText;    // prepared, accents folded; what the scanners read
  std::string LowerText;   // WorkText lowered
  int TextLength = 0;
  TzanContactTokenList Tokens;
  std::vector<int32_t> CharFlags;  // positions 0..TextLength; bit 0 a list-entry boundary
  std::vector<int32_t> LineOfChar;  // 0-based line of each position (index 0 unused)
  std::vector<int32_t> LineStarts;
  int LineCount = 0;
  bool ListMode = false;
  uint8_t DocumentFlags = 0;  // bit 0: list mode
  std::vector<TzanPhoneNumber> PhoneRecords;
  std::vector<TCityCluster> CityClusters;
  std::vector<std::string> Countries;
  std::vector<std::string> Departments;
  uint32_t NamesPassMs = 0;

  TStringList ReportLines;
  TStringList StatsLines;
  TStringList RawNames;

protected:
  // The extractor's names pass over WorkText; fills its contact list and NamePositions.
  virtual void RunNamesPass();

  void BuildLineTable();
  void AnalyseParagraphs();
  void DetectListMode();
  void RunScanners();
  void RunFragmentScanners();
  void BuildReport();

  // Adds a token and takes a step.
  TzanContactToken* AddToken(std::string_view Text, uint8_t Kind, int Start, int End, int Link = 0,
                             int SubKind = 0);

  // ---- Scanners ----
  void ScanListBreaks();
  void ScanVenues();
  void ScanEmails();
  void ScanAustralianPhones();
  void ScanUKPhones();
  void ScanNorthAmericanPhones();
  void ScanInternationalPhones();
  void ScanUrls();
  void ScanLabelledFields();
  void ScanPersonNames();
  void ScanLabelledNames();
  void ScanLooseNames();
  void ScanNoise();
  void ScanRepeatedLabels();
  // Postal addresses: codes with the city and state around them and the street lines before,
  // British, Finnish, German and Swiss codes, the block after a name or company, a ZIP code
  // after a city, lines of a city and a state.
  void ScanPostalCodes();
  void ScanAddressBlocks();
  void ScanZipAfterCity();
  void ScanCityStateLines();
  // Titles, companies and departments.
  void ScanTitlesAfterNames();
  void ScanTitlesAnywhere();
  void ScanCompaniesAfterNames(int Pass);
  void ScanOrganisations();
  void ScanCompanyLinesBeforeAddresses();
  void RelabelCompanies();
  void ScanDepartments();
  // Clean-up: a token followed only by separators up to the next token reaches that token.
  void ExtendTokensOverSeparators();
  // Token statistics, and companies filled in where the document follows a regular pattern.
  void InterpolateCompanies();

  // ---- Grouping ----
  void GroupDocument();
  void GroupList();
  void GroupFragment();
  void FallbackContact();
  void PostProcessContacts();
  void MergeAdjacentContacts();
  // The filling rules every walk shares.
  void FillContact(TzanContact& Contact, const TzanContactToken& Token, const std::string& Text);

private:
  template <typename GapScan>
  void ForEachGap(GapScan&& Scan);
  template <typename Finder>
  void ScanGaps(Finder&& Find);
  template <typename Finder>
  void ScanPhones(Finder&& Find);
  // Steps shared by both parses: the extractor's set-up when asked, the prepared texts.
  void PrepareCommon(bool SetUpExtractor);
  TixoParserName* LinkedName(const TzanContactToken& Token) const;
  // The department a company token links to, or null.
  const std::string* LinkedDepartment(const TzanContactToken& Token) const;
  std::string Source(int Start, int End) const;
  bool Covered(int Position) const { return Tokens.IndexAt(Position) != 0; }
  void RefineNameWithDatabase(TixoParserName& Name, int& Start, int& End);
  void FindSuffixAfter(TixoParserName& Name, int Start, int& End);
  void FindHonorificBefore(TixoParserName& Name, int& Start);
  bool KnownFirstName(const std::string& Word) const;
  bool KnownLastName(const std::string& Word) const;
  void AddFoundName(const TixoParserName& Name, int Start, int End);

  // One element of the walk over tokens and gaps: a gap has kind ctkNone and no token.
  struct TElement {
    uint8_t Kind;
    int Start;
    int End;  // after the last position
    TzanContactToken* Token;
  };
  std::vector<TElement> Elements() const;
  // The token that ends at most MaxGap uncovered positions before Position, or null.
  TzanContactToken* TokenBefore(int Position, int MaxGap) const;

  // ---- Address steps ----
  bool FindZipWithState(int& P, int A, int B, int& Resume, int& StreetLast);
  void FindCityBefore(int Q, int A, int& S, int& E, bool& SameLine) const;
  void NarrowCity(int& S, int E) const;
  void StreetLinesBeforeCity(int A, int L, int C);
  int SplitStreetStart(int S, int E) const;
  int FindInternationalPostcode(int A, int B);
  int UKCityBeforePostcode(int A, int B, int CodeStart, int CodeEnd, int& StreetLast);
  void UKStreetLines(int A, int RunStart, int RunLast);
  bool AddressBlockInGap(int GapFirst, int GapLast);
  void AddCityCluster(const TCityCluster& Cluster, int Start, int End);
  // A street-line token over the trimmed span [Start, End) with the normalised text.
  void AddStreetToken(uint8_t Kind, const std::string& Text, int Start, int End);

  // ---- Company steps ----
  bool CompanyInLines(int G, int E);
  bool IsCompanyLine(int& Start, int End) const;
  void CountKindNeighbours(uint8_t Kind, int& Count, int* Before, int* After);
  void WriteKindStats(uint8_t Kind, int Count, const int* Before, const int* After);
  void InterpolateCompanyBefore(int G, int P, TzanContactToken& Next);

  std::string FText;
};
