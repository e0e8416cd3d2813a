/*
 * Turns a table of strings into one contact per row, working on the private copy FTable. Parse
 * decides whether row 0 is a header, then cuts e-mail addresses, web addresses and phone numbers
 * out of each row into a new contact, then runs column passes in a fixed order; each pass picks a
 * column by header code or by sampling its cells, copies it into the contacts and mostly deletes
 * it so that later passes do not read it again. The cells still left in a row go to a free-text
 * fragment parser, whose first contact fills blank fields, and a finishing pass derives states
 * from ZIP codes, splits off middle initials and merges rows that only continue the address above.
 * From BuildRowContacts until the fragment parse, table row i and contact i stay paired, so the
 * passes delete columns but never rows; the *ColumnUsed flags they set tell the fragment parse
 * which scanners to skip.
 */
#include "capture/parser/table/zanTableContactParser.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "components/lexicons/zanCityStateZip.h"
#include "components/lexicons/zanColumnHeaders.h"
#include "components/lexicons/zanEmailAddress.h"
#include "components/lexicons/zanOrganisationWords.h"
#include "components/lexicons/zanPersonNameWords.h"
#include "components/lexicons/zanStreetAddressLines.h"
#include "components/lexicons/zanWebDomains.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/freetext/zanFreeTextContactParser.h"
#include "capture/parser/titles/zanTitleParser.h"
#include "components/records/kvrVenues.h"
#include "components/records/zanPhoneFind.h"
#include "components/records/zanPhoneFormat.h"
#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanContactStateScan.h"

namespace {

// Letters and digits are ASCII only here, whatever the code page holds above 127.
bool IsAsciiLetter(char Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'); }
bool IsAsciiDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }
bool IsAsciiUpper(char Ch) { return Ch >= 'A' && Ch <= 'Z'; }

// 1-based character of a text; 0 outside it.
char At(std::string_view Text, int Position) {
  return Position >= 1 && Position <= static_cast<int>(Text.size()) ? Text[static_cast<size_t>(Position - 1)] : '\0';
}


// The content tests read at most this many non-blank cells of a column, so choosing a column costs
// the same on a long table as on a short one.
constexpr int MaxSamples = 25;

// The column's phone kind, given to a number whose kind the finder left at Default.
void ApplyColumnPhoneType(int Code, TzanPhoneNumber& Phone) {
  // A kind the finder already read from the text wins over the column's kind.
  if (Phone.PhoneType != 0) return;
  switch (Code) {
    case chFax: Phone.PhoneType = 1; break;
    case chCellPhone: Phone.PhoneType = 2; break;
    case chPager: Phone.PhoneType = 4; break;
    case chHomePhone: Phone.PhoneType = 6; break;
    case chVoiceMail: Phone.PhoneType = 5; break;
    case chWorkPhone: Phone.PhoneType = 3; break;
    default: break;
  }
}

// Any code numbered from chPhone to chWorkPhone counts, so this test depends on the phone header
// codes lying in that range.
bool IsPhoneColumnCode(int Code) { return Code >= chPhone && Code <= chWorkPhone; }

// A value the row holds beyond the fields it has room for, kept in the extra text.
void AppendExtra(TzanContact& Contact, const std::string& Value) {
  if (Contact.Extra.empty()) Contact.Extra = Value;
  else Contact.Extra += "; " + Value;
}

// The matcher is called from position 1 of an already lower-cased word through a local copy of the
// position, so only whether it matched is kept.
bool HonorificStarts(const std::string& LowerWord) {
  int p = 1;
  return !LowerWord.empty() && MatchHonorificAt(LowerWord, p) > 0;
}

bool CredentialStarts(const std::string& LowerWord) {
  int p = 1;
  return !LowerWord.empty() && MatchCredentialAt(LowerWord, p) > 0;
}

}  // namespace

// Per-column counts over the sampled non-blank cells. First and Last get 2 points per hit in a
// column whose header says first or last name, and Honorific or Credential start at 1 in a prefix
// or suffix column, so a header tips a close sample.
struct TzanTableContactParser::TNamePartSample {
  int Other = 0;
  int Honorific = 0;
  int First = 0;
  int Initials = 0;
  int Last = 0;
  int Credential = 0;
  int Samples = 0;

  // The hits must reach three quarters of the samples, e.g. 6 of 8 reaches and 5 of 8 does not;
  // with no samples it is false, so there is never a division by zero.
  bool Reaches(int Hits) const { return Samples > 0 && static_cast<double>(Hits) / Samples >= 0.75; }
};

TzanTableContactParser::TzanTableContactParser() = default;
TzanTableContactParser::~TzanTableContactParser() = default;

// Assign copies rows, cells and codes, so the column deletions of a parse never touch the caller's
// table.
void TzanTableContactParser::SetTable(const TzanStringTable& Source) { FTable.Assign(&Source); }

void TzanTableContactParser::Parse() {
  ReportLines.Clear();
  const uint32_t started = CurrentTickCount();

  // The fragment parser lives for this parse only, also when a pass raises.
  FragmentParser = std::make_unique<TzanFreeTextContactParser>();
  struct TFragmentGuard {
    std::unique_ptr<TzanFreeTextContactParser>& Owned;
    ~TFragmentGuard() { Owned.reset(); }
  } guard{FragmentParser};
  // The fragment parser uses the same ixo parser and message-pumping setting as this one.
  FragmentParser->SetixoParser(ixoParser());
  FragmentParser->CallProcessMessages = CallProcessMessages;

  // These flags belong to one parse and steer which scanners ParseLeftoverCells turns off.
  HeaderFound = false;
  NameColumnUsed = false;
  CompanyColumnUsed = false;
  TitleColumnUsed = false;
  DepartmentColumnUsed = false;
  Contacts().Clear();

  if (FTable.ColumnCount() == 0 || FTable.GetRowCount() == 0) return;
  // Only a header found by DetectHeaderRow in this parse may steer the column passes, so any codes
  // copied with the source table are dropped.
  FTable.ClearColumnCodes();
  DetectHeaderRow();
  // The header may have been the only row.
  if (FTable.GetRowCount() == 0) return;

  // From here on, contact i belongs to table row i.
  BuildRowContacts();

  // Header-driven passes run before the content-driven passes for the same field, so a column
  // claimed and deleted by its header is never sampled again.
  ApplyCountryColumn();
  ApplyAddressColumns();
  ApplyStreetColumnsByContent();
  ApplyNameColumns();
  ApplyPrefixSuffixColumns();
  ApplyCompanyColumn();
  ApplyTitleColumn();
  ApplyVenueColumns();
  ApplyTitleColumnByContent();
  ApplyCompanyColumnByContent();
  ApplyDepartmentColumn();

  // Runs after every column pass, so the fragment parser sees only cells no pass claimed.
  ParseLeftoverCells();
  // Runs after the fragment merge, so a city column that is still present only fills what both the
  // column passes and the fragment parse left blank.
  ApplyCityColumn();
  if (!HeaderFound) ApplyStateColumnByContent();
  FinishRowContacts();

  ParseTime = CurrentTickCount() - started;
}

