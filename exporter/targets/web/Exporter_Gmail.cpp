/*
 * Exports contacts to Google Contacts as one Atom entry per posted contact. BeginExport reads the
 * configuration, opens the connection, keeps only the group ids the service knows, renders their
 * membership once and builds the node list from the adapter list. Export first prepares every
 * node, then posts the companies that have no people of their own, followed by every person.
 * Cleanup drops the groups and the list before the base cleanup.
 */
#include "exporter/targets/web/Exporter_Gmail.h"

#include <algorithm>
#include <utility>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"

namespace gmailexport {

const char* const kUnspecified = "Unspecified";

std::string Attribute(const char* Name, const std::string& Value) {
  // The leading space is included and the value escaped, so attributes can be joined straight
  // after a tag name.
  return std::string(" ") + Name + "=\"" + EncodeXMLText(Value) + "\"";
}

std::string Work() { return std::string(gmail::kGDataNamespace) + "#work"; }

}  // namespace gmailexport

// ---- Nodes ------------------------------------------------------------------------------------

int32_t GmailPrimaryPhoneIndex(IXELT1Adapter_Contact* Contact) {
  // A null contact or phone list counts as no phones, giving 0.
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact ? Contact->PhoneList() : nullptr;
  const int32_t count = phones ? phones->Count() : 0;
  std::vector<std::string> keys;
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    char rank = 0;
    // Types 0 and 3 rank first, then 6, then 2; other types are never chosen. The key joins rank
    // and index, so within a rank the lower index wins, compared as text.
    switch (phone->Get_PhoneType()) {
      case 0:
      case 3:
        rank = 'A';
        break;
      case 6:
        rank = 'B';
        break;
      case 2:
        rank = 'C';
        break;
      default:  // fax, pager, voice mail
        break;
    }
    if (rank) keys.push_back(std::string(1, rank) + std::to_string(i));
  }
  // With no ranked phone, index 0 is returned, and EntryText then marks the first phone primary.
  if (keys.empty()) return 0;
  // Sorted as text, as the keys always were: "A10" comes before "A2".
  std::sort(keys.begin(), keys.end());
  // Example: types 2, 6 and 0 at indices 0, 1 and 2 give the keys C0, B1 and A2, so index 2 is
  // returned.
  return static_cast<int32_t>(std::stol(keys.front().substr(1)));
}

void TGmailContactNode::Prepare() {
  IXELT1Adapter_Contact* contact = Contact.Get();
  if (!contact) return;
  DisplayName = IsCompany() ? contact->Get_CompanyName() : contact->Get_FullName();
  // An empty name falls back to Unspecified, so the entry title is never empty.
  if (DisplayName.empty()) DisplayName = gmailexport::kUnspecified;
  PrimaryPhoneIndex = GmailPrimaryPhoneIndex(contact);
  CompanyName = contact->Get_CompanyName();
  // A person without a company name of its own takes its parent company's name.
  if (CompanyName.empty() && Parent && Parent->Contact) CompanyName = Parent->Contact->Get_CompanyName();
  // Kept also without a company: the entry then carries the title alone (EntryText).
  JobTitle = contact->Get_Title();
}

std::string FormatGmailPostalAddress(IXELT1Adapter_Address* Address) {
  if (!Address) return std::string();
  const std::string city = Trim(Address->Get_City()), state = Trim(Address->Get_State()),
                    zip = Trim(Address->Get_Zip());
  // Separators are added only between parts that are present, so a state and zip without a city
  // give the state, a space and the zip.
  std::string place = city;
  if (!state.empty()) place += place.empty() ? state : ", " + state;
  if (!zip.empty()) place += place.empty() ? zip : " " + zip;
  std::string out;
  // Empty lines are skipped and the rest are joined by a carriage return, so the result has no
  // leading, trailing or doubled breaks.
  for (const std::string& line : {Trim(Address->Get_Line1()), Trim(Address->Get_Line2()), place,
                                  Trim(Address->Get_Country())}) {
    if (line.empty()) continue;
    if (!out.empty()) out += '\r';
    out += line;
  }
  return out;
}

const char* GmailPhoneKindWord(int32_t PhoneKind) {
  switch (PhoneKind) {
    case 0:
    case 3:
      return "work";
    case 1:
      return "work_fax";
    case 2:
      return "mobile";
    case 4:
      return "pager";
    case 6:
      return "home";
    default:  // voice mail and anything else
      return "other";
  }
}

std::string GmailMembershipText(const std::vector<std::string>& GroupIds) {
  std::string out;
  // The ids are escaped like every other value: a quote or "&" in one must not break the entry.
  for (const std::string& id : GroupIds)
    out += "<gContact:groupMembershipInfo deleted=\"false\"" + gmailexport::Attribute("href", id) + " />";
  return out;
}

// ---- The exporter -----------------------------------------------------------------------------

TGmailExporter::TGmailExporter() = default;
TGmailExporter::~TGmailExporter() = default;

void TGmailExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  FConfig = dynamic_cast<TGoogleContactsExportConfiguration*>(TargetConfiguration);
  if (!FConfig) RaiseInvalidSettingsType();
  FConnection = GetGoogleContactsConnection(FConfig->U->Value, FConfig->P->Password);
  FGroupIds.clear();
  for (int i = 0; i < FConfig->Groups->Items.Count(); ++i) FGroupIds.push_back(FConfig->Groups->Items.Strings(i));
  // The service is asked only when groups are configured; ids it does not know are removed, so
  // every membership sent names an existing group.
  if (!FGroupIds.empty()) {
    FConnection->RefreshGroups();
    std::erase_if(FGroupIds, [this](const std::string& id) { return !FConnection->GroupExists(id); });
  }
  // Rendered once here and appended to every entry.
  FMembershipText = GmailMembershipText(FGroupIds);
  FList = std::make_unique<TMidContactList>();
  // The list creates Gmail nodes, which Export and Post cast to.
  FList->NodeClass = &CreateMidContactNodeOf<TGmailContactNode>;
  if (AdapterList) FList->Build(AdapterList.Get());
}

void TGmailExporter::Export() {
  FPosition = 0;
  DoStage(esExporting, true);
  if (!FList || FList->AllNodes.empty()) return;
  // Every node is prepared before any entry is built, since EntryText reads only the prepared
  // fields.
  for (auto& node : FList->AllNodes) static_cast<TGmailContactNode&>(*node).Prepare();
  for (TMidContactNode* company : FList->Companies) {
    // A company with people is not posted as an entry of its own; its name still reaches its
    // people through Prepare. Progress counts every company either way.
    if (!company->Children || company->Children->empty()) {
      Post(static_cast<TGmailContactNode&>(*company), true);
      ++CompaniesExported;
    }
    DoProgress(++FPosition, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
  if (!CheckContinue()) return;
  for (TMidContactNode* person : FList->People) {
    Post(static_cast<TGmailContactNode&>(*person), false);
    ++PeopleExported;
    DoProgress(++FPosition, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
}

void TGmailExporter::Cleanup() {
  FGroupIds.clear();
  FList.reset();
  TXELT1_ExporterBase::Cleanup();
}

std::string TGmailExporter::EntryText(const TGmailContactNode& Node, bool AsCompany) const {
  using gmailexport::Attribute;
  const std::string gd = gmail::kGDataNamespace;
  std::string e;
  e.reserve(1024);
  e += "<entry" + Attribute("xmlns", gmail::kAtomNamespace) + Attribute("xmlns:gd", gd) +
       Attribute("xmlns:gContact", gmail::kContactsNamespace) + ">";
  e += "<category" + Attribute("scheme", gd + gmail::kKindSuffix) +
       Attribute("term", std::string(gmail::kContactsNamespace) + gmail::kContactTermSuffix) + "/>";
  e += "<title>" + EncodeXMLText(Node.DisplayName) + "</title>";
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TInterfaceRef<IXELT1Adapter_EmailList> emails = contact->EmailList();
  bool first = true;
  // The first non-empty address is marked primary; empty ones are skipped and do not use up the
  // mark.
  for (int32_t i = 0, n = emails ? emails->Count() : 0; i < n; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    const std::string address = email ? email->Get_Text() : std::string();
    if (address.empty()) continue;
    e += "<gd:email" + Attribute("rel", gmailexport::Work()) + (first ? Attribute("primary", "true") : "") +
         Attribute("address", address) + "/>";
    first = false;
  }
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = contact->PhoneList();
  for (int32_t i = 0, n = phones ? phones->Count() : 0; i < n; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    // Only the phone at the index chosen by Prepare carries the primary mark.
    e += "<gd:phoneNumber" + Attribute("rel", gd + "#" + GmailPhoneKindWord(phone->Get_PhoneType())) +
         (i == Node.PrimaryPhoneIndex ? Attribute("primary", "true") : "") + ">" + EncodeXMLText(phone->Get_Text()) +
         "</gd:phoneNumber>";
  }
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = contact->AddressList();
  first = true;
  for (int32_t i = 0, n = addresses ? addresses->Count() : 0; i < n; ++i) {
    const std::string text = FormatGmailPostalAddress(AdapterAddressAt(contact, i).Get());
    if (text.empty()) continue;
    e += "<gd:postalAddress" + Attribute("rel", gmailexport::Work()) + (first ? Attribute("primary", "true") : "") +
         ">" + EncodeXMLText(text) + "</gd:postalAddress>";
    first = false;
  }
  // A person's job title is kept also when no company is known: the organisation then holds
  // the title alone. A company entry never has a title.
  const bool title = !AsCompany && !Node.JobTitle.empty();
  // No organization element is written when there is neither a company name nor a title to put in
  // it.
  if (!Node.CompanyName.empty() || title) {
    e += "<gd:organization" + Attribute("rel", gmailexport::Work()) + ">";
    if (!Node.CompanyName.empty()) e += "<gd:orgName>" + EncodeXMLText(Node.CompanyName) + "</gd:orgName>";
    if (title) e += "<gd:orgTitle>" + EncodeXMLText(Node.JobTitle) + "</gd:orgTitle>";
    e += "</gd:organization>";
  }
  e += FMembershipText;
  e += "</entry>";
  return e;
}

void TGmailExporter::Post(const TGmailContactNode& Node, bool AsCompany) {
  // Each contact is one CreateContact call; nothing is batched.
  FConnection->CreateContact(EntryText(Node, AsCompany));
}
