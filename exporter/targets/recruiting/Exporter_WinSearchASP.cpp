/*
 * Turns the contacts into comma-separated rows of 42 columns and uploads them to a WinSearch
 * service in named batches. Export first makes a row for each company (ContactType 1) followed by
 * a row for each of its people, then a row for each top-level person (ContactType 0).
 * AddContactRow fills and cleans the fields and appends each row to Rows together with a link that
 * UploadBatches reads. UploadBatches then cuts Rows into batches that each start with the header
 * line. A new batch is started before a company whose people would overfill the current one, and a
 * company row is repeated in a later batch that holds its people. BeginExport must run first,
 * since the upload uses the settings and connection it sets, and Rows is emptied when Export ends,
 * whether it succeeds or throws.
 */
#include "exporter/targets/recruiting/Exporter_WinSearchASP.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/zanCSV.h"

namespace winsearchaspexport {

// Must equal the number of names in WinSearchASPColumns; each index below is a position in that
// list, so the two change together.
constexpr int kColumnCount = 42;
// Columns from 0.
constexpr int kContactID = 0, kCompanyID = 1, kHonorific = 2, kFirstName = 3, kMiddle = 4, kLastName = 5,
              kTitle = 6, kComName = 7, kComNotes = 8, kNotes = 9, kComSIC = 10, kResText = 11, kComWebSite = 12,
              kComSourceURL = 13, kWebsite = 14, kSourceURL = 15, kDepartment = 16, kEmail = 17, kPhone = 20,
              kComPhone = 25, kAddress = 30, kComAddress = 36;
// Slots for e-mails (three from kEmail) and for phones (five from kPhone or kComPhone); any
// further e-mails or phones are dropped.
constexpr int kEmails = 3, kPhones = 5;
// A batch is sent once it holds more data lines than this.
constexpr int kMaxDataLines = 1000;

// The only characters CleanField collapses; other control characters pass through unchanged.
bool IsCleanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Number, " x" and the extension when there is one, then the kind's suffix; the first phone of
// the default kind (or of a kind without a suffix) in the row is the main one.
std::string PhoneText(IXELT1Adapter_Phone& Phone, bool& MainGiven) {
  // With base "5551234", extension "12" and the default kind on the row's first such phone, the
  // result is "5551234 x12 /Main"; a second phone of the default kind gets no suffix.
  std::string text = Phone.Get_Base();
  const std::string extension = Phone.Get_Extension();
  if (!extension.empty()) text += " x" + extension;
  switch (Phone.Get_PhoneType()) {
    case 1: return text + " /Fax";
    case 2: return text + " /Mobile";
    case 3: return text + " /Work";
    case 4: return text + " /Pager";
    case 5: return text + " /VoiceMail";
    case 6: return text + " /Home";
    default:
      if (MainGiven) return text;
      MainGiven = true;
      return text + " /Main";
  }
}

// A null item is skipped without using a column, so the phones stay packed from First. mainGiven
// starts false on each call, so the company row and the person row each get their own Main.
void FillPhones(IXELT1Adapter_Contact* Contact, std::vector<std::string>& Fields, int First) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones ? phones->Count() : 0;
  bool mainGiven = false;
  for (int32_t i = 0, column = 0; i < count && column < kPhones; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (phone) Fields[First + column++] = PhoneText(*phone, mainGiven);
  }
}

// Same packing as FillPhones, for the first three non-null e-mails.
void FillEmails(IXELT1Adapter_Contact* Contact, std::vector<std::string>& Fields) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t count = emails ? emails->Count() : 0;
  for (int32_t i = 0, column = 0; i < count && column < kEmails; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    if (email) Fields[kEmail + column++] = email->Get_Text();
  }
}

// The six parts of the contact's first address; false when it has none.
bool FillAddress(IXELT1Adapter_Contact* Contact, std::vector<std::string>& Fields, int First) {
  // Only address 0 is read; when there is none, the six columns keep their empty strings.
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(Contact, 0);
  if (!address) return false;
  Fields[First] = address->Get_Line1();
  Fields[First + 1] = address->Get_Line2();
  Fields[First + 2] = address->Get_City();
  Fields[First + 3] = address->Get_State();
  Fields[First + 4] = address->Get_Zip();
  Fields[First + 5] = address->Get_Country();
  return true;
}

}  // namespace winsearchaspexport

