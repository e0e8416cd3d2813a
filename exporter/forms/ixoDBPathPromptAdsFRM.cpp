/*
 * Asks where the database and its cache are to live: the controller's current folder, shown as the
 * user option, or a folder picked with Browse. ChooseDBDataFolder fills the user label, clears the
 * controller's Path and runs the dialog modally. Only on OK does it store ChosenPath back into
 * Path.
 */
#include "exporter/forms/ixoDBPathPromptAdsFRM.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/ixoDBController.h"
#include "exporter/forms/BrowseForFolder.h"
#include "ui/uiStrings.h"

TfrmPathPromptAds::TfrmPathPromptAds(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPathPromptAds");
  setWindowTitle("Choose Data Folder");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please choose the folder where you want to store the main database and cache", this));

  rbUser = new QRadioButton("User's Application Data Folder", this);
  rbUser->setObjectName("rbUser");
  // The user option starts checked, so OK is enabled even before any custom folder is chosen.
  rbUser->setChecked(true);
  lblUserPath = new QLabel(this);
  lblUserPath->setObjectName("lblUserPath");
  auto* note = new QLabel("Recommended. Make sure you have at least 2-3 free GBytes of space available on this drive", this);
  note->setWordWrap(true);
  layout->addWidget(rbUser);
  layout->addWidget(lblUserPath);
  layout->addWidget(note);

  rbCustom = new QRadioButton("Custom Data Folder", this);
  rbCustom->setObjectName("rbCustom");
  lblCusomPath = new QLabel(this);
  lblCusomPath->setObjectName("lblCusomPath");
  bBrowse = new QPushButton("&Browse...", this);
  bBrowse->setObjectName("bBrowse");
  // Only OK is a default button, so Enter accepts the dialog rather than browsing.
  bBrowse->setAutoDefault(false);
  auto* custom = new QHBoxLayout;
  custom->addWidget(new QLabel("Click Browse button to select folder", this));
  custom->addStretch();
  custom->addWidget(bBrowse);
  layout->addWidget(rbCustom);
  layout->addWidget(lblCusomPath);
  layout->addLayout(custom);

  bOK = new QPushButton("&OK", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton("&Cancel", this);
  bCancel->setObjectName("bCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  layout->addLayout(buttons);

  // clicked fires only on user clicks. bBrowseClick checks rbCustom itself and then updates OK.
  connect(rbUser, &QRadioButton::clicked, this, [this] { UpdateOKState(); });
  connect(rbCustom, &QRadioButton::clicked, this, [this] { UpdateOKState(); });
  connect(bBrowse, &QPushButton::clicked, this, [this] { bBrowseClick(); });
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPathPromptAds::showEvent(QShowEvent* event) {
  // OK is rechecked on show because the labels are filled after construction, just before exec.
  UpdateOKState();
  QDialog::showEvent(event);
}

// With rbCustom checked and no folder chosen yet, OK stays disabled.
void TfrmPathPromptAds::UpdateOKState() { bOK->setEnabled(rbUser->isChecked() || !lblCusomPath->text().isEmpty()); }

void TfrmPathPromptAds::bBrowseClick() {
  std::string initial = FromQString(lblCusomPath->text());
  if (initial.empty()) initial = GetExeDir() + "data";
  std::string chosen;
  // Cancelling the folder browser leaves the label and the selection unchanged.
  if (!BrowseForFolder("Select a folder", initial, "", chosen, true, this)) return;
  lblCusomPath->setText(ToQString(chosen));
  // A chosen folder selects the custom option by itself.
  rbCustom->setChecked(true);
  UpdateOKState();
}

std::string TfrmPathPromptAds::ChosenPath() const {
  return FromQString(rbUser->isChecked() ? lblUserPath->text() : lblCusomPath->text());
}

void ChooseDBDataFolder(TixoDBController& Controller) {
  TfrmPathPromptAds prompt(QApplication::activeWindow());
  prompt.lblUserPath->setText(ToQString(Controller.Path));
  // Path is emptied before the dialog runs, so Cancel or closing the window leaves it empty for
  // the caller.
  Controller.Path.clear();
  prompt.lblCusomPath->clear();
  if (prompt.exec() == QDialog::Accepted) Controller.Path = prompt.ChosenPath();
}
