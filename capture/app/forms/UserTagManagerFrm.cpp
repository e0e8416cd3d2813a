/*
 * Implements the tag-group setup page: three group boxes, each with a Many/One rule combo and a
 * comma-separated tag line, plus Reset and Presets buttons. LoadScheme keeps a copy of the scheme
 * as the baseline and shows it. ReadScheme turns the non-blank lines back into a scheme through
 * BuildUserTagScheme. IsModified and GetChangedScheme compare what is typed against the baseline.
 * Presets and Reset only change the controls, never the baseline.
 */
#include "capture/app/forms/UserTagManagerFrm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "capture/app/UserTags.h"
#include "capture/app/forms/UserTagPresetsFrm.h"
#include "components/base/text/kvrStrUtils.h"
#include "ui/uiStrings.h"

namespace {

// Combo indexes, in the order the items are added in NewGroup.
constexpr int kRuleMany = 0;
constexpr int kRuleOne = 1;

// Returns the group box and hands back its rule combo and tag line through the reference
// parameters.
QGroupBox* NewGroup(QWidget* Parent, const char* Caption, const char* Name, QComboBox*& Rule, const char* RuleName,
                    QLineEdit*& Tags, const char* TagsName) {
  auto* Group = new QGroupBox(Caption, Parent);
  Group->setObjectName(Name);
  auto* Choose = new QLabel("User can choose", Group);
  Rule = new QComboBox(Group);
  Rule->setObjectName(RuleName);
  Rule->addItems({"Many", "One"});
  Rule->setCurrentIndex(kRuleMany);
  auto* Following = new QLabel("of the following (separate by commas):", Group);
  Tags = new QLineEdit(Group);
  Tags->setObjectName(TagsName);
  // The sentence goes on to a second line where the page is narrower than it.
  Following->setWordWrap(true);
  auto* Line = new QHBoxLayout;
  Line->addWidget(Choose);
  Line->addWidget(Rule);
  Line->addWidget(Following, 1);
  auto* Layout = new QVBoxLayout(Group);
  Layout->addLayout(Line);
  Layout->addWidget(Tags);
  return Group;
}

}  // namespace

TUserTagManagerForm::TUserTagManagerForm(QWidget* Parent)
    : QWidget(Parent), FLoadedScheme(std::make_unique<TUserTagScheme>()) {
  setObjectName("UserTagManagerForm");
  setWindowTitle("UserTagManagerForm");
  resize(605, 497);

  actResetTagGroups = new QAction("Reset", this);
  actResetTagGroups->setObjectName("actResetTagGroups");
  actPresets = new QAction("Presets...", this);
  actPresets->setObjectName("actPresets");
  connect(actResetTagGroups, &QAction::triggered, this, [this] { actResetTagGroupsExecute(); });
  connect(actPresets, &QAction::triggered, this, [this] { actPresetsExecute(); });

  pnlControls = new QWidget(this);
  pnlControls->setObjectName("pnlControls");
  pnlControls->setFixedWidth(117);
  btnResetTagGroups = new QPushButton(actResetTagGroups->text(), pnlControls);
  btnResetTagGroups->setObjectName("btnResetTagGroups");
  btnPresets = new QPushButton(actPresets->text(), pnlControls);
  btnPresets->setObjectName("btnPresets");
  // The buttons trigger the actions, so a click and the action run the same handler.
  connect(btnResetTagGroups, &QPushButton::clicked, actResetTagGroups, &QAction::trigger);
  connect(btnPresets, &QPushButton::clicked, actPresets, &QAction::trigger);
  auto* Controls = new QVBoxLayout(pnlControls);
  // The 41-pixel top gap matches the spacing above the group column.
  Controls->setContentsMargins(8, 41, 8, 8);
  Controls->addWidget(btnResetTagGroups);
  Controls->addWidget(btnPresets);
  Controls->addStretch();

  auto* Main = new QWidget(this);
  auto* MainLayout = new QVBoxLayout(Main);
  MainLayout->addSpacing(41);
  grpTagGroupTemplate = NewGroup(Main, "Tag Group 1", "grpTagGroupTemplate", cbGroupRuleTemplate,
                                 "cbGroupRuleTemplate", ebTagListTemplate, "ebTagListTemplate");
  grpTagGroup2 = NewGroup(Main, "Tag Group 2", "grpTagGroup2", cbGroupRule2, "cbGroupRule2", ebTagList2, "ebTagList2");
  grpTagGroup3 = NewGroup(Main, "Tag Group 3", "grpTagGroup3", cbGroupRule3, "cbGroupRule3", ebTagList3, "ebTagList3");
  MainLayout->addWidget(grpTagGroupTemplate);
  MainLayout->addWidget(grpTagGroup2);
  MainLayout->addWidget(grpTagGroup3);
  MainLayout->addStretch();

  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Main, 1);
  Layout->addWidget(pnlControls);

  // Index i in both vectors is the same group; ShowScheme and ReadScheme rely on that.
  FTagEdits = {ebTagListTemplate, ebTagList2, ebTagList3};
  FRuleCombos = {cbGroupRuleTemplate, cbGroupRule2, cbGroupRule3};
}

