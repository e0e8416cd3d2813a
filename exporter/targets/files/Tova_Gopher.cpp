/*
 * Writes contacts into an .mdb database through ADO. BeginExport takes the path from the
 * configuration, checks its extension and name, creates the file and its three tables when
 * missing, then opens the connection and all three tables and finds the highest existing Id.
 * Export walks the adapter's contacts and adds one CompanyContacts row per contact through
 * WriteRow; the other two tables are created and opened but get no rows. Cleanup closes the
 * connection and frees the tables before the connection they use.
 */
#include "exporter/targets/files/Tova_Gopher.h"

#include <algorithm>

#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/ado/ado.h"
#include "platform/ado/adox.h"
#include "platform/ado/connstring.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"

namespace {

// Index-paired with CreateStatements: the drop, create and schema lookups all use the same i for
// one table.
const char* const TableNames[GopherTableCount] = {"CompanyContacts", "CompanyInformation", "CompanyLinks"};

const char* const CreateStatements[GopherTableCount] = {
    // Each statement in parentheses: its pieces are one literal, not elements missing a comma.
    ("CREATE TABLE CompanyContacts(Id INTEGER,Company VARCHAR(60),URL VARCHAR(250),Email VARCHAR(250),"
     "FirstName VARCHAR(50),MiddleInitial VARCHAR(2),LastName VARCHAR(50),Title VARCHAR(80),Phone VARCHAR(25),"
     "State VARCHAR(2),Zip VARCHAR(10),City VARCHAR(50),StreetAddress VARCHAR(100))"),
    "CREATE TABLE CompanyInformation(Id INTEGER,Company VARCHAR(60),Biography MEMO,Demographics MEMO)",
    ("CREATE TABLE CompanyLinks(Id INTEGER,Company VARCHAR(60),AffiliatedLink VARCHAR(250),"
     "AffiliatedLinkDescription VARCHAR(250))"),
};

// Line breaks inside the error messages.
const char CRLF[] = "\r\n";

}  // namespace

// ---- TGopherExportConfiguration ----------------------------------------------------------------

void TGopherExportConfiguration::CreateProperties() { CreateProperty(ImportFilePath, "ImportFilePath"); }

// The settings count as complete only when the file already exists; the argument is ignored.
bool TGopherExportConfiguration::IsComplete(bool) const { return fileutils::FileExists(ImportFilePath->Value); }

