#pragma once
// The main data module's interfaces: IMainDataModule (declared with the other shell interfaces
// below the program, with its global) and IMainDataModuleInfo, the running program's build
// number, with its own global.

#include <cstdint>

#include "capture/parser/snapshots/LVEShellIntf.h"  // IMainDataModule, MainDataModuleIntf

// Build numbers as integers: major * 100000 + minor * 1000 + release.
class IMainDataModuleInfo {
public:
  virtual ~IMainDataModuleInfo() = default;
  virtual int32_t GetCurrentBuild() = 0;
  virtual void SetCurrentBuild(int32_t Build) = 0;
};

// Null while the data module does not exist; nothing here owns it.
IMainDataModuleInfo* MainDataModuleInfoIntf();
void SetMainDataModuleInfoIntf(IMainDataModuleInfo* Info);
