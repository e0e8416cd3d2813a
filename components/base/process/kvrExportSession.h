#pragma once
// The count of running export sessions. Each export run begins and ends a session; the
// exporter's tray menu and Exit command work only while none runs.

// Adds one to the count.
void BeginExportSession();
// Subtracts one from the count.
void EndExportSession();
// True when no export session runs.
bool IsExportSessionIdle();
