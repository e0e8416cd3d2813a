/*
 * Builds the company report the header describes. BeginExport copies the settings and turns them
 * into a date cutoff, a sorted region list and two minimum counts, checks the output and builds
 * the contact tree. Export fills every node, reads the postings through the connector with
 * AcceptJob as its filter, hands each posting to one matching company, sorts and filters the
 * companies, and then drives the report hooks. The row-based layer buffers one line of seven cells
 * in Cells and hands it to WriteRow. The workbook layer puts each line at RowIndex, tracks column
 * widths, and in EndReport sizes the columns, saves the file and optionally opens it.
 */
#include "exporter/targets/recruiting/Exporter_TamrinNorvel.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "platform/xls.h"

namespace norvel_export {

// Seven columns, indexed 0 to 6 as WriteHeader labels them; column 0 has no heading and carries a
// person's name or a posting's date.
constexpr int32_t NorvelColumns = 7;
// The error text PrepareOutput raises when the report file cannot be written.
constexpr char NorvelLockedFileMessage[] =
    "Cannot open file, as another process may have it locked.\r"
    "If you have the file (with the name you have chosen) open in Excel, close it and try again, or choose a "
    "different filename.";

// The whole text as a decimal integer, else 0.
int NorvelWordToInt(const std::string& Word) {
  int value = 0;
  // from_chars must consume the whole text: "12" gives 12, while "12a", " 12" and an empty word
  // give 0; a leading minus is accepted, so "-2" gives -2.
  const auto [end, error] = std::from_chars(Word.data(), Word.data() + Word.size(), value);
  return error == std::errc() && end == Word.data() + Word.size() ? value : 0;
}

// The same day Months months later (earlier for a negative count), or the last day of a
// shorter month.
TNorvelDateTime NorvelIncMonth(TNorvelDateTime Date, int Months) {
  int y = 0, m = 0, d = 0;
  NorvelDecodeDate(Date, y, m, d);
  // The date is counted in months from year 0 so that adding Months can carry across years: for
  // year 10, month 3, day 31 and Months = -1, total = 120 + 2 - 1 = 121.
  const long total = static_cast<long>(y) * 12 + (m - 1) + Months;
  // Floor division keeps the month in 1 to 12 for a negative total: total 121 gives year 10, and
  // total -1 gives year -1 rather than 0.
  const int year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
  // In the example, 121 - 120 + 1 gives month 2.
  const int month = static_cast<int>(total - static_cast<long>(year) * 12) + 1;
  using namespace std::chrono;
  // The length of the target month comes from the calendar, leap years included; February of year
  // 10 has 28 days, so day 31 becomes 28.
  const unsigned last = static_cast<unsigned>(
      year_month_day_last(std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}})
          .day());
  return NorvelEncodeDate(year, month, std::min<int>(d, static_cast<int>(last)));
}

// The full text of the contact's first phone of a kind in Kinds, in the contact's phone order.
std::string NorvelFirstPhone(IXELT1Adapter_Contact* Contact, std::initializer_list<int32_t> Kinds) {
  // A contact with no phone list yields an empty string, as does a list with no phone of the
  // requested kinds.
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  if (!phones) return std::string();
  const int32_t count = phones->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    const int32_t kind = phone->Get_PhoneType();
    // List order decides: the first phone whose kind is anywhere in Kinds wins, whatever position
    // that kind holds within Kinds.
    if (std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end()) return phone->Get_Text();
  }
  return std::string();
}

}  // namespace norvel_export

// ---- The report -------------------------------------------------------------------------------

TTamrinNorvelExporterBase::TTamrinNorvelExporterBase() = default;
TTamrinNorvelExporterBase::~TTamrinNorvelExporterBase() = default;

