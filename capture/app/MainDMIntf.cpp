/*
 * Keeps one process-wide, non-owning info pointer, null until set and returned as last set.
 */
#include "capture/app/MainDMIntf.h"

namespace {

IMainDataModuleInfo* GMainDataModuleInfo = nullptr;

}  // namespace

IMainDataModuleInfo* MainDataModuleInfoIntf() { return GMainDataModuleInfo; }
void SetMainDataModuleInfoIntf(IMainDataModuleInfo* Info) { GMainDataModuleInfo = Info; }
