#pragma once
// Word characters of the organisation-word matchers of the contact scanners and of the
// organisation keyword matcher of the name heuristics: the ASCII letters and digits of
// IsLetterOrDigit, and '&', so that "AT&T" or "R&D" stays one word at their boundary tests. Built once at start-up (InitFoundation), after the character classes,
// and only read afterwards.

#include "components/base/text/kvrCharClass.h"

extern TCharTable ScannerWordCharTable;

// Fills ScannerWordCharTable from IsLetterOrDigit, then marks '&'.
void BuildScannerWordCharTable();

// The entry of ScannerWordCharTable for c; the boundary classifier of those matchers.
bool IsScannerWordChar(unsigned char c);

// The organisation scanner's names for the same table: one table serves both, built once by
// InitFoundation.
inline uint8_t (&OrgScanWordChars)[256] = ScannerWordCharTable;
inline void BuildOrgScanWordCharTable() { BuildScannerWordCharTable(); }
inline bool IsOrgScanWordChar(unsigned char c) { return IsScannerWordChar(c); }