// Copies only the import path from a configuration of the same type; any other source goes to the
// base Assign.
void TGopherExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TGopherExportConfiguration*>(Source)) {
    ImportFilePath->Value = other->ImportFilePath->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

std::string GopherCatalogConnectionString(const std::string& Path) {
  // Only the catalog-creation string carries the engine-type option; GopherConnectionString opens
  // the file without it.
  return "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Engine Type=5;Data Source=" + ado::QuoteConnectionValue(Path);
}

std::string GopherConnectionString(const std::string& Path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ado::QuoteConnectionValue(Path);
}

// ---- TGopherExporter ---------------------------------------------------------------------------

TGopherExporter::TGopherExporter() = default;
TGopherExporter::~TGopherExporter() = default;

// A failure to create the file is rethrown as EGopherExporter with the path and the underlying
// message; failures while creating tables propagate unchanged.
void TGopherExporter::CreateDatabase() {
  try {
    ado::Catalog catalog;
    catalog.Create(GopherCatalogConnectionString(DatabasePath));
  } catch (const std::exception& e) {
    throw EGopherExporter("Error creating " + DatabasePath + CRLF + e.what());
  }
  ado::Connection connection;
  connection.SetConnectionString(GopherConnectionString(DatabasePath));
  connection.Open();
  for (int i = 0; i < GopherTableCount; i++) {
    try {
      // Any exception from the drop is ignored, so a missing table does not stop the create that
      // follows.
      connection.Execute(std::string("DROP TABLE ") + TableNames[i], nullptr, ado::adCmdText | ado::adExecuteNoRecords);
    } catch (const std::exception&) {
      // A new file has no such table.
    }
    connection.Execute(CreateStatements[i], nullptr, ado::adCmdText | ado::adExecuteNoRecords);
  }
  connection.Close();
}

void TGopherExporter::CreateMissingTables() {
  for (int i = 0; i < GopherTableCount; i++) {
    std::unique_ptr<ado::Recordset> found =
        FConnection->OpenSchema(ado::adSchemaTables, {Variant(), Variant(), Variant(TableNames[i])});
    // The third schema restriction is the table name, so an empty result means that table is
    // absent.
    if (found->Eof()) FConnection->Execute(CreateStatements[i], nullptr, ado::adCmdText | ado::adExecuteNoRecords);
  }
}

void TGopherExporter::BeginExport() {
  auto* config = dynamic_cast<TGopherExportConfiguration*>(TargetConfiguration);
  // A configuration of any other type goes to RaiseInvalidSettingsType.
  if (!config) RaiseInvalidSettingsType();
  DatabasePath = config->ImportFilePath->Value;
  const std::string name = fileutils::ExtractFileName(DatabasePath);
  // The extension comes from the file name alone, so a dot in a folder name is ignored; a name
  // without a dot gives an empty extension and is rejected.
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (!AsciiSameText(extension, ".MDB"))
    throw EGopherExporter("Gopher exporter error: illegal filename (" + name + ")." + CRLF + "File must be of type .mdb.");
  const std::string lower = AsciiLowerCase(name);
  // Names beginning with "go4" in any case are refused unless the whole name is go4velmora.mdb:
  // "Go4Main.mdb" is refused, "GO4VELMORA.MDB" is allowed.
  if (lower.rfind("go4", 0) == 0 && lower != "go4velmora.mdb")
    throw EGopherExporter("To protect your Gopher data, exporting to the file you selected (" + name +
                          ") is not allowed." + CRLF + "The export has been aborted." + CRLF + CRLF +
                          "It is strongly recommended you export to Go4Velmora.mdb instead.");
  // Missing folders are made first, so the file can be created inside them.
  if (fileutils::HasFolderPart(DatabasePath)) fileutils::ForceDirectories(fileutils::ExtractFileDir(DatabasePath));
  if (!fileutils::FileExists(DatabasePath)) CreateDatabase();

  FConnection = std::make_unique<ado::Connection>();
  FConnection->SetConnectionString(GopherConnectionString(DatabasePath));
  FConnection->SetLoginPrompt(false);
  FConnection->Open();
  // An existing file is used as it is, but one without the layout (an empty file, which already
  // makes the settings complete) would fail every export: what it lacks is made here.
  CreateMissingTables();
  std::unique_ptr<ado::TADOTable>* tables[GopherTableCount] = {&FCompanyContacts, &FCompanyInformation, &FCompanyLinks};
  for (int i = 0; i < GopherTableCount; i++) {
    *tables[i] = std::make_unique<ado::TADOTable>();
    (*tables[i])->SetConnection(FConnection.get());
    (*tables[i])->SetTableName(TableNames[i]);
    (*tables[i])->Open();
  }
  // New Ids continue after the highest one already stored; an empty table starts them at 1.
  LastID = 0;
  for (FCompanyContacts->First(); !FCompanyContacts->Eof(); FCompanyContacts->Next())
    LastID = std::max(LastID, FCompanyContacts->FieldByName("Id").AsInteger());
}

void TGopherExporter::WriteRow(IXELT1Adapter_Contact* Contact, const std::string& CompanyName) {
  const std::string first = Contact->Get_FirstName();
  const std::string last = Contact->Get_LastName();
  // A contact with no first name, last name or company name writes nothing and uses no Id.
  if (first.empty() && last.empty() && CompanyName.empty()) return;
  LastID++;
  ado::TADOTable& t = *FCompanyContacts;
  t.Insert();
  t.FieldByName("Id").SetAsInteger(LastID);
  t.FieldByName("Company").SetAsString(CompanyName);
  t.FieldByName("URL").SetAsString(Contact->Get_Website());
  // Empty names leave their columns unset rather than writing empty text.
  if (!first.empty()) t.FieldByName("FirstName").SetAsString(first);
  const std::string middle = Contact->Get_MiddleName();
  // Only the first character of the middle name is stored.
  if (!middle.empty()) t.FieldByName("MiddleInitial").SetAsString(middle.substr(0, 1));
  if (!last.empty()) t.FieldByName("LastName").SetAsString(last);
  t.FieldByName("Title").SetAsString(Contact->Get_Title());

  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  if (emails && emails->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(0, email);
    if (email) t.FieldByName("Email").SetAsString(email->Get_Text());
  }
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  if (addresses && addresses->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Address> a;
    addresses->Item(0, a);
    if (a) {
      std::string street = a->Get_Line1();
      const std::string line2 = a->Get_Line2();
      // Example: Line1 "12 Main St" and Line2 "Suite 4" give "12 Main St, Suite 4".
      if (!line2.empty()) street += ", " + line2;
      t.FieldByName("StreetAddress").SetAsString(street);
      t.FieldByName("City").SetAsString(a->Get_City());
      t.FieldByName("State").SetAsString(a->Get_State());
      t.FieldByName("Zip").SetAsString(a->Get_Zip());
    }
  }
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t phoneCount = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < phoneCount; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    const int32_t kind = phone->Get_PhoneType();
    // The first phone whose kind is 0, 3 or 6 fills the column; later ones are ignored, and with
    // none the column stays unset.
    if (kind == 0 || kind == 3 || kind == 6) {
      t.FieldByName("Phone").SetAsString(phone->Get_Text());
      break;
    }
  }
  // The row is saved only here; each field above fills the inserted row.
  t.Post();
}

void TGopherExporter::Export() {
  DoStage(esExporting, true);
  int32_t position = 0;
  // Returning CheckContinue's result lets the walk stop between top-level contacts.
  ForEachAdapterContactWhile(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // A contact of type 1 is counted as a company and passes its company name to each of its
    // persons.
    if (contact->Get_ContactType() == 1) {
      const std::string company = contact->Get_CompanyName();
      // A reference-only company writes no row of its own, yet its persons are still written with
      // its company name.
      if (contact->Get_ReferenceOnly() == 0) {
        WriteRow(contact, company);
        CompaniesExported++;
      }
      ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* child) {
        WriteRow(child, company);
        PeopleExported++;
        DoProgress(++position, ProgressKindRecords);
      });
    } else {
      WriteRow(contact, "");
      PeopleExported++;
    }
    // The position grows once per person and once per top-level contact, reference-only companies
    // included.
    DoProgress(++position, ProgressKindRecords);
    return CheckContinue();
  });
}

void TGopherExporter::Cleanup() {
  // The connection is closed only when open; the tables are freed before the connection because
  // each holds a pointer to it.
  if (FConnection && FConnection->State() == ado::adStateOpen) FConnection->Close();
  FCompanyLinks.reset();
  FCompanyInformation.reset();
  FCompanyContacts.reset();
  FConnection.reset();
}
