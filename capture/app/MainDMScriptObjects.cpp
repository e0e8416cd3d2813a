// The main data module's share of the script objects: the capture information it keeps for the
// whole run (made and cut loose with the engine, in MainDMCapture.cpp).
#include "capture/app/MainDM.h"
#include "capture/app/ScriptingObjects.h"

Lumivox::ICaptureInfo* TdmMain::GetCaptureInfo() { return FCaptureInfo.Get(); }
