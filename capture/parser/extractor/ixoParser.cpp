/*
 * Runs the extractor's passes over one document and keeps what they find. Parse first rebuilds the
 * working texts from InputText or the document lines: a lowered copy, a tag-stripped copy, a copy
 * with credentials collapsed for names, and MaskedText, an accent-folded copy that the date pass
 * overwrites where it took text. It then runs each enabled pass in a fixed order: dates, titles,
 * e-mails, addresses, locations, contacts, names, web addresses, phones, relocation and travel,
 * citizenship. OutputType decides whether the e-mail, phone and name passes fill the string lists
 * of FOutputEx or the result objects of FOutputEx2. Parse copies the first values into FOutput,
 * and DistributePhones sorts the phones into FOutput's phone fields by their kind.
 */
#include "capture/parser/extractor/ixoParser.h"

#include <algorithm>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/extractor/OrvantLocationScan.h"
#include "capture/parser/extractor/ixoAddressPass.h"
#include "capture/parser/extractor/ixoCitizenship.h"
#include "capture/parser/extractor/ixoFieldScanners.h"
#include "capture/parser/extractor/ixoNameAssociation.h"
#include "capture/parser/extractor/ixoNamesPass.h"
#include "capture/parser/extractor/zanCredentialPunctuation.h"
#include "capture/parser/table/zanStringTable.h"
#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "capture/parser/titles/zanTitleParser.h"
#include "components/records/kvrNameOps.h"
#include "components/records/zanContact.h"
#include "components/records/zanNameTableLookup.h"
#include "components/records/zanPhoneFind.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/automation/variant.h"

namespace {


// FindPhoneNumber's flags of the general phone search: North American always, and numbers of the
// United Kingdom and Australia with their country codes, numbers with '+', labels included.
constexpr int kGeneralPhoneFlags = pnUK | pnAustralia | pnInternational | pnIncludeLabels;

// The month abbreviations and what completes each name.
struct TMonthName {
  std::string_view Prefix;
  std::string_view Rest;
};
// Each prefix is three letters and Rest completes the full month name. The entry for "may" has an
// empty Rest, so nothing is added after its prefix.
constexpr TMonthName kMonths[12] = {{"jan", "uary"}, {"feb", "ruary"}, {"mar", "ch"},    {"apr", "il"},
                                    {"may", ""},     {"jun", "e"},     {"jul", "y"},     {"aug", "ust"},
                                    {"sep", "tember"}, {"oct", "ober"}, {"nov", "ember"}, {"dec", "ember"}};

// The month (1..12) whose abbreviation stands at the 1-based position I, else 0.
int MonthPrefixAt(std::string_view S, int I) {
  for (int m = 0; m < 12; ++m)
    if (S.compare(static_cast<size_t>(I - 1), 3, kMonths[m].Prefix) == 0) return m + 1;
  return 0;
}

// Expects digits only; for example "07" gives 7. Its callers stop after at most five digits, so v
// stays small.
int DigitsValue(const std::string& D) {
  int v = 0;
  for (char c : D) v = v * 10 + (c - '0');
  return v;
}

// Missing entries give an empty string, so a pass that found nothing leaves its FOutput field
// empty.
std::string FirstOf(const TStringList& List) { return List.Count() > 0 ? List.Strings(0) : std::string(); }
std::string SecondOf(const TStringList& List) { return List.Count() > 1 ? List.Strings(1) : std::string(); }
// Returns empty both for an index past the end and for a null item.
std::string ResultText(const TixoResultList& List, int Index) {
  const TixoResultElement* e = Index < List.GetCount() ? List.GetItem(Index) : nullptr;
  return e ? e->Text : std::string();
}

}  // namespace

// ---- Outputs ----

void TixoParserAddress::ClearTexts() {
  Address1.clear();
  Address2.clear();
  City.clear();
  State.clear();
  State2.clear();
  Zip.clear();
  Country.clear();
  Country2.clear();
}

