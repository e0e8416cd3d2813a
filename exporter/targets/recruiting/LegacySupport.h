#pragma once
// Contact nodes whose postal addresses and phone numbers are held in lists of their own, so
// that an exporter can move them from one contact to another before it writes them.

#include <memory>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/MidContactListLayer.h"

class TXELT1_MovableAddressContactNode : public TMidContactNode {
public:
  std::vector<TInterfaceRef<IXELT1Adapter_Phone>> Phones;
  std::vector<TInterfaceRef<IXELT1Adapter_Address>> Addresses;
};

// Appends every postal address and every phone of the node's contact, in order, to its lists.
void FillNodeLists(TXELT1_MovableAddressContactNode& Node);

// A reference-only company with exactly one person takes over that person's addresses and
// office numbers (every phone but cell, pager, voice mail and home), in order; the person
// keeps the rest. Any other company is left as it is.
void MovePersonDataToReferenceCompany(TXELT1_MovableAddressContactNode& CompanyNode);