// ---- The frame ----

void TzanTableContactParser::DetectHeaderRow() {
  // The first row is taken as a header when at least half of its non-blank labels get a code, e.g.
  // "Name", "Email", "Notes" and a blank, with two labels classified, gives 2 of 3.
  const int columns = FTable.ColumnCount();
  std::vector<int> codes(static_cast<size_t>(columns), 0);
  int filled = 0;
  int known = 0;
  for (int j = 0; j < columns; ++j) {
    const std::string label = Trim(Cell(0, j));
    const int code = label.empty() ? 0 : ClassifyColumnHeader(label);
    codes[static_cast<size_t>(j)] = code;
    if (!label.empty()) ++filled;
    if (code > 0) ++known;
    if (ReportEnabled) {
      char line[64];
      // The report line is built in pieces, so a long label is appended whole and never cut by the
      // 64-byte buffer.
      std::snprintf(line, sizeof line, "Header %d (\"", j);
      std::string text = line;
      text += label;
      std::snprintf(line, sizeof line, "\") = %d", code);
      text += line;
      ReportLines.Add(text);
    }
  }
  // filled > 0 keeps an all-blank first row from ever counting as a header and prevents a division
  // by zero.
  if (filled > 0 && static_cast<double>(known) / filled >= 0.5) {
    HeaderFound = true;
    for (int j = 0; j < columns; ++j) FTable.SetColumnCode(j, codes[static_cast<size_t>(j)]);
    // The header row goes before any contact is built, so data row 0 pairs with contact 0.
    FTable.DeleteRow(0);
  }
  if (ReportEnabled) ReportLines.Add(HeaderFound ? "Header found" : "No header found");
}

void TzanTableContactParser::BuildRowContacts() {
  for (int i = 0; i < RowCount(); ++i) {
    TzanStringTableRow& row = *FTable.GetRow(i);
    auto contact = std::make_unique<TzanContact>();
    // Context keeps the row's text before anything is cut out of it.
    contact->Context = row.GetText();
    // E-mail addresses are cut out of the cells first, so the web scan that follows cannot see the
    // domain of an address.
    ExtractEmailCells(row, *contact);
    ExtractWebCells(row, *contact);
    ExtractPhoneCells(row, *contact);
    Contacts().Add(std::move(contact));
    Step();
  }
}

// Each address found is cut out of the cell and the scan resumes at the position where it stood,
// so an address right behind it is still found. The loop stops when the finder fails or returns an
// empty or misplaced span, which keeps it from repeating forever.
void TzanTableContactParser::ExtractEmailCells(TzanStringTableRow& Row, TzanContact& Contact) {
  for (int j = 0; j < Row.GetCellCount(); ++j) {
    std::string cell = Row.GetCell(j);
    bool changed = false;
    int pos = 1;
    int start = 0;
    int end = 0;
    while (pos <= Length(cell) && FindEmailAddress(cell, start, end, pos, Length(cell))) {
      if (start < 1 || end <= start) break;
      const std::string address = Copy(cell, start, end - start);
      Delete(cell, start, end - start);
      changed = true;
      pos = start;
      // A second address of the row is kept in the extra text rather than lost.
      if (Contact.Email.empty()) Contact.Email = address;
      else if (!SameText(address, Contact.Email)) AppendExtra(Contact, address);
    }
    // The row is written only when something was cut, so the cells of other rows are left as they
    // were.
    if (changed) Row.SetCell(j, cell);
  }
}

void TzanTableContactParser::ExtractWebCells(TzanStringTableRow& Row, TzanContact& Contact) {
  for (int j = 0; j < Row.GetCellCount(); ++j) {
    std::string cell = Row.GetCell(j);
    bool changed = false;
    int pos = 1;
    int start = 0;
    int end = 0;
    while (pos <= Length(cell) && FindWebDomain(cell, start, end, pos, Length(cell))) {
      if (start < 1 || end <= start) break;
      std::string address = Copy(cell, start, end - start);
      if (!StartsWithText("https:", address, false)) address = EnsurePrefix("http://", address, false);
      const VenueType kind = ClassifyVenueURL(address);
      // An address the classifier knows as a venue goes to the venue list and takes no web-site
      // field.
      if (kind != lvVenueNone) {
        Contact.VenueList.AddVenue(address, kind);
      } else if (Contact.Website.empty()) {
        Contact.Website = address;
      } else if (SameText(address, Contact.Website)) {
        // the same address twice: nothing to keep
      } else if (Contact.Website2.empty()) {
        // Further addresses of the row go to the next free web-site field, then the extra text.
        Contact.Website2 = address;
      } else if (Contact.Website3.empty()) {
        Contact.Website3 = address;
      } else {
        AppendExtra(Contact, address);
      }
      // The address is cut out whatever became of it, the dropped duplicate too.
      Delete(cell, start, end - start);
      changed = true;
      pos = start;
    }
    if (changed) Row.SetCell(j, cell);
  }
}

