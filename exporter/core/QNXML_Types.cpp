/*
 * Copies the five render choices from another TQNXMLRenderOptions; any other source goes to
 * TPersistent::Assign, which decides what happens with it.
 */
#include "exporter/core/QNXML_Types.h"

void TQNXMLRenderOptions::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TQNXMLRenderOptions*>(Source)) {
    IncludeContext = other->IncludeContext;
    IncludeMetaCounts = other->IncludeMetaCounts;
    IncludeNameParts = other->IncludeNameParts;
    IncludeFullName = other->IncludeFullName;
    IncludeZeroCounts = other->IncludeZeroCounts;
    return;
  }
  TPersistent::Assign(Source);
}