void TixoParserOutput::Clear() {
  Title.clear();
  Name.Clear();
  Email.clear();
  Email2.clear();
  // Each of the eight phone fields in turn.
  for (std::string* s : {&PhoneHome, &PhoneWork, &PhoneWorkExt, &PhoneCell, &PhonePager, &PhoneMail, &PhoneFax,
                         &PhoneOther})
    s->clear();
  Url.clear();
  Url2.clear();
  Date = 0;
  Address.ClearTexts();
  Relo = 0;
  Travel = 0;
  Citizenship.clear();
  SponsorshipRequired = false;
}

TixoParserOutputEx::TixoParserOutputEx() {
  // Sorted with dupIgnore: adding a value already in the list is dropped, so each list holds a
  // value only once per parse.
  for (TStringList* seen : {&SeenEmails, &SeenPhones, &SeenNames}) {
    seen->SetSorted(true);
    seen->SetDuplicates(dupIgnore);
  }
}

TixoParserOutputEx::~TixoParserOutputEx() { ClearAddresses(); }

TixoParserAddress* TixoParserOutputEx::GetAddress(int Index) const {
  return static_cast<TixoParserAddress*>(FAddresses.Objects(Index));
}

// The key joins Address1, Address2, City, State, Zip and Country, each followed by '|'; State2 and
// Country2 are left out. release runs only after AddObject returns, so if AddObject raises, the
// unique_ptr still deletes the address.
void TixoParserOutputEx::AddAddress(std::unique_ptr<TixoParserAddress> Address) {
  const TixoParserAddress& a = *Address;
  const std::string line =
      a.Address1 + "|" + a.Address2 + "|" + a.City + "|" + a.State + "|" + a.Zip + "|" + a.Country + "|";
  FAddresses.AddObject(line, Address.get());
  Address.release();
}

// The list owns its objects, so each address is deleted before the entries are cleared.
void TixoParserOutputEx::ClearAddresses() {
  for (int i = 0; i < FAddresses.Count(); ++i) delete FAddresses.Objects(i);
  FAddresses.Clear();
}

void TixoParserOutputEx::Clear() {
  // FAddresses is not in this list; Reset empties it separately through ClearAddresses.
  for (TStringList* list : {&Titles, &Emails, &Names, &NameTitles, &NameEmails, &NamePositions, &TitlePositions,
                            &TitleShort, &Companies, &CompanyPositions, &TitleClassify, &Urls, &Phones, &Context,
                            &Context2, &Dates, &SeenEmails, &SeenPhones, &SeenNames, &PartialDates})
    list->Clear();
}

void TixoParserOutputEx2::Clear() {
  EmailResults.Clear();
  PhoneResults.Clear();
  NameResults.Clear();
}

// ---- The component ----

TixoParser::TixoParser(TComponent* AOwner) : TComponent(AOwner), FNameSettings(this) {}

TixoParser::~TixoParser() = default;

TzanContactList& TixoParser::LocationContacts() {
  // Created on first use; Reset clears it only once it exists.
  if (!FLocationContacts) FLocationContacts = std::make_unique<TzanContactList>();
  return *FLocationContacts;
}

TzanContactList& TixoParser::CVContacts() {
  if (!FCVContacts) FCVContacts = std::make_unique<TzanContactList>();
  return *FCVContacts;
}

void TixoParser::SetAction(TixoParserAction Value) {
  // Writing the current value does nothing, so a second write of ixopaParse during a parse does
  // not start another parse.
  if (Value == FAction) return;
  if (Value == ixopaReset) {
    // A reset written from a message handler during a parse cancels it first.
    if (FAction == ixopaParse) FAction = ixopaNone;
    Reset();
  } else if (Value == ixopaParse) {
    FAction = ixopaParse;
    try {
      Parse();
    } catch (...) {
      FAction = ixopaNone;
      throw;
    }
  }
  // Reached for every other value too; for example ixopaCancel or ixopaNone just sets the action
  // to ixopaNone.
  FAction = ixopaNone;
}

void TixoParser::Reset() {
  // The addresses are deleted here because FOutputEx.Clear does not touch them.
  FOutputEx.ClearAddresses();
  FContacts.Clear();
  FOutput.Clear();
  FOutputEx.Clear();
  FOutputEx2.Clear();
  if (FLocationContacts) FLocationContacts->Clear();
  if (FCVContacts) FCVContacts->Clear();
}

