#pragma once
// Choices of what the QNXML renderer writes for a record. The defaults are what the QNXML file
// target writes.

#include "platform/classes.h"

class TQNXMLRenderOptions : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TQNXMLRenderOptions)
  // From a TQNXMLRenderOptions: the five choices.
  void Assign(const TPersistent* Source) override;

  bool IncludeContext = true;     // Context, ContextPre, ContextPost
  bool IncludeMetaCounts = true;  // the Meta counts
  bool IncludeNameParts = true;   // the five name parts
  bool IncludeFullName = true;    // FullName
  bool IncludeZeroCounts = false;  // Meta counts that are 0
};