void TTamrinNorvelExporterBase::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  // Anything but the report's own settings type stops the export before a filter is parsed or a
  // file is touched.
  NorvelConfiguration = dynamic_cast<TTamrinNorvelConfiguration*>(TargetConfiguration);
  if (!NorvelConfiguration) RaiseInvalidSettingsType();
  Filename = NorvelConfiguration->Filename->Value;
  AutoOpen = NorvelConfiguration->AutoOpen->Value;
  DateFilter = NorvelConfiguration->DateFilter->Value;
  RegionFilter = NorvelConfiguration->RegionFilter->Value;
  ContactCountFilter = NorvelConfiguration->ContactCountFilter->Value;
  PostingCountFilter = NorvelConfiguration->PostingCountFilter->Value;
  // The three parsers read the copies made just above, so those copies must come first.
  ParseDateFilter();
  ParseRegionFilter();
  ParseCountFilters();
  // The installation check and PrepareOutput run here, before any data work, so a missing
  // installation or a locked file fails the export at its start.
  CheckTamrinInstalled();
  PrepareOutput();
  ContactList = std::make_unique<TMidContactList>();
  // Every node is made a TNorvelContactNode, which Export, FillNode and the hooks rely on when
  // they static_cast the list's nodes.
  ContactList->NodeClass = &CreateMidContactNodeOf<TNorvelContactNode>;
  // Without an adapter list the tree stays empty, and Export returns without beginning a report.
  if (AdapterList) ContactList->Build(AdapterList.Get());
}

void TTamrinNorvelExporterBase::Cleanup() {
  // The Postings of the company nodes point into Jobs, so the nodes are freed first and no node
  // outlives the jobs it points to.
  ContactList.reset();
  Jobs.reset();
  RegionCodes.clear();
  TXELT1_ExporterBase::Cleanup();
}

void TTamrinNorvelExporterBase::ParseDateFilter() {
  // Each call starts from no filter, so text that parses to nothing leaves the filter off.
  DateFilterActive = false;
  DateCutoff = 0;
  std::string text = Trim(DateFilter);
  if (StartsWithText("Age:", text, false)) {
    text = Trim(std::string_view(text).substr(4));
    // Tabs become blanks so that a tab between the count and the unit splits like a blank.
    for (char& c : text)
      if (c == '\t') c = ' ';
    std::vector<std::string> words;
    for (const std::string& piece : SplitToList(text, ' ', 0)) {
      const std::string word = LowerCase(Trim(piece));
      if (!word.empty()) words.push_back(word);
    }
    // Fewer than two words, as in "Age: 3", leave the filter off; any words after the second are
    // ignored.
    if (words.size() < 2) return;
    // A count that is not a plain integer becomes 0, which puts the cutoff at today.
    const int n = norvel_export::NorvelWordToInt(words[0]);
    const std::string& unit = words[1];
    const TNorvelDateTime today = NorvelToday();
    TNorvelDateTime cutoff = today;
    // "Age: 3 months" moves today three months back through NorvelIncMonth; days and weeks
    // subtract whole days, and years go back 12 months for each year.
    if (unit == "month" || unit == "months")
      cutoff = norvel_export::NorvelIncMonth(today, -n);
    else if (unit == "day" || unit == "days")
      cutoff = today - n;
    else if (unit == "week" || unit == "weeks")
      cutoff = today - 7.0 * n;
    else if (unit == "year" || unit == "years")
      cutoff = norvel_export::NorvelIncMonth(today, -12 * n);
    // Every unit reaches this point: an unknown one, as in "Age: 3 fortnights", keeps the cutoff
    // at today and still turns the filter on.
    DateFilterActive = true;
    DateCutoff = cutoff;
    return;
  }
  TNorvelDateTime date = 0;
  // Otherwise the whole text is tried as a short date; empty or unparsable text leaves the filter
  // off.
  if (!text.empty() && ParseNorvelShortDate(text, date)) {
    DateFilterActive = true;
    DateCutoff = date;
  }
}

void TTamrinNorvelExporterBase::ParseRegionFilter() {
  RegionCodes.clear();
  // "ca|NY| ca" yields CA, NY and CA, which the sort and unique below reduce to CA and NY; empty
  // pieces are dropped.
  for (const std::string& piece : SplitToList(RegionFilter, '|', 0)) {
    const std::string code = UpperCase(Trim(piece));
    if (!code.empty()) RegionCodes.push_back(code);
  }
  // Sorted and free of duplicates, as the binary_search in RegionSelected needs.
  std::sort(RegionCodes.begin(), RegionCodes.end());
  RegionCodes.erase(std::unique(RegionCodes.begin(), RegionCodes.end()), RegionCodes.end());
  // An empty list turns the region filter off rather than rejecting every posting.
  RegionFilterActive = !RegionCodes.empty();
}

