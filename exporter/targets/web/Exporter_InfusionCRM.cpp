/*
 * Writes the adapter tree as records of the table "Contact" through the connection set up in
 * BeginExport, which also reads the campaign and group ids and the field names that later steps
 * use. Export decides per root contact which path to take: ExportCompany, ExportPerson or
 * ExportWithCompanyName. Each of these ends in SendContact, which builds one struct of members and
 * either adds it or hands it to AddOrUpdateContact. Every id SendContact gets back above 0 joins
 * the campaigns and groups through AddToSelections.
 */
#include "exporter/targets/web/Exporter_InfusionCRM.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"

namespace infusion_export {

// The counts of address blocks, fax members, phone blocks and e-mail members the record has; extra
// entries of a contact are dropped.
constexpr int32_t kMaxAddresses = 3;
constexpr int32_t kMaxFaxes = 2;
constexpr int32_t kMaxPhones = 5;
constexpr int32_t kMaxEmails = 3;
// The phone kind that goes to the Fax members instead of a Phone block.
constexpr int32_t kPhoneFax = 1;

struct TAddressMembers {
  const char* Line1;
  const char* Line2;
  const char* City;
  const char* State;
  const char* Zip;
  const char* Country;
};

// Indexed by the address's position in the list: the first address fills the unnumbered members,
// the third the "Address3" ones.
constexpr TAddressMembers kAddressMembers[kMaxAddresses] = {
    {"StreetAddress1", "StreetAddress2", "City", "State", "PostalCode", "Country"},
    {"Address2Street1", "Address2Street2", "City2", "State2", "PostalCode2", "Country2"},
    {"Address3Street1", "Address3Street2", "City3", "State3", "PostalCode3", "Country3"},
};

constexpr const char* kEmailMembers[kMaxEmails] = {"Email", "EmailAddress2", "EmailAddress3"};

// The service's name of a phone kind; empty for Default (and any kind it has no name for).
std::string PhoneTypeText(int32_t Kind) {
  // Kind 0 (default) and kind 1 (fax) fall into the default case, so their phones get no type
  // member.
  switch (Kind) {
    case 2: return "Mobile";
    case 3: return "Work";
    case 4: return "Pager";
    case 5: return "Voice Mail";
    case 6: return "Home";
    default: return std::string();
  }
}

// A string member, only for a text that is not empty.
void AddText(TRpcValue& Values, const std::string& Name, const std::string& Text) {
  // An empty text adds no member, which AddOrUpdateContact relies on: only members present are
  // candidates to fill.
  if (!Text.empty()) Values.Add(Name, TRpcValue::String(Text));
}

// The ids of a ";"-joined text that are whole numbers of 0 or more, once each, in text order.
std::vector<int32_t> IdsOfText(const std::string& Text) {
  std::vector<int32_t> ids;
  for (const std::string& piece : SplitToList(Text, ';', sfTrim)) {
    // At most 10 digits keeps std::stoll in range, and a sign, space inside or letter skips the
    // piece. For "12; 7;abc;007;99999999999" the result is {12, 7}: "abc" has letters, "007" is 7
    // again, and the 11 digits are too long.
    if (piece.empty() || piece.size() > 10 || !std::all_of(piece.begin(), piece.end(), [](char c) {
          return c >= '0' && c <= '9';
        }))
      continue;
    const long long value = std::stoll(piece);
    // Ten digits can still exceed int32, e.g. 4294967295, which is skipped.
    if (value > INT32_MAX) continue;
    const int32_t id = static_cast<int32_t>(value);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

}  // namespace infusion_export

// Every member SendContact can write appears here, and AddOrUpdateContact asks for the candidates
// in this order.
const std::vector<std::string>& InfusionFieldNames() {
  static const std::vector<std::string> names = {
      "City",       "Country",       "StreetAddress1", "StreetAddress2", "State",          "City2",
      "Country2",   "Address2Street1", "Address2Street2", "State2",     "City3",          "Country3",
      "Address3Street1", "Address3Street2", "State3",   "CompanyID",      "Company",        "ContactType",
      "Email",      "EmailAddress2", "EmailAddress3",  "Fax1",           "Fax2",           "FirstName",
      "JobTitle",   "LastName",      "MiddleName",     "Title",          "Suffix",         "ContactNotes",
      "Phone1",     "Phone1Ext",     "Phone1Type",     "Phone2",         "Phone2Ext",      "Phone2Type",
      "Phone3",     "Phone3Ext",     "Phone3Type",     "Phone4",         "Phone4Ext",      "Phone4Type",
      "Phone5",     "Phone5Ext",     "Phone5Type",     "PostalCode",     "PostalCode2",    "PostalCode3",
      "Website"};
  return names;
}

void TInfusionCRMExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* config = dynamic_cast<TInfusionCRMExportConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  FConnection = GetInfusionConnection(config->URL->Value);
  FConnection->APIKey = config->K->Password;
  // The configured type is normalized once and written into every record's ContactType member.
  FContactType = NormalizeInfusionContactType(config->ContactType->Value);
  // Campaigns gone or made inactive since the page, and groups gone, are dropped silently.
  FCampaignIds.clear();
  for (int32_t id : infusion_export::IdsOfText(config->Campaigns->Text)) {
    // Called inside the loop, so the lists are only asked for when the text holds at least one
    // usable id.
    FConnection->EnsureListsLoaded();
    if (FConnection->HasCampaign(id)) FCampaignIds.push_back(id);
  }
  FGroupIds.clear();
  for (int32_t id : infusion_export::IdsOfText(config->ContactGroups->Text)) {
    FConnection->EnsureListsLoaded();
    if (FConnection->HasContactGroup(id)) FGroupIds.push_back(id);
  }
  FFieldNames = InfusionFieldNames();
}

void TInfusionCRMExporter::Cleanup() {
  FCampaignIds.clear();
  FGroupIds.clear();
  FFieldNames.clear();
  TXELT1_ExporterBase::Cleanup();
}

// Returns false when the export is to stop, and callers return at once.
bool TInfusionCRMExporter::Advance(int32_t Step) {
  FPosition += Step;
  DoProgress(FPosition, ProgressKindRecords);
  return CheckContinue();
}

void TInfusionCRMExporter::Export() {
  FPosition = 0;
  DoStage(esConnecting, false);
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  // With no contacts the export ends after the connecting stage, before the exporting stage is
  // shown.
  if (count == 0) return;
  DoStage(esExporting, true);

  // First pass: the companies with their people.
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef company;
    AdapterList->Item(i, company);
    // Only companies (type 1) are handled in this pass; people at the root wait for the second.
    if (!company || company->Get_ContactType() != 1) continue;
    TInterfaceRef<IXELT1Adapter_ContactList> children = company->ContactList();
    const int32_t childCount = children ? children->Count() : 0;
    // A reference-only company with exactly one person is folded into that person, and the
    // position moves by 2, one for each.
    if (company->Get_ReferenceOnly() && childCount == 1) {
      // Only a name to hang the one person on: the company itself is not written.
      IXELT1Adapter_ContactRef person;
      children->Item(0, person);
      if (person) ExportWithCompanyName(person.Get(), company->Get_CompanyName());
      FPosition += 2;
      DoProgress(FPosition, ProgressKindRecords);
    } else {
      // The returned id links each child; when the company was neither found nor added,
      // ExportPerson turns a negative id into 0, no link.
      const int32_t id = ExportCompany(company.Get());
      if (!CheckContinue()) return;
      FPosition += 1;
      DoProgress(FPosition, ProgressKindRecords);
      for (int32_t c = 0; c < childCount; ++c) {
        IXELT1Adapter_ContactRef person;
        children->Item(c, person);
        if (person) ExportPerson(person.Get(), company.Get(), id);
        if (!Advance(1)) return;
      }
    }
    if (!CheckContinue()) return;
  }

