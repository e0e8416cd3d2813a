#include "exporter/targets/recruiting/LegacySupport.h"

namespace {

// The items of the list that are not empty, in order, onto Into.
template <class List, class Item>
void AppendPresentItems(const TInterfaceRef<List>& Items, std::vector<TInterfaceRef<Item>>& Into) {
  const int32_t count = Items ? Items->Count() : 0;
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<Item> item;
    Items->Item(i, item);
    if (item) Into.push_back(item);
  }
}

}  // namespace

void FillNodeLists(TXELT1_MovableAddressContactNode& Node) {
  if (!Node.Contact) return;
  AppendPresentItems(Node.Contact->AddressList(), Node.Addresses);
  AppendPresentItems(Node.Contact->PhoneList(), Node.Phones);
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
