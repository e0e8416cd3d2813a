/*
 * Reads rows of a contacts table into three contact lists and then drives the exporter's
 * automation object. Companies are read first and indexed by a folded name, so each person with a
 * company name is filed under that company or under a made-up reference company. Export sends the
 * source, the available field list and the contacts, either as one XML document or, for an older
 * exporter, contact by contact. It then runs the export with the main window hidden, turns the
 * exporter's error code into an exception, and reads back the results. Long loops call Breathe so
 * the application keeps handling its events.
 */
#include "capture/app/export/ExporterInterface.h"

#include <QtCore/QCoreApplication>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "capture/app/XELTXMLWrite.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/forms/CaptureAnimFrm.h"
#include "capture/parser/snapshots/LVEExtendedTypes.h"
#include "components/records/CustomFields.h"
#include "components/records/zanPhoneFind.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "platform/automation/dispatch.h"

namespace {

// The fixed field names announced to the exporter; BuildAvailableFieldList appends each custom
// field to these as ";%" plus its name.
constexpr const char* kAvailableFields =
    "FullName;NamePrefix;FirstName;MiddleName;LastName;NameSuffix;Title;Department;Address;AddressLine1;"
    "AddressLine2;City;State;ZipCode;Country;Email;Phone;Phone2;Phone3;Fax;CellPhone;HomePhone;VoiceMail;"
    "WorkPhone;Pager;Website;CompanyName;SocialURL;SocialURL2;SMS;BlogURL;VOIP;VOIP2;IM;IM2;Context;SourceURL;"
    "UserTags;%Extra";

std::string Text(memtable::TMemTable& DataSet, const char* Name) { return DataSet.FieldByName(Name).AsString(); }

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

}  // namespace

TExportList::TExportList(IMainDataModule* DataModule) {
  // With a null module, Decoder stays empty and CustomFields stays empty, so ReadUserTags and
  // ReadCustomValues later do nothing.
  if (!DataModule) return;
  Decoder = DataModule->GetUserTagDecoder();
  LoadCustomFields(DataModule->GetCustomFields());
}

TExportList::~TExportList() = default;

void TExportList::LoadCustomFields(TCustomFieldsManager* Manager) {
  CustomFields.clear();
  if (!Manager) return;
  for (int i = 0; i < Manager->GetSlotCount(); ++i) {
    TCustomFieldSlot* slot = Manager->GetSlot(i);
    // Null slots, unused slots and slots whose normalised name comes out empty are left out; the
    // rest keep their slot order.
    if (!slot || !slot->InUse()) continue;
    std::string name = NormalizeCustomFieldName(slot->Name());
    if (!name.empty()) CustomFields.emplace_back(std::move(name), slot);
  }
}

// The two maps hold raw pointers to contacts owned by the lists, so they are emptied together with
// the lists and never left pointing at freed contacts.
void TExportList::Clear() {
  People.Clear();
  Companies.Clear();
  ReferenceCompanies.Clear();
  FCompanyByName.clear();
  FReferenceByName.clear();
}

// ---- rows to contacts --------------------------------------------------------------------------

