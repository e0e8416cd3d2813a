/*
 * Builds the preset dialog (a label, a read-only combo box, and OK/Cancel right-aligned in a
 * bottom panel) and runs it. ChooseUserTagPreset fills the combo with the preset names in list
 * order and shows it modally. It then maps the chosen index back into that same list.
 */
#include "capture/app/forms/UserTagPresetsFrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "capture/app/UserTagPresets.h"
#include "ui/uiStrings.h"

// CustomizeWindowHint limits the frame to the listed hints: title, system menu and close button.
TUserTagPresetsForm::TUserTagPresetsForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("UserTagPresetsForm");
  setWindowTitle("User Tag Presets");
  setMinimumSize(320, 150);
  // Minimum and maximum share the height 150, so only the width can change, from 320 to 640.
  setMaximumSize(640, 150);
  resize(320, 150);

  lblPreset = new QLabel("Select a preset", this);
  lblPreset->setObjectName("lblPreset");
  cbPreset = new QComboBox(this);
  cbPreset->setObjectName("cbPreset");
  cbPreset->setEditable(false);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  pnlBottom->setFixedHeight(41);
  btnOK = new QPushButton("OK", pnlBottom);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", pnlBottom);
  btnCancel->setObjectName("btnCancel");
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* Buttons = new QHBoxLayout(pnlBottom);
  Buttons->addStretch();
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(16, 8, 16, 0);
  Layout->addWidget(lblPreset);
  Layout->addWidget(cbPreset);
  Layout->addStretch();
  Layout->addWidget(pnlBottom);
}

const TUserTagScheme* ChooseUserTagPreset(QWidget* Parent) {
  TUserTagPresetsForm Form(Parent);
  const TUserTagPresetList& Presets = GetUserTagPresets();
  for (const auto& Preset : Presets) Form.cbPreset->addItem(ToQString(Preset->Name));
  // Preselecting the first preset means OK without a choice returns the first scheme.
  if (!Presets.empty()) Form.cbPreset->setCurrentIndex(0);
  if (Form.exec() != QDialog::Accepted) return nullptr;
  const int Index = Form.cbPreset->currentIndex();
  // With no presets the index stays -1, so an accepted dialog still returns null here.
  if (Index < 0 || Index >= static_cast<int>(Presets.size())) return nullptr;
  return Presets[static_cast<size_t>(Index)]->Scheme.get();
}