void TixoParser::Parse() {
  DecodedText.clear();
  Reset();
  // InputText wins when it is set; otherwise the document lines are joined into one text.
  const std::string document = InputText.empty() ? FDocument.Text() : InputText;
  // When InputText is set it is used as it stands, without lowering.
  LowerDocument = InputText.empty() ? LowerCase(document) : InputText;
  DocumentText = DocumentHasTags ? StripHtmlTags(document) : document;
  LowerWorkText = LowerCase(DocumentText);
  FStrippedText = DocumentText;
  const TixoParserParserSettings& passes = FParserSettings;
  if (passes.ParseNames) DocumentText = CollapseCredentialPunctuation(DocumentText, LowerWorkText);
  FullText = document;
  // The names pass reads plain letters: accented ones are folded to their ASCII letters.
  MaskedText = DocumentText;
  FoldAccents(MaskedText);

  if (passes.ParseDates) {
    FindFullDates(LowerWorkText, FOutputEx.Dates);
    // The first full date's day number comes from its object slot; the list stores only whole
    // days.
    if (FOutputEx.Dates.Count() > 0) FOutput.Date = static_cast<double>(IntFromObject(FOutputEx.Dates.Objects(0)));
    FindPartialDates(LowerWorkText, FOutputEx.PartialDates);
  }
  if (passes.ParseTitles) {
    FindTitles();
    FOutput.Title = FirstOf(FOutputEx.Titles);
  }
  if (passes.ParseEmails) {
    ExtractEmails();
    if (OutputType == ixootEx2) {
      FOutput.Email = ResultText(FOutputEx2.EmailResults, 0);
      FOutput.Email2 = ResultText(FOutputEx2.EmailResults, 1);
    } else {
      FOutput.Email = FirstOf(FOutputEx.Emails);
      FOutput.Email2 = SecondOf(FOutputEx.Emails);
    }
  }
  // Only runs when an owner-supplied ZIP-code table is attached.
  if (passes.ParseAddress && DataSetZipcodes) ExtractAddresses();
  const std::string& text = DocumentText;
  if (passes.ParseLocations) ScanLocations();
  if (passes.ParseCV) ScanCVContacts();
  if (passes.ParseNames) {
    if (DocumentType == ixodtResume) {
      // A résumé names its owner at the top.
      std::string head = Copy(text, 1, 200);
      const std::string lower = LowerCase(head);
      head = CollapseCredentialPunctuation(head, lower);
      RecognizeNames(head, lower);
    } else {
      RecognizeNames(MaskedText, LowerWorkText);
    }
    // The first name found becomes the person's name in FOutput.
    FOutput.Name.SetAsString(OutputType == ixootEx2 ? ResultText(FOutputEx2.NameResults, 0)
                                                    : FirstOf(FOutputEx.Names));
  }
  if (passes.ParseUrls) {
    FindUrls(text, FOutputEx.Urls);
    FOutput.Url = FirstOf(FOutputEx.Urls);
    FOutput.Url2 = SecondOf(FOutputEx.Urls);
  }
  if (passes.ParsePhones) {
    ExtractPhones();
    DistributePhones();
  }
  if (passes.ParseReloTravel) {
    // A résumé states its owner's wishes near the top.
    const std::string head = DocumentType == ixodtResume ? Copy(LowerDocument, 1, 1000) : LowerDocument;
    FindReloTravel(head, FOutput.Relo, FOutput.Travel);
  }
  if (passes.ParseCitizenship) FindCitizenship(LowerDocument, FOutput.Citizenship, FOutput.SponsorshipRequired);
}

// ---- Services ----

bool TixoParser::LookupName(const std::string& Name, std::int16_t& A, std::int16_t& B, std::uint8_t& C,
                            std::uint8_t& D) const {
  // The lookup fills 32-bit values. On a hit they are cast down to the narrower out types; on a
  // miss A to D are not written.
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  const bool found = FAlternateNameTable ? LookupNameInNode(FAlternateNameTable, Name, a, b, c, d)
                                         : LookupNameInTable(Name, a, b, c, d);
  if (found) {
    A = static_cast<std::int16_t>(a);
    B = static_cast<std::int16_t>(b);
    C = static_cast<std::uint8_t>(c);
    D = static_cast<std::uint8_t>(d);
  }
  return found;
}