// In a phone column, bare digit runs are dashed first so that the North American finder can read
// them. The scan runs on a lower-case copy, and each span it finds is cut from both copies at
// once, so positions in the copy still match the cell. A phone column in which nothing North
// American was found gets one try with the international finder.
void TzanTableContactParser::ExtractPhoneCells(TzanStringTableRow& Row, TzanContact& Contact) {
  for (int j = 0; j < Row.GetCellCount(); ++j) {
    const int code = HeaderCodeOf(j);
    const bool phoneCell = IsPhoneColumnCode(code);
    std::string cell = Row.GetCell(j);
    if (phoneCell) NormalisePhoneCellDigits(cell);
    std::string lower = LowerCase(cell);
    bool found = false;

    int pos = 1;
    int start = 0;
    int end = 0;
    TzanPhoneNumber phone;
    while (pos <= Length(lower) &&
           FindNorthAmericanPhone(lower, pos, Length(lower), start, end, phone, true, phoneCell)) {
      if (start < 1 || end <= start) break;
      // Only a column with a code can give a kind, and only the phone codes change it.
      if (code > 0) ApplyColumnPhoneType(code, phone);
      Contact.AddPhoneNumber(phone);
      Delete(cell, start, end - start);
      Delete(lower, start, end - start);
      found = true;
      pos = start;
      // A fresh number for each match, so no field of the previous match carries over.
      phone = TzanPhoneNumber();
    }

    if (phoneCell && !found) {
      // Only the search copy is rewritten; the cell keeps its text.
      NormaliseCountryCodePrefix(lower);
      pos = 1;
      phone = TzanPhoneNumber();
      if (!lower.empty() && FindInternationalPhone(lower, pos, Length(lower), start, end, phone, true)) {
        ApplyColumnPhoneType(code, phone);
        phone.Text = FormatPhoneNumber(phone.Text);
        Contact.AddPhoneNumber(phone);
        // The number stays in the cell: the fragment parse scans no phones.
        found = true;
      }
    }
    if (found) Row.SetCell(j, cell);
  }
}

// Each row's remaining cells go to the fragment parser as one text. E-mails, phones and venues are
// always skipped because BuildRowContacts already took them; names, companies, titles and
// departments are skipped when a column supplied them. Only the fragment parser's first contact is
// used, and it fills only fields that are still blank.
void TzanTableContactParser::ParseLeftoverCells() {
  for (int i = 0; i < RowCount() && i < Contacts().Count(); ++i) {
    const std::string text = FTable.GetRow(i)->GetText();
    uint16_t skips = ssEmails | ssPhones | ssVenuesAndUrls;
    if (NameColumnUsed) skips |= ssNames;
    if (CompanyColumnUsed) skips |= ssCompanies;
    if (TitleColumnUsed) skips |= ssTitles;
    if (DepartmentColumnUsed) skips |= ssDepartments;
    FragmentParser->ScannerSkips = skips;
    FragmentParser->SetText(text);
    FragmentParser->ParseFragment();
    Step();
    if (FragmentParser->Contacts().Count() == 0) continue;
    const TzanContact* theirs = FragmentParser->Contacts().GetItem(0);
    if (!theirs) continue;

    TzanContact& ours = ContactOf(i);
    // The name is taken whole, and only when no name column was used and the row's name is still
    // empty.
    if (!NameColumnUsed && ours.Name.IsEmpty()) ours.Name.Assign(&theirs->Name);
    auto merge = [](std::string& Ours, const std::string& Theirs) {
      if (IsBlank(Ours) && !IsBlank(Theirs)) Ours = Theirs;
    };
    merge(ours.JobTitle, theirs->JobTitle);
    merge(ours.Department, theirs->Department);
    merge(ours.Company, theirs->Company);
    merge(ours.Email, theirs->Email);
    merge(ours.Address1, theirs->Address1);
    merge(ours.Address2, theirs->Address2);
    merge(ours.City, theirs->City);
    merge(ours.State, theirs->State);
    merge(ours.Zip, theirs->Zip);
    merge(ours.Country, theirs->Country);
    merge(ours.Website, theirs->Website);
  }
}

void TzanTableContactParser::FinishRowContacts() {
  for (int i = 0; i < Contacts().Count(); ++i) {
    TzanContact* c = Contacts().GetItem(i);
    if (!c) continue;
    // The state is looked up from the ZIP code only for contacts whose country is "USA" or not
    // known.
    if (!c->Zip.empty() && c->State.empty() && (c->Country == "USA" || c->Country.empty()))
      c->State = StateFromZipCode(c->Zip);
    if (!c->Name.First.empty() && c->Name.Middle.empty()) SplitFirstNameInitial(c->Name);
  }
  MergeAddressContinuations();
}

// A contact holding only Address1 is merged into the kept contact before it when that one has
// Address1 but no Address2, and has a company or a last name. E.g. row 1 with a company and "12
// Main St", then row 2 with only "Suite 400": row 1 gets Address2 "Suite 400", row 2 goes, and the
// report says "Row 2 continues the address of row 1". As the kept contact then has Address2, a
// third such row is not merged.
void TzanTableContactParser::MergeAddressContinuations() {
  TzanContactList& list = Contacts();
  // With fewer than two contacts there is nothing to merge.
  if (list.Count() < 2) return;
  auto addressOnly = [](const TzanContact& C) {
    return !C.Address1.empty() && C.Name.Last.empty() && C.Company.empty() && C.JobTitle.empty() &&
           C.Email.empty() && C.Address2.empty() && C.City.empty() && C.State.empty() && C.Zip.empty() &&
           C.Country.empty() && C.Website.empty() && C.Department.empty() && C.PhoneCount() == 0;
  };
  // The rows that stay gather at the front, [0, kept); the merged ones fall behind them and are
  // freed together, as deleting each would move the rest of a long table. prev is the last kept,
  // data row prevRow. A merged row is no contact of its own: the report says where it went.
  int kept = 1;
  int prevRow = 0;
  for (int i = 1; i < list.Count(); ++i) {
    TzanContact* prev = list.GetItem(kept - 1);
    TzanContact* cur = list.GetItem(i);
    if (prev && cur && !prev->Address1.empty() && prev->Address2.empty() &&
        (!prev->Company.empty() || !prev->Name.Last.empty()) && addressOnly(*cur)) {
      prev->Address2 = cur->Address1;
      if (ReportEnabled) {
        char line[96];
        std::snprintf(line, sizeof line, "Row %d continues the address of row %d", i + 1, prevRow + 1);
        ReportLines.Add(line);
      }
      continue;
    }
    prevRow = i;
    // When no row was merged yet, kept equals i and the exchange leaves the list as it was.
    list.Exchange(kept++, i);
  }
  list.SetCount(kept);
}

// ---- Choosing columns ----

int TzanTableContactParser::FirstColumnWithCode(int Code) const {
  for (int j = 0; j < FTable.ColumnCount(); ++j)
    if (FTable.GetColumnCode(j) == Code) return j;
  return -1;
}

// Blank cells are skipped and do not count as samples; hits are the sampled cells that pass the
// test.
template <typename CellTest>
void TzanTableContactParser::SampleColumn(int Column, CellTest&& Test, int& Hits, int& Samples) {
  Hits = 0;
  Samples = 0;
  for (int i = 0; i < RowCount() && Samples < MaxSamples; ++i) {
    const std::string cell = Trim(Cell(i, Column));
    if (cell.empty()) continue;
    ++Samples;
    if (Test(cell)) ++Hits;
  }
}

