#pragma once
// Two questions the wizard window asks of a hosted target page, when the page answers them:
// pages that embed a column grid take the client's field list and default column layout, and
// pages that want a particular normaliser scheme name it.

#include <string>

// The grid pages implement this one definition; a second one with its own member order would
// give the wizard the wrong slots of the same class.
#include "exporter/forms/IGridFieldSetup.h"

class INormalizerSchemeRequest {
public:
  virtual ~INormalizerSchemeRequest() = default;
  // The GUID text of the scheme; empty for none.
  virtual std::string GetNormalizerSchemeGUID() = 0;
};