namespace {

// Equal for two names exactly when the contact list's company search finds one by the other:
// blanks collapsed, then every byte through the code page's upper case.
std::string CompanyNameKey(std::string_view Name) {
  // Blanks are collapsed before upper-casing, so for example "acme  inc" and "ACME INC" both come
  // out as the same key.
  std::string key = CollapseBlanks(Name);
  for (char& c : key) c = static_cast<char>(ToUpperChar(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

void TExportList::AddRecord(memtable::TMemTable& Table) {
  // Nothing is cleared here. If a company row comes after persons naming it, those persons stay
  // under a reference company, and the name then appears in both Companies and ReferenceCompanies.
  if (!Text(Table, "LastName").empty())
    ReadPerson(Table);
  else if (!Text(Table, "Company").empty())
    ReadCompany(Table);
}

void TExportList::AddAllRecords(memtable::TMemTable& Table) {
  Clear();
  // Two passes: every real company is in FCompanyByName before any person looks for its company,
  // so persons only fall back to reference companies for names no company row has.
  for (Table.First(); !Table.Eof(); Table.Next()) AddCompanyRecord(Table);
  for (Table.First(); !Table.Eof(); Table.Next()) AddPersonRecord(Table);
}

void TExportList::AddCompanyRecord(memtable::TMemTable& DataSet) {
  if (Text(DataSet, "LastName").empty() && !Text(DataSet, "Company").empty()) ReadCompany(DataSet);
  Breathe();
}

void TExportList::AddPersonRecord(memtable::TMemTable& DataSet) {
  const bool hasLast = !Text(DataSet, "LastName").empty();
  // Unlike AddRecord, a row with neither last name nor company becomes a person without company. A
  // row with only a company is skipped here, because AddCompanyRecord takes it.
  if (hasLast || Text(DataSet, "Company").empty()) ReadPerson(DataSet);
  Breathe();
}

void TExportList::ReadCommonFields(memtable::TMemTable& DataSet, TzanContact& Contact) {
  Contact.Company = Text(DataSet, "Company");
  Contact.Address1 = Text(DataSet, "Address1");
  Contact.Address2 = Text(DataSet, "Address2");
  Contact.City = Text(DataSet, "City");
  Contact.State = Text(DataSet, "State");
  Contact.Zip = Text(DataSet, "Zip");
  Contact.Country = Text(DataSet, "Country");
  Contact.Email = Text(DataSet, "Email");
  // Table field names do not always match the contact's members: "Web" fills Website and "Zip"
  // fills Zip.
  Contact.Website = Text(DataSet, "Web");
  Contact.Department = Text(DataSet, "Department");
  Contact.Context = Text(DataSet, "Context");
  Contact.Extra = Text(DataSet, "Extra");
  Contact.SourceUrl = Text(DataSet, "SourceURL");
  ReadPhones(DataSet, Contact);
  ReadVenues(DataSet, Contact);
  ReadCustomValues(DataSet, Contact);
  ReadUserTags(DataSet, Contact);
}

void TExportList::ReadPerson(memtable::TMemTable& DataSet) {
  auto person = std::make_unique<TContactExtended>();
  person->Name.Pre = Text(DataSet, "Prefix");
  person->Name.First = Text(DataSet, "FirstName");
  person->Name.Middle = Text(DataSet, "MiddleName");
  person->Name.Last = Text(DataSet, "LastName");
  person->Name.SetSuffix(Text(DataSet, "Suffix"));
  person->JobTitle = Text(DataSet, "Title");
  ReadCommonFields(DataSet, *person);
  // A person without a company name goes straight into People and is never looked up.
  if (person->Company.empty()) {
    People.Add(std::move(person));
    return;
  }
  const std::string key = CompanyNameKey(person->Company);
  TzanContact* company = nullptr;
  // A real company is looked for first, then a reference company. Only when neither exists is a
  // reference company made, carrying just the person's company name and website; later persons
  // with the same key join it.
  if (auto found = FCompanyByName.find(key); found != FCompanyByName.end()) {
    company = found->second;
  } else if (auto reference = FReferenceByName.find(key); reference != FReferenceByName.end()) {
    company = reference->second;
  } else {
    auto made = std::make_unique<TContactExtended>();
    made->Company = person->Company;
    made->Website = person->Website;
    company = made.get();
    ReferenceCompanies.Add(std::move(made));
    FReferenceByName.emplace(key, company);
  }
  // The company pointer stays valid because the list holds each contact by unique_ptr, so moving
  // the person into SubContacts does not move the company.
  company->SubContacts->Add(std::move(person));
}

void TExportList::ReadCompany(memtable::TMemTable& DataSet) {
  auto company = std::make_unique<TContactExtended>();
  ReadCommonFields(DataSet, *company);
  // emplace keeps the first company of a key, so a second row with the same folded name is still
  // listed but receives no persons.
  FCompanyByName.emplace(CompanyNameKey(company->Company), company.get());
  Companies.Add(std::move(company));
}

std::string TExportList::CleanPhoneText(std::string_view Text) {
  // Only space and tab count as blanks. sAfterBlank holds one pending blank, which is written only
  // if the next character is not a closer or separator. sAfterOpener drops blanks after "(" and
  // after a separator joined that way.
  enum { sStart, sInText, sAfterBlank, sAfterOpener } state = sStart;
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (state) {
      case sStart:
        if (IsBlank(c)) break;
        out += c;
        // An opening bracket in front leads the number like one inside it.
        state = c == '(' ? sAfterOpener : sInText;
        break;
      case sInText:
        if (c == '(') {
          out += c;
          state = sAfterOpener;
        } else if (IsBlank(c)) {
          state = sAfterBlank;
        } else {
          out += c;
        }
        break;
      case sAfterBlank:
        if (IsBlank(c)) break;
        if (c == ')') {
          out += c;
          state = sInText;
        } else if (c == '-' || c == '.' || c == '~') {
          out += c;
          state = sAfterOpener;
        } else {
          // The pending blank becomes exactly one space, however many blanks came before this
          // character.
          out += ' ';
          out += c;
          state = c == '(' ? sAfterOpener : sInText;
        }
        break;
      case sAfterOpener:
        if (IsBlank(c)) break;
        out += c;
        state = sInText;
        break;
    }
  }
  return out;
}

void TExportList::ReadPhones(memtable::TMemTable& DataSet, TzanContact& Contact) {
  for (int n = 1; n <= 6; ++n) {
    // Fields Phone1 to Phone6 are read; each cleaned text is searched once, so at most the first
    // number found in each field is added, and empty texts are skipped.
    const std::string text = CleanPhoneText(DataSet.FieldByName("Phone" + std::to_string(n)).AsString());
    if (text.empty()) continue;
    int pos = 1, start = 0, end = 0;
    TzanPhoneNumber phone;
    if (FindPhoneNumber(text, pos, static_cast<int>(text.size()), start, end, phone, 63)) Contact.AddPhoneNumber(phone);
  }
}

void TExportList::ReadVenues(memtable::TMemTable& DataSet, TzanContact& Contact) {
  for (int n = 1; n <= 6; ++n) {
    std::unique_ptr<TVenue> venue = ParseVenueDisplayText(DataSet.FieldByName("Venue" + std::to_string(n)).AsString());
    // A venue text that ParseVenueDisplayText returns null for is dropped without notice.
    if (venue) Contact.VenueList.Add(std::move(venue));
  }
}

void TExportList::ReadCustomValues(memtable::TMemTable& DataSet, TzanContact& Contact) {
  for (const auto& [name, slot] : CustomFields) {
    // Slots whose field is not a memtable field are skipped.
    auto* field = dynamic_cast<memtable::TField*>(slot->Field());
    if (!field) continue;
    // The slot names the main table's field; the row is read from the data set in hand.
    memtable::TField* own = DataSet.FindField(field->FieldName());
    // A field missing from this data set and an empty value both set nothing, so the contact
    // carries only non-empty custom values.
    const std::string value = own ? own->AsString() : std::string();
    if (!value.empty()) Contact.CustomFieldValues.SetValue(name, value);
  }
}

void TExportList::ReadUserTags(memtable::TMemTable& DataSet, TzanContact& Contact) {
  TContactExtended* extended = AsExtended(&Contact);
  if (!extended || !Decoder) return;
  memtable::TField* field = DataSet.FindField("UserTags");
  // Only extended contacts get tags; a missing or null field is decoded as 0.
  extended->UserTags = Decoder->Decode(field && !field->IsNull() ? field->AsInteger() : 0);
}

std::string TExportList::BuildAvailableFieldList() const {
  std::string list = Trim(kAvailableFields);
  // With a custom field named "Birthday", the list ends in "...UserTags;%Extra;%Birthday".
  if (!list.empty() && list.back() == ';') list.pop_back();
  for (const auto& entry : CustomFields) list += ";%" + entry.first;
  return list;
}

void TExportList::Breathe() {
  // The counter returns on calls 1 to 128; the 129th call resets it and pumps, so events are
  // handled on every 129th call.
  if (++FBreatheCounter <= 128) return;
  FBreatheCounter = 0;
  // An event handled here may come back into the list; it then does not pump again.
  if (FBreathing || !QCoreApplication::instance()) return;
  FBreathing = true;
  try {
    QCoreApplication::processEvents();
  } catch (...) {
    // The guard is lowered again before rethrowing, or every later Breathe would refuse to pump.
    FBreathing = false;
    throw;
  }
  FBreathing = false;
}

// ---- the export-state document -----------------------------------------------------------------

std::string TExportList::BuildExportXML() {
  TXELTXMLWriter writer;
  // FWriter points at this stack writer only while this call runs and is reset also on an
  // exception; WriteContactXML depends on it, so it is only called from here.
  FWriter = &writer;
  try {
    writer.SetSource("Lumivox");
    // Real companies are written in full, reference companies as reference-only, then persons
    // without company. Persons with a company are written under their company by WriteContactXML.
    for (int i = 0; i < Companies.Count(); ++i) WriteContactXML(*Companies.GetItem(i), nullptr, true, true);
    for (int i = 0; i < ReferenceCompanies.Count(); ++i)
      WriteContactXML(*ReferenceCompanies.GetItem(i), nullptr, true, false);
    for (int i = 0; i < People.Count(); ++i) WriteContactXML(*People.GetItem(i), nullptr, false, true);
  } catch (...) {
    FWriter = nullptr;
    throw;
  }
  FWriter = nullptr;
  return writer.SaveToString();
}

void TExportList::WriteContactXML(TzanContact& Contact, TXELTXMLWriterContact* Parent, bool IsCompany, bool Full) {
  TXELTXMLWriterContact* node;
  if (IsCompany) {
    node = FWriter->AddCompany(Contact.Company);
    node->SetReferenceOnly(!Full);
  } else {
    // A person under a company becomes that company node's sub-contact; a top-level person is
    // added with its own company text.
    node = Parent ? Parent->AddSubContact() : FWriter->AddPerson(Contact.Company);
    node->SetName(Contact.Name.Pre, Contact.Name.First, Contact.Name.Middle, Contact.Name.Last,
                  Contact.Name.GetSuffix());
    node->SetTitle(Contact.JobTitle);
    node->SetReferenceOnly(false);
    // Persons are always written in full, whatever the caller passed.
    Full = true;
  }
  node->SetDepartment(Contact.Department);
  node->SetWebsite(Contact.Website);
  node->SetContext(Contact.Context);
  node->SetSourceURL(Contact.SourceUrl);
  if (const TContactExtended* extended = AsExtended(&Contact); extended && !extended->UserTags.empty())
    node->AddExtended("UserTags", extended->UserTags);
  if (!Contact.Extra.empty()) node->AddCustom("Extra", Contact.Extra);
  for (int i = 0; i < Contact.CustomFieldValues.Count(); ++i)
    node->AddCustom(Contact.CustomFieldValues.GetNameByIndex(i), Contact.CustomFieldValues.GetValueByIndex(i));
  // Only full nodes get phones, email, address and venues, so a reference company carries names,
  // texts, tags and custom values but no contact items.
  if (Full) {
    for (int i = 0; i < Contact.PhoneCount(); ++i)
      node->AddPhone(Contact.GetPhoneText(i), {}, PhoneTypeToText(static_cast<PhoneType>(Contact.GetPhoneType(i))));
    node->AddEmail(Contact.Email);
    if (Contact.HasAddress())
      node->AddAddress(Contact.Address1, Contact.Address2, Contact.City, Contact.State, Contact.Zip, Contact.Country);
    WriteVenues(Contact, *node);
  }
  if (IsCompany)
    for (int i = 0; i < Contact.SubContacts->Count(); ++i)
      WriteContactXML(*Contact.SubContacts->GetItem(i), node, false, true);
  Breathe();
}

void TExportList::WriteVenues(TzanContact& Contact, TXELTXMLWriterContact& Node) {
  WriteVenuePair(Contact, Node, lvVenueSocial, "SocialURL", "SocialURL2");
  WriteVenuePair(Contact, Node, lvVenueIM, "IM", "IM2");
  WriteVenuePair(Contact, Node, lvVenueVOIP, "VOIP", "VOIP2");
  WriteVenuePair(Contact, Node, lvVenueBlog, "BlogURL", nullptr);
  WriteVenuePair(Contact, Node, lvVenueSMS, "SMS", nullptr);
}

void TExportList::WriteVenuePair(TzanContact& Contact, TXELTXMLWriterContact& Node, VenueType Kind,
                                 const char* FirstName, const char* SecondName) {
  TVenue* venue = nullptr;
  // FindKind returns the index of the next venue of the kind from the given start, or a negative
  // value, and sets venue to it.
  const int first = Contact.VenueList.FindKind(0, Kind, venue);
  if (first < 0) return;
  Node.AddExtended(FirstName, venue->Text);
  // The second name is searched from just after the first match. Further venues of the same kind,
  // and any second one when there is no second name, are not written.
  if (SecondName && Contact.VenueList.FindKind(first + 1, Kind, venue) >= 0) Node.AddExtended(SecondName, venue->Text);
}

// ---- the conversation --------------------------------------------------------------------------

namespace {
// What every sent company and person ends with: where it was found and its free texts.
void SendCaptureTexts(const TzanContact& Source, IDispatch* Contact) {
  DispPut(Contact, "Context", Variant(Source.Context));
  // The extra text goes in as "User1" here, while the XML document gives it as the custom value
  // "Extra".
  DispPut(Contact, "User1", Variant(Source.Extra));
  DispPut(Contact, "SourceURL", Variant(Source.SourceUrl));
}
}  // namespace

void TExportList::SendItems(TzanContact& Source, IDispatch* Contact) {
  if (Source.PhoneCount() > 0) {
    Variant phones = DispGet(Contact, "PhoneList");
    for (int i = 0; i < Source.PhoneCount(); ++i) {
      // Each phone is added through AddEx, and its type is then set on the item that the call
      // returns.
      Variant phone = DispCall(phones.AsDispatch(), "AddEx", {Variant(Source.GetPhoneText(i))});
      DispPut(phone.AsDispatch(), "PhoneType", Variant(static_cast<int>(Source.GetPhoneType(i))));
    }
  }
  if (!Source.Email.empty()) {
    Variant emails = DispGet(Contact, "EmailList");
    DispCall(emails.AsDispatch(), "AddEx", {Variant(Source.Email)});
  }
  if (Source.HasAddress()) {
    Variant addresses = DispGet(Contact, "AddressList");
    DispCall(addresses.AsDispatch(), "AddEx",
             {Variant(Source.Address1), Variant(Source.Address2), Variant(Source.City), Variant(Source.State),
              Variant(Source.Zip), Variant(Source.Country)});
  }
}

void TExportList::SendCompany(TzanContact& Company, bool Full, IDispatch* Contact) {
  DispPut(Contact, "CompanyName", Variant(Company.Company));
  DispPut(Contact, "Department", Variant(Company.Department));
  DispPut(Contact, "Website", Variant(Company.Website));
  SendCaptureTexts(Company, Contact);
  // A reference company sends the ReferenceOnly flag instead of its phones, email and address.
  if (Full)
    SendItems(Company, Contact);
  else
    DispPut(Contact, "ReferenceOnly", Variant(true));
  Breathe();
  if (Company.SubContacts->Count() == 0) return;
  Variant people = DispGet(Contact, "ContactList");
  for (int i = 0; i < Company.SubContacts->Count(); ++i) {
    // Each person under the company is added through the company's own ContactList, not the
    // exporter's top-level list.
    Variant person = DispCall(people.AsDispatch(), "Add");
    SendPerson(*Company.SubContacts->GetItem(i), person.AsDispatch());
  }
}

void TExportList::SendPerson(TzanContact& Person, IDispatch* Contact) {
  DispPut(Contact, "NamePrefix", Variant(Person.Name.Pre.Str()));
  DispPut(Contact, "FirstName", Variant(Person.Name.First));
  DispPut(Contact, "MiddleName", Variant(Person.Name.Middle.Str()));
  DispPut(Contact, "LastName", Variant(Person.Name.Last));
  DispPut(Contact, "NameSuffix", Variant(Person.Name.GetSuffix()));
  DispPut(Contact, "Website", Variant(Person.Website));
  DispPut(Contact, "Title", Variant(Person.JobTitle));
  DispPut(Contact, "CompanyName", Variant(Person.Company));
  DispPut(Contact, "Department", Variant(Person.Department));
  SendCaptureTexts(Person, Contact);
  SendItems(Person, Contact);
  Breathe();
}

void TExportList::Export(int32_t TargetID) {
  // Released when this returns or raises.
  TInterfaceRef<IDispatch> exporter = CoContactExport1::Create();
  IDispatch* xelt = exporter.Get();

  DispPut(xelt, "SourceName", Variant(std::string("Lumivox")));
  // Source name and field list go first, then the contacts, then the target ID, and only then the
  // Export call.
  DispCall(xelt, "Command", {Variant(std::string("SetAvailableFields")), Variant(BuildAvailableFieldList())});
  const std::string supports =
      DispCall(xelt, "Command", {Variant(std::string("Supports")), Variant(std::string("LoadFromXMLString"))})
          .AsString();
  // Only the exact answer "1" selects the XML document; any other answer takes the
  // contact-by-contact path.
  if (supports == "1") {
    DispCall(xelt, "Command", {Variant(std::string("LoadFromXMLString")), Variant(BuildExportXML())});
  } else {
    // An older exporter: contact by contact through its contact list. Custom values, user tags
    // and venues have no place there; the extra text goes in User1.
    Variant list = DispGet(xelt, "ContactList");
    for (int i = 0; i < Companies.Count(); ++i)
      SendCompany(*Companies.GetItem(i), true, DispCall(list.AsDispatch(), "AddCompany").AsDispatch());
    for (int i = 0; i < ReferenceCompanies.Count(); ++i)
      SendCompany(*ReferenceCompanies.GetItem(i), false, DispCall(list.AsDispatch(), "AddCompany").AsDispatch());
    for (int i = 0; i < People.Count(); ++i)
      SendPerson(*People.GetItem(i), DispCall(list.AsDispatch(), "AddPerson").AsDispatch());
  }
  // The counts are reset before running, so a failed or cancelled export leaves them at zero.
  PeopleExported = 0;
  CompaniesExported = 0;
  DispPut(xelt, "ExportTargetID", Variant(static_cast<int>(TargetID)));

  // The capture overlay is hidden and not shown again; only the main window's visibility is
  // restored.
  if (TCaptureAnimForm* overlay = GetCaptureAnimForm()) overlay->hide();
  IMainForm* form = MainFormIntf();
  const bool wasVisible = form && form->GetVisible();
  if (form) form->Hide();
  try {
    DispCall(xelt, "Export");
    // StayInBackground becomes true only when the exporter answers exactly "0".
    StayInBackground =
        DispCall(xelt, "Command", {Variant(std::string("IsInForeground")), Variant(std::string())}).AsString() == "0";
  } catch (...) {
    if (form) form->SetVisible(wasVisible);
    throw;
  }
  if (form) form->SetVisible(wasVisible);

  // Error code 1 raises EExport with the exporter's message, and 2 raises EAbort. Any other code
  // counts as success, and only then are the target and counts read back as the exporter reports
  // them.
  switch (DispGet(xelt, "ErrorCode").AsInteger()) {
    case 1: throw EExport(DispGet(xelt, "ErrorMessage").AsString());
    case 2: throw EAbort();
    default: break;
  }
  LastTargetID = DispGet(xelt, "ExportTargetID").AsInteger();
  LastTargetString = DispGet(xelt, "ExportTargetString").AsString();
  PeopleExported = DispGet(xelt, "PeopleExported").AsInteger();
  CompaniesExported = DispGet(xelt, "CompaniesExported").AsInteger();
}