// Among the columns whose share of hits reaches Threshold, the one with the most hits wins; the
// leftmost wins a tie. E.g. at 0.75, a column with 6 of 8 loses to one with 9 of 12. -1 when none
// qualifies.
template <typename CellTest>
int TzanTableContactParser::ChooseColumn(CellTest&& Test, double Threshold) {
  int chosen = -1;
  int best = 0;
  for (int j = 0; j < FTable.ColumnCount(); ++j) {
    int hits = 0;
    int samples = 0;
    SampleColumn(j, Test, hits, samples);
    Step();
    if (samples == 0 || hits == 0) continue;
    if (static_cast<double>(hits) / samples >= Threshold && hits > best) {
      chosen = j;
      best = hits;
    }
  }
  return chosen;
}

// Drops -1 and repeated indexes, then deletes from the highest index down, so no deletion moves a
// column still to be deleted; e.g. {2, 5, -1} deletes 5, then 2.
void TzanTableContactParser::DeleteColumnsHighestFirst(std::initializer_list<int> Columns) {
  std::vector<int> sorted;
  for (int c : Columns)
    if (c >= 0 && std::find(sorted.begin(), sorted.end(), c) == sorted.end()) sorted.push_back(c);
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  for (int c : sorted) FTable.DeleteColumn(c);
}

// ---- Addresses, organisations, titles and venues ----

void TzanTableContactParser::ApplyCountryColumn() {
  if (!HeaderFound) return;
  const int column = FirstColumnWithCode(chCountry);
  if (column < 0) return;
  for (int i = 0; i < RowCount(); ++i)
    if (IsBlank(ContactOf(i).Country)) ContactOf(i).Country = Cell(i, column);
  FTable.DeleteColumn(column);
}

// Takes the address, city, state and ZIP columns a header named; for city, state and ZIP the
// rightmost column with the code counts. Which branch runs depends on which of the three exist; a
// branch deletes its columns only where it also took an address column, or in the address-only
// case, and otherwise leaves them to the fragment parse and ApplyCityColumn.
void TzanTableContactParser::ApplyAddressColumns() {
  if (!HeaderFound || FTable.ColumnCount() < 2) return;
  int city = -1, state = -1, zip = -1, a1 = -1, a2 = -1;
  for (int j = 0; j < FTable.ColumnCount(); ++j) {
    switch (HeaderCodeOf(j)) {
      case chCity: city = j; break;
      case chState: state = j; break;
      case chZip: zip = j; break;
      case chAddress:
        // Of adjacent address columns only a pair counts: a third starts over.
        if (a1 < 0) {
          // E.g. address codes on columns 1, 2 and 3 give a1 = 1, a2 = 2, then a1 = 3 with no
          // second line; on columns 1 and 4 the non-adjacent 4 restarts too.
          a1 = j;
        } else if (a2 < 0 && j == a1 + 1) {
          a2 = j;
        } else {
          a1 = j;
          a2 = -1;
        }
        break;
      default: break;
    }
  }

  auto addressLines = [&] {
    for (int i = 0; i < RowCount(); ++i) {
      TzanContact& c = ContactOf(i);
      if (IsBlank(c.Address1)) c.Address1 = Cell(i, a1);
      if (a2 >= 0 && IsBlank(c.Address2)) c.Address2 = Cell(i, a2);
    }
  };
  std::string partCity, partState, partZip, partCountry;
  int restEnd = 0, cityEnd = 0;
  // Every split overwrites the shared parts, and fillEmpty reads the parts of the last split, so
  // each fillEmpty must follow its own split.
  auto split = [&](const std::string& Text) {
    return SplitCityStateZipCell(Text, partCity, partState, partZip, partCountry, restEnd, cityEnd);
  };
  auto fillEmpty = [&](TzanContact& C) {
    if (C.City.empty()) C.City = partCity;
    if (C.State.empty()) C.State = partState;
    if (C.Zip.empty()) C.Zip = partZip;
    if (C.Country.empty()) C.Country = partCountry;
  };

  if (city >= 0 && state >= 0 && zip >= 0) {
    for (int i = 0; i < RowCount(); ++i) {
      TzanContact& c = ContactOf(i);
      if (IsBlank(c.City)) c.City = Cell(i, city);
      // The state cell is split, so a cell holding a state and country gives both; if it does not
      // split, the state stays blank.
      if (IsBlank(c.State) && split(Trim(Cell(i, state)))) {
        c.State = partState;
        if (c.Country.empty()) c.Country = partCountry;
      }
      if (IsBlank(c.Zip)) c.Zip = Cell(i, zip);
    }
    if (a1 >= 0) {
      addressLines();
      DeleteColumnsHighestFirst({city, state, zip, a1, a2});
    }
    return;
  }

  // The city cell and the ZIP cell (or the state cell when there is no ZIP) are joined with a
  // space and split as one, e.g. "Springfield" and "62704" as "Springfield 62704".
  if (city >= 0 && (zip >= 0 || state >= 0)) {
    int other = zip >= 0 ? zip : state;
    const bool hadAddress = a1 >= 0;
    if (hadAddress) {
      addressLines();
      // Address columns are deleted first, and every index to their right moves left by the number
      // removed; as the two lines are adjacent, no column lies between them.
      const int removed = a2 >= 0 ? 2 : 1;
      DeleteColumnsHighestFirst({a1, a2});
      auto shift = [&](int& Column) {
        if (Column > a1) Column -= removed;
      };
      shift(city);
      shift(other);
      if (zip >= 0) shift(zip);
    }
    for (int i = 0; i < RowCount(); ++i)
      if (split(Trim(Cell(i, city)) + " " + Trim(Cell(i, other)))) fillEmpty(ContactOf(i));
    if (hadAddress) DeleteColumnsHighestFirst({city, zip});
    return;
  }

  // A state cell that does not split is taken as it stands.
  if (state >= 0 && zip >= 0) {
    for (int i = 0; i < RowCount(); ++i) {
      TzanContact& c = ContactOf(i);
      if (c.State.empty()) {
        const std::string cell = Trim(Cell(i, state));
        if (split(cell)) {
          c.State = partState;
          // A split without a country must not wipe the country a column gave.
          if (!partCountry.empty()) c.Country = partCountry;
        } else {
          c.State = cell;
        }
      }
      if (c.Zip.empty()) c.Zip = Trim(Cell(i, zip));
    }
    return;
  }

  // A city cell that splits fills every blank part; otherwise it is only the city.
  if (city >= 0) {
    for (int i = 0; i < RowCount(); ++i) {
      TzanContact& c = ContactOf(i);
      const std::string cell = Trim(Cell(i, city));
      if (split(cell)) fillEmpty(c);
      else if (c.City.empty()) c.City = cell;
    }
    if (a1 >= 0) {
      addressLines();
      DeleteColumnsHighestFirst({city, a1, a2});
    }
    return;
  }

  if (a1 < 0) return;
  // An address column that mostly holds city, state and ZIP lines is left to the fragment parse.
  const int last = a2 >= 0 ? a2 : a1;
  int samples = 0, withState = 0, withZip = 0;
  for (int i = 0; i < RowCount() && samples < MaxSamples; ++i) {
    const std::string cell = Trim(Cell(i, last));
    if (cell.empty()) continue;
    ++samples;
    if (split(cell)) {
      if (!partState.empty()) ++withState;
      if (!partZip.empty()) ++withZip;
    }
  }
  // E.g. 10 samples with 4 holding a state and 5 a ZIP: both reach 4, so the column is left alone.
  if (samples > 0 && withState >= 0.4 * samples && withZip >= 0.4 * samples) return;
  addressLines();
  DeleteColumnsHighestFirst({a1, a2});
}

