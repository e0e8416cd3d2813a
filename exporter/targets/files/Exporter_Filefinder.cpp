/*
 * Builds one comma-separated file of 56 columns out of the grouped contact writer's calls.
 * BeginExport starts an in-memory row list with the header row. Each BeginCompany or BeginPerson
 * picks which of two pending records the setters fill, and Current() makes that record on first
 * use. EndPerson and EndCompany move the collected initials, phones, emails and address into their
 * columns, append the row and drop the record. EndExport joins every row and writes the file in
 * one step. TFilefinderExporter makes, configures and opens the connector for each run and closes
 * it in Cleanup.
 */
#include "exporter/targets/files/Exporter_Filefinder.h"

#include "components/records/zanPhoneFormat.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/Exporter_ContactFields.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/zanCSV.h"

namespace {

// The header texts in column order: entry 0 is column 1, so column 10 is "phone" and column 44 is
// "name".
const char* const ColumnNames[FilefinderColumnCount] = {
    "first name", "last name", "initials", "known as", "title", "suffix", "dear", "people address",
    "country", "phone", "mobile", "other phone", "home fax", "car phone", "home2 phone", "other fax",
    "pager phone", "people email", "people email2", "dob", "brief comment", "people salary",
    "people local salary", "people package", "people local package", "people package note", "ref no",
    "relocate", "sex", "marital status", "job title", "department", "direct line", "assistant", "date from",
    "date to", "emp notes", "salary", "package", "local salary", "local package", "package note",
    "people notes", "name", "address", "switchboard", "fax", "email", "revenue", "employees", "comments",
    "ranking", "url", "reference", "long name", "company notes"};

// Only the first byte is taken, so "john" gives "j"; an empty value gives an empty initial.
std::string Initial(std::string_view Value) { return Value.empty() ? std::string() : std::string(1, Value.front()); }

// Only a to z are raised; other bytes stay as they are.
std::string UpperAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// Skips empty parts and puts one blank between the others, so no blank is doubled or left at an
// end; {"Leeds", "", "LS1"} gives "Leeds LS1".
std::string JoinNonEmpty(std::initializer_list<std::string_view> Parts) {
  std::string out;
  for (std::string_view part : Parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// The numbers of a finished record in their columns: the first two phones as given ("phone" and
// "other phone"), then the pager, the mobile and the two faxes.
void PlacePhoneColumns(TFilefinderCurrentRecord& Record, const std::string& Phone, const std::string& OtherPhone) {
  // Every column is overwritten, with empty text where the slot is empty. The second number goes
  // to column 15, whose header is "home2 phone".
  Record.Column(10) = Phone;
  Record.Column(15) = OtherPhone;
  Record.Column(17) = Record.Pager;
  Record.Column(11) = Record.Mobile;
  Record.Column(47) = Record.Fax1;
  Record.Column(16) = Record.Fax2;
}

}  // namespace

// ---- TFilefinderExportConfiguration ------------------------------------------------------------

void TFilefinderExportConfiguration::CreateProperties() { CreateProperty(CSVPath, "CSVPath"); }

// Only CSVPath is taken from another Filefinder configuration; any other source goes to the base
// class's Assign.
void TFilefinderExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TFilefinderExportConfiguration*>(Source)) {
    CSVPath->Value = other->CSVPath->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// An index outside 1 to 56, such as 0 or 57, gives an empty header instead of reading past the
// table.
const char* FilefinderColumnName(int Index) {
  return Index >= 1 && Index <= FilefinderColumnCount ? ColumnNames[Index - 1] : "";
}

std::string FilefinderCSVField(std::string_view Value) {
  std::string out;
  AppendCSVValue(out, Value, ",", false);
  return out;
}

// ---- TFilefinderExportConnector ----------------------------------------------------------------

TFilefinderExportConnector::TFilefinderExportConnector() = default;
TFilefinderExportConnector::~TFilefinderExportConnector() = default;

// Any other configuration type raises through RaiseInvalidSettingsType before OutputPath is set.
void TFilefinderExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TFilefinderExportConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  OutputPath = config->CSVPath->Value;
}

// FPersonMode chooses the record. Because the record is made when first needed, a setter that
// comes after EndPerson or EndCompany starts a fresh, empty record.
TFilefinderCurrentRecord& TFilefinderExportConnector::Current() {
  std::unique_ptr<TFilefinderCurrentRecord>& record = FPersonMode ? FPerson : FCompany;
  if (!record) record = std::make_unique<TFilefinderCurrentRecord>();
  return *record;
}

// Columns is a fixed array, so each row has exactly 56 fields and 55 commas. FRows must already
// exist, which BeginExport guarantees.
void TFilefinderExportConnector::WriteRow(const TFilefinderCurrentRecord& Record) {
  std::string row;
  for (size_t i = 0; i < Record.Columns.size(); i++) {
    if (i > 0) row += ',';
    row += FilefinderCSVField(Record.Columns[i]);
  }
  FRows->push_back(std::move(row));
}

// The header row is always the first row, and the run starts in company mode.
void TFilefinderExportConnector::BeginExport() {
  FRows = std::make_unique<std::vector<std::string>>();
  TFilefinderCurrentRecord header;
  for (int i = 1; i <= FilefinderColumnCount; i++) header.Column(i) = FilefinderColumnName(i);
  WriteRow(header);
  FPersonMode = false;
}

// Both pending records are dropped even when no run is open. Each row, including the last, ends
// with CR LF. Nothing reaches the file before this point, so a run that never gets here leaves no
// file.
void TFilefinderExportConnector::EndExport() {
  FCompany.reset();
  FPerson.reset();
  if (!FRows) return;
  std::string text;
  for (const std::string& row : *FRows) text += row + "\r\n";
  FRows.reset();
  WriteStringToFile(OutputPath, text);
}

// A reference-only company is still collected, so its address can reach its people, but EndCompany
// writes no row for it.
void TFilefinderExportConnector::BeginCompany(bool ReferenceOnly) {
  FPersonMode = false;
  Current().Suppress = ReferenceOnly;
}

void TFilefinderExportConnector::BeginPerson() { FPersonMode = true; }
// The company name argument is ignored here, and EndPerson clears column 44, so a person row never
// carries the company name.
void TFilefinderExportConnector::BeginPersonOfCompany(std::string_view) { FPersonMode = true; }

void TFilefinderExportConnector::SetFullName(std::string_view Value) { WriteFullNameAsParts(this, Value); }

void TFilefinderExportConnector::SetNamePrefix(std::string_view Value) { Current().Column(5) = Value; }
void TFilefinderExportConnector::SetFirstName(std::string_view Value) {
  Current().Column(1) = Value;
  Current().FirstInitial = Initial(Value);
}
// The middle name has no column of its own; only its initial is kept, for the initials column.
void TFilefinderExportConnector::SetMiddleName(std::string_view Value) { Current().MiddleInitial = Initial(Value); }
void TFilefinderExportConnector::SetLastName(std::string_view Value) {
  Current().Column(2) = Value;
  Current().LastInitial = Initial(Value);
}
void TFilefinderExportConnector::SetNameSuffix(std::string_view Value) { Current().Column(6) = Value; }
void TFilefinderExportConnector::SetCompanyName(std::string_view Value) { Current().Column(44) = Value; }
void TFilefinderExportConnector::SetTitle(std::string_view Value) { Current().Column(31) = Value; }
void TFilefinderExportConnector::SetDepartment(std::string_view Value) { Current().Column(32) = Value; }
void TFilefinderExportConnector::SetWebsite(std::string_view Value) { Current().Column(53) = Value; }

// Only indexes 0 and 1 are kept. Their columns are chosen when the row ends.
void TFilefinderExportConnector::AddEmail(int32_t Index, std::string_view Value) {
  if (Index == 0) Current().Email1 = Value;
  if (Index == 1) Current().Email2 = Value;
}

// Only the address opened with BeginAddress(0) is kept. Later addresses of the same record are
// ignored.
void TFilefinderExportConnector::SetAddressLines(std::string_view Line1, std::string_view Line2) {
  if (FAddressIndex != 0) return;
  Current().Line1 = Line1;
  Current().Line2 = Line2;
}
void TFilefinderExportConnector::SetAddressCity(std::string_view Value) {
  if (FAddressIndex == 0) Current().City = Value;
}
void TFilefinderExportConnector::SetAddressState(std::string_view Value) {
  if (FAddressIndex == 0) Current().State = Value;
}
void TFilefinderExportConnector::SetAddressZip(std::string_view Value) {
  if (FAddressIndex == 0) Current().Zip = Value;
}
void TFilefinderExportConnector::SetAddressCountry(std::string_view Value) {
  if (FAddressIndex == 0) Current().Column(9) = Value;
}

// Example: Line1 "1 High St", Line2 "Floor 2", City "Leeds", State empty, Zip "LS1" give "1 High
// St, Floor 2 Leeds LS1". A person's address goes to column 8 and a company's to column 45. An
// empty result leaves the column as it was.
void TFilefinderExportConnector::EndAddresses() {
  TFilefinderCurrentRecord& r = Current();
  std::string street = r.Line1;
  if (!r.Line2.empty()) street = street.empty() ? r.Line2 : street + ", " + r.Line2;
  const std::string place = JoinNonEmpty({r.City, r.State, r.Zip});
  const std::string address = JoinNonEmpty({street, place});
  if (!address.empty()) r.Column(FPersonMode ? 8 : 45) = address;
}

// Types 0 and 3 share the two general phone slots and type 1 fills the two fax slots. Types 2, 4
// and 6 each keep only the first number given. Any other type is dropped.
void TFilefinderExportConnector::AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) {
  TFilefinderCurrentRecord& r = Current();
  const std::string text = AppendPhoneExtension(Base, Extension);
  auto setFirst = [&text](std::string& Slot) {
    if (Slot.empty()) Slot = text;
  };
  switch (PhoneType) {
    case 0:
    case 3:
      if (r.Phone1.empty())
        r.Phone1 = text;
      else
        setFirst(r.Phone2);
      break;
    case 1:
      if (r.Fax1.empty())
        r.Fax1 = text;
      else
        setFirst(r.Fax2);
      break;
    case 2: setFirst(r.Mobile); break;
    case 4: setFirst(r.Pager); break;
    case 6: setFirst(r.HomePhone); break;
    default: break;
  }
}

