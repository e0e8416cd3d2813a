#pragma once
// The small dialog that offers the built-in user-tag schemes.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TUserTagScheme;

class TUserTagPresetsForm : public QDialog {
  Q_OBJECT
public:
  explicit TUserTagPresetsForm(QWidget* Parent = nullptr);

  QLabel* lblPreset;
  QComboBox* cbPreset;
  QWidget* pnlBottom;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// Lets the user pick a preset; its scheme (owned by the preset list, only to be read), or null
// when the user cancelled.
const TUserTagScheme* ChooseUserTagPreset(QWidget* Parent = nullptr);