void TzanTableContactParser::ApplyStreetColumnsByContent() {
  // Runs when no column coded as an address is left, also when ApplyAddressColumns took and
  // deleted one.
  if (HeaderFound && FirstColumnWithCode(chAddress) >= 0) return;
  auto isStreet = [](const std::string& Cell) {
    const int space = Pos(" ", Cell);
    // A street line must have a capital letter at its start or right after its first space, e.g.
    // "12 Main St" passes this test and "12 main st" does not.
    const bool capital = IsAsciiUpper(At(Cell, 1)) ||
                         (space > 0 && space < Length(Cell) && IsAsciiUpper(At(Cell, space + 1)));
    if (!capital) return false;
    std::string copy = Cell;
    // The parser gets a copy, so the sampled cell stays as it was.
    return ParseStreetAddressLine(copy, 0);
  };
  const int first = ChooseColumn(isStreet, 0.75);
  if (first < 0) return;
  int second = -1;
  if (first + 1 < FTable.ColumnCount()) {
    int hits = 0, samples = 0;
    SampleColumn(first + 1, isStreet, hits, samples);
    if (samples > 0 && static_cast<double>(hits) / samples >= 0.75) second = first + 1;
  }
  // A blank cell of a chosen column leaves what the row already had.
  for (int i = 0; i < RowCount(); ++i) {
    TzanContact& c = ContactOf(i);
    const std::string line1 = Trim(Cell(i, first));
    if (!line1.empty()) c.Address1 = line1;
    if (second >= 0) {
      const std::string line2 = Trim(Cell(i, second));
      if (!line2.empty()) c.Address2 = line2;
    }
  }
  // The second line lies to the right of the first, so deleting it first keeps the first's index
  // valid.
  if (second >= 0) FTable.DeleteColumn(second);
  FTable.DeleteColumn(first);
}

// Fills blank fields from the leftmost column with Code and deletes it. True whenever the column
// existed, even if it filled nothing, so the caller's flag still turns off the fragment scanner
// for that field.
bool TzanTableContactParser::FillBlanksFromHeaderColumn(int Code, std::string TzanContact::*Field) {
  const int column = FirstColumnWithCode(Code);
  if (!HeaderFound || column < 0) return false;
  for (int i = 0; i < RowCount(); ++i)
    if (IsBlank(ContactOf(i).*Field)) ContactOf(i).*Field = Cell(i, column);
  FTable.DeleteColumn(column);
  return true;
}

void TzanTableContactParser::ApplyCompanyColumn() {
  if (FillBlanksFromHeaderColumn(chCompany, &TzanContact::Company)) CompanyColumnUsed = true;
}

void TzanTableContactParser::ApplyTitleColumn() {
  if (FillBlanksFromHeaderColumn(chJobTitle, &TzanContact::JobTitle)) TitleColumnUsed = true;
}

void TzanTableContactParser::ApplyVenueColumns() {
  if (!HeaderFound) return;
  int j = 0;
  // j does not advance after a deletion, because the next column has moved into j.
  while (j < FTable.ColumnCount()) {
    const int code = HeaderCodeOf(j);
    if (code != chSms && code != chVoip) {
      ++j;
      continue;
    }
    const VenueType kind = code == chSms ? lvVenueSMS : lvVenueVOIP;
    for (int i = 0; i < RowCount(); ++i) {
      const std::string cell = Trim(Cell(i, j));
      if (!cell.empty()) ContactOf(i).VenueList.AddVenue(cell, kind);
    }
    FTable.DeleteColumn(j);
  }
}

void TzanTableContactParser::ApplyTitleColumnByContent() {
  // A column needs 80% of its sampled cells to be whole job titles; its non-blank cells replace
  // any title the row already had.
  const int column = ChooseColumn([](const std::string& Cell) { return IsWholeJobTitle(Cell); }, 0.8);
  if (column < 0) return;
  for (int i = 0; i < RowCount(); ++i) {
    const std::string title = Trim(Cell(i, column));
    if (!title.empty()) ContactOf(i).JobTitle = title;
  }
  TitleColumnUsed = true;
  FTable.DeleteColumn(column);
}

void TzanTableContactParser::ApplyCompanyColumnByContent() {
  if (CompanyColumnUsed) return;
  // Half the sampled cells need to look like organisation names, a lower bar than for titles.
  const int column =
      ChooseColumn([](const std::string& Cell) { return LooksLikeOrganisationName(Cell); }, 0.5);
  if (column < 0) return;
  for (int i = 0; i < RowCount(); ++i) {
    const std::string company = Trim(Cell(i, column));
    if (!company.empty()) ContactOf(i).Company = company;
  }
  CompanyColumnUsed = true;
  FTable.DeleteColumn(column);
}

void TzanTableContactParser::ApplyDepartmentColumn() {
  if (FillBlanksFromHeaderColumn(chDepartment, &TzanContact::Department)) DepartmentColumnUsed = true;
}

