/*
 * Makes the phones of a contact: each is a new TPhone appended to the list; AddEx then writes its
 * text, and AddSpecial its type after AddEx.
 */
#include "exporter/core/CLS_PhoneList.h"

#include "exporter/core/CLS_Phone.h"

namespace XELT {

TPhoneList::TPhoneList() : TXELTItemList(DispIntf_IPhoneList, TItemPastEnd::GivesNothing, "Phone") {}

TInterfaceRef<IPhone> TPhoneList::Add() { return Append(new TPhone()); }

TInterfaceRef<IPhone> TPhoneList::AddEx(std::string_view Text) {
  TInterfaceRef<IPhone> phone = Add();
  phone->Set_Text(Text);
  return phone;
}

TInterfaceRef<IPhone> TPhoneList::AddSpecial(std::string_view Text, int32_t PhoneType) {
  TInterfaceRef<IPhone> phone = AddEx(Text);
  phone->Set_PhoneType(PhoneType);
  return phone;
}

}  // namespace XELT
