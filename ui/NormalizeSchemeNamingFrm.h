#pragma once
// The small modal dialog that names a normaliser scheme: a new name and description when a
// scheme is renamed, or the name of a new scheme (or of an existing one to replace) when the
// editor's values are saved as a scheme.

#include <QDialog>

#include <string>
#include <vector>

#include "platform/exception.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

enum TNormalizeSchemeNamingMode { nsnRename, nsnSave };

class TNormalizeSchemeNamingForm : public QDialog {
  Q_OBJECT
public:
  explicit TNormalizeSchemeNamingForm(TNormalizeSchemeNamingMode Mode, QWidget* Parent = nullptr);

  // The names the new name is checked against and, in save mode, listed in the name box with
  // the descriptions that belong to them (same order).
  void SetExistingNames(const std::vector<std::string>& Names, const std::vector<std::string>& Descriptions = {});
  // The name the scheme has; in rename mode keeping it is no overwrite.
  void SetOriginalName(const std::string& Name);
  std::string GetSchemeName() const;
  void SetSchemeName(const std::string& Value);
  std::string GetDescription() const;
  void SetDescription(const std::string& Value);

  // OK: the tidied name must not be blank (EUser); a name another scheme has is replaced only
  // when the user agrees. False keeps the dialog open.
  bool CheckName();

  QLabel* lblInstruction;
  QLabel* lblName;
  QComboBox* cbName;
  QLabel* lblDescription;
  QLineEdit* ebDescription;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  // Centred on the screen, whoever owns it.
  void showEvent(QShowEvent* Event) override;

private:
  void btnOKClick();
  void cbNameClick(int Index);

  TNormalizeSchemeNamingMode FMode;
  std::string FOriginalName;
  std::vector<std::string> FExistingNames;
  std::vector<std::string> FDescriptions;
};

// Rename: Name and Description in and out; true on OK.
bool RenameSchemeDialog(std::string& Name, std::string& Description, const std::vector<std::string>& ExistingNames,
                        QWidget* Parent = nullptr);
// Save as: Name and Description in and out; ExistingNames with their Descriptions in the same
// order; true on OK.
bool SaveSchemeAsDialog(std::string& Name, std::string& Description, const std::vector<std::string>& ExistingNames,
                        const std::vector<std::string>& Descriptions, QWidget* Parent = nullptr);