void TzanTableContactParser::ApplyCityColumn() {
  // The column is not deleted, as the fragment parse has already run.
  const int column = FirstColumnWithCode(chCity);
  if (!HeaderFound || column < 0) return;
  for (int i = 0; i < RowCount() && i < Contacts().Count(); ++i)
    if (IsBlank(ContactOf(i).City)) ContactOf(i).City = Cell(i, column);
}

// Used only without a header. A column where 90% of the sampled cells are a state, with at most
// one character after what the scan took, gives the state and country of each row whose state is
// blank; the column to its left is taken as the city of any row whose city is still blank, also
// when the state cell is blank.
void TzanTableContactParser::ApplyStateColumnByContent() {
  auto isState = [](const std::string& Cell) {
    int pos = 1;
    std::string code, country;
    return ScanStateAndCountry(Cell, pos, Length(Cell) + 1, code, country) && Length(Cell) - pos + 1 <= 1;
  };
  const int column = ChooseColumn(isState, 0.9);
  if (column < 0) return;
  for (int i = 0; i < RowCount() && i < Contacts().Count(); ++i) {
    TzanContact& c = ContactOf(i);
    const std::string cell = Trim(Cell(i, column));
    if (!cell.empty() && c.State.empty()) {
      int pos = 1;
      std::string code, country;
      if (ScanStateAndCountry(cell, pos, Length(cell) + 1, code, country)) {
        c.State = code;
        // The scanned country replaces the row's country whenever they differ.
        if (c.Country != country) c.Country = country;
      }
    }
    if (c.City.empty() && column > 0) c.City = Trim(Cell(i, column - 1));
  }
}

// ---- Name columns ----

void TzanTableContactParser::ApplyNameColumns() {
  // A full-name column from the header wins; otherwise the leftmost column whose cells read as a
  // single person's name; otherwise first and last names spread over several columns.
  if (HeaderFound) {
    const int column = FirstColumnWithCode(chFullName);
    if (column >= 0) {
      UseWholeNameColumn(column);
      return;
    }
  }
  for (int j = 0; j < FTable.ColumnCount(); ++j) {
    if (DetectWholeNameColumn(j)) {
      UseWholeNameColumn(j);
      return;
    }
  }
  if (FTable.ColumnCount() >= 2) DetectFirstLastNameColumns();
}

void TzanTableContactParser::UseWholeNameColumn(int Column) {
  NameColumnUsed = true;
  // The name parts the cell gives replace what the row had; nothing is checked for blank.
  for (int i = 0; i < RowCount(); ++i) SplitNameCell(Cell(i, Column), ContactOf(i).Name);
  FTable.DeleteColumn(Column);
}

bool TzanTableContactParser::DetectWholeNameColumn(int Column) {
  int hits = 0;
  int samples = 0;
  // Each sampled cell is run through the full extractor, so this costs up to MaxSamples parses per
  // column tried.
  SampleColumn(Column, [&](const std::string& Cell) { return IsSinglePersonName(Cell); }, hits, samples);
  return samples > 0 && static_cast<double>(hits) / samples >= 0.75;
}

// The extractor is reset and run on the cell alone; the cell is a name when exactly one contact
// with a name comes out and the name either starts the cell and ends within one character of its
// end, or starts later behind an honorific.
bool TzanTableContactParser::IsSinglePersonName(const std::string& Text) {
  TixoParser* extractor = ixoParser();
  if (!extractor) return false;
  extractor->Reset();
  extractor->Document().SetText(Text);
  extractor->Parse();
  Step();
  if (extractor->Contacts().Count() != 1 || extractor->OutputEx().NamePositions.Count() < 1) return false;
  int start = 0;
  int end = 0;
  ParsePositionPair(extractor->OutputEx().NamePositions.Strings(0), start, end);
  if (start == 1) return Length(Text) - end < 2;
  if (start <= 1) return false;
  // A name that does not start the cell counts only behind an honorific ("Dr. Jane Roe").
  int p = start - 1;
  while (p > 1 && (At(Text, p) == ' ' || At(Text, p) == '\t')) --p;
  if (p <= 1) return false;
  // E.g. "Dr. Jane Roe": the name starts at 5, the walk back stops on the period at 3, and p ends
  // on the "r" of "Dr" for the honorific test.
  if (At(Text, p) == '.') --p;
  const std::string lower = LowerCase(Text);
  return MatchHonorificBefore(lower, p) > 0;
}

TzanTableContactParser::TNamePartSample TzanTableContactParser::SampleNamePartColumn(int Column) {
  TNamePartSample s;
  const int code = HeaderCodeOf(Column);
  if (code == chNamePrefix) s.Honorific = 1;
  if (code == chNameSuffix) s.Credential = 1;
  TixoParser* extractor = ixoParser();
  for (int i = 0; i < RowCount() && s.Samples < MaxSamples; ++i) {
    std::string w = LowerCase(Trim(Cell(i, Column)));
    if (w.empty()) continue;
    ++s.Samples;
    const int space = Pos(" ", w);
    // A cell counts as one word when it has no space, or at most two characters after its first
    // space (e.g. "smith jr"), and is shorter than 20 characters; anything else is Other.
    if (!((space == 0 || Length(w) - space <= 2) && Length(w) < 20)) {
      ++s.Other;
      continue;
    }
    if (space > 0) w = Copy(w, 1, space - 1);
    if (HonorificStarts(w)) ++s.Honorific;
    if (CredentialStarts(w)) ++s.Credential;
    // A word of one or two characters starting with a letter, like "q" or "j.", is an initial and
    // is not looked up.
    if (Length(w) <= 2 && IsAsciiLetter(At(w, 1))) {
      ++s.Initials;
      continue;
    }
    std::int16_t a = 0, b = 0;
    std::uint8_t firstValue = 0, lastValue = 0;
    if (extractor && extractor->LookupName(w, a, b, firstValue, lastValue)) {
      // A word the lookup knows as both a first and a last name counts for both.
      if (firstValue > 0) s.First += code == chFirstName ? 2 : 1;
      if (lastValue > 0) s.Last += code == chLastName ? 2 : 1;
      if (firstValue == 0 && lastValue == 0) ++s.Other;
    } else {
      ++s.Other;
    }
  }
  Step();
  return s;
}