std::string TixoParser::AlternatePellixFilename() const {
  return FAlternateNameTable ? FAlternateNameTable->Path : std::string();
}

void TixoParser::SetAlternatePellixFilename(const std::string& Value) {
  // A blank or whitespace-only value selects the default table.
  FAlternateNameTable = Trim(Value).empty() ? nullptr : GetAlternateNameTable(Value);
}

void TixoParser::ProgressStep() {
  if (CallProcessMessages && IsMainThread()) PumpApplicationMessages();
  if (OnProgress) OnProgress(this);
}

void TixoParser::MaskRange(int Start, int Count, char Code) {
  // The sum is computed in long long so that Start plus Count cannot overflow int. For example,
  // Start 0 and Count 3 mask positions 1 and 2; a Count of zero or less masks nothing.
  const long long first = std::max<long long>(Start, 1);
  const long long last = std::min<long long>(static_cast<long long>(Start) + Count - 1, Length(MaskedText));
  for (long long p = first; p <= last; ++p) MaskedText[static_cast<size_t>(p - 1)] = Code;
}

// ---- Phones ----

void TixoParser::ExtractPhones() {
  const std::string& s = LowerWorkText;
  const int length = Length(s);
  // The general search runs over LowerWorkText. Each found number moves p to the finder's end, and
  // at least one step forward, so a finder that does not advance cannot loop forever.
  int p = 1;
  while (p <= length) {
    int start = 0, end = 0;
    TzanPhoneNumber phone;
    if (!FindPhoneNumber(s, p, length, start, end, phone, kGeneralPhoneFlags)) break;
    // The finder's end is the position after the number.
    RecordPhone(phone.Text, phone.PhoneType, start, end - start);
    p = std::max(end, p + 1);
  }
  // Walks one country's finder from position 1 on its own, independent of the general search
  // above.
  auto walk = [&](bool (*FindNext)(std::string_view, bool, int&, int&, std::string&, uint8_t&, int, int)) {
    int from = 1;
    for (;;) {
      int start = 0, len = 0;
      std::string numberText;
      uint8_t type = 0;
      if (!FindNext(s, true, start, len, numberText, type, from, 0)) break;
      RecordPhone(numberText, type, start, len);
      from = std::max(start + len, from + 1);
    }
  };
  if (FPhoneSettings.LocationAU) walk(FindNextAustralianPhone);
  if (FPhoneSettings.LocationUK) walk(FindNextUKPhone);
}

void TixoParser::RecordPhone(const std::string& NumberText, int PhoneType, int Start, int Length) {
  // The finder's phone type is mapped to the kind that DistributePhone switches on.
  const int kind = PhoneKindOfPhoneType(PhoneType);
  std::string entry;
  FormatPhoneEntry(NumberText, entry);
  // Each formatted entry is added to SeenPhones; dupIgnore keeps only one copy of a repeat.
  FOutputEx.SeenPhones.Add(entry);
  if (OutputType == ixootEx2) {
    auto result = std::make_unique<TixoResultPhone>();
    result->Text = entry;
    result->Start = Start;
    result->Length = Length;
    result->PhoneType = kind;
    FOutputEx2.PhoneResults.Add(std::move(result));
    return;
  }
  const int n = FOutputEx.Phones.AddObject(entry, ObjectFromInt(kind));
  // n is the index Add returned. The context is cut from FStrippedText, whose positions match
  // LowerWorkText.
  FOutputEx.Context.Add("phone" + std::to_string(n) + "=" +
                        BuildHitContext(FStrippedText, Start, Start + Length - 1, 120));
}

void TixoParser::DistributePhones() {
  if (OutputType == ixootEx2) {
    const TixoResultPhoneList& results = FOutputEx2.PhoneResults;
    for (int i = 0; i < results.GetCount(); ++i)
      if (const TixoResultPhone* phone = results.GetPhone(i)) DistributePhone(phone->Text, phone->PhoneType);
    return;
  }
  const TStringList& phones = FOutputEx.Phones;
  for (int i = 0; i < phones.Count(); ++i)
    DistributePhone(phones.Strings(i), static_cast<int>(IntFromObject(phones.Objects(i))));
}

