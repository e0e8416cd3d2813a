/*
 * Writes each top-level contact and then its children as SalesLogix records through one connector.
 * BeginExport makes and opens the connector. Export walks the adapter list between the connector's
 * BeginExport and EndExport calls, and WriteRecord posts one record, then adds its phone, address
 * and e-mail lists. The account id a top-level record yields is handed to each of its children,
 * and Cleanup closes the connector.
 */
#include "exporter/targets/crm/Exporter_SalesLogix.h"

#include "exporter/core/LegacyTypes.h"

void TSalesLogixExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* connector = new TSalesLogixExportConnector();
  // ConnectorHolder owns the connector, and Connector is a plain pointer to the same object for
  // typed calls; Cleanup clears both together.
  ConnectorHolder.reset(connector);
  Connector = connector;
  Connector->SetConfiguration(TargetConfiguration);
  Connector->Open();
}

void TSalesLogixExporter::Cleanup() {
  if (ConnectorHolder) {
    Connector->Close();
    ConnectorHolder.reset();
    Connector = nullptr;
  }
  TXELT1_ExporterBase::Cleanup();
}

void TSalesLogixExporter::Count(IXELT1Adapter_Contact* Contact, int32_t& Position) {
  // Type 1 counts as a company and every other type as a person; Position rises by one per record,
  // whether written or only looked up.
  if (Contact->Get_ContactType() == 1)
    CompaniesExported++;
  else
    PeopleExported++;
  Position++;
  DoProgress(Position, ProgressKindRecords);
}

void TSalesLogixExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, true);
  // With nothing to export, the connector's BeginExport and EndExport are never called.
  if (!AdapterList || AdapterList->Count() == 0) return;
  Connector->BeginExport();
  int32_t position = 0;
  const int32_t count = AdapterList->Count();
  bool stopped = false;
  for (int32_t i = 0; i < count && !stopped; i++) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    std::string accountID;
    // A reference-only company is looked up by name; when found, no record is written for it and
    // its children join that account.
    if (contact->Get_ContactType() == 1 && contact->Get_ReferenceOnly() != 0)
      accountID = Connector->GetAccountID(contact->Get_CompanyName());
    // Any other top-level record, or a reference-only company with no account found, is posted
    // with no account, and the id it is posted under becomes its children's account.
    if (accountID.empty()) accountID = WriteRecord(contact.Get(), "");
    Count(contact.Get(), position);
    if (!CheckContinue()) break;
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
    const int32_t childCount = children ? children->Count() : 0;
    for (int32_t j = 0; j < childCount; j++) {
      IXELT1Adapter_ContactRef child;
      children->Item(j, child);
      WriteRecord(child.Get(), accountID);
      Count(child.Get(), position);
      // stopped ends the outer loop as well, so EndExport still runs after a stop among the
      // children.
      if (!CheckContinue()) {
        stopped = true;
        break;
      }
    }
  }
  Connector->EndExport();
}

std::string TSalesLogixExporter::WriteRecord(IXELT1Adapter_Contact* Contact, const std::string& AccountID) {
  TSalesLogixExportConnector& c = *Connector;
  // The scalar fields go into the new record first, since PostRecord answers the account id and
  // the lists are added after posting.
  c.NewRecord(AccountID);
  c.SetPrefix(Contact->Get_NamePrefix());
  c.SetFirstName(Contact->Get_FirstName());
  c.SetMiddleName(Contact->Get_MiddleName());
  c.SetLastName(Contact->Get_LastName());
  c.SetSuffix(Contact->Get_NameSuffix());
  c.SetTitle(Contact->Get_Title());
  c.SetDepartment(Contact->Get_Department());
  c.SetCompany(Contact->Get_CompanyName());
  c.SetNotes(Contact->Get_Notes());
  c.SetSiccode(Contact->Get_SIC());
  c.SetBiography(Contact->Get_Biography());
  c.SetWebsite(Contact->Get_Website());

  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  const int32_t addressCount = addresses ? addresses->Count() : 0;
  // Only the first address is part of the record itself; the rest go to the address list below.
  if (addressCount > 0) {
    TInterfaceRef<IXELT1Adapter_Address> a;
    addresses->Item(0, a);
    c.SetAddress(a->Get_Line1(), a->Get_Line2(), "", "", a->Get_City(), a->Get_State(), a->Get_Zip(), "",
                 a->Get_Country());
  }
  const std::string posted = c.PostRecord();

  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t phoneCount = phones ? phones->Count() : 0;
  if (phoneCount > 0) {
    c.BeginPhoneList();
    for (int32_t i = 0; i < phoneCount; i++) {
      TInterfaceRef<IXELT1Adapter_Phone> phone;
      phones->Item(i, phone);
      c.AddPhone(phone->Get_Base(), phone->Get_Extension(), phone->Get_PhoneType());
    }
    c.EndPhoneList();
  }
  if (addressCount > 1) {
    c.BeginAddressList();
    for (int32_t i = 1; i < addressCount; i++) {
      TInterfaceRef<IXELT1Adapter_Address> a;
      addresses->Item(i, a);
      // Extra addresses are captioned by their position, so the second address (i = 1) is "Address
      // 2".
      c.AddAddress("Address " + std::to_string(i + 1), a->Get_Line1(), a->Get_Line2(), "", "", a->Get_City(),
                   a->Get_State(), a->Get_Zip(), "", a->Get_Country());
    }
    c.EndAddressList();
  }
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t emailCount = emails ? emails->Count() : 0;
  if (emailCount > 0) {
    c.BeginEmailList();
    for (int32_t i = 0; i < emailCount; i++) {
      TInterfaceRef<IXELT1Adapter_Email> email;
      emails->Item(i, email);
      c.AddEmail(email->Get_Text());
    }
    c.EndEmailList();
  }
  return posted;
}
