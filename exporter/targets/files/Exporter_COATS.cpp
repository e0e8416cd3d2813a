/*
 * Appends the export to a COATS data folder: each company becomes a customer row under a customer
 * number not yet in the table, and its people become contact rows under that same number.
 * BeginExport connects and opens both tables for writing, Export inserts row by row through Insert
 * and Post, and Cleanup releases the tables and then the connection. Customer numbers start from a
 * random draw and then count up while the next one is free.
 */
#include "exporter/targets/files/Exporter_COATS.h"

#include <cstdlib>

#include "components/records/zanPhoneFormat.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"

namespace {

constexpr int64_t FirstCustomerNumber = 200000;
constexpr int CustomerNumberRange = 90000000;
// Draws before giving up: a table would need tens of millions of customers to get here.
constexpr int MaximumDraws = 10000;

}  // namespace

std::string COATSDataFolder(const std::string& Path) {
  // "C:\COATS\ARCUSTMR.DBF" names the table (case is ignored), so "C:\COATS" comes back; a path
  // naming an existing file also gives its folder, and anything else is used as the folder itself.
  if (fileutils::FileExists(Path) || AnsiSameText(fileutils::ExtractFileName(Path), "Arcustmr.dbf"))
    return fileutils::ExtractFileDir(Path);
  return Path;
}

TCOATSExporter::TCOATSExporter() = default;
TCOATSExporter::~TCOATSExporter() = default;

void TCOATSExporter::BeginExport() {
  auto* config = dynamic_cast<TCOATSConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  // The page stores the chosen "Arcustmr.dbf"; the connection wants the folder that holds it.
  DataPath = COATSDataFolder(config->Path->Value);
  FConnection = std::make_unique<localdb::TAdsConnection>();
  FContacts = std::make_unique<localdb::TAdsTable>();
  FCustomers = std::make_unique<localdb::TAdsTable>();
  FConnection->ConnectPath = DataPath;
  FConnection->Connect();
  // Both tables go through the one connection opened just above, and are opened writable because
  // Export inserts into both.
  for (auto [table, name] : {std::pair{FCustomers.get(), "Arcustmr.dbf"}, std::pair{FContacts.get(), "Arcldept.dbf"}}) {
    table->SetConnection(*FConnection);
    table->TableName = name;
    table->TableType = localdb::ttAdsCDX;
    table->ReadOnly = false;
    table->Open();
  }
}

bool TCOATSExporter::CustomerNumberTaken(int64_t Number) {
  return FCustomers->Locate("NUMBER", {std::to_string(Number)}, localdb::loCaseInsensitive);
}

int64_t TCOATSExporter::DrawCustomerNumber() {
  for (int i = 0; i < MaximumDraws; i++) {
    // Numbers lie from 200000 to 90199999: a rand() remainder of 5 gives 200005. A taken number is
    // drawn again, up to MaximumDraws times, and then the export fails.
    const int64_t number = FirstCustomerNumber + std::rand() % CustomerNumberRange;
    if (!CustomerNumberTaken(number)) return number;
  }
  throw EExporter("No free customer number could be found in Arcustmr.dbf");
}

int64_t TCOATSExporter::NextCustomerNumber() {
  if (!FNumberChosen) {
    FNextNumber = DrawCustomerNumber();
    FNumberChosen = true;
  }
  const int64_t number = FNextNumber;
  // The following number is checked ahead of time: handing out 200500 prepares 200501, or prepares
  // a fresh random draw when 200501 is already in the table.
  FNextNumber = number + 1;
  if (CustomerNumberTaken(FNextNumber)) FNextNumber = DrawCustomerNumber();
  return number;
}

void TCOATSExporter::InsertCustomer(IXELT1Adapter_Contact* Company, const std::string& Number) {
  localdb::TAdsTable& t = *FCustomers;
  t.Insert();
  t.FieldByName("NUMBER").SetAsString(Number);
  t.FieldByName("NAME").SetAsString(Company->Get_CompanyName());
  t.FieldByName("WEBSITE").SetAsString(Company->Get_Website());
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Company->AddressList();
  // Only the first address is written; with none, the address fields stay as Insert left them.
  if (addresses && addresses->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Address> a;
    addresses->Item(0, a);
    if (a) {
      t.FieldByName("ADDRESS1").SetAsString(a->Get_Line1());
      t.FieldByName("ADDRESS2").SetAsString(a->Get_Line2());
      t.FieldByName("CITY").SetAsString(a->Get_City());
      t.FieldByName("STATE").SetAsString(a->Get_State());
      t.FieldByName("ZIPCODE").SetAsString(a->Get_Zip());
    }
  }
  t.Post();
  CompaniesExported++;
}

void TCOATSExporter::InsertContact(IXELT1Adapter_Contact* Person, const std::string& Number) {
  localdb::TAdsTable& t = *FContacts;
  t.Insert();
  t.FieldByName("NUMBER").SetAsString(Number);
  t.FieldByName("CONTACT").SetAsString(Person->Get_FullName());
  t.FieldByName("TITLE").SetAsString(Person->Get_Title());
  std::string phone, extension, fax;
  ForEachAdapterPhone(Person, [&](IXELT1Adapter_Phone* p) {
    std::string text;
    FormatUSPhoneDashed(p->Get_Base(), pfAreaCodeInParens, text);
    // Type 0 always takes PHONE and EXT, replacing anything set earlier; for type 1, the fax, the
    // last one wins; any other type fills PHONE only while it is empty. So phones [type 3, type 0]
    // give the type 0 number.
    switch (p->Get_PhoneType()) {
      case 0:
        phone = text;
        extension = p->Get_Extension();
        break;
      case 1: fax = text; break;
      default:
        if (phone.empty()) {
          phone = text;
          extension = p->Get_Extension();
        }
        break;
    }
  });
  t.FieldByName("PHONE").SetAsString(phone);
  t.FieldByName("EXT").SetAsString(extension);
  t.FieldByName("FAX").SetAsString(fax);
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Person->EmailList();
  if (emails && emails->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(0, email);
    if (email) t.FieldByName("EMAIL").SetAsString(email->Get_Text());
  }
  t.FieldByName("DEPTNAME").SetAsString(Person->Get_Department());
  t.FieldByName("NOTES").SetAsString(Person->Get_Notes());
  t.Post();
  PeopleExported++;
}

void TCOATSExporter::Export() {
  DoStage(esExporting, true);
  int32_t position = 0;
  ForEachAdapterContactWhile(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // A company (contact type 1) gets a customer row, and its people share its number; any other
    // top-level contact becomes a contact row with an empty NUMBER and no customer.
    if (contact->Get_ContactType() == 1) {
      const std::string number = std::to_string(NextCustomerNumber());
      InsertCustomer(contact, number);
      ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* child) {
        InsertContact(child, number);
        DoProgress(++position, ProgressKindRecords);
      });
    } else {
      InsertContact(contact, "");
    }
    DoProgress(++position, ProgressKindRecords);
    // Cancelling is checked only after a whole top-level record, so a company's people are always
    // written with it.
    return CheckContinue();
  });
}

void TCOATSExporter::Cleanup() {
  // The tables are released before the connection they were opened on.
  FContacts.reset();
  FCustomers.reset();
  FConnection.reset();
}