TUserTagManagerForm::~TUserTagManagerForm() = default;

void TUserTagManagerForm::ClearControls() {
  for (QLineEdit* Edit : FTagEdits) Edit->clear();
  // Every rule goes back to Many.
  for (QComboBox* Rule : FRuleCombos) Rule->setCurrentIndex(kRuleMany);
}

void TUserTagManagerForm::ShowScheme(const TUserTagScheme& Scheme) {
  ClearControls();
  // Groups beyond the three shown are ignored; with fewer groups the rest stay blank.
  for (size_t i = 0; i < Scheme.Groups.size() && i < FTagEdits.size(); ++i) {
    const TUserTagSchemeGroup& Group = *Scheme.Groups[i];
    FRuleCombos[i]->setCurrentIndex(Group.Many ? kRuleMany : kRuleOne);
    FTagEdits[i]->setText(ToQString(Group.GetTagsText()));
  }
}

void TUserTagManagerForm::ReadScheme(TUserTagScheme& Scheme) {
  std::vector<TTagSchemeParseItem> Items;
  for (size_t i = 0; i < FTagEdits.size(); ++i) {
    std::string Text = Trim(FromQString(FTagEdits[i]->text()));
    // Blank or whitespace-only lines are skipped, so text only in group 3 becomes the first item.
    if (Text.empty()) continue;
    // Anything other than the One index counts as Many.
    Items.push_back({FRuleCombos[i]->currentIndex() != kRuleOne, std::move(Text)});
  }
  BuildUserTagScheme(Items, Scheme);
}

void TUserTagManagerForm::ValidateScheme() {
  // A throwaway scheme lets Validate check the current entries without touching the baseline.
  TUserTagScheme Scheme;
  ReadScheme(Scheme);
  Scheme.Validate();
}

void TUserTagManagerForm::LoadScheme(const TUserTagScheme& Scheme) {
  // The copy is the baseline that IsModified and GetChangedScheme compare against.
  FLoadedScheme->Assign(&Scheme);
  ShowScheme(Scheme);
}

bool TUserTagManagerForm::IsModified() {
  TUserTagScheme Scheme;
  ReadScheme(Scheme);
  // Unlike GetChangedScheme, compares the read scheme without Normalize.
  return !Scheme.Equals(*FLoadedScheme);
}

bool TUserTagManagerForm::GetChangedScheme(TUserTagScheme& Scheme) {
  // Scheme is filled even when the result is false.
  ReadScheme(Scheme);
  Scheme.Normalize();
  return !Scheme.Equals(*FLoadedScheme);
}

void TUserTagManagerForm::actPresetsExecute() {
  // A null result leaves the controls as they are; a chosen preset is only shown, so it counts as
  // a change against the baseline.
  if (const TUserTagScheme* Scheme = ChooseUserTagPreset(this)) ShowScheme(*Scheme);
}

// Only the controls are cleared; the baseline stays, so a loaded scheme with groups now reads as
// changed.
void TUserTagManagerForm::actResetTagGroupsExecute() { ClearControls(); }
