#pragma once
// Every allocation of this test program through operator new is counted, so that a test can
// tell whether a call allocated at all. A sanitizer build keeps the run-time's own operator new
// and counts nothing (CountsAllocations false).

long AllocationCount();

constexpr bool CountsAllocations =
#ifdef VELMORA_COUNT_ALLOCATIONS
    true;
#else
    false;
#endif