// Built once on the first call; the order is the CSV column order and must match the k constants.
const std::vector<std::string>& WinSearchASPColumns() {
  static const std::vector<std::string> columns = {
      "KVTempIDContact", "KVTempIDCompany", "HONORIFIC", "FIRSTNAME", "MIDDLE", "LASTNAME", "TITLE", "COMNAME",
      "COMNOTES", "NOTES", "COMSIC", "RESTEXT", "COMUDF Web Site", "COMUDF Source URL", "UDF Website",
      "UDF Source URL", "UDF Department", "EMAILADDRESS", "EMAILADDRESS_2", "EMAILADDRESS_3", "PHONE_1", "PHONE_2",
      "PHONE_3", "PHONE_4", "PHONE_5", "COMPHONE_1", "COMPHONE_2", "COMPHONE_3", "COMPHONE_4", "COMPHONE_5",
      "ADDRESS_1", "ADDRESS_2", "CITY", "STATE", "ZIP", "COUNTRY", "COMADDRESS_1", "COMADDRESS_2", "COMCITY",
      "COMSTATE", "COMZIP", "COMCOUNTRY"};
  return columns;
}

// Local time as month-day-year-hourminutesecond, with two digits for each part and four for the
// year.
std::string FormatBatchTimestamp(std::chrono::system_clock::time_point Time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
  localtime_r(&t, &local);
  char text[80];
  std::snprintf(text, sizeof text, "%.2d-%.2d-%.4d-%.2d%.2d%.2d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Drops leading and trailing blanks, tabs and line ends and turns each run inside into one blank,
// so "  a\r\n\tb " becomes "a b". pending is set only once out holds text, and a trailing run is
// never written. No field can therefore split the CRLF-separated lines that SendBatch builds.
std::string TWinSearchASPExporter::CleanField(const std::string& Text) {
  std::string out;
  bool pending = false;
  for (const char c : Text) {
    if (winsearchaspexport::IsCleanSpace(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

// The names are joined unquoted; none of them contains a comma.
std::string TWinSearchASPExporter::BuildHeaderLine() {
  std::string line;
  for (const std::string& column : WinSearchASPColumns()) {
    if (!line.empty()) line += ',';
    line += column;
  }
  return line;
}

// The base setup runs first; the settings must be the WinSearch ASP kind, and the connection is
// opened with the configured U value and P password.
void TWinSearchASPExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  FConfig = dynamic_cast<TWinSearchASPExportConfiguration*>(TargetConfiguration);
  if (!FConfig) RaiseInvalidSettingsType();
  FConnection = GetWinSearchASPConnection(FConfig->U->Value, FConfig->P->Password);
}

// A company row fills the COM columns and puts Number in KVTempIDCompany. A person under a company
// puts that company number in KVTempIDContact, falls back to the company's website, and gets the
// company's address in the COM address columns only when it has none of its own. A person without
// a company gets no id and its own company name.
int32_t TWinSearchASPExporter::AddContactRow(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company,
                                             int32_t Link, int32_t Number, bool IsCompany) {
  using namespace winsearchaspexport;
  std::vector<std::string> f(kColumnCount);
  if (IsCompany) {
    f[kCompanyID] = std::to_string(Number);
    f[kComName] = Contact->Get_CompanyName();
    f[kComNotes] = Contact->Get_Notes();
    f[kComSIC] = Contact->Get_SIC();
    f[kComWebSite] = Contact->Get_Website();
    f[kComSourceURL] = Contact->Get_SourceURL();
    FillPhones(Contact, f, kComPhone);
    FillAddress(Contact, f, kComAddress);
  } else {
    if (Company) f[kContactID] = std::to_string(Number);
    f[kHonorific] = Contact->Get_NamePrefix();
    f[kFirstName] = Contact->Get_FirstName();
    f[kMiddle] = Contact->Get_MiddleName();
    f[kLastName] = Contact->Get_LastName();
    f[kTitle] = Contact->Get_Title();
    f[kComName] = Company ? Company->Get_CompanyName() : Contact->Get_CompanyName();
    f[kNotes] = Contact->Get_Notes();
    f[kResText] = Contact->Get_Biography();
    f[kWebsite] = Contact->Get_Website();
    if (f[kWebsite].empty() && Company) f[kWebsite] = Company->Get_Website();
    f[kSourceURL] = Contact->Get_SourceURL();
    f[kDepartment] = Contact->Get_Department();
    FillEmails(Contact, f);
    FillPhones(Contact, f, kPhone);
    if (!FillAddress(Contact, f, kAddress) && Company) FillAddress(Company, f, kComAddress);
  }
  TCSVLineWriter writer(false, ",");
  // Every field is cleaned before the CSV writer sees it.
  for (const std::string& value : f) writer.WriteField(CleanField(value));
  Rows.push_back({writer.GetString(), Link, IsCompany});
  // The row's index in Rows, which the company's people use as their Link.
  return static_cast<int32_t>(Rows.size()) - 1;
}

void TWinSearchASPExporter::Export() {
  DoStage(esExporting, false);
  Rows.clear();
  HeaderLine = BuildHeaderLine();
  try {
    // companyNumber counts companies from 1 and is the id shared by a company and its people;
    // counter counts every row for progress.
    int32_t counter = 0, companyNumber = 0;
    const int32_t count = AdapterList ? AdapterList->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
      IXELT1Adapter_ContactRef company;
      AdapterList->Item(i, company);
      if (!company || company->Get_ContactType() != 1) continue;
      ++companyNumber;
      TInterfaceRef<IXELT1Adapter_ContactList> children = company->ContactList();
      const int32_t people = children ? children->Count() : 0;
      // A Link of -(people+1) tells UploadBatches how many person rows may follow: 20 children
      // give -21. The count is taken from the children list with any null entries included.
      const int32_t companyRow = AddContactRow(company.Get(), nullptr, -(people + 1), companyNumber, true);
      DoProgress(++counter, ProgressKindRecords);
      for (int32_t j = 0; j < people; ++j) {
        IXELT1Adapter_ContactRef person;
        children->Item(j, person);
        if (!person) continue;
        AddContactRow(person.Get(), company.Get(), companyRow, companyNumber, false);
        DoProgress(++counter, ProgressKindRecords);
      }
    }
    // Second pass: top-level people are linked with -1, which reads as a company with no people
    // and so never forces a batch break.
    for (int32_t i = 0; i < count; ++i) {
      IXELT1Adapter_ContactRef person;
      AdapterList->Item(i, person);
      if (!person || person->Get_ContactType() != 0) continue;
      AddContactRow(person.Get(), nullptr, -1, 0, false);
      DoProgress(++counter, ProgressKindRecords);
    }
    DoStage(esUploading, false);
    UploadBatches();
  } catch (...) {
    // Rows are dropped before rethrowing, so a failed export leaves no rows behind for a later
    // call.
    Rows.clear();
    throw;
  }
  Rows.clear();
}

void TWinSearchASPExporter::UploadBatches() {
  using winsearchaspexport::kMaxDataLines;
  // An empty BatchDescription falls back to the default description.
  const std::string description = FConfig && !FConfig->BatchDescription->Value.empty()
                                      ? FConfig->BatchDescription->Value
                                      : std::string(WinSearchASPDefaultBatchDescription);
  // The first batch is named base; later ones are named base-2, base-3 and so on.
  const std::string base = description + "-" + FormatBatchTimestamp(TargetNow());
  const int64_t maxBytes = FConnection ? FConnection->MaxBatchBytes : 524288;
  int batchNumber = 0;

  std::vector<std::string> lines;
  int64_t size = 0;
  int dataLines = 0;
  std::size_t firstRowOfBatch = 0;  // every row before it went out in an earlier batch
  std::vector<int32_t> repeated;    // company rows repeated in the batch in hand
  int32_t companies = 0, people = 0;  // the data rows of the batch in hand
  auto startBatch = [&](std::size_t nextRow) {
    // Every batch opens with the header line, whose length counts toward size; the line ends never
    // count.
    lines.assign(1, HeaderLine);
    size = static_cast<int64_t>(HeaderLine.size());
    dataLines = 0;
    companies = people = 0;
    repeated.clear();
    firstRowOfBatch = nextRow;
  };
  auto sendBatchIfAny = [&](std::size_t nextRow) {
    if (dataLines == 0) return;
    ++batchNumber;
    SendBatch(batchNumber == 1 ? base : base + "-" + std::to_string(batchNumber), lines);
    // Counted only now that the service took them: a refused or lost batch counts nothing.
    CompaniesExported += companies;
    PeopleExported += people;
    startBatch(nextRow);
  };

  startBatch(0);
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    const TRow& row = Rows[i];
    // Before a company row, the batch is sent when the company's people would take the data lines
    // past kMaxDataLines. With 990 lines and 20 people the sum is 1010, so the company opens a new
    // batch at row i. The company row itself is not in the sum, and a company with more people
    // than the limit still spans batches.
    if (row.Link < 0) {
      const int people = -row.Link - 1;
      if (dataLines + people > kMaxDataLines) sendBatchIfAny(i);
    } else if (static_cast<std::size_t>(row.Link) < firstRowOfBatch &&
               std::find(repeated.begin(), repeated.end(), row.Link) == repeated.end()) {
      const std::string& company = Rows[static_cast<std::size_t>(row.Link)].Text;
      lines.push_back(company);
      size += static_cast<int64_t>(company.size());
      repeated.push_back(row.Link);
    }
    lines.push_back(row.Text);
    ++dataLines;
    ++(row.IsCompany ? companies : people);
    size += static_cast<int64_t>(row.Text.size());
    // The check comes after the row is added, so a batch can hold kMaxDataLines + 1 data lines or
    // pass maxBytes by its last row.
    if (dataLines > kMaxDataLines || size > maxBytes) sendBatchIfAny(i + 1);
  }
  // Sends whatever remains; with no rows at all, nothing is sent.
  sendBatchIfAny(Rows.size());
}

void TWinSearchASPExporter::SendBatch(const std::string& Name, const std::vector<std::string>& Lines) {
  std::string text;
  // Every line, the last one included, ends with CRLF.
  for (const std::string& line : Lines) text += line + "\r\n";
  FConnection->SubmitBatch(Name, text);
}
