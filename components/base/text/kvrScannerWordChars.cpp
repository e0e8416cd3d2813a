/*
 * Fills the shared 256-entry table from IsLetterOrDigit plus '&', and answers each lookup by
 * reading its entry.
 */
#include "components/base/text/kvrScannerWordChars.h"

TCharTable ScannerWordCharTable;

void BuildScannerWordCharTable() {
  for (int b = 0; b < 256; ++b)
    ScannerWordCharTable[b] = IsLetterOrDigit(static_cast<unsigned char>(b)) ? 1 : 0;
  ScannerWordCharTable[static_cast<unsigned char>('&')] = 1;
}

bool IsScannerWordChar(unsigned char c) { return ScannerWordCharTable[c] != 0; }
