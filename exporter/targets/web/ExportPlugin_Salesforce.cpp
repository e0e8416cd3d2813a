/*
 * Turns the adapter's contacts into Salesforce Account, Contact and Lead objects and sends them in
 * batches of create requests. BeginExport builds the helper and reads the settings; Execute opens
 * the connection, builds every object (leads or contacts by the export mode), then SendAll sends
 * them. The helper owns all objects in its three vectors, and a person points to its company
 * without owning it. Companies are always flushed before persons, because each Contact copies its
 * company's Id, which is set by a lookup or a create.
 */
#include "exporter/targets/web/ExportPlugin_Salesforce.h"

#include <algorithm>

#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/Tova_ConnectorBase.h"

namespace {

struct TAddressParts {
  std::string Street, City, State, Zip, Country;
};

// Only the first address of the list is used. Empty parts come back when there is no list, the
// list is empty or the item is null. The street joins the two lines with a space ("12 Main St" and
// "Suite 4" give "12 Main St Suite 4"), or takes whichever line is not empty.
TAddressParts FirstAddress(IXELT1Adapter_Contact* Contact) {
  TAddressParts parts;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (!list || list->Count() == 0) return parts;
  TInterfaceRef<IXELT1Adapter_Address> address;
  list->Item(0, address);
  if (!address) return parts;
  const std::string line1 = address->Get_Line1(), line2 = address->Get_Line2();
  parts.Street = line2.empty() ? line1 : line1.empty() ? line2 : line1 + " " + line2;
  parts.City = address->Get_City();
  parts.State = address->Get_State();
  parts.Zip = address->Get_Zip();
  parts.Country = address->Get_Country();
  return parts;
}

// Only the first e-mail is used; empty when there is none.
std::string FirstEmail(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  if (!list || list->Count() == 0) return std::string();
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(0, email);
  return email ? email->Get_Text() : std::string();
}

// The phones in list order, as (type, full text).
std::vector<std::pair<int32_t, std::string>> Phones(IXELT1Adapter_Contact* Contact) {
  std::vector<std::pair<int32_t, std::string>> phones;
  TInterfaceRef<IXELT1Adapter_PhoneList> list = Contact->PhoneList();
  if (!list) return phones;
  for (int32_t i = 0; i < list->Count(); ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    list->Item(i, phone);
    // Null items are skipped, so positions in the result can differ from the list's.
    if (phone) phones.emplace_back(phone->Get_PhoneType(), phone->Get_Text());
  }
  return phones;
}

// Phone types not named here fall into the default branches of the callers.
enum : int32_t { kDefault = 0, kFax = 1, kCell = 2, kWork = 3, kHome = 6 };

struct TPersonPhones {
  std::string Phone, OtherPhone, Fax, Mobile, Home;
};

// Each phone fills the first free field of its kind; a second Default or Work number and every
// other kind go to OtherPhone while it is free.
TPersonPhones PersonPhones(IXELT1Adapter_Contact* Contact) {
  TPersonPhones p;
  // Answers false when the field is already taken, so the caller can try another field; a filled
  // field is never overwritten.
  auto fill = [](std::string& Field, const std::string& Text) {
    if (!Field.empty()) return false;
    Field = Text;
    return true;
  };
  // Example: Work A, Default B, Default C give Phone A and OtherPhone B, and C is dropped because
  // both fields are full.
  for (const auto& [type, text] : Phones(Contact)) {
    switch (type) {
      case kDefault:
      case kWork:
        if (!fill(p.Phone, text)) fill(p.OtherPhone, text);
        break;
      case kFax: fill(p.Fax, text); break;
      case kCell: fill(p.Mobile, text); break;
      case kHome: fill(p.Home, text); break;
      default: fill(p.OtherPhone, text); break;
    }
  }
  return p;
}

}  // namespace

// ---- The session ------------------------------------------------------------------------------

