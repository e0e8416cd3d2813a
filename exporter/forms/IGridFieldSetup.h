#pragma once
// What the wizard asks of a target page whose first steps lay out export-grid columns: the
// client's list of fields it can deliver and the layout to start from, each a text.

#include <string>

class IGridFieldSetup {
public:
  virtual void SetAvailableFields(const std::string& Fields) = 0;
  virtual std::string GetAvailableFields() = 0;
  virtual void SetDefaultLayout(const std::string& Layout) = 0;
  virtual std::string GetDefaultLayout() = 0;

protected:
  ~IGridFieldSetup() = default;
};
