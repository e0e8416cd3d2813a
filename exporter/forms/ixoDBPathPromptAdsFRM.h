#pragma once
// "Choose Data Folder": where the main database and its cache are to be stored, the user's
// application-data folder or a folder of the user's choice.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QRadioButton;
class TixoDBController;

class TfrmPathPromptAds : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPathPromptAds(QWidget* Parent = nullptr);

  // OK is enabled while rbUser is checked or a custom folder has been chosen.
  void UpdateOKState();
  void bBrowseClick();
  // The folder the user chose: lblUserPath with rbUser, else lblCusomPath.
  std::string ChosenPath() const;

  QRadioButton* rbUser;
  QRadioButton* rbCustom;
  QLabel* lblUserPath;
  QLabel* lblCusomPath;
  QPushButton* bBrowse;
  QPushButton* bOK;
  QPushButton* bCancel;

protected:
  void showEvent(QShowEvent* event) override;
};

// The connector's folder prompt: proposes the controller's folder; afterwards Path is the
// chosen folder, or empty when the user cancelled.
void ChooseDBDataFolder(TixoDBController& Controller);