void TSalesforceEnterpriseExportSession::Setup(TSalesForceEnterpriseExportConfiguration* AConfiguration) {
  // A null configuration comes here when BeginExport's dynamic_cast finds settings of another
  // type.
  if (!AConfiguration) RaiseInvalidSettingsType();
  Configuration = AConfiguration;
  UserName = Configuration->U->Value;
  Password = Configuration->P->Password;
  RegisterSalesforceContactExportModes();
  LeadsMode = Configuration->ContactExportMode->Value == seSalesforceLeads;
}

void TSalesforceEnterpriseExportSession::Connect() { Connection = GetSalesforceConnection(UserName, Password); }

void TSalesforceEnterpriseExportSession::Open() { Connect(); }

void TSalesForceEnterpriseExportHelper::Open() {
  Connect();
  // Clamped to 1..8: a connection reporting 200 gives 8, and 0 or less gives 1, so AddToBatch's >=
  // test always triggers a send.
  BatchSize = std::max(1, std::min(8, Connection->BatchSize()));
  // The result feeds AccountsCreateable, which BuildLeads checks before adding a company that has
  // no people.
  if (LeadsMode)
    Createable = Connection->CheckCreateable(SalesforceTypeBit(sotLead), SalesforceTypeBit(sotAccount));
  else
    Createable = Connection->CheckCreateable(SalesforceTypeBit(sotAccount) | SalesforceTypeBit(sotContact), 0);
}

TSalesForceCompany* TSalesForceEnterpriseExportHelper::AddCompany(IXELT1Adapter_Contact* Contact) {
  IXELT1Adapter_ContactRef hold = Contact;
  auto company = std::make_unique<TSalesForceCompany>();
  company->Name = Contact->Get_CompanyName();
  // A lookup company keeps only its name. If ResolveExisting cannot find it at flush time, it is
  // created with the name alone.
  company->LookUp = Contact->Get_ReferenceOnly() != 0 || !AdapterContactHasDetails(Contact);
  if (!company->LookUp) {
    company->Sic = Contact->Get_SIC();
    company->Website = Contact->Get_Website();
    const TAddressParts a = FirstAddress(Contact);
    company->BillingCity = a.City;
    company->BillingCountry = a.Country;
    company->BillingPostalCode = a.Zip;
    company->BillingState = a.State;
    company->BillingStreet = a.Street;
    const auto phones = Phones(Contact);
    auto first = [&](auto&& Wanted) {
      for (const auto& [type, text] : phones)
        if (Wanted(type)) return text;
      return std::string();
    };
    // The first Default or Work number wins. Failing that, the first number of any other kind
    // except fax is used. Example: Cell X and Fax Y give Phone X and Fax Y.
    company->Phone = first([](int32_t t) { return t == kDefault || t == kWork; });
    if (company->Phone.empty())
      company->Phone = first([](int32_t t) { return t != kDefault && t != kWork && t != kFax; });
    company->Fax = first([](int32_t t) { return t == kFax; });
  }
  Companies.push_back(std::move(company));
  return Companies.back().get();
}

TSalesForcePerson* TSalesForceEnterpriseExportHelper::AddPerson(IXELT1Adapter_Contact* Contact,
                                                                TSalesForceCompany* Company) {
  IXELT1Adapter_ContactRef hold = Contact;
  auto person = std::make_unique<TSalesForcePerson>();
  person->Company = Company;
  person->FirstName = Contact->Get_FirstName();
  person->LastName = Contact->Get_LastName();
  person->Department = Contact->Get_Department();
  person->Title = Contact->Get_Title();
  const TAddressParts a = FirstAddress(Contact);
  person->MailingCity = a.City;
  person->MailingCountry = a.Country;
  person->MailingPostalCode = a.Zip;
  person->MailingState = a.State;
  person->MailingStreet = a.Street;
  const TPersonPhones p = PersonPhones(Contact);
  person->Phone = p.Phone;
  person->OtherPhone = p.OtherPhone;
  person->Fax = p.Fax;
  person->MobilePhone = p.Mobile;
  person->HomePhone = p.Home;
  person->Email = FirstEmail(Contact);
  Persons.push_back(std::move(person));
  return Persons.back().get();
}

