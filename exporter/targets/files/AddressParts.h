#pragma once
// The parts of an export's address as the file targets write them: each read from the adapter
// once, in the order Line1, Line2, City, State, Zip, Country.

#include <string>

#include "exporter/core/LegacyTypes.h"

struct TAddressParts {
  std::string Line1, Line2, City, State, Zip, Country;
};

// The address's six parts; all empty without an address.
TAddressParts AddressPartsOf(IXELT1Adapter_Address* Address);
// The parts of item 0 of the contact's addresses; all empty for no contact or an empty list.
TAddressParts FirstAddressParts(IXELT1Adapter_Contact* Contact);
