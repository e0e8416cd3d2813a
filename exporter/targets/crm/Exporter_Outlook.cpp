/*
 * Turns the contact tree into Outlook contact items through automation calls. BeginExport builds a
 * node list whose nodes are TOutlookContactNode. Export opens the connector's folder and runs
 * PrepareContactNode twice over every node, laying each record's addresses, e-mails and phones
 * onto Outlook's fixed fields. It then writes the companies and then the people, each as a new
 * item from NewContactItem, filled by WriteCompany or WritePerson plus WriteCommonFields and then
 * saved. The outlookexport helpers set item properties by name, and Cleanup frees the list before
 * closing the connector.
 */
#include "exporter/targets/crm/Exporter_Outlook.h"

#include <deque>

#include "components/base/text/kvrStrUtils.h"
#include "components/records/kvrNameOps.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "platform/automation/dispatch.h"
#include "tovaconn/OutlookConstants.h"

namespace outlookexport {

// Answers an empty reference when the contact has no e-mail list or Index is past its end, so
// callers test the result instead of the count.
TInterfaceRef<IXELT1Adapter_Email> EmailAt(IXELT1Adapter_Contact* Contact, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  TInterfaceRef<IXELT1Adapter_Email> email;
  if (emails && Index < emails->Count()) emails->Item(Index, email);
  return email;
}

// Both overloads set a named property on the item's dispatch interface; the string form wraps the
// text in a Variant first.
void Put(const Variant& Item, const char* Name, const Variant& Value) { DispPut(Item.AsDispatch(), Name, Value); }
void Put(const Variant& Item, const char* Name, const std::string& Value) {
  DispPut(Item.AsDispatch(), Name, Variant(Value));
}

// Writes five properties named Prefix plus a fixed suffix, so "BusinessAddress" gives
// BusinessAddressStreet, BusinessAddressCity and so on; both address lines share the Street
// property.
void PutAddress(const Variant& Item, const char* Prefix, IXELT1Adapter_Address* Address) {
  const std::string p(Prefix);
  Put(Item, (p + "Street").c_str(), JoinAddressLines(Address->Get_Line1(), Address->Get_Line2()));
  Put(Item, (p + "City").c_str(), Address->Get_City());
  Put(Item, (p + "State").c_str(), Address->Get_State());
  Put(Item, (p + "PostalCode").c_str(), Address->Get_Zip());
  Put(Item, (p + "Country").c_str(), Address->Get_Country());
}

}  // namespace outlookexport

// Example: ("1 Main St", "Suite 4") gives "1 Main St Suite 4", and ("", "Suite 4") gives "Suite
// 4".
std::string JoinAddressLines(std::string_view Line1, std::string_view Line2) {
  if (Line2.empty()) return std::string(Line1);
  if (Line1.empty()) return std::string(Line2);
  return std::string(Line1) + " " + std::string(Line2);
}

