/*
 * Fills a movable node's own address and phone lists from its contact, then lets a reference-only
 * company take over its lone person's office data. FillNodeLists must have run for both nodes
 * first, because the move works only on the lists and never reads the contacts again.
 */
#include "exporter/targets/recruiting/LegacySupport.h"

#include "exporter/core/AdapterWalk.h"

void FillNodeLists(TXELT1_MovableAddressContactNode& Node) {
  if (!Node.Contact) return;
  ForEachAdapterAddress(Node.Contact.Get(), [&Node](IXELT1Adapter_Address* Address) {
    Node.Addresses.emplace_back(Address);
  });
  ForEachAdapterPhone(Node.Contact.Get(), [&Node](IXELT1Adapter_Phone* Phone) { Node.Phones.emplace_back(Phone); });
}

namespace {

// The kinds that belong to the person rather than to the office: cell, pager, voice mail, home.
bool IsPersonalPhoneType(int32_t Type) { return Type == 2 || Type == 4 || Type == 5 || Type == 6; }

}  // namespace

void MovePersonDataToReferenceCompany(TXELT1_MovableAddressContactNode& CompanyNode) {
  if (!CompanyNode.Contact || CompanyNode.Contact->Get_ReferenceOnly() == 0) return;
  if (!CompanyNode.Children || CompanyNode.Children->size() != 1) return;
  // A single child of any other node type leaves the company unchanged.
  auto* person = dynamic_cast<TXELT1_MovableAddressContactNode*>(CompanyNode.Children->front());
  if (!person) return;
  // Appended after the company's own addresses, so they keep their order behind them.
  for (auto& address : person->Addresses) CompanyNode.Addresses.push_back(address);
  person->Addresses.clear();
  std::vector<TInterfaceRef<IXELT1Adapter_Phone>> kept;
  for (auto& phone : person->Phones) {
    if (IsPersonalPhoneType(phone->Get_PhoneType())) kept.push_back(phone);
    else CompanyNode.Phones.push_back(phone);
  }
  // The person ends up with only the personal kinds, in their old order.
  person->Phones = std::move(kept);
}
