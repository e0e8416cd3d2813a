/*
 * Turns contacts reached through the contact interfaces into TTovaContact records of a
 * TTovaContactTree. Each listed contact becomes a root, and each contact in its own contact list
 * becomes a child, one level deep. Names, texts, phones, addresses, e-mails and the three
 * name-value lists are copied field by field. The server's own contacts (TContact2) are read with
 * care for lists that exist only once read. MoveExtendedCustomFields moves recognised extended
 * entries out of a contact's custom fields.
 */
#include "exporter/core/XELTContactIntake.h"

#include <algorithm>

#include "components/base/text/zanPhoneTypes.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "exporter/core/CLS_Contact2.h"
#include "exporter/core/CLS_NameValueList.h"

using namespace XELT;


void MoveExtendedCustomFields(IContact* Contact) {
  // The server's own contact is the live contact its _Obj names; only another kind of contact
  // needs the look-up in the table.
  TContact2* own = TContact2::ServersOwn(Contact);
  if (!own) {
    TInterfaceRef<IContact2> contact2 = Supports<IContact2>(Contact);
    // A contact without IContact2 has no custom fields to move.
    if (!contact2) return;
    // When FromObj gives null, the next test ends the call.
    own = TContact2::FromObj(contact2->Get_Obj());
  }
  if (!own || !own->HasCustomFieldsObject()) return;
  XELT::TNameValueList* custom = own->CustomFieldsObject();
  int index = 0;
  while (index < custom->Count()) {
    TTovaFieldID id = 0;
    std::string name = custom->GetNameByIndex(index);
    // Entries whose names IsExtendedFieldNameEx does not recognise stay among the custom fields.
    if (!IsExtendedFieldNameEx(name, id)) {
      ++index;
      continue;
    }
    // A moved entry's place is taken by the next one, so the index stays.
    if (!MoveNameValueEntry(custom, index, FieldNameOfId(id), own->ExtendedFieldsObject())) ++index;
  }
}

