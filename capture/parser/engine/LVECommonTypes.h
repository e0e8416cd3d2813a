#pragma once
// The capture program's user errors and the thread and message routines of a capture.

#include <exception>
#include <functional>

#include "platform/exception.h"

// An error the user caused or can mend; its message is shown unchanged.
VELMORA_EXCEPTION(ELumivoxUser, Exception);
// The clipboard holds nothing to capture.
VELMORA_EXCEPTION(EClipboardEmpty, ELumivoxUser);
// A capture found no contact to report.
VELMORA_EXCEPTION(ENoContactsFound, ELumivoxUser);
// A capture abandoned because its engine is going away: silent like every abort.
VELMORA_EXCEPTION(ECaptureCancelled, EAbort);

// Whether the calling thread is the program's main thread.
bool IsMainThread();
// Lets the program handle what waits for the main thread (nothing on any other thread).
void PumpApplicationMessages();
// On the main thread: blocks until something arrives for it (a window event, a bus call, a call
// queued for it) and handles it. Without a wait installed it waits for the queued calls alone.
void WaitForApplicationMessages();
// Installed by the program whose event loop carries window events and bus calls; an empty
// function removes it. Set on the main thread, where the wait runs.
void SetApplicationMessageWait(std::function<void()> Wait);

// How the program shows an error that reached no caller (the error of a capture thread).
using TCaptureErrorDisplay = std::function<void(std::exception_ptr Error)>;
// Installed by the program once its windows exist; without one the message goes to stderr.
void SetCaptureErrorDisplay(TCaptureErrorDisplay Display);
// Shows the error the program's way; an abort is silent.
void ShowCaptureError(std::exception_ptr Error);