void TTamrinNorvelExporterBase::ParseCountFilters() {
  // A minimum of 0, which is also what a missing or negative number gives, keeps every company in
  // ApplyCountFilters.
  const auto minimum = [](const std::string& Text) {
    bool hasFirst = false, hasSecond = false;
    int first = 0, second = 0;
    ParseIntPair(Text, hasFirst, first, hasSecond, second);
    return hasFirst ? std::max(first, 0) : 0;
  };
  MinimumContacts = minimum(ContactCountFilter);
  MinimumPostings = minimum(PostingCountFilter);
}

bool TTamrinNorvelExporterBase::RegionSelected(const std::string& State) const {
  // RegionCodes must stay sorted; the state is upper-cased to match them, so "ny" is found under
  // NY.
  return std::binary_search(RegionCodes.begin(), RegionCodes.end(), UpperCase(State));
}

void TTamrinNorvelExporterBase::AcceptJob(TObject*, int32_t, TNorvelJob* Job, int32_t, bool& Accept, bool&) {
  // Accept is only ever cleared here, never set. A posting dated before the cutoff is dropped; one
  // at or after it passes.
  if (DateFilterActive && Job->Posted < DateCutoff) Accept = false;
  // While the region filter is on, a posting whose state is empty or not listed is dropped.
  if (Accept && RegionFilterActive && !RegionSelected(Job->State)) Accept = false;
  DoBreathe();
}

void TTamrinNorvelExporterBase::FillNode(TNorvelContactNode* Node) {
  IXELT1Adapter_Contact* contact = Node->Contact.Get();
  if (!contact) return;
  // Only company nodes get a postings vector. MatchJobsToCompanies pushes into it without a check,
  // so FillNode must run on every company before matching.
  if (Node->IsCompany()) {
    Node->CompanyName = contact->Get_CompanyName();
    Node->Postings = std::make_unique<std::vector<TNorvelJob*>>();
  } else if (Node->Parent && Node->Parent->Contact) {
    Node->CompanyName = Node->Parent->Contact->Get_CompanyName();
  } else {
    Node->CompanyName = contact->Get_CompanyName();
  }
  // City and state come from the first address only; a contact without one keeps these fields
  // empty.
  if (TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(contact, 0)) {
    Node->City = address->Get_City();
    Node->State = address->Get_State();
  }
  if (TInterfaceRef<IXELT1Adapter_EmailList> emails = contact->EmailList(); emails && emails->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(0, email);
    if (email) Node->Email = email->Get_Text();
  }
  // A fax number is never the phone of the report.
  Node->Phone = norvel_export::NorvelFirstPhone(contact, {0, 3});
  // When no phone of kind 0 or 3 exists, the first phone of kind 2, 4, 5 or 6 is used; phones of
  // any other kind never appear in the report.
  if (Node->Phone.empty()) Node->Phone = norvel_export::NorvelFirstPhone(contact, {2, 4, 5, 6});
}

void TTamrinNorvelExporterBase::LoadJobs() {
  Jobs.reset();
  TTamrinNorvelConnector connector;
  // The date and region filters are applied through this callback while the connector reads.
  connector.OnFilter = [this](TObject* Sender, int32_t Context, TNorvelJob* Job, int32_t Index, bool& Accept,
                              bool& Stop) { AcceptJob(Sender, Context, Job, Index, Accept, Stop); };
  connector.OpenDatabase();
  connector.ReadJobs(0);
  // The exporter takes over the list. Company Postings point into it, so it must live until the
  // report is written.
  Jobs = connector.DetachJobs();
}

