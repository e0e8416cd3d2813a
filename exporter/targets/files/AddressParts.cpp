#include "exporter/targets/files/AddressParts.h"

#include "exporter/targets/files/FixedLayoutCSV.h"

TAddressParts AddressPartsOf(IXELT1Adapter_Address* Address) {
  if (!Address) return {};
  // A braced list is evaluated left to right: the parts are read in their order.
  return {Address->Get_Line1(), Address->Get_Line2(), Address->Get_City(),
          Address->Get_State(), Address->Get_Zip(), Address->Get_Country()};
}

TAddressParts FirstAddressParts(IXELT1Adapter_Contact* Contact) {
  return AddressPartsOf(FixedLayoutFirstAddress(Contact).Get());
}
