#pragma once
// The calls queued for the main thread (platform/mainthread) in a Qt program. Each queued call
// wakes the application's event loop with a queued Qt call of its own, which runs the queue;
// a loop of the main thread that waits for other threads blocks in the event loop, so windows,
// bus calls and the other threads' calls are all served the moment they arrive.

// Start-up, after the QApplication: a queued call wakes the event loop.
void InstallQtMainThreadWakeUp();
// Blocks in the event loop until a window event or a queued call arrives, processes what has
// arrived, then runs the queued calls.
void WaitForQtEventsAndCalls();