// The first-name column is the one reaching 75% with the most First points; the last-name column
// is looked for within two columns on either side. A middle-initials column is taken only in the
// patterns First-Initial-Last, Last-First-Initial or Last-Initial-First. Prefix and suffix columns
// are looked for one column beyond the name span on each side.
void TzanTableContactParser::DetectFirstLastNameColumns() {
  const int columns = FTable.ColumnCount();
  std::vector<TNamePartSample> samples;
  samples.reserve(static_cast<size_t>(columns));
  for (int j = 0; j < columns; ++j) samples.push_back(SampleNamePartColumn(j));
  auto sample = [&](int j) -> const TNamePartSample& { return samples[static_cast<size_t>(j)]; };

  int first = -1;
  for (int j = 0; j < columns; ++j)
    if (sample(j).Reaches(sample(j).First) && (first < 0 || sample(j).First > sample(first).First)) first = j;
  if (first < 0) return;

  int last = -1;
  for (int j : {first - 2, first - 1, first + 1, first + 2}) {
    if (j < 0 || j >= columns) continue;
    if (sample(j).Reaches(sample(j).Last) && (last < 0 || sample(j).Last > sample(last).Last)) last = j;
  }
  if (last < 0) return;

  auto initialsPass = [&](int j) { return j >= 0 && j < columns && sample(j).Reaches(sample(j).Initials); };
  int middle = -1;
  if (last == first + 2 && initialsPass(first + 1)) middle = first + 1;
  else if (last == first - 1 && initialsPass(first + 1)) middle = first + 1;
  if (middle < 0 && last == first - 2 && initialsPass(first - 1)) middle = first - 1;

  int lo = std::min(first, last);
  int hi = std::max(first, last);
  if (middle >= 0) {
    lo = std::min(lo, middle);
    hi = std::max(hi, middle);
  }
  lo = std::max(0, lo - 1);
  hi = std::min(columns - 1, hi + 1);
  int prefix = -1;
  int suffix = -1;
  // The first qualifying column becomes the prefix; every later one that reaches the credential
  // share or has the suffix code becomes the suffix, so the rightmost wins.
  for (int j = lo; j <= hi; ++j) {
    if (j == first || j == last || j == middle || j == prefix || j == suffix) continue;
    const int code = HeaderCodeOf(j);
    const TNamePartSample& s = sample(j);
    if (prefix < 0 && (code == chNamePrefix || s.Reaches(s.Honorific))) {
      prefix = j;
      continue;
    }
    if (code == chNameSuffix || s.Reaches(s.Credential)) suffix = j;
  }

  for (int i = 0; i < RowCount(); ++i) {
    const std::string firstText = Trim(Cell(i, first));
    const std::string lastText = Trim(Cell(i, last));
    // A row lacking either a first or a last cell takes nothing from these columns.
    if (firstText.empty() || lastText.empty()) continue;
    TixoParserName& name = ContactOf(i).Name;
    SplitFirstNameCell(name, firstText);
    SplitLastNameCell(name, lastText);
    // A blank cell of these columns leaves what the name cells gave.
    auto take = [&](int Column, TCompactText& Part) {
      if (Column < 0) return;
      const std::string text = Cell(i, Column);
      if (!IsBlank(text)) Part = text;
    };
    take(middle, name.Middle);
    take(prefix, name.Pre);
    take(suffix, name.Post);
  }

  // The suffix column's text went into Post: it goes too, so that the fragment parse does not
  // read it again.
  std::vector<int> deleted;
  for (int column : {first, middle, last, prefix, suffix}) {
    if (column < 0) continue;
    int index = column;
    // Each index is lowered by the number of columns already deleted to its left; e.g. first 2,
    // last 3 and prefix 1 delete index 2, then 2 again for last, then 1.
    for (int d : deleted)
      if (d < column) --index;
    FTable.DeleteColumn(index);
    deleted.push_back(column);
  }
}

// Runs after the name passes, so a name that brought its own honorific or credential keeps it. The
// suffix column is looked up after the prefix column went, so its index is current.
void TzanTableContactParser::ApplyPrefixSuffixColumns() {
  if (!HeaderFound) return;
  int column = FirstColumnWithCode(chNamePrefix);
  if (column >= 0) {
    for (int i = 0; i < RowCount(); ++i)
      if (IsBlank(ContactOf(i).Name.Pre)) ContactOf(i).Name.Pre = Cell(i, column);
    FTable.DeleteColumn(column);
  }
  column = FirstColumnWithCode(chNameSuffix);
  if (column >= 0) {
    for (int i = 0; i < RowCount(); ++i)
      if (IsBlank(ContactOf(i).Name.Post)) ContactOf(i).Name.Post = Cell(i, column);
    FTable.DeleteColumn(column);
  }
}

// ---- Cell rules ----

void NormaliseCountryCodePrefix(std::string& Text) {
  const int n = Length(Text);
  if (n <= 5 || At(Text, 1) != '(') return;
  auto digits = [&](int From, int Count) {
    for (int k = 0; k < Count; ++k)
      if (!IsAsciiDigit(At(Text, From + k))) return false;
    return true;
  };
  std::string code;
  int restFrom = 0;
  // The two-digit forms are tested before the three-digit ones, and texts of five characters or
  // fewer are left as they are.
  if (digits(2, 2) && At(Text, 4) == ')') {
    code = Copy(Text, 2, 2);
    restFrom = 5;
  } else if (n > 6 && digits(2, 3) && At(Text, 5) == ')') {
    code = Copy(Text, 2, 3);
    restFrom = 6;
  } else if (n > 6 && At(Text, 2) == '+' && digits(3, 2) && At(Text, 5) == ')') {
    code = Copy(Text, 3, 2);
    restFrom = 6;
  } else if (n > 7 && At(Text, 2) == '+' && digits(3, 3) && At(Text, 6) == ')') {
    code = Copy(Text, 3, 3);
    restFrom = 7;
  } else {
    return;
  }
  const std::string rest = Copy(Text, restFrom, n);
  // A code with nothing behind it is left as it was.
  if (Trim(rest).empty()) return;
  // The international finder reads "+49-30 1234567", not "+49 30 1234567": blanks between the
  // parenthesis and the number go.
  int digit = 1;
  while (At(rest, digit) == ' ' || At(rest, digit) == '\t') ++digit;
  if (IsAsciiDigit(At(rest, digit))) Text = "+" + code + "-" + Copy(rest, digit, n);
  else Text = "+" + code + rest;
}