void TTamrinNorvelExporterBase::MatchJobsToCompanies() {
  LoadJobs();
  // Two lists of name nodes, each tagged in Data with its company node or its job, for
  // CompanyNamesIntersect.
  std::vector<std::unique_ptr<TCompanyMatchNode>> companies, jobs;
  for (TMidContactNode* node : ContactList->Companies) {
    auto* company = static_cast<TNorvelContactNode*>(node);
    const std::string name = Trim(company->CompanyName);
    // Companies and jobs whose trimmed name is empty take no part in matching.
    if (name.empty()) continue;
    companies.push_back(std::make_unique<TCompanyMatchNode>(name));
    companies.back()->Data = company;
  }
  for (const std::unique_ptr<TNorvelJob>& job : *Jobs) {
    const std::string name = Trim(job->Company);
    if (name.empty()) continue;
    jobs.push_back(std::make_unique<TCompanyMatchNode>(name));
    jobs.back()->Data = job.get();
  }
  // With nothing to match, every company keeps an empty postings vector and a job count of 0.
  if (companies.empty() || jobs.empty()) return;
  for (const auto& job : jobs)
    for (const auto& company : companies)
      if (CompanyNamesIntersect(*job, *company)) {
        static_cast<TNorvelContactNode*>(company->Data)->Postings->push_back(static_cast<TNorvelJob*>(job->Data));
        break;
      }
}

void TTamrinNorvelExporterBase::SortPostings(TNorvelContactNode* Node) {
  // Nodes with fewer than two postings need no sort; this covers people, who have no postings
  // vector.
  if (Node->PostingCount() < 2) return;
  // Newest first; stable_sort keeps postings with equal dates in the order they were matched.
  std::stable_sort(Node->Postings->begin(), Node->Postings->end(),
                   [](const TNorvelJob* a, const TNorvelJob* b) { return a->Posted > b->Posted; });
}

void TTamrinNorvelExporterBase::ApplyCountFilters() {
  for (TMidContactNode* node : ContactList->Companies) {
    auto* company = static_cast<TNorvelContactNode*>(node);
    // A company that is already excluded is left as it is.
    if (company->Excluded) continue;
    // With MinimumContacts 2 and MinimumPostings 1, for example, a company with three people but
    // no matched posting is excluded.
    if (company->PeopleCount() < MinimumContacts || company->PostingCount() < MinimumPostings)
      company->Excluded = true;
  }
}

void TTamrinNorvelExporterBase::Export() {
  Position = 0;
  DoStage(esExporting, true);
  // An empty list returns before BeginReport, so no report is begun or saved.
  if (!ContactList || ContactList->AllNodes.empty()) return;
  // Fill, match, sort and filter must run in this order: matching needs the names and postings
  // vectors from FillNode, sorting needs the matches, and filtering needs the final posting
  // counts.
  for (const auto& node : ContactList->AllNodes) FillNode(static_cast<TNorvelContactNode*>(node.get()));
  MatchJobsToCompanies();
  for (const auto& node : ContactList->AllNodes) SortPostings(static_cast<TNorvelContactNode*>(node.get()));
  ApplyCountFilters();
  BeginReport();
  WriteHeader();
  bool canceled = false;
  // Counts written companies only, so the first company actually written gets index 0 and no
  // separator, even when excluded ones came before it.
  int32_t written = 0;
  for (TMidContactNode* node : ContactList->Companies) {
    auto* company = static_cast<TNorvelContactNode*>(node);
    if (company->Excluded) {
      // An excluded company still moves progress past its people, so Position reaches the same
      // total either way; for a written company, WriteCompanyBlock advances it once per person.
      Position += company->PeopleCount();
    } else {
      WriteCompanyBlock(company, written++);
      ++CompaniesExported;
    }
    ++Position;
    DoProgress(Position, ProgressKindRecords);
    // Cancelling stops after the current company; FinishReport is then skipped, but EndReport
    // still runs and is told the export was canceled.
    if (!CheckContinue()) {
      canceled = true;
      break;
    }
  }
  if (!canceled) FinishReport();
  EndReport(canceled);
}

