/*
 * Writes cBizOne's fixed-column CSV import. BeginExport checks the settings and makes the writer,
 * and WriteHeader writes the column names when asked. WriteContact writes one row per contact,
 * skipping the columns it has no data for, and Cleanup saves the writer's rows. Every row moves
 * through the columns in the order of Columns, so the writes and skips in WriteContact must add up
 * to CBizOneCSVColumnCount.
 */
#include "exporter/targets/crm/Exporter_cBiz1.h"

#include <iterator>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/files/AddressParts.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace cbizone_csv {

const char* const Columns[CBizOneCSVColumnCount] = {
    "ContactIntID", "Title",        "FirstName",   "MiddleName",  "LastName",          "Suffix",
    "NickName",     "DisplayName",  "CompanyName", "Department",  "JobTitle",          "Address1",
    "Address2",     "Address3",     "City",        "State",       "ZipCode",           "Country",
    "DirectPhone",  "CompanyPhone", "MobilePhone", "CompanyFax",  "OtherPhoneCaption", "OtherPhone",
    "HomePhone",    "HomeFax",      "EMail1",      "EMail2",      "AssistantName",     "AssistantPhone",
    "ManagerName",  "ManagerPhone", "SendHotList", "SendReqList", "WebPage",           "DOB",
    "DOM",          "SpouseName",   "Priority",    "UserIDs",     "Private",           "Categories",
    "Groups",       "Owners",       "ReferredBy",  "ContactGUID", "LinkToIntID",       "CreateDate",
    "EditDate",     "MergeDate",    "Archived",    "UserField1",  "UserField2",        "UserField3",
    "UserField4",   "UserField5",   "UserField6",  "UserField7",  "UserField8",        "UserField9",
    "UserField10",  "Notes"};
// Stops the build if the name table and the column count drift apart.
static_assert(std::size(Columns) == CBizOneCSVColumnCount);

// Answers an empty string when the list is missing or too short or the item is null, so a missing
// e-mail still fills its column.
std::string EmailAt(IXELT1Adapter_Contact* Contact, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  if (!list || list->Count() <= Index) return {};
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(Index, email);
  return email ? email->Get_Text() : std::string();
}

}  // namespace cbizone_csv

const char* CBizOneCSVColumnName(int Index) {
  // An out-of-range index gives an empty name rather than reading past the table.
  return Index >= 0 && Index < CBizOneCSVColumnCount ? cbizone_csv::Columns[Index] : "";
}

TCBizOneExporter::TCBizOneExporter() = default;
TCBizOneExporter::~TCBizOneExporter() = default;

void TCBizOneExporter::BeginExport() {
  TSpecialCSVExporterBase::BeginExport();
  auto* settings = dynamic_cast<TCBizOneCSVExportConfiguration*>(TargetConfiguration);
  // The settings must be the CSV configuration type; otherwise RaiseInvalidSettingsType is called.
  if (!settings) RaiseInvalidSettingsType();
  // An empty name would build every row and then write nothing while reporting success.
  if (settings->Filename->Value.empty()) throw ETovaConnector("No file name given for the cBizOne import file.");
  FIncludeHeaderLine = settings->IncludeHeaderLine->Value;
  FWriter = std::make_unique<TCSVFileWriter>(settings->Filename->Value, false, ",");
}

void TCBizOneExporter::Cleanup() {
  TSpecialCSVExporterBase::Cleanup();
  // The base clean-up runs first; FixedLayoutSaveAtCleanup then saves the rows held by FWriter.
  FixedLayoutSaveAtCleanup(FWriter);
}

void TCBizOneExporter::WriteHeader() {
  if (!FIncludeHeaderLine) return;
  for (const char* column : cbizone_csv::Columns) FWriter->WriteField(column);
  FWriter->EndRow();
}

void TCBizOneExporter::WriteContact(IXELT1Adapter_Contact* Contact) {
  if (Contact->Get_ContactType() == 1)
    CompaniesExported++;
  else
    PeopleExported++;
  const TAddressParts address = FirstAddressParts(Contact);
  // Fax and Cell: the last of each kind; every other kind fills the company phone, then the
  // other phone, and the rest is dropped.
  std::string companyPhone, otherPhone, mobile, fax;
  int others = 0;
  // Worked example: kinds 0 "A", 1 "F1", 6 "H", 1 "F2", 3 "B" give fax F2, companyPhone A and
  // otherPhone H, and B is dropped. The ++others inside each test is always true, so it only
  // counts the slots taken.
  FixedLayoutForEachPhone(Contact, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    if (kind == 1)
      fax = phone->Get_Text();
    else if (kind == 2)
      mobile = phone->Get_Text();
    else if (others == 0 && ++others)
      companyPhone = phone->Get_Text();
    else if (others == 1 && ++others)
      otherPhone = phone->Get_Text();
  });
  TCSVFileWriter& w = *FWriter;
  w.SkipFields(1);  // ContactIntID
  // The Title column takes the name prefix; the contact's job title goes to JobTitle below.
  w.WriteField(Contact->Get_NamePrefix());
  w.WriteField(Contact->Get_FirstName());
  w.WriteField(Contact->Get_MiddleName());
  w.WriteField(Contact->Get_LastName());
  w.WriteField(Contact->Get_NameSuffix());
  w.SkipFields(1);  // NickName
  w.WriteField(Contact->Get_FullName());
  w.WriteField(Contact->Get_CompanyName());
  w.SkipFields(1);  // Department
  w.WriteField(Contact->Get_Title());
  w.WriteField(address.Line1);
  w.WriteField(address.Line2);
  w.SkipFields(1);  // Address3
  w.WriteField(address.City);
  w.WriteField(address.State);
  w.WriteField(address.Zip);
  w.WriteField(address.Country);
  w.SkipFields(1);  // DirectPhone
  w.WriteField(companyPhone);
  w.WriteField(mobile);
  w.WriteField(fax);
  w.SkipFields(1);  // OtherPhoneCaption
  w.WriteField(otherPhone);
  w.SkipFields(2);  // HomePhone, HomeFax
  w.WriteField(cbizone_csv::EmailAt(Contact, 0));
  w.WriteField(cbizone_csv::EmailAt(Contact, 1));
  w.SkipFields(6);  // AssistantName to SendReqList
  w.WriteField(Contact->Get_Website());
  // The skips and writes total 62 fields, one per column, so changing one write means changing a
  // skip count.
  w.SkipFields(27);  // DOB to Notes
  w.EndRow();
}
