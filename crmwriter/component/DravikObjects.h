#pragma once
// The count of live public objects of the writer (SLXExport, EmailData), which tells the
// library's DllCanUnloadNow whether it may go.

namespace Dravik {

void DravikObjectMade();
void DravikObjectFreed();
int DravikObjectCount();

}  // namespace Dravik
