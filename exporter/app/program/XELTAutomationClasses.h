#pragma once
// The creatable classes the exporter serves on the bus, in the order of the type library; the
// other objects of the library are handed out only by these.

#include "platform/automation/guid.h"

class TAutomationBus;

namespace XELT {
inline constexpr TGUID CLSID_ContactExport1 = GUIDFromText("{FDBC31D6-0A4E-4912-B544-9EDB7265C911}");
}

// Registers the classes with the bus under "XELT.<class>" and their CLSIDs.
void RegisterXELTClasses(TAutomationBus& Bus);
