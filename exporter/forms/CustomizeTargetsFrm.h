#pragma once
// "Customize Target List": which targets the wizard's list shows, or all of them always.

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QListWidget;

class TCustomizeTargetsForm : public QDialog {
  Q_OBJECT
public:
  explicit TCustomizeTargetsForm(QWidget* Parent = nullptr);

  // Entries stay sorted by their labels.
  void AddTarget(const std::string& Label, int32_t ID, bool Checked);
  bool GetAlwaysEnableAll() const;
  void SetAlwaysEnableAll(bool Value);
  // False when the id has no entry.
  bool IsTargetChecked(int32_t ID) const;

private:
  QListWidget* clbTargets;
  QCheckBox* chkAlwaysEnableAll;
};
