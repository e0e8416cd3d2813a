/*
 * Makes a contact's name record when the contact is built and each of its four sub-lists on first
 * read, keeping the reference so later reads share one list.
 */
#include "exporter/core/CLS_Contact.h"

#include "exporter/core/CLS_AddressList.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/CLS_EmailList.h"
#include "exporter/core/CLS_PhoneList.h"

namespace XELT {

// A plain contact answers dispatch from IContact's table; TContact2 passes its own table through
// the protected constructor.
TContact::TContact() : TContact(DispIntf_IContact) {}

TContact::TContact(const TDispInterface& DispIntf)
    : TAutoIntfObject(DispIntf), FName(std::make_unique<TixoParserName>()) {}

TContact::~TContact() = default;

TInterfaceRef<IContactList> TContact::Get_ContactList() {
  if (!FContactList) FContactList = new TContactList();
  return FContactList;
}

TInterfaceRef<IAddressList> TContact::Get_AddressList() {
  if (!FAddressList) FAddressList = new TAddressList();
  return FAddressList;
}

TInterfaceRef<IPhoneList> TContact::Get_PhoneList() {
  if (!FPhoneList) FPhoneList = new TPhoneList();
  return FPhoneList;
}

TInterfaceRef<IEmailList> TContact::Get_EmailList() {
  if (!FEmailList) FEmailList = new TEmailList();
  return FEmailList;
}

}  // namespace XELT
