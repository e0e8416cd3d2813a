/*
 * Builds the export-state XML tree. Each contact owns a detached "CONTACT" element and grows it
 * through containers created on first use. The writer owns every contact in FAllContacts and keeps
 * a company-name index and the list of top-level contacts. Assemble, run once by the first save,
 * links waiting persons to companies. It then moves the top-level elements into "CONTACTS", with
 * each contact's sub-contacts under its "SUBCONTACTS". Saving writes the prologue followed by the
 * root.
 */
#include "capture/app/XELTXMLWrite.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/ansicase.h"

// ---- TXELTXMLWriterContact ---------------------------------------------------------------------

TXELTXMLWriterContact::TXELTXMLWriterContact(TXELTXMLWriter& Writer, bool IsCompany, TXELTXMLWriterContact* Parent)
    : FWriter(Writer), FParent(Parent), FIsCompany(IsCompany), FElement(std::make_unique<TElement>("CONTACT")) {
  // FNode is kept apart from FElement because assembly hands FElement's ownership to the document.
  // Moving the pointer does not move the element, so setters called after assembly still reach it.
  FNode = FElement.get();
  FNode->AddElement("CONTACT_TYPE", IsCompany ? "Company" : "Person");
}

TXELTXMLWriterContact::~TXELTXMLWriterContact() = default;

TXELTXMLWriterContact* TXELTXMLWriterContact::AddSubContact() {
  // Only one level is allowed. Persons linked by Assemble also get FParent, so they cannot take
  // sub-contacts either.
  if (FParent) throw EXML("Contact hierarchy is limited to one level deep");
  // The sub-contact is not put in FTopLevel; Assemble places its element under this contact's
  // "SUBCONTACTS".
  TXELTXMLWriterContact* contact = FWriter.NewContact(false, this);
  contact->SetCompanyName(FCompanyName);
  FSubContacts.push_back(contact);
  return contact;
}

void TXELTXMLWriterContact::AddField(const char* Name, std::string_view Text) {
  if (!Text.empty()) FNode->AddElement(Name, Text);
}

void TXELTXMLWriterContact::SetCompanyName(std::string_view Text) {
  // Stored even when empty, for AddSubContact and Assemble. Each call with text adds another
  // "COMPANY_NAME".
  FCompanyName = Text;
  AddField("COMPANY_NAME", Text);
}
void TXELTXMLWriterContact::SetTitle(std::string_view Text) { AddField("TITLE", Text); }
void TXELTXMLWriterContact::SetDepartment(std::string_view Text) { AddField("DEPARTMENT", Text); }
void TXELTXMLWriterContact::SetWebsite(std::string_view Text) { AddField("WEBSITE", Text); }
void TXELTXMLWriterContact::SetContext(std::string_view Text) { AddField("CONTEXT", Text); }
void TXELTXMLWriterContact::SetSourceURL(std::string_view Text) { AddField("SOURCE_URL", Text); }

void TXELTXMLWriterContact::SetName(std::string_view Prefix, std::string_view First, std::string_view Middle,
                                    std::string_view Last, std::string_view Suffix) {
  const std::pair<const char*, std::string_view> parts[] = {
      {"PREFIX", Prefix}, {"FIRST", First}, {"MIDDLE", Middle}, {"LAST", Last}, {"SUFFIX", Suffix}};
  for (const auto& [name, text] : parts)
    if (!text.empty()) Container(*FNode, FName, "NAME")->AddElement(name, text);
}

// Written for false too, and every call adds one more element.
void TXELTXMLWriterContact::SetReferenceOnly(bool Value) { FNode->AddElement("REFERENCE_ONLY", Value ? "true" : "false"); }

// Slot caches the container, so every later call adds to the same element.
TElement* TXELTXMLWriterContact::Container(TElement& Parent, TElement*& Slot, const char* Name) {
  if (!Slot) Slot = Parent.AddElement(Name);
  return Slot;
}

void TXELTXMLWriterContact::AddItem(TElement& List, std::string_view Name, std::string_view Value) {
  TElement* item = List.AddElement("ITEM");
  item->AddElement("NAME", Name);
  item->AddElement("VALUE", Value);
}

void TXELTXMLWriterContact::AddPhone(std::string_view Base, std::string_view Extension, std::string_view TypeText) {
  // A type alone does not make a phone.
  if (Base.empty() && Extension.empty()) return;
  TElement* phone = Container(*FNode, FPhones, "PHONES")->AddElement("PHONE");
  if (!Base.empty()) phone->AddElement("BASE", Base);
  if (!Extension.empty()) phone->AddElement("EXTENSION", Extension);
  if (!TypeText.empty()) phone->AddElement("TYPE", TypeText);
}

void TXELTXMLWriterContact::AddEmail(std::string_view Text) {
  if (!Text.empty()) Container(*FNode, FEmails, "EMAILS")->AddElement("EMAIL", Text);
}