void TTamrinNorvelExporterBase::WriteCompanyBlock(TNorvelContactNode* Company, int32_t Index) {
  BeginCompany(Company, Index);
  WriteCompany(Company);
  // A company without people gets no people section, and so no blank line from BeginPeople.
  if (Company->PeopleCount() > 0) {
    BeginPeople(Company);
    for (int32_t k = 0; k < Company->PeopleCount(); ++k) {
      WritePerson(Company, k);
      ++PeopleExported;
      // Progress advances once per person; postings do not move it.
      ++Position;
      DoProgress(Position, ProgressKindRecords);
    }
    EndPeople(Company);
  }
  if (Company->PostingCount() > 0) {
    BeginPostings(Company);
    for (int32_t k = 0; k < Company->PostingCount(); ++k) WritePosting(Company, k);
    EndPostings(Company);
  }
  EndCompany(Company);
}

// ---- Rows -------------------------------------------------------------------------------------

TTamrinNorvelExporterRowBased::~TTamrinNorvelExporterRowBased() = default;

void TTamrinNorvelExporterRowBased::SetCell(int32_t Index, const std::string& Text, int32_t Style) {
  // An index outside the columns set by SetColumnCount is ignored, so before BeginReport and after
  // EndReport every cell is dropped.
  if (Index < 0 || Index >= static_cast<int32_t>(Cells.size())) return;
  std::unique_ptr<TNorvelCellNode>& place = Cells[Index];
  // Empty text with a style, as in the separator borders, keeps its cell so that the style is
  // still written.
  if (Text.empty() && Style == 0) {
    place.reset();
    return;
  }
  // Setting a column twice on one line overwrites its earlier text and style.
  if (!place) place = std::make_unique<TNorvelCellNode>();
  place->Text = Text;
  place->Style = Style;
}

void TTamrinNorvelExporterRowBased::FlushRow() {
  WriteRow();
  // Every place is emptied so that no cell carries over to the next line; Cells keeps its size.
  for (auto& cell : Cells) cell.reset();
}

void TTamrinNorvelExporterRowBased::EndLine() {
  // A line with no cells still goes through WriteRow and NextRow and so leaves a blank row, which
  // BeginCompany and the section hooks rely on.
  FlushRow();
  NextRow();
}

// A negative count gives no columns; the workbook override resizes ColumnWidths to match.
void TTamrinNorvelExporterRowBased::SetColumnCount(int32_t Count) { Cells.resize(std::max(Count, 0)); }

void TTamrinNorvelExporterRowBased::ClearColumns() { Cells.clear(); }

// The columns must exist before WriteHeader, because SetCell drops any index beyond Cells.
void TTamrinNorvelExporterRowBased::BeginReport() { SetColumnCount(norvel_export::NorvelColumns); }

void TTamrinNorvelExporterRowBased::EndReport(bool) { ClearColumns(); }

void TTamrinNorvelExporterRowBased::WriteHeader() {
  constexpr int32_t plain = NorvelStyleBold | NorvelStyleDoubleBottom | NorvelStyleWrap;  // 37
  constexpr int32_t centred = plain | NorvelStyleCentered;                                  // 53
  // Column 0 has no heading but still gets the header style, so the border runs under the whole
  // row.
  SetCell(0, "", plain);
  SetCell(1, "Company Name", plain);
  SetCell(2, "URL", plain);
  SetCell(3, "Number of Jobs", centred);
  SetCell(4, "City", plain);
  SetCell(5, "State", centred);
  SetCell(6, "Phone", plain);
  EndLine();
}

void TTamrinNorvelExporterRowBased::BeginCompany(TNorvelContactNode*, int32_t Index) {
  // The first written company follows the header directly; each later one is preceded by a row of
  // thin bottom borders across all seven columns and then one blank row.
  if (Index == 0) return;
  for (int32_t i = 0; i < norvel_export::NorvelColumns; ++i) SetCell(i, "", NorvelStyleThinBottom);
  EndLine();
  EndLine();
}

// One blank row separates the company line from its people; BeginPostings does the same before the
// postings.
void TTamrinNorvelExporterRowBased::BeginPeople(TNorvelContactNode*) { EndLine(); }

void TTamrinNorvelExporterRowBased::BeginPostings(TNorvelContactNode*) { EndLine(); }

