#pragma once
// The e-mail addresses of an automation contact.

#include <string_view>

#include "exporter/core/XELTItemList.h"

namespace XELT {

class TEmailList : public TXELTItemList<IEmailList, IEmail> {
public:
  TEmailList();

  TInterfaceRef<IEmail> Add() override;
  // Add, then Text; the address stays in the list if a step fails.
  TInterfaceRef<IEmail> AddEx(std::string_view Text) override;
};

}  // namespace XELT