void TXELTXMLWriterContact::AddAddress(std::string_view Line1, std::string_view Line2, std::string_view City,
                                       std::string_view State, std::string_view Zip, std::string_view Country) {
  const std::pair<const char*, std::string_view> parts[] = {{"LINE1", Line1}, {"LINE2", Line2}, {"CITY", City},
                                                            {"STATE", State}, {"ZIP", Zip},     {"COUNTRY", Country}};
  // "ADDRESS", and "ADDRESSES" on first use, appear only once a part has text. An all-empty call
  // adds nothing, and every call with text adds a separate "ADDRESS".
  TElement* address = nullptr;
  for (const auto& [name, text] : parts) {
    if (text.empty()) continue;
    if (!address) address = Container(*FNode, FAddresses, "ADDRESSES")->AddElement("ADDRESS");
    address->AddElement(name, text);
  }
}

void TXELTXMLWriterContact::AddExtended(std::string_view Name, std::string_view Value) {
  AddItem(*Container(*FNode, FExtended, "EXTENDED"), Name, Value);
}

void TXELTXMLWriterContact::AddCustom(std::string_view Name, std::string_view Value) {
  AddItem(*Container(*FNode, FCustom, "CUSTOM"), Name, Value);
}

// ---- TXELTXMLWriter ----------------------------------------------------------------------------

TXELTXMLWriter::TXELTXMLWriter() : FRoot(std::make_unique<TElement>("CONTENT")) {
  FHeader = FRoot->AddElement("HEADER");
  FHeader->AddElement("FILE_TYPE", FileType);
  FHeader->AddElement("FILE_VERSION", FileVersion);
  FContacts = FRoot->AddElement("CONTACTS");
}

TXELTXMLWriter::~TXELTXMLWriter() = default;

void TXELTXMLWriter::SetSource(std::string_view Text) {
  if (!FSource) FSource = FHeader->AddElement("SOURCE");
  // A later call replaces the text rather than adding a second "SOURCE".
  FSource->Text = Trim(Text);
}

TXELTXMLWriterContact* TXELTXMLWriter::NewContact(bool IsCompany, TXELTXMLWriterContact* Parent) {
  // The contacts live in unique_ptrs, so the raw pointers in FTopLevel, FSubContacts and
  // FCompanyIndex stay valid while the vector grows, for the writer's lifetime.
  FAllContacts.push_back(std::make_unique<TXELTXMLWriterContact>(*this, IsCompany, Parent));
  return FAllContacts.back().get();
}

TXELTXMLWriterContact* TXELTXMLWriter::AddCompany(std::string_view Name) {
  TXELTXMLWriterContact* contact = NewContact(true, nullptr);
  contact->SetCompanyName(Name);
  FCompanyIndex.emplace_back(std::string(Name), contact);
  FTopLevel.push_back(contact);
  return contact;
}

TXELTXMLWriterContact* TXELTXMLWriter::AddPerson(std::string_view CompanyName) {
  TXELTXMLWriterContact* contact = NewContact(false, nullptr);
  if (!CompanyName.empty()) {
    contact->SetCompanyName(CompanyName);
    // A person without a company name stays a standalone top-level contact.
    contact->FPendingCompanyLink = true;
  }
  FTopLevel.push_back(contact);
  return contact;
}

TXELTXMLWriterContact* TXELTXMLWriter::FindCompany(std::string_view Name) const {
  for (const auto& [name, contact] : FCompanyIndex)
    if (AnsiSameText(name, Name)) return contact;
  return nullptr;
}

void TXELTXMLWriter::Assemble() {
  // A second run would find FElement already moved out, so later saves render the tree as first
  // assembled.
  if (FAssembled) return;
  // i advances only past contacts that are not linked. Erasing shifts the next one into slot i:
  // with [C, P(Acme), Q], P is linked and Q moves to index 1.
  for (size_t i = 0; i < FTopLevel.size();) {
    TXELTXMLWriterContact* contact = FTopLevel[i];
    if (!contact->FPendingCompanyLink) {
      ++i;
      continue;
    }
    TXELTXMLWriterContact* company = FindCompany(contact->FCompanyName);
    if (!company) {
      // Joins the end of the list; the walk reaches it later and finds nothing to link.
      company = AddCompany(contact->FCompanyName);
      company->SetReferenceOnly(true);
    }
    // Linked persons follow any sub-contacts made earlier through AddSubContact.
    company->FSubContacts.push_back(contact);
    contact->FParent = company;
    contact->FPendingCompanyLink = false;
    FTopLevel.erase(FTopLevel.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // "CONTACTS" takes the elements in FTopLevel order, including reference companies appended
  // during the linking.
  for (TXELTXMLWriterContact* contact : FTopLevel) {
    FContacts->AppendChild(std::move(contact->FElement));
    if (contact->FSubContacts.empty()) continue;
    TElement* subs = contact->FNode->AddElement("SUBCONTACTS");
    for (TXELTXMLWriterContact* sub : contact->FSubContacts) subs->AppendChild(std::move(sub->FElement));
  }
  FAssembled = true;
}

std::string TXELTXMLWriter::SaveToString() {
  Assemble();
  std::string out;
  // The extra 32 characters leave room for the prologue written before the root.
  out.reserve(static_cast<size_t>(FRoot->EstimateXMLSize()) + 32);
  out = Prologue;
  out += FRoot->GetXML(false);
  return out;
}

void TXELTXMLWriter::SaveToStream(TStream& Stream) {
  Assemble();
  // The prologue is written without its terminating zero.
  Stream.Write(Prologue, static_cast<int64_t>(std::char_traits<char>::length(Prologue)));
  FRoot->WriteToStream(Stream);
}