void TixoParser::DistributePhone(const std::string& Entry, int Kind) {
  // The entry is split at its first '='. For example "5551234567=22" gives number 5551234567 and
  // extension 22; without '=', the whole entry is the number and the extension is empty.
  const size_t eq = Entry.find('=');
  const std::string number = Entry.substr(0, eq);
  const std::string extension = eq == std::string::npos ? std::string() : Entry.substr(eq + 1);
  TixoParserOutput& o = FOutput;
  // Fills PhoneWork and its extension only while PhoneWork is empty; it returns false when
  // PhoneWork is already taken. This is the only place an extension is kept.
  auto intoWork = [&] {
    if (!o.PhoneWork.empty()) return false;
    o.PhoneWork = number;
    o.PhoneWorkExt = extension;
    return true;
  };
  // The field of its kind while it is empty, else PhoneOther (the last such number wins).
  auto ownOrOther = [&](std::string& Field) { (Field.empty() ? Field : o.PhoneOther) = number; };
  switch (Kind) {
    // A home number goes to PhoneHome, then to PhoneWork. When both are taken it is dropped.
    case pkHome:
      if (o.PhoneHome.empty()) o.PhoneHome = number;
      else intoWork();
      break;
    case pkWork:
      if (!intoWork()) o.PhoneOther = number;
      break;
    case pkCell: ownOrOther(o.PhoneCell); break;
    case pkPager: ownOrOther(o.PhonePager); break;
    case pkFax: ownOrOther(o.PhoneFax); break;
    case pkVoiceMail: ownOrOther(o.PhoneMail); break;
    // A work-and-fax number fills both a work slot and a fax slot.
    case pkWorkAndFax:
      if (!intoWork()) o.PhoneOther = number;
      ownOrOther(o.PhoneFax);
      break;
    // An unclassified number takes the first empty field in this order: Home, Work, Other, Cell,
    // Pager, Fax. When all six are full it is dropped.
    case pkUnclassified:
      if (o.PhoneHome.empty()) o.PhoneHome = number;
      else if (intoWork()) break;
      else if (o.PhoneOther.empty()) o.PhoneOther = number;
      else if (o.PhoneCell.empty()) o.PhoneCell = number;
      else if (o.PhonePager.empty()) o.PhonePager = number;
      else if (o.PhoneFax.empty()) o.PhoneFax = number;
      break;
    default: break;
  }
}

// ---- E-mail addresses ----

void TixoParser::ExtractEmails() {
  // Decoded once per parse; Parse empties DecodedText first, so a new document is decoded afresh.
  if (DecodedText.empty()) DecodeNumericCharRefs(InputText.empty() ? FDocument.Text() : InputText, DecodedText);
  const std::string& text = DecodedText;
  int p = 1;
  while (p <= Length(text)) {
    int start = 0;
    std::string address;
    FindNextEmail(*this, text, start, p, address);
    if (!address.empty()) {
      // Addresses are lowered before the duplicate check, so addresses that differ only in case
      // count as one.
      address = LowerCase(address);
      if (AllowDuplicates || FOutputEx.SeenEmails.IndexOf(address) < 0) {
        FOutputEx.SeenEmails.Add(address);
        if (OutputType == ixootEx2) {
          auto result = std::make_unique<TixoResultEmail>();
          result->Text = address;
          result->Start = start;
          result->Length = Length(address);
          FOutputEx2.EmailResults.Add(std::move(result));
        } else {
          // The address alone between the markers (the scanner stopped on the character after it).
          const int last = start + Length(address) - 1;
          // Context uses a 120-character window, and Context2 uses the default one; both hold the
          // same index n.
          const std::string c1 = BuildHitContext(text, start, last, 120);
          const std::string c2 = BuildDefaultHitContext(text, start, last);
          const int n = FOutputEx.Emails.Add(address);
          FOutputEx.Context.Add("email" + std::to_string(n) + "=" + c1);
          FOutputEx.Context2.Add("email" + std::to_string(n) + "=" + c2);
        }
      }
    }
    ++p;
  }
}