TSalesForceLead* TSalesForceEnterpriseExportHelper::AddLead(IXELT1Adapter_Contact* Contact,
                                                            const std::string& CompanyName) {
  IXELT1Adapter_ContactRef hold = Contact;
  auto lead = std::make_unique<TSalesForceLead>();
  lead->Company = CompanyName;
  lead->FirstName = Contact->Get_FirstName();
  lead->LastName = Contact->Get_LastName();
  lead->Title = Contact->Get_Title();
  const TAddressParts a = FirstAddress(Contact);
  lead->City = a.City;
  lead->Country = a.Country;
  lead->PostalCode = a.Zip;
  lead->State = a.State;
  lead->Street = a.Street;
  const TPersonPhones p = PersonPhones(Contact);
  // A lead has one main phone field, filled from Phone, then OtherPhone, then Home. Mobile and fax
  // keep their own fields.
  lead->Phone = !p.Phone.empty() ? p.Phone : !p.OtherPhone.empty() ? p.OtherPhone : p.Home;
  lead->Fax = p.Fax;
  lead->MobilePhone = p.Mobile;
  lead->Email = FirstEmail(Contact);
  GetIndustry(Contact, lead->Industry);
  Leads.push_back(std::move(lead));
  return Leads.back().get();
}

void TSalesForceEnterpriseExportHelper::AddToBatch(std::vector<TSalesForceObject*>& Batch, TSalesForceObject* Object) {
  Batch.push_back(Object);
  // With BatchSize 8, the eighth object sends the batch. What is left over is sent by SendAll's
  // FlushBatch calls.
  if (static_cast<int>(Batch.size()) >= BatchSize) FlushBatch(Batch);
}

void TSalesForceEnterpriseExportHelper::FlushBatch(std::vector<TSalesForceObject*>& Batch) {
  // An empty batch sends nothing, so SendAll can flush after every loop without checking.
  if (Batch.empty()) return;
  std::vector<TSalesForceObject*> send;
  for (TSalesForceObject* object : Batch)
    if (!ResolveExisting(object)) send.push_back(object);
  // The batch is emptied before the send, so it can be reused even when the send throws.
  Batch.clear();
  if (send.empty()) return;
  Connection->CreateObjects(send);
  // Every created row is counted before a failed one ends the export.
  const TSalesForceObject* failed = nullptr;
  for (TSalesForceObject* object : send) {
    if (object->Created) {
      if (OnCreated) OnCreated(object);
    } else if (!failed) {
      failed = object;
    }
  }
  if (!failed) return;
  std::string message = "Salesforce did not create the " + failed->TypeName() + " \"" + failed->DisplayName() + "\"";
  message += failed->ErrorMessage.empty() ? "." : ": " + failed->ErrorMessage;
  // The message names the first failed object, with the service's error text when there is one.
  // Objects created earlier in the same request stay created and counted.
  throw ETovaConnector(message);
}

bool TSalesForceEnterpriseExportHelper::ResolveExisting(TSalesForceObject* Object) {
  auto* company = dynamic_cast<TSalesForceCompany*>(Object);
  // Only companies flagged LookUp are searched; every other object is always created.
  if (!company || !company->LookUp) return false;
  std::string id;
  if (!Connection->FindAccountId(company->Name, id)) return false;
  company->Id = id;
  return true;
}

// ---- The exporter -----------------------------------------------------------------------------

void TSalesforceEnterpriseExporter::BeginExport() {
  TExportPluginBase_XELT1::BeginExport();
  Helper = std::make_unique<TSalesForceEnterpriseExportHelper>();
  // Setup raises when the configuration is missing or of another type.
  Helper->Setup(dynamic_cast<TSalesForceEnterpriseExportConfiguration*>(GetConfiguration()));
}

