/*
 * Builds a contact's address list: Add appends a new empty TAddress and hands it back, and AddEx
 * appends first and only then sets each of the six texts through the address's own setters.
 */
#include "exporter/core/CLS_AddressList.h"

#include "exporter/core/CLS_Address.h"

namespace XELT {

TAddressList::TAddressList()
    : TXELTItemList(DispIntf_IAddressList, TItemPastEnd::GivesNothing, "Address") {}

TInterfaceRef<IAddress> TAddressList::Add() { return Append(new TAddress()); }

TInterfaceRef<IAddress> TAddressList::AddEx(std::string_view Line1, std::string_view Line2, std::string_view City,
                                            std::string_view State, std::string_view Zip,
                                            std::string_view Country) {
  TInterfaceRef<IAddress> address = Add();
  address->Set_Line1(Line1);
  address->Set_Line2(Line2);
  address->Set_City(City);
  address->Set_State(State);
  address->Set_Zip(Zip);
  address->Set_Country(Country);
  return address;
}

}  // namespace XELT