// ---- Titles ----

void TixoParser::FindTitles() { ExtractTitles(DocumentText, FOutputEx.Titles); }

// ---- Dates ----

void TixoParser::FindFullDates(std::string_view Text, TStringList& List) { ScanDates(Text, List, false); }

void TixoParser::FindPartialDates(std::string_view Text, TStringList& List) { ScanDates(Text, List, true); }

void TixoParser::ScanDates(std::string_view Text, TStringList& List, bool Partial) {
  // The trailing space acts as a separator, so a date at the very end of the text is still closed.
  const std::string s = std::string(Text) + " ";
  const int length = Length(s);
  // The states are: 0 waits for a start after a separator, 1 reads month digits, 2 waits for the
  // day, 3 reads the day, 4 reads the year. run counts the separators in a row, including the
  // current one.
  enum { Letter, Digit, Separator };
  // Position 0 stands before the text as a separator. For month-and-day dates a letter or
  // digit that an earlier pass marked in MaskedText counts as a separator.
  auto classAt = [&](int i) {
    if (i == 0) return Separator;
    const unsigned char c = static_cast<unsigned char>(s[static_cast<size_t>(i - 1)]);
    const int k = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? Letter : c >= '0' && c <= '9' ? Digit : Separator;
    // Code 1 is what MaskRange writes for full dates. Any masked code below 10 counts as a
    // separator here, so text already taken is not read again as a month-and-day date.
    if (Partial && k != Separator && i <= Length(MaskedText) &&
        static_cast<unsigned char>(MaskedText[static_cast<size_t>(i - 1)]) < 10)
      return Separator;
    return static_cast<decltype(Separator)>(k);
  };
  int state = 0, month = 0, day = 0, year = 0, start = 0, run = -1;
  std::string digits;
  bool prevSeparator = true;
  for (int i = 0; i <= length; ++i) {
    const char c = i == 0 ? '\0' : s[static_cast<size_t>(i - 1)];
    const auto kind = classAt(i);
    const bool separator = kind == Separator;
    if (separator) run = prevSeparator ? run + 1 : 1;
    switch (state) {
      case 0:
        if (!prevSeparator) break;
        // Only full dates start from digits; partial dates start only from a month word.
        if (!Partial && kind == Digit) {
          digits.assign(1, c);
          start = i;
          state = 1;
        } else if (kind == Letter && i + 10 <= length) {
          if (const int m = MonthPrefixAt(s, i)) {
            month = m;
            if (Partial) start = i;
            // i moves past the three-letter prefix and any matching Rest. The loop's own ++i then
            // steps over the character that follows the month word.
            i += 3;
            digits.clear();
            state = 2;
            if (!Partial) start = i;
            const std::string_view rest = kMonths[m - 1].Rest;
            if (!rest.empty() && s.compare(static_cast<size_t>(i - 1), rest.size(), rest) == 0) i += Length(rest);
          }
        }
        break;
      case 1:  // month digits
        if (kind == Letter) {
          state = 0;
        } else if (kind == Digit) {
          digits += c;
          // A third digit pushes month above 12; for example "123" gives 123, which resets to
          // state 0.
          month = DigitsValue(digits);
          if (month < 1 || month > 12) state = 0;
        } else if (c == ' ' || c == '-' || c == '/') {
          month = DigitsValue(digits);
          if (digits.size() > 2 || month < 1 || month > 12) state = 0;
          else if (c != ' ') state = 2;
          else if (run > 2) state = 0;
        } else {
          state = 0;
        }
        break;
      case 2:  // before the day
        if (kind == Digit) {
          digits.assign(1, c);
          state = 3;
        } else if (c != ' ' || run > 4) {
          state = 0;
        }
        break;
      case 3:  // day digits
        if (kind == Digit) {
          digits += c;
          day = DigitsValue(digits);
          if (day < 1 || day > 31 || digits.size() > 2) state = 0;
        } else if (separator) {
          day = DigitsValue(digits);
          digits.clear();
          if (day < 1 || day > 31) {
            state = 0;
          } else if (Partial) {
            List.AddObject(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start)), nullptr);
            MaskRange(start, i - start, 1);
          } else {
            state = 4;
          }
        } else {
          state = 0;
        }
        break;
      case 4:  // year
        if (kind == Digit) {
          digits += c;
          year = DigitsValue(digits);
          // Trace of "on 3/14/2024 ": '3' opens state 1, '/' sets month 3, "14" is the day, '/'
          // leads to state 4, and "2024" is the year. The closing space records the date and masks
          // "3/14/2024".
          if (year < 1 || year > 2099 || digits.size() > 4) state = 0;
        } else if (kind == Letter) {
          state = 0;
        } else if (digits.empty()) {
          if (run > 3) state = 0;
        } else {
          year = DigitsValue(digits);
          state = 0;
          // Years are only recorded from 1901 to 2099, though digits up to 2099 are accepted while
          // reading.
          if (year >= 1901 && year <= 2099 && digits.size() <= 4) {
            double date = 0;
            try {
              // EncodeOleDate raises on a day the month lacks, such as February 30. The catch
              // leaves the switch with state already 0, so nothing is recorded.
              date = EncodeOleDate(year, month, day);
            } catch (const EConvertError&) {
              break;  // no such day (the 31st of a 30-day month)
            }
            // The entry's text is the date as OleDateToStr formats it, and its object slot holds
            // the whole day number.
            List.AddObject(OleDateToStr(date), ObjectFromInt(static_cast<std::intptr_t>(date)));
            MaskRange(start, i - start, 1);
          }
        }
        break;
    }
    prevSeparator = separator;
  }
}

