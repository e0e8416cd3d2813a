#pragma once
// What the targets whose CSV layout another product's import fixes have in common: the value
// picks every layout starts from, and the default file in the documents folder.

#include <string>

#include "exporter/core/LegacyTypes.h"

// Item 0 of the contact's addresses; none for no contact or an empty list.
TInterfaceRef<IXELT1Adapter_Address> FixedLayoutFirstAddress(IXELT1Adapter_Contact* Contact);
// The text of item 0 of the contact's e-mails; "" when there is none.
std::string FixedLayoutFirstEmail(IXELT1Adapter_Contact* Contact);
// The documents folder with its separator, then FileName. Without a documents folder the path
// starts with the separator.
std::string FixedLayoutDocumentsPath(const std::string& FileName);
