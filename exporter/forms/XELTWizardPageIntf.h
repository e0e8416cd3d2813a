#pragma once
// Two questions the wizard window asks of a hosted target page, when the page answers them:
// pages that embed a column grid take the client's field list and default column layout, and
// pages that want a particular normaliser scheme name it.

#include <string>

class IGridFieldSetup {
public:
  virtual ~IGridFieldSetup() = default;
  virtual std::string GetAvailableFields() = 0;
  virtual void SetAvailableFields(const std::string& Fields) = 0;
  virtual std::string GetDefaultLayout() = 0;
  virtual void SetDefaultLayout(const std::string& Layout) = 0;
};

class INormalizerSchemeRequest {
public:
  virtual ~INormalizerSchemeRequest() = default;
  // The GUID text of the scheme; empty for none.
  virtual std::string GetNormalizerSchemeGUID() = 0;
};