void FillContactTreeFromContactList(IContactList* List, TTovaContactTree& Tree) {
  if (List) {
    int32_t count = List->Get_Count();
    // Room for every contact at once: a tree grown one doubling at a time holds up to twice the
    // room it needs, for each of its three lists.
    const size_t room = Tree.All.size() + static_cast<size_t>(std::max<int32_t>(count, 0));
    Tree.All.reserve(room);
    Tree.Interfaces.reserve(room);
    Tree.Roots.reserve(Tree.Roots.size() + static_cast<size_t>(std::max<int32_t>(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
      TInterfaceRef<IContact> contact = List->Item(i);
      if (!contact) continue;
      // A null parent makes the record a root; the people below are made with this record as their
      // parent.
      TTovaContact* record = Tree.NewContact(nullptr);
      CopyContactToRecord(contact.Get(), *record);
      // The server's own contact makes its lists on their first read; one never read is empty.
      const TContact2* own = TContact2::ServersOwn(contact.Get());
      TInterfaceRef<IContactList> people = own && !own->HasContactList() ? nullptr : contact->Get_ContactList();
      if (!people) continue;
      int32_t peopleCount = people->Get_Count();
      // Only one level is read: a person's own contact list is never read, because
      // CopyContactToRecord does not descend into it.
      for (int32_t j = 0; j < peopleCount; ++j) {
        TInterfaceRef<IContact> person = people->Item(j);
        if (!person) continue;
        CopyContactToRecord(person.Get(), *Tree.NewContact(record));
      }
    }
  }
  // Numbering runs over the whole tree, records already in it included, and it runs even when List
  // is null. A fresh tree with two contacts that have one person each gets "1" to "4" in
  // GetContact order.
  for (int i = 0; i < Tree.Count(); ++i) Tree.GetContact(i)->RecordNumber = std::to_string(i + 1);
}

void CopyContactToRecord(IContact* Contact, TTovaContact& Record) {
  // A list the server's own contact never made holds nothing: reading it would only make it.
  TContact2* own = TContact2::ServersOwn(Contact);
  Record.IsCompany = Contact->Get_ContactType() == 1;
  Record.SetFirstName(Contact->Get_FirstName());
  Record.SetLastName(Contact->Get_LastName());
  Record.SetMiddleName(Contact->Get_MiddleName());
  Record.SetNamePrefix(Contact->Get_NamePrefix());
  Record.SetNameSuffix(Contact->Get_NameSuffix());
  Record.CompanyName = Contact->Get_CompanyName();
  Record.JobTitle = Contact->Get_Title();
  Record.Department = Contact->Get_Department();
  Record.Context = CleanContextText(Contact->Get_Context());
  Record.SourceURL = Contact->Get_SourceURL();
  Record.SetExtraText(&TTovaContactTexts::SIC, Contact->Get_SIC());
  Record.SetExtraText(&TTovaContactTexts::Biography, Contact->Get_Biography());
  Record.SetExtraText(&TTovaContactTexts::Notes, Contact->Get_Notes());
  Record.Position = Contact->Get_Position();
  Record.ReferenceOnly = Contact->Get_ReferenceOnly();
  Record.SetExtraText(&TTovaContactTexts::CreatedBy, Contact->Get_CreatedBy());
  Record.SetExtraText(&TTovaContactTexts::GroupName, Contact->Get_GroupName());
  Record.SetExtraText(&TTovaContactTexts::User1, Contact->Get_User1());
  Record.SetExtraText(&TTovaContactTexts::User2, Contact->Get_User2());
  Record.SetExtraText(&TTovaContactTexts::User3, Contact->Get_User3());
  Record.SetExtraText(&TTovaContactTexts::User4, Contact->Get_User4());
  Record.SetURL(Contact->Get_Website());

  if (TInterfaceRef<IPhoneList> phones = own && !own->HasPhoneList() ? nullptr : Contact->Get_PhoneList()) {
    int32_t count = phones->Get_Count();
    for (int32_t i = 0; i < count; ++i) {
      TInterfaceRef<IPhone> phone = phones->Item(i);
      // Null items in any of the lists are skipped, so the record may hold fewer entries than
      // Get_Count gives.
      if (!phone) continue;
      TkvrPhone* target = Record.AddPhone();
      target->SetText(phone->Get_Text());
      target->PhoneType = ClampPhoneType(phone->Get_PhoneType());
    }
  }
  if (TInterfaceRef<IAddressList> addresses = own && !own->HasAddressList() ? nullptr : Contact->Get_AddressList()) {
    int32_t count = addresses->Get_Count();
    for (int32_t i = 0; i < count; ++i) {
      TInterfaceRef<IAddress> address = addresses->Item(i);
      if (!address) continue;
      TkvrAddress* target = Record.AddAddress();
      target->Line1 = address->Get_Line1();
      target->Line2 = address->Get_Line2();
      target->City = address->Get_City();
      target->State = address->Get_State();
      target->PostalCode = address->Get_Zip();
      target->Country = address->Get_Country();
    }
  }
  if (TInterfaceRef<IEmailList> emails = own && !own->HasEmailList() ? nullptr : Contact->Get_EmailList()) {
    int32_t count = emails->Get_Count();
    for (int32_t i = 0; i < count; ++i)
      if (TInterfaceRef<IEmail> email = emails->Item(i)) Record.AddEmail(email->Get_Text());
  }
  // For the server's own contact, only the name-value objects that already exist are copied. Any
  // other contact needs IContact2, and without it the record gets no name-value fields.
  if (own) {
    if (own->HasCustomFieldsObject()) CopyNameValueList(own->Get_CustomFields().Get(), Record.CustomFields);
    if (own->HasMetaFieldsObject()) CopyNameValueList(own->Get_MetaFields().Get(), Record.MetaFields);
    if (own->HasExtendedFieldsObject()) CopyNameValueList(own->Get_ExtendedFields().Get(), Record.ExtendedFields);
  } else if (TInterfaceRef<IContact2> contact2 = Supports<IContact2>(Contact)) {
    CopyNameValueList(contact2->Get_CustomFields().Get(), Record.CustomFields);
    CopyNameValueList(contact2->Get_MetaFields().Get(), Record.MetaFields);
    CopyNameValueList(contact2->Get_ExtendedFields().Get(), Record.ExtendedFields);
  }
}

std::string CleanContextText(std::string_view Text) {
  std::string out(Text);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    // Bytes of 32 and above (128 to 255 included), line feeds and carriage returns stay as they
    // are. A tab becomes a space and byte 7 becomes '|', so the length never changes.
    if (b >= 32 || b == 10 || b == 13) continue;
    c = b == 7 ? '|' : ' ';
  }
  return out;
}

void CopyNameValueList(INameValueList* Source, ::TNameValueList& Target) {
  // A null source adds nothing; each entry goes in through SetValue under its own name.
  if (!Source) return;
  int32_t count = Source->Get_Count();
  for (int32_t i = 0; i < count; ++i) Target.SetValue(Source->GetNameByIndex(i), Source->GetValueByIndex(i));
}
