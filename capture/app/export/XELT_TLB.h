#pragma once
// The capture program's import of the exporter's type library: only the creator of its
// ContactExport1 object, which lives in the exporter program and is reached on the session bus.
// Its members are called by name; the exporter's own member table answers them.

#include "platform/automation/dispatch.h"

class TAutomationBus;

class CoContactExport1 {
public:
  // A new ContactExport1 of the exporter. The bus starts the exporter when none runs and its
  // activation file is installed. Raises EAutomationBusError when no exporter answers, and
  // EOleException when it refuses the object.
  static TInterfaceRef<IDispatch> Create();
};

// The connection the exporter is called on: the one the program set (its own server's, so that
// calls back to it are served while it waits), else a connection to the session bus made on
// first use. Null puts the default back.
void SetXELTClientBus(TAutomationBus* Bus);
TAutomationBus& XELTClientBus();