void TTamrinNorvelExporterRowBased::WriteCompany(TNorvelContactNode* Company) {
  SetCell(1, Company->CompanyName);
  // A company node without a contact has no website, and column 2 stays empty.
  std::string site = Company->Contact ? Company->Contact->Get_Website() : std::string();
  if (!site.empty()) {
    if (!StartsWithText("http", site, false)) site = "http://" + site;
    SetCell(2, site, NorvelStyleLink);
  }
  // The number of postings that were matched and kept after the filters, not the number stored in
  // the database.
  SetCell(3, std::to_string(Company->PostingCount()), NorvelStyleCentered);
  SetCell(4, Company->City);
  SetCell(5, Company->State, NorvelStyleCentered);
  SetCell(6, Company->Phone);
  EndLine();
}

void TTamrinNorvelExporterRowBased::WritePerson(TNorvelContactNode* Company, int32_t Index) {
  if (Index < 0 || Index >= Company->PeopleCount()) return;
  // Children holds the company's people in list order; the cast relies on the NodeClass set in
  // BeginExport.
  auto* person = static_cast<TNorvelContactNode*>((*Company->Children)[Index]);
  IXELT1Adapter_Contact* contact = person->Contact.Get();
  // A person fills only columns 0, 1, 2 and 6: name, title, e-mail and phone.
  SetCell(0, contact ? contact->Get_FullName() : std::string());
  SetCell(1, contact ? contact->Get_Title() : std::string());
  SetCell(2, person->Email);
  SetCell(6, person->Phone);
  EndLine();
}

void TTamrinNorvelExporterRowBased::WritePosting(TNorvelContactNode* Company, int32_t Index) {
  if (Index < 0 || Index >= Company->PostingCount()) return;
  const TNorvelJob* job = (*Company->Postings)[Index];
  // A posting without a positive date leaves column 0 empty.
  if (job->Posted > 0) SetCell(0, FormatNorvelShortDate(job->Posted));
  SetCell(1, job->Title);
  const std::string link = GetJobLink(*job);
  // An empty link leaves column 2 without a cell.
  if (!link.empty()) SetCell(2, link, NorvelStyleLink);
  SetCell(4, job->City);
  SetCell(5, job->State, NorvelStyleCentered);
  SetCell(6, job->Phone);
  EndLine();
}

// ---- The workbook -----------------------------------------------------------------------------

TTamrinNorvelExporterXLS::TTamrinNorvelExporterXLS() = default;
TTamrinNorvelExporterXLS::~TTamrinNorvelExporterXLS() = default;

void TTamrinNorvelExporterXLS::PrepareOutput() {
  // Only an empty file name is replaced. The source's name, if there is one, and a fixed label
  // form the prefix, and MakeUniqueExportWorkbookName builds the name from it and today's local
  // date.
  if (Filename.empty()) {
    const std::string prefix = (SourceName.empty() ? std::string() : SourceName + " ") + "Norvel Export";
    const std::time_t now = std::chrono::system_clock::to_time_t(TargetNow());
    std::tm today{};
    // localtime_r converts the target clock's time into the local time zone.
    localtime_r(&now, &today);
    Filename = MakeUniqueExportWorkbookName(prefix, "XELT", today);
  }
  // A file that cannot be written stops the export here, inside BeginExport, before any contact is
  // read.
  if (!IsFileWritable(Filename)) throw ETovaConnector(norvel_export::NorvelLockedFileMessage);
}

void TTamrinNorvelExporterXLS::BeginReport() {
  // The base sets seven columns first; through the SetColumnCount override this also gives
  // ColumnWidths seven zero entries.
  TTamrinNorvelExporterRowBased::BeginReport();
  Workbook = std::make_unique<TXLSWorkbook>();
  Sheet = &Workbook->Sheet(0);
  RowIndex = 0;
}

void TTamrinNorvelExporterXLS::WriteHeader() {
  // Row 0 of the sheet is a single merged title cell spanning the seven columns A to G.
  TXLSRange title = Sheet->Range("A1:G1");
  title.Merge();
  title.SetAsString("Velmora Norvel Report");
  title.SetFontHeight(28);
  title.SetHorizontalAlignment(xlsHAlignCenter);
  // The column headings go to row 1; each later EndLine moves RowIndex down by one.
  RowIndex = 1;
  TTamrinNorvelExporterRowBased::WriteHeader();
}