// Dashes a phone cell by the length of its leading digit run: 7 digits as in "5551234" give
// "555-1234", 10 give "312-555-1234", and 11 starting with 1 drop the 1, so "13125551234" gives
// "312-555-1234". Any other run, or a cell under 7 characters, stays; text after the run is kept.
void NormalisePhoneCellDigits(std::string& Cell) {
  const int n = Length(Cell);
  if (n < 7) return;
  int k = 0;
  while (k < n && IsAsciiDigit(Cell[static_cast<size_t>(k)])) ++k;
  auto dashed = [&](int From) {  // ten digits from a 1-based position
    return Copy(Cell, From, 3) + "-" + Copy(Cell, From + 3, 3) + "-" + Copy(Cell, From + 6, 4);
  };
  if (k == 7) Cell = Copy(Cell, 1, 3) + "-" + Copy(Cell, 4, 4) + Copy(Cell, 8, n);
  else if (k == 10) Cell = dashed(1) + Copy(Cell, 11, n);
  else if (k == 11 && Cell[0] == '1') Cell = dashed(2) + Copy(Cell, 12, n);
}

// Splits a cell into at most five space-separated words; a tab ends a gap but not a word. A
// trailing comma goes, and a trailing period goes only when a space follows, so "Dr. Jane Roe"
// gives "Dr" but a final "Jr." keeps its period. One word, or more than five, sets only what the
// first five words give; a single word sets nothing.
void SplitNameCell(std::string_view Cell, TixoParserName& Name) {
  std::vector<std::string> words;
  const int n = Length(Cell);
  int p = 1;
  while (p <= n && (At(Cell, p) == ' ' || At(Cell, p) == '\t')) ++p;
  while (p <= n && words.size() < 5) {
    const int from = p;
    while (p <= n && At(Cell, p) != ' ') ++p;
    std::string word(Cell.substr(static_cast<size_t>(from - 1), static_cast<size_t>(p - from)));
    if (!word.empty() && word.back() == ',') word.pop_back();
    if (!word.empty() && word.back() == '.' && At(Cell, p) == ' ') word.pop_back();
    words.push_back(std::move(word));
    while (p <= n && (At(Cell, p) == ' ' || At(Cell, p) == '\t')) ++p;
  }
  auto honorific = [&](size_t i) { return HonorificStarts(LowerCase(words[i])); };
  auto credential = [&](size_t i) { return CredentialStarts(LowerCase(words[i])); };
  switch (words.size()) {
    case 2:
      Name.First = words[0];
      Name.Last = words[1];
      break;
    case 3:
      if (honorific(0)) {
        Name.Pre = words[0];
        Name.First = words[1];
        Name.Last = words[2];
      } else if (credential(2)) {
        Name.First = words[0];
        Name.Last = words[1];
        Name.Post = words[2];
      } else {
        Name.First = words[0];
        Name.Middle = words[1];
        Name.Last = words[2];
      }
      break;
    case 4:
      // Without an honorific, four words are read as First Middle Last Post whether or not the
      // last is a credential.
      if (!honorific(0)) {
        Name.First = words[0];
        Name.Middle = words[1];
        Name.Last = words[2];
        Name.Post = words[3];
      } else if (credential(3)) {
        Name.Pre = words[0];
        Name.First = words[1];
        Name.Last = words[2];
        Name.Post = words[3];
      } else {
        Name.Pre = words[0];
        Name.First = words[1];
        Name.Middle = words[2];
        Name.Last = words[3];
      }
      break;
    case 5:
      Name.Pre = words[0];
      Name.First = words[1];
      Name.Middle = words[2];
      Name.Last = words[3];
      Name.Post = words[4];
      break;
    default: break;
  }
}

// E.g. "Jane Q." gives First "Jane" and Middle "Q"; a single period of a longer middle part goes
// too, and text without a space is the first name only.
void SplitFirstNameCell(TixoParserName& Name, std::string_view Text) {
  const int space = Pos(" ", Text);
  if (space == 0) {
    Name.First = std::string(Text);
    return;
  }
  Name.First = Trim(Copy(Text, 1, space - 1));
  std::string middle = Trim(Copy(Text, space + 1, Length(Text)));
  if (middle.size() > 1 && middle.back() == '.') middle.pop_back();
  Name.Middle = std::move(middle);
}

// Takes a credential right after the first word as the suffix: "Roe, Jr." gives Last "Roe" and
// Post "Jr" when the matcher knows "jr". The first word must be at least two characters with text
// after it; otherwise, or when no credential matches, the whole text is the last name.
void SplitLastNameCell(TixoParserName& Name, std::string_view Text) {
  const int n = Length(Text);
  const int space = Pos(" ", Text) > 0 ? Pos(" ", Text) : n;
  if (space > 2 && space < n) {
    int from = space + 1;
    while (from <= n && (At(Text, from) == ' ' || At(Text, from) == '\t')) ++from;
    const std::string lower = LowerCase(Text);
    int end = from;
    if (from <= n && MatchCredentialAt(lower, end) > 0) {
      std::string suffix = Copy(Text, from, end - from);
      std::string last = Trim(Copy(Text, 1, from - 1));
      if (suffix.size() > 1 && suffix.back() == '.') suffix.pop_back();
      if (last.size() > 1 && last.back() == ',') last.pop_back();
      if (!suffix.empty() && !last.empty()) {
        Name.Last = last;
        Name.Post = suffix;
        return;
      }
    }
  }
  Name.Last = std::string(Text);
}

// Moves the last run of letters behind a space or period into Middle: "Jane Q" gives First "Jane"
// and Middle "Q", "Jane Q." gives Middle "Q". Any final word counts, so "Mary Ann" gives Middle
// "Ann"; the walk stops at position 2, so "Jane" alone is not split. A part like "J." then loses
// its period.
void SplitFirstNameInitial(TixoParserName& Name) {
  const std::string t = Trim(Name.First);
  const int n = Length(t);
  if (n < 2) return;
  int i = n;
  while (i > 2 && !IsAsciiLetter(At(t, i))) --i;
  if (!IsAsciiLetter(At(t, i))) return;
  while (i > 2 && IsAsciiLetter(At(t, i))) --i;
  if (At(t, i) == ' ' || At(t, i) == '.') {
    Name.Middle = Copy(t, i + 1, n);
    std::string first = Copy(t, 1, i);
    while (!first.empty() && first.back() == ' ') first.pop_back();
    Name.First = first;
  }
  auto withoutInitialPeriod = [](std::string_view Part) {
    return std::string(Part.size() == 2 && Part[1] == '.' ? Part.substr(0, 1) : Part);
  };
  Name.First = withoutInitialPeriod(Name.First);
  Name.Middle = withoutInitialPeriod(Name.Middle);
}