void TSalesforceEnterpriseExporter::FinishExport() {
  // Dropping the helper frees every built object together with the batch pointers into them.
  Helper.reset();
  TExportPluginBase_XELT1::FinishExport();
}

void TSalesforceEnterpriseExporter::CheckContinue() {
  // EAbort is caught in Execute, which ends the export quietly.
  if (!CanContinue()) throw EAbort();
}

void TSalesforceEnterpriseExporter::Execute() {
  Helper->Open();
  Position = 0;
  ReportStage(0, false);
  // The connection is still opened when the list is empty or missing; nothing is built or sent.
  if (!AdapterList || AdapterList->Count() == 0) return;
  ReportStage(1, true);
  // Objects of type TSalesForceAccount count as companies; every other created object counts as a
  // person.
  Helper->OnCreated = [this](TSalesForceObject* Object) {
    IncrementStat(dynamic_cast<TSalesForceAccount*>(Object) ? stCompanies : stPeople);
  };
  try {
    if (Helper->LeadsMode)
      BuildLeads();
    else
      BuildContacts();
    SendAll();
  } catch (const EAbort&) {
    // The user stopped the export: what waits in the batch is not sent.
  }
}

// Two passes. First, contacts of type 1 become companies, each with its child persons. Then
// top-level contacts of type 0 become persons without a company. Contacts of other types are
// skipped.
void TSalesforceEnterpriseExporter::BuildContacts() {
  const int32_t count = AdapterList->Count();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact || contact->Get_ContactType() != 1) continue;
    TSalesForceCompany* company = Helper->AddCompany(contact.Get());
    CheckContinue();
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
    for (int32_t j = 0; children && j < children->Count(); ++j) {
      IXELT1Adapter_ContactRef child;
      children->Item(j, child);
      if (!child) continue;
      Helper->AddPerson(child.Get(), company);
      CheckContinue();
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (contact && contact->Get_ContactType() == 0) Helper->AddPerson(contact.Get(), nullptr);
    CheckContinue();
  }
}

void TSalesforceEnterpriseExporter::BuildLeads() {
  const int32_t count = AdapterList->Count();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact || contact->Get_ContactType() != 1) continue;
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
    // In leads mode, a company without people becomes an Account only when accounts are
    // createable; otherwise it is dropped.
    if (!children || children->Count() == 0) {
      if (Helper->AccountsCreateable()) Helper->AddCompany(contact.Get());
      CheckContinue();
      continue;
    }
    const std::string companyName = contact->Get_CompanyName();
    for (int32_t j = 0; j < children->Count(); ++j) {
      IXELT1Adapter_ContactRef child;
      children->Item(j, child);
      if (!child) continue;
      // Each child becomes a Lead carrying its company's name; the company itself is not sent.
      Helper->AddLead(child.Get(), companyName);
      CheckContinue();
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    // A standalone person's lead uses the person's own company name.
    if (contact && contact->Get_ContactType() == 0) Helper->AddLead(contact.Get(), contact->Get_CompanyName());
    CheckContinue();
  }
}

void TSalesforceEnterpriseExporter::SendAll() {
  std::vector<TSalesForceObject*> batch;
  auto step = [this] {
    // Position counts objects queued, not objects created.
    SetStat(stPosition, ++Position);
    CheckContinue();
  };
  for (auto& company : Helper->Companies) {
    Helper->AddToBatch(batch, company.get());
    step();
  }
  // This flush must come before the persons loop so that every company Id is set when it is
  // copied.
  Helper->FlushBatch(batch);
  for (auto& person : Helper->Persons) {
    // Persons without a company are sent with no AccountId.
    if (person->Company) person->AccountId = person->Company->Id;
    Helper->AddToBatch(batch, person.get());
    step();
  }
  Helper->FlushBatch(batch);
  for (auto& lead : Helper->Leads) {
    Helper->AddToBatch(batch, lead.get());
    step();
  }
  Helper->FlushBatch(batch);
}
