#pragma once
// The phones of an automation contact.

#include <cstdint>
#include <string_view>

#include "exporter/core/XELTItemList.h"

namespace XELT {

class TPhoneList : public TXELTItemList<IPhoneList, IPhone> {
public:
  TPhoneList();

  TInterfaceRef<IPhone> Add() override;
  // Add, then Text; the phone stays in the list if a step fails.
  TInterfaceRef<IPhone> AddEx(std::string_view Text) override;
  // AddEx, then PhoneType, any value.
  TInterfaceRef<IPhone> AddSpecial(std::string_view Text, int32_t PhoneType) override;
};

}  // namespace XELT