// ---- Passes that come with their own units ----

void TixoParser::ExtractAddresses() {
  // The pass needs the owner's ZIP-code table.
  if (DataSetZipcodes) ExtractPostalAddresses(*this);
}

void TixoParser::ScanLocations() { ScanLocationContacts(*this); }

void TixoParser::ScanCVContacts() { ScanCVContactList(*this); }

void TixoParser::RecognizeNames(const std::string& Text, const std::string& /*LowerText*/) {
  // Words, their classes and the scored candidates; the names found go to the outputs.
  RecognizeNamesInText(*this, Text);
  // Then the title, company and e-mail of each recorded name.
  const TixoParserParserSettings& passes = FParserSettings;
  // Titles, e-mails and phones are linked to names only when at least one of these three settings
  // is on.
  if (passes.ParseNameTitles || passes.ParseNameEmails || passes.ParseNamePhones) AssociateNameDetails(*this, Text);
}

// ---- Unit routines ----

void ParsePositionPair(std::string_view Text, int& A, int& B) {
  // For example "12:30" gives 12 and 30, "7" gives 0 and 7, and "x:5" gives 0 and 5.
  const size_t colon = Text.find(':');
  if (colon == std::string_view::npos) {
    A = 0;
    B = StrToIntDef(Text, 0);
    return;
  }
  A = StrToIntDef(Text.substr(0, colon), 0);
  B = StrToIntDef(Text.substr(colon + 1), 0);
}

void SplitNameParts(std::string_view Text, std::string& Pre, std::string& First, std::string& Middle,
                    std::string& Last, std::string& Post, std::string& Ancestor) {
  // Forwards to the record library's name split.
  SplitPersonName(Text, Pre, First, Middle, Last, Post, Ancestor);
}

void SplitFullName(std::string_view Text, std::string& Pre, std::string& First, std::string& Middle,
                   std::string& Last, std::string& Suffix) {
  // Like SplitNameParts, but the library returns a single suffix instead of separate post and
  // ancestor parts.
  SplitPersonNameWithSuffix(Text, Pre, First, Middle, Last, Suffix);
}

void JoinFullName(std::string_view Pre, std::string_view First, std::string_view Middle, std::string_view Last,
                  std::string_view Suffix, std::string& Text) {
  // Forwards to the record library's join, which builds Text from the five parts.
  Text = JoinPersonName(Pre, First, Middle, Last, Suffix);
}
