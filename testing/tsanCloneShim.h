#pragma once
// Keeps the thread sanitizer's build able to start child processes through QProcess (see the
// .cpp). Every test main calls it so that the linker takes the unit in; elsewhere it does nothing.
void KeepTsanCloneShim();
