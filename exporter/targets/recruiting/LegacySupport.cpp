#include "exporter/targets/recruiting/LegacySupport.h"

void FillNodeLists(TXELT1_MovableAddressContactNode& Node) {
  if (!Node.Contact) return;
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Node.Contact->AddressList();
  const int32_t addressCount = addresses ? addresses->Count() : 0;
  for (int32_t i = 0; i < addressCount; i++) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    if (address) Node.Addresses.push_back(address);
  }
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Node.Contact->PhoneList();
  const int32_t phoneCount = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < phoneCount; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (phone) Node.Phones.push_back(phone);
  }
}

namespace {

// The kinds that belong to the person rather than to the office: cell, pager, voice mail, home.
bool IsPersonalPhoneType(int32_t Type) { return Type == 2 || Type == 4 || Type == 5 || Type == 6; }

}  // namespace

void MovePersonDataToReferenceCompany(TXELT1_MovableAddressContactNode& CompanyNode) {
  if (!CompanyNode.Contact || CompanyNode.Contact->Get_ReferenceOnly() == 0) return;
  if (!CompanyNode.Children || CompanyNode.Children->size() != 1) return;
  auto* person = dynamic_cast<TXELT1_MovableAddressContactNode*>(CompanyNode.Children->front());
  if (!person) return;
  for (auto& address : person->Addresses) CompanyNode.Addresses.push_back(address);
  person->Addresses.clear();
  std::vector<TInterfaceRef<IXELT1Adapter_Phone>> kept;
  for (auto& phone : person->Phones) {
    if (IsPersonalPhoneType(phone->Get_PhoneType())) kept.push_back(phone);
    else CompanyNode.Phones.push_back(phone);
  }
  person->Phones = std::move(kept);
}