  // Second pass: the people at the top level; every root contact moves the position.
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    // Only people (type 0) are written here, but every root, companies included, advances the
    // position. One company with 2 people plus one root person ends at 3 after the first pass and
    // 5 after the second.
    if (contact && contact->Get_ContactType() == 0) {
      const std::string companyName = contact->Get_CompanyName();
      // A root person with a company name is linked by name to a company record already in the
      // service.
      if (!companyName.empty()) ExportWithCompanyName(contact.Get(), companyName);
      else ExportPerson(contact.Get(), nullptr, -1);
    }
    if (!Advance(1)) return;
  }
}

int32_t TInfusionCRMExporter::ExportCompany(IXELT1Adapter_Contact* Company) {
  const std::string name = Company->Get_CompanyName();
  // A negative id means no record of that name, and only then is the company sent, with CompanyId
  // -1 to mark it as new.
  int32_t id = FConnection->FindCompanyContact(name);
  // An existing company record is left as it is.
  if (id == -1) id = SendContact(Company, nullptr, name, -1, -1);
  // Counted whether the record was found or added.
  ++CompaniesExported;
  return id;
}

int32_t TInfusionCRMExporter::ExportPerson(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company,
                                           int32_t CompanyId) {
  // A child takes its parent's name for the Company member and the search; a root person uses its
  // own.
  const std::string companyName = Company ? Company->Get_CompanyName() : Person->Get_CompanyName();
  const int32_t existing = FConnection->FindContact(Person->Get_FirstName(), Person->Get_LastName(), companyName);
  // A negative company id becomes 0, so SendContact neither links the person nor takes it for a
  // new company.
  const int32_t id = SendContact(Person, Company, companyName, CompanyId < 0 ? 0 : CompanyId, existing);
  ++PeopleExported;
  return id;
}

