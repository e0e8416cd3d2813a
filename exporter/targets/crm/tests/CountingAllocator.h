#pragma once
// Every allocation of this test program through operator new is counted, so that a test can
// tell whether a call allocated at all.

long AllocationCount();