// Initials need both a first and a last initial: "john", "q", "smith" give "JQS". A home phone
// takes column 10 and pushes the first general phone to column 15, which drops Phone2. Column 45
// is copied from the pending company, so that company's EndAddresses must already have run.
void TFilefinderExportConnector::EndPerson() {
  TFilefinderCurrentRecord& r = Current();
  if (!r.FirstInitial.empty() && !r.LastInitial.empty())
    r.Column(3) = UpperAscii(r.FirstInitial + r.MiddleInitial + r.LastInitial);
  if (!r.HomePhone.empty())
    PlacePhoneColumns(r, r.HomePhone, r.Phone1);
  else
    PlacePhoneColumns(r, r.Phone1, r.Phone2);
  r.Column(18) = r.Email1;
  r.Column(19) = r.Email2;
  if (FCompany) r.Column(45) = FCompany->Column(45);
  r.Column(44).clear();
  WriteRow(r);
  FPerson.reset();
  FPersonMode = false;
}

// The company's first email goes to column 48, "email", and its second to column 18. A suppressed
// company's record is still dropped here.
void TFilefinderExportConnector::EndCompany() {
  FPersonMode = false;
  TFilefinderCurrentRecord& r = Current();
  PlacePhoneColumns(r, r.Phone1, r.Phone2);
  r.Column(48) = r.Email1;
  r.Column(18) = r.Email2;
  if (!r.Suppress) WriteRow(r);
  FCompany.reset();
}

// ---- TFilefinderExporter -----------------------------------------------------------------------

void TFilefinderExporter::BeginExport() {
  // The connector is opened before the base receives it. FConnector owns it, and the base only
  // gets the raw pointer.
  TGroupedContactExporter2::BeginExport();
  auto connector = std::make_unique<TFilefinderExportConnector>();
  connector->SetConfiguration(TargetConfiguration);
  connector->Open();
  TFilefinderExportConnector* raw = connector.get();
  FConnector.reset(connector.release());
  SetConnector(raw);
}

// The connector is closed before the base cleans up and deleted only afterwards, so the base's
// pointer stays valid during its cleanup.
void TFilefinderExporter::Cleanup() {
  if (FConnector) FConnector->Close();
  TGroupedContactExporter2::Cleanup();
  FConnector.reset();
}
