/*
 * Defines the out-of-line default destructor of the ZIP-code table interface.
 */
#include "capture/parser/extractor/ixoZipCodeDataSet.h"

TixoZipCodeDataSet::~TixoZipCodeDataSet() = default;
