#pragma once
// The name library libpellix.so: the name database linked into the library's own image as the
// resource "NAMEDB" of type "NAMETREE", and its one export LOOKUPNAME. The library loads the
// database when a process loads it and lets it go when the process unloads it.

#include <cstdint>

extern "C" {

// Looks the zero-terminated name key Key up (codes 1..127, as EncodeNameTableKey makes them).
// Returns 1 and stores the key's four values when it is stored, otherwise 0 with A..D
// untouched. Safe to call from any number of threads at once.
uint8_t LOOKUPNAME(const char* Key, int16_t* A, int16_t* B, uint8_t* C, uint8_t* D);

}
