#pragma once
// The addresses of an automation contact.

#include <string_view>

#include "exporter/core/XELTItemList.h"

namespace XELT {

class TAddressList : public TXELTItemList<IAddressList, IAddress> {
public:
  TAddressList();

  TInterfaceRef<IAddress> Add() override;
  // Add, then the six texts in their order; the address stays in the list if a step fails.
  TInterfaceRef<IAddress> AddEx(std::string_view Line1, std::string_view Line2, std::string_view City,
                                std::string_view State, std::string_view Zip, std::string_view Country) override;
};

}  // namespace XELT