void TTamrinNorvelExporterXLS::SetColumnCount(int32_t Count) {
  TTamrinNorvelExporterRowBased::SetColumnCount(Count);
  // New places start at width 0; existing widths are kept.
  ColumnWidths.resize(Cells.size(), 0);
}

void TTamrinNorvelExporterXLS::ClearColumns() {
  ColumnWidths.clear();
  TTamrinNorvelExporterRowBased::ClearColumns();
}

void TTamrinNorvelExporterXLS::WriteRow() {
  // An empty place writes nothing, so the sheet cell stays blank.
  for (size_t i = 0; i < Cells.size(); ++i) {
    const TNorvelCellNode* node = Cells[i].get();
    if (!node) continue;
    std::string text = Trim(node->Text);
    // Text is trimmed and cut to XLSMaxCellText characters before it is stored or measured.
    if (text.size() > XLSMaxCellText) text.resize(XLSMaxCellText);
    TXLSCell& cell = Sheet->Cell(RowIndex, static_cast<int>(i));
    const int32_t style = node->Style;
    if (style & NorvelStyleBold) cell.FontBold = true;
    // When both border bits are set, the double bottom border wins over the thin one.
    if (style & NorvelStyleDoubleBottom)
      cell.SetBorderBottom(xlsLineDouble, xlsColorBlack);
    else if (style & NorvelStyleThinBottom)
      cell.SetBorderBottom(xlsLineThin, xlsColorBlack);
    if (style & NorvelStyleCentered) cell.HorizontalAlignment = xlsHAlignCenter;
    if (style & NorvelStyleWrap) cell.WrapText = true;
    // An address longer than a link record holds stays plain text.
    if ((style & NorvelStyleLink) && !text.empty() && text.size() <= XLSMaxHyperlinkAddress) cell.SetHyperlink(text);
    cell.SetAsString(text);
    // Seven pixels per character: "Company Name", 12 characters, asks for 84 pixels. The length is
    // capped at one million characters before multiplying, so the product fits in int32_t.
    const int32_t pixels = static_cast<int32_t>(std::min<size_t>(text.size(), 1000000) * 7);
    // Only the widest text of each column is kept, and a column marked fixed is never changed.
    if (ColumnWidths[i] != FixedColumnWidth && pixels > ColumnWidths[i]) ColumnWidths[i] = pixels;
  }
}

void TTamrinNorvelExporterXLS::EndReport(bool Canceled) {
  try {
    if (!Canceled) {
      // Columns 3, 5 and 6 (job count, state and phone) get fixed widths in characters and are
      // marked so that the loop below leaves them alone.
      const std::pair<int, double> fixed[] = {{3, 8}, {5, 5.5}, {6, 21}};
      for (const auto& [column, characters] : fixed) {
        Sheet->SetColumnWidthChars(column, characters);
        if (column < static_cast<int>(ColumnWidths.size())) ColumnWidths[column] = FixedColumnWidth;
      }
      for (size_t i = 0; i < ColumnWidths.size(); ++i) {
        if (ColumnWidths[i] == FixedColumnWidth) continue;
        // Every other column takes the width of its widest text, clamped between
        // XLSDefaultColumnWidth and five times that; a column with only narrow text gets the
        // default.
        Sheet->SetColumnWidth(static_cast<int>(i),
                              std::clamp(ColumnWidths[i], XLSDefaultColumnWidth, 5 * XLSDefaultColumnWidth));
      }
      // A canceled export saves nothing and opens nothing.
      Workbook->SaveToFile(Filename);
      if (AutoOpen) ShellOpenResult(Filename);
    }
  } catch (...) {
    Workbook.reset();
    Sheet = nullptr;
    TTamrinNorvelExporterRowBased::EndReport(Canceled);
    throw;
  }
  Workbook.reset();
  Sheet = nullptr;
  TTamrinNorvelExporterRowBased::EndReport(Canceled);
}

TExporterClass TTamrinNorvelExporterSwitch::SelectExporterClass(TConnectorConfiguration*) const {
  // The configuration is not looked at: every export of this target uses the workbook class.
  return ExporterClassOf<TTamrinNorvelExporterXLS>();
}