int32_t TInfusionCRMExporter::ExportWithCompanyName(IXELT1Adapter_Contact* Person, const std::string& CompanyName) {
  const std::string first = Person->Get_FirstName();
  const std::string last = Person->Get_LastName();
  int32_t existing = -1;
  // Searched only with all three names; otherwise, or when nothing is found, existing is -1 and a
  // new record is added.
  if (!first.empty() && !last.empty() && !CompanyName.empty()) {
    existing = FConnection->FindContact(first, last, CompanyName);
    if (existing <= 0) existing = -1;
  }
  const int32_t companyId = FConnection->FindCompanyContact(CompanyName);
  const int32_t id = SendContact(Person, nullptr, CompanyName, companyId < 0 ? 0 : companyId, existing);
  ++PeopleExported;
  return id;
}

int32_t TInfusionCRMExporter::SendContact(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company,
                                          const std::string& CompanyName, int32_t CompanyId, int32_t ExistingId) {
  using namespace infusion_export;
  TRpcValue values = TRpcValue::Struct();
  AddText(values, "Title", Contact->Get_NamePrefix());
  AddText(values, "FirstName", Contact->Get_FirstName());
  AddText(values, "MiddleName", Contact->Get_MiddleName());
  AddText(values, "LastName", Contact->Get_LastName());
  AddText(values, "Suffix", Contact->Get_NameSuffix());
  AddText(values, "JobTitle", Contact->Get_Title());
  AddText(values, "Company", CompanyName);
  AddText(values, "ContactNotes", Contact->Get_Notes());
  AddText(values, "ContactType", FContactType);
  std::string website = Contact->Get_Website();
  // A person without its own web site takes the company's, which happens only when a Company is
  // passed, i.e. for children of the first pass.
  if (website.empty() && Company) website = Company->Get_Website();
  AddText(values, "Website", website);
  // 0 and negative ids add no link member.
  if (CompanyId > 0) values.Add("CompanyID", TRpcValue::Int(CompanyId));

  // Each list the contact lacks is the company's.
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  // A list that is null or empty is replaced as a whole, not merged.
  if ((!addresses || addresses->Count() == 0) && Company) addresses = Company->AddressList();
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  if ((!phones || phones->Count() == 0) && Company) phones = Company->PhoneList();
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  if ((!emails || emails->Count() == 0) && Company) emails = Company->EmailList();

  const int32_t addressCount = addresses ? std::min(addresses->Count(), kMaxAddresses) : 0;
  for (int32_t i = 0; i < addressCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    if (!address) continue;
    // A null address leaves its own slot empty: the next address still uses the members of its
    // index.
    const TAddressMembers& m = kAddressMembers[i];
    AddText(values, m.Line1, address->Get_Line1());
    AddText(values, m.Line2, address->Get_Line2());
    AddText(values, m.City, address->Get_City());
    AddText(values, m.State, address->Get_State());
    AddText(values, m.Zip, address->Get_Zip());
    AddText(values, m.Country, address->Get_Country());
  }

  int32_t faxes = 0;
  int32_t others = 0;
  const int32_t phoneCount = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < phoneCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    // Faxes and other phones are numbered separately. For work, fax and cell phones in that order
    // the members are Phone1 (Work), Fax1, then Phone2 (Mobile).
    if (phone->Get_PhoneType() == kPhoneFax) {
      if (faxes == kMaxFaxes) continue;
      ++faxes;
      // A fax writes its whole text, while a Phone block splits base number and extension.
      AddText(values, "Fax" + std::to_string(faxes), phone->Get_Text());
    } else {
      if (others == kMaxPhones) continue;
      ++others;
      const std::string n = "Phone" + std::to_string(others);
      AddText(values, n, phone->Get_Base());
      AddText(values, n + "Ext", phone->Get_Extension());
      AddText(values, n + "Type", PhoneTypeText(phone->Get_PhoneType()));
    }
  }

  const int32_t emailCount = emails ? std::min(emails->Count(), kMaxEmails) : 0;
  for (int32_t i = 0; i < emailCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    if (email) AddText(values, kEmailMembers[i], email->Get_Text());
  }

  // An existing id below 1 means no match, so a new record is added.
  const int32_t id = ExistingId < 1 ? FConnection->Add("Contact", values) : AddOrUpdateContact(ExistingId, values);
  // Only ExportCompany passes -1, so this runs just for a company record that was newly added.
  if (CompanyId < 0 && id > 0) {
    // A new company's record is its own company.
    TRpcValue link = TRpcValue::Struct();
    link.Add("CompanyID", TRpcValue::Int(id));
    FConnection->Update("Contact", id, link);
  }
  // Ids of 0 or less are not added to campaigns or groups.
  if (id > 0) AddToSelections(id);
  return id;
}

