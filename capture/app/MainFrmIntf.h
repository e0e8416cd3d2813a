#pragma once
// The main window's interface and its one global reference. Both are declared with the other
// shell interfaces below the program (the snapshot files use them too); this unit is where the
// program's own units take them from.

#include "capture/parser/snapshots/LVEShellIntf.h"  // IMainForm, MainFormIntf, SetMainFormIntf