bool OutlookBirthdayDate(int Month, int Day, int Year, double& Date) {
  if (Month <= 0) return false;
  // Example: month 2, day 0 and year 0 encode 1 February 1900.
  if (Day == 0) Day = 1;
  if (Year == 0) Year = 1900;
  try {
    Date = EncodeOleDate(Year, Month, Day);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

TOutlookExporter::TOutlookExporter() = default;
TOutlookExporter::~TOutlookExporter() = default;

void TOutlookExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  ContactList = std::make_unique<TMidContactList>();
  // The node factory must be set before Build, since Export and PrepareContactNode static_cast
  // every node to TOutlookContactNode.
  ContactList->NodeClass = &CreateMidContactNodeOf<TOutlookContactNode>;
  // Without an adapter list the node list stays empty and Export writes nothing.
  if (AdapterList) ContactList->Build(AdapterList.Get());
}

void TOutlookExporter::Cleanup() {
  // The nodes hold adapter references, so they go first; then the connector is closed and freed
  // before the base clean-up.
  ContactList.reset();
  if (Connector) {
    Connector->Close();
    Connector.reset();
  }
  TXELT1_ExporterBase::Cleanup();
}

void TOutlookExporter::Export() {
  // The folder is opened before the empty check, so a bad target setting fails even when there is
  // nothing to export.
  Connector.reset(new TOutlookConnector());
  Connector->ApplySettings(TargetConfiguration);
  Connector->Open();
  Connector->OpenFolder();
  Position = 0;
  DoStage(esExporting, true);
  if (!ContactList || ContactList->AllNodes.empty()) return;
  // Pass 0 must finish for every node before pass 1, because a person copies its company's phone,
  // fax and web values, and the company node may come later in AllNodes.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& node : ContactList->AllNodes) PrepareContactNode(static_cast<TOutlookContactNode&>(*node), pass);

  for (TMidContactNode* company : ContactList->Companies) {
    auto& node = static_cast<TOutlookContactNode&>(*company);
    // Skip is set by PrepareContactNode for reference-only records; they are neither written nor
    // counted.
    if (node.Skip) continue;
    WriteCompany(node);
    ++CompaniesExported;
    DoProgress(++Position, ProgressKindRecords);
    // Each written record advances Position by one for progress, and a stop request ends the
    // export at once.
    if (!CheckContinue()) return;
  }
  // Covers the case of no companies to write, where the loop above never asked.
  if (!CheckContinue()) return;
  for (TMidContactNode* person : ContactList->People) {
    auto& node = static_cast<TOutlookContactNode&>(*person);
    if (node.Skip) continue;
    WritePerson(node);
    ++PeopleExported;
    DoProgress(++Position, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
}

// Pass 1 touches only people with a company parent and fills only fields still empty, so a
// person's own values win.
void TOutlookExporter::PrepareContactNode(TOutlookContactNode& Node, int Pass) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  if (!contact) return;
  // Reference-only records are marked in either pass and get no fields.
  if (contact->Get_ReferenceOnly() != 0) {
    Node.Skip = true;
    return;
  }
  // Parent is the company node of a person, or null for a person without one; the cast relies on
  // the factory set in BeginExport.
  auto* company = static_cast<TOutlookContactNode*>(Node.Parent);
  const bool isCompany = Node.IsCompany();
  if (Pass == 1) {
    if (isCompany || !company) return;
    if (Node.BusinessFax.empty()) Node.BusinessFax = company->BusinessFax;
    if (Node.CompanyMainPhone.empty()) Node.CompanyMainPhone = company->CompanyMainPhone;
    if (Node.WebAddress.empty()) Node.WebAddress = company->WebAddress;
    return;
  }

  // Company name and addresses.
  if (isCompany) {
    Node.Company = contact->Get_CompanyName();
    // A company's first address is its business address and its second is its mailing address;
    // with no first address, the mailing one moves up to business.
    Node.BusinessAddress = AdapterAddressAt(contact, 0);
    Node.MailingAddress = AdapterAddressAt(contact, 1);
    if (!Node.BusinessAddress) {
      Node.BusinessAddress = Node.MailingAddress;
      Node.MailingAddress = nullptr;
    }
  } else {
    // The company's name and address come from its record, also when it is not written.
    IXELT1Adapter_Contact* companyRecord = company ? company->Contact.Get() : nullptr;
    // Without a parent, the person's own company name is used.
    Node.Company = companyRecord ? companyRecord->Get_CompanyName() : contact->Get_CompanyName();
    TInterfaceRef<IXELT1Adapter_Address> companyAddress =
        companyRecord ? AdapterAddressAt(companyRecord, 0) : TInterfaceRef<IXELT1Adapter_Address>();
    // When the company has an address, it becomes the person's business address and the person's
    // own first address becomes the mailing one; otherwise the person's first two addresses fill
    // both.
    if (companyAddress) {
      Node.BusinessAddress = companyAddress;
      Node.MailingAddress = AdapterAddressAt(contact, 0);
    } else {
      Node.BusinessAddress = AdapterAddressAt(contact, 0);
      Node.MailingAddress = AdapterAddressAt(contact, 1);
    }
  }

  // E-mail: each only after the one before it.
  Node.Email1 = outlookexport::EmailAt(contact, 0);
  if (Node.Email1) Node.Email2 = outlookexport::EmailAt(contact, 1);
  if (Node.Email2) Node.Email3 = outlookexport::EmailAt(contact, 2);

  // Phones: the first of each kind to its field; what is left over goes to the surplus, of
  // which the front entry becomes the other number. Surplus main or business numbers go to the
  // front, others to the back.
  std::deque<std::string> surplus;
  // Worked example for a person with A (type 0), B (type 0), C (type 5) and D (type 3): A fills
  // BusinessPhone, B goes to the front of the surplus, C to the back and D to the front. That
  // gives [D, B, C] and OtherPhone D.
  ForEachAdapterPhone(contact, [&](IXELT1Adapter_Phone* phone) {
    const std::string text = phone->Get_Text();
    auto fillOrAppend = [&](std::string& field) {
      if (field.empty()) field = text;
      else surplus.push_back(text);
    };
    switch (phone->Get_PhoneType()) {
      case 0:
      case 3: {
        // For a company the main number fills CompanyMainPhone; for a person it fills
        // BusinessPhone.
        std::string& field = isCompany ? Node.CompanyMainPhone : Node.BusinessPhone;
        if (field.empty()) field = text;
        else surplus.push_front(text);
        break;
      }
      case 1:
        // Type 1 numbers fill BusinessFax, then OtherFax; a third one is dropped, not moved to the
        // surplus.
        if (Node.BusinessFax.empty()) Node.BusinessFax = text;
        else if (Node.OtherFax.empty()) Node.OtherFax = text;
        break;
      case 2: fillOrAppend(Node.MobilePhone); break;
      case 4: fillOrAppend(Node.Pager); break;
      case 6: fillOrAppend(Node.HomePhone); break;
      // Types without a field of their own, such as 5, go to the back of the surplus.
      default: surplus.push_back(text); break;
    }
  });
  // Only the front entry is kept; the other surplus numbers are not written.
  if (!surplus.empty()) Node.OtherPhone = surplus.front();

  // Set from the record in pass 0; pass 1 fills it from the company only when the record's website
  // is empty.
  Node.WebAddress = contact->Get_Website();
}

Variant TOutlookExporter::NewContactItem() {
  // Adds the item through the folder's Items collection, so Export must have opened the connector
  // folder first.
  const Variant items = DispGet(Connector->TargetFolder.AsDispatch(), outlookmember::Items);
  return DispCall(items.AsDispatch(), outlookmember::Add, {Variant(olContactItem)});
}

void TOutlookExporter::WriteCompany(TOutlookContactNode& Node) {
  const Variant item = NewContactItem();
  // Companies get only a company name and the common fields; no person name is set.
  outlookexport::Put(item, "CompanyName", Node.Company);
  WriteCommonFields(Node, item);
  DispCall(item.AsDispatch(), outlookmember::Save);
}

void TOutlookExporter::WritePerson(TOutlookContactNode& Node) {
  using outlookexport::Put;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const Variant item = NewContactItem();
  const std::string fullName = contact->Get_FullName();
  Put(item, "FullName", fullName);
  Put(item, "CompanyName", Node.Company);
  Put(item, "Initials", GetNameInitials(fullName));
  Put(item, "JobTitle", contact->Get_Title());
  Put(item, "Department", contact->Get_Department());
  Put(item, "PersonalHomePage", Node.WebAddress);
  std::string text;
  GetIM(contact, text);
  // Optional extras such as the IM address and nickname are set only when non-empty.
  if (!text.empty()) Put(item, "IMAddress", text);
  GetNickname(contact, text);
  if (!text.empty()) Put(item, "NickName", text);

  int month = 0, day = 0, year = 0;
  double birthday = 0;
  // Set only when the parts exist and form a date; otherwise the item has no birthday.
  if (GetBirthdayParts(contact, month, day, year) && OutlookBirthdayDate(month, day, year, birthday))
    Put(item, "Birthday", Variant::Date(birthday));

  GetGender(contact, text);
  const std::string gender = UpperCase(Trim(text));
  // Only the first letter of the trimmed upper-case text counts: "female" and " f" give olFemale,
  // "Male" gives olMale, and anything else leaves Gender unset.
  if (!gender.empty() && gender[0] == 'F') Put(item, "Gender", Variant(static_cast<int>(olFemale)));
  else if (!gender.empty() && gender[0] == 'M') Put(item, "Gender", Variant(static_cast<int>(olMale)));

  GetSpouseName(contact, text);
  if (!text.empty()) Put(item, "Spouse", text);
  GetAssistantName(contact, text);
  if (!text.empty()) Put(item, "AssistantName", text);

  WriteCommonFields(Node, item);
  DispCall(item.AsDispatch(), outlookmember::Save);
}

void TOutlookExporter::WriteCommonFields(TOutlookContactNode& Node, const Variant& Item) {
  using outlookexport::Put;
  // Addresses and e-mails are written only when present, while every phone, fax and web field is
  // written, empty or not.
  if (Node.BusinessAddress) outlookexport::PutAddress(Item, "BusinessAddress", Node.BusinessAddress.Get());
  if (Node.MailingAddress) outlookexport::PutAddress(Item, "MailingAddress", Node.MailingAddress.Get());
  if (Node.Email1) Put(Item, "Email1Address", Node.Email1->Get_Text());
  if (Node.Email2) Put(Item, "Email2Address", Node.Email2->Get_Text());
  if (Node.Email3) Put(Item, "Email3Address", Node.Email3->Get_Text());
  Put(Item, "BusinessFaxNumber", Node.BusinessFax);
  Put(Item, "BusinessTelephoneNumber", Node.BusinessPhone);
  Put(Item, "CompanyMainTelephoneNumber", Node.CompanyMainPhone);
  Put(Item, "HomeTelephoneNumber", Node.HomePhone);
  Put(Item, "MobileTelephoneNumber", Node.MobilePhone);
  Put(Item, "OtherFaxNumber", Node.OtherFax);
  Put(Item, "OtherTelephoneNumber", Node.OtherPhone);
  Put(Item, "PagerNumber", Node.Pager);
  // For a person, WritePerson also sent the same web address to PersonalHomePage.
  Put(Item, "WebPage", Node.WebAddress);
}
