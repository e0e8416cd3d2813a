#pragma once
// A list of automation contacts: the top-level list of an export and the people of a company.
// Every contact it makes is a Contact2, handed out as its IContact reference. Item past the end
// fails here, unlike on a contact's other lists.

#include <string_view>

#include "exporter/core/XELTItemList.h"

namespace XELT {

class TContactList : public TXELTItemList<IContactList, IContact> {
public:
  TContactList();

  TInterfaceRef<IContact> Add() override;
  // Add, then ContactType 0 (a person) or 1 (a company).
  TInterfaceRef<IContact> AddPerson() override;
  TInterfaceRef<IContact> AddCompany() override;
  // AddPerson, then FullName (split into the name parts); AddCompany, then CompanyName. The
  // contact stays in the list if the second step fails.
  TInterfaceRef<IContact> AddPersonEx(std::string_view Name) override;
  TInterfaceRef<IContact> AddCompanyEx(std::string_view Name) override;
};

}  // namespace XELT
