/*
 * Makes the contacts of an automation contact list. Each entry is a new Contact2 appended through
 * Append. The typed and named adders build on Add in steps, each step working on the contact
 * already in the list.
 */
#include "exporter/core/CLS_ContactList.h"

#include "exporter/core/CLS_Contact2.h"

namespace XELT {

TContactList::TContactList() : TXELTItemList(DispIntf_IContactList, TItemPastEnd::Fails, "Contact") {}

TInterfaceRef<IContact> TContactList::Add() { return Append(new TContact2()); }

TInterfaceRef<IContact> TContactList::AddPerson() {
  TInterfaceRef<IContact> contact = Add();
  contact->Set_ContactType(0);
  return contact;
}

TInterfaceRef<IContact> TContactList::AddCompany() {
  TInterfaceRef<IContact> contact = Add();
  contact->Set_ContactType(1);
  return contact;
}

// Builds on AddPerson, so the contact is typed as a person before FullName is set.
TInterfaceRef<IContact> TContactList::AddPersonEx(std::string_view Name) {
  TInterfaceRef<IContact> contact = AddPerson();
  contact->Set_FullName(Name);
  return contact;
}

TInterfaceRef<IContact> TContactList::AddCompanyEx(std::string_view Name) {
  TInterfaceRef<IContact> contact = AddCompany();
  contact->Set_CompanyName(Name);
  return contact;
}

}  // namespace XELT
