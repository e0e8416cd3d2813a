#pragma once
// A control that keeps its own list of recently used values. The page that owns it reads and
// writes the list in the registry's history format; the control only hands over and takes
// back the entries, so the shared widgets stay free of the registry layout.

class TStringList;

class IHistoryListControl {
public:
  // The entries to store, most recent first, already cut to the control's own limit.
  virtual void SaveHistory(TStringList& Items) = 0;
  // The stored entries, most recent first.
  virtual void LoadHistory(const TStringList& Items) = 0;

protected:
  ~IHistoryListControl() = default;
};