int32_t TInfusionCRMExporter::AddOrUpdateContact(int32_t ExistingId, const TRpcValue& Values) {
  std::vector<std::string> candidates;
  for (const std::string& name : FFieldNames) {
    // Left out so that a stored company link is never changed.
    if (name == "CompanyID") continue;
    const TRpcValue* value = Values.Member(name);
    if (value && !value->AsString().empty()) candidates.push_back(name);
  }
  // Nothing to fill: the record stays as it is, and is still the one exported.
  if (candidates.empty()) return ExistingId;
  const std::optional<TRpcValue> loaded = FConnection->Load("Contact", ExistingId, candidates);
  // When the stored record cannot be loaded, a new record with all values is added instead.
  if (!loaded) return FConnection->Add("Contact", Values);
  TRpcValue update = TRpcValue::Struct();
  for (const std::string& name : candidates) {
    // A stored value of any type counts by its text (an integer in decimal).
    const TRpcValue* stored = loaded->Member(name);
    // The member always exists here, because only names present in Values became candidates.
    if (!stored || stored->AsString().empty()) update.Add(name, *Values.Member(name));
  }
  // Values the record already has are never overwritten.
  if (update.Count() == 0) return ExistingId;
  // The service's count of updated records must be at least 1, otherwise the export stops with an
  // error.
  if (FConnection->Update("Contact", ExistingId, update) < 1)
    throw ETovaConnector("Infusion CRM did not update the existing contact record " + std::to_string(ExistingId) +
                         ".");
  return ExistingId;
}

void TInfusionCRMExporter::AddToSelections(int32_t RecordId) {
  // Each campaign first, then each group, one call per pair.
  for (int32_t campaign : FCampaignIds) FConnection->AddToCampaign(RecordId, campaign);
  for (int32_t group : FGroupIds) FConnection->AddToGroup(RecordId, group);
}
