/*
 * Runs the main export wizard: a stacked widget of four tabs (the target list, the hosted target
 * page, the reseller done page and the done page) above a bottom button bar. Targets go into an
 * in-memory table through a second cursor. A model shows that table, filtered to PREFERRED rows
 * while the preferred filter is on, and grouped by category in sort mode 1. Choosing a target
 * takes a cached sub-wizard page or creates one, loads its stored settings, prepares it and hosts
 * it; the page calls back SubWizardFinished, SubWizardStateChanged and the busy methods. The run
 * methods show the form in a local event loop that EndModal ends with a result, and FChosenID
 * holds the target being worked on while the list tab is not shown.
 */
#include "exporter/forms/WizardFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "components/records/VersionInfo.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/CustomizeTargetsFrm.h"
#include "exporter/forms/ProgressFrm2.h"
#include "exporter/forms/XELTTargetGlyphs.h"
#include "exporter/forms/XELTWizardPageIntf.h"
#include "platform/ansicase.h"
#include "platform/exception.h"
#include "platform/shell.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

using memtable::TBookmark;

namespace {

// Targets that FilterTarget treats on their own instead of by their status.
constexpr int32_t StateXMLTargetID = 39;
constexpr int32_t InputReportTargetID = 34;
constexpr int32_t SampleEvaluatorTargetID = 65;
constexpr int32_t NormalizerTestTargetID = 77;
// Typed with Shift held on the target list, it lists the export-state target.
constexpr const char* UnlockSequence = "QZV";
// Appended to FTypedKeys for a press of Shift alone; it matches no letter of UnlockSequence.
constexpr char ShiftKeyChar = '\x10';

// Grid columns: the margin, the picture, the label.
constexpr int MarginColumn = 0;
constexpr int ImageColumn = 1;
constexpr int LabelColumn = 2;

// The target list: typing finds the target whose label begins with the typed text, whichever
// cell of the row carries the focus mark (the margin and the picture have no text to match).
class TTargetGrid : public QTreeView {
public:
  using QTreeView::QTreeView;
  // The search starts from the label column, because QTreeView's keyboard search matches the text
  // in the current index's column.
  void keyboardSearch(const QString& Search) override {
    QModelIndex current = currentIndex();
    // With no current row, the search starts from the first record.
    if (!current.isValid() && model()) current = static_cast<TMemTableModel*>(model())->FirstRecordIndex();
    if (current.isValid() && current.column() != LabelColumn)
      selectionModel()->setCurrentIndex(current.siblingAtColumn(LabelColumn), QItemSelectionModel::NoUpdate);
    QTreeView::keyboardSearch(Search);
  }
};

// Set through the SetWizard...Hook functions; while one is empty, its button or step does nothing.
std::function<void()> TrayIconHook;
std::function<void(QWidget*)> AboutHook;
std::function<void(QWidget*)> NormalizerSettingsHook;

// The open wizards, the most recently shown first.
std::vector<TWizardForm*>& OpenWizards() {
  static std::vector<TWizardForm*> list;
  return list;
}

// Lets labels repaint before a long call blocks the event loop.
void ProcessMessages() { QCoreApplication::processEvents(); }

// Uppercases ASCII letters only, so sorting ignores case: "Csv file" becomes "CSV FILE", and other
// bytes stay as they are.
std::string SortValueOf(const std::string& Label) {
  std::string out = Label;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

QPushButton* Button(const char* Text, const char* Name, QWidget* Parent) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  // Without autoDefault these buttons do not answer Enter themselves, so eventFilter turns Enter
  // on them into Next.
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(const QString& Text, const char* Name, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  if (Name) l->setObjectName(Name);
  return l;
}

}  // namespace

void SetWizardTrayIconHook(std::function<void()> Hook) { TrayIconHook = std::move(Hook); }
void SetWizardAboutHook(std::function<void(QWidget*)> Hook) { AboutHook = std::move(Hook); }
void SetWizardNormalizerSettingsHook(std::function<void(QWidget*)> Hook) { NormalizerSettingsHook = std::move(Hook); }

TWizardForm::TWizardForm(QWidget* Parent) : TWizardHostForm(Parent) {
  setObjectName("WizardForm");
  setWindowFlags(Qt::Window);
  setMinimumSize(500, 435);

  // The target table and its second cursor.
  tblTargets.AddFieldDef("DBID", ftInteger);
  tblTargets.AddFieldDef("PARENT_ID", ftInteger);
  tblTargets.AddFieldDef("ID", ftInteger);
  tblTargets.AddFieldDef("LABEL", ftString);
  tblTargets.AddFieldDef("LABEL_SHORT", ftString);
  tblTargets.AddFieldDef("IS_FOLDER", ftBoolean);
  tblTargets.AddFieldDef("ACTIVE", ftBoolean);
  tblTargets.AddFieldDef("IMAGE_INDEX", ftInteger);
  tblTargets.AddFieldDef("URL", ftString);
  tblTargets.AddFieldDef("REUSABLE", ftBoolean);
  tblTargets.AddFieldDef("PREFERRED", ftBoolean);
  tblTargets.AddFieldDef("CATEGORY_NAME", ftString);
  tblTargets.AddFieldDef("SORTVALUE", ftString);
  // Keeps only PREFERRED rows, and only while SetPreferredFilter has switched filtering on.
  tblTargets.OnFilterRecord = [](memtable::TMemTable& Table, bool& Accept) {
    Accept = Table.FieldByName("PREFERRED").AsBoolean();
  };
  tblTargets.Open();
  // A second cursor over the same records lets FillTargetList and the preferred-target code walk
  // and edit rows without moving the grid's table.
  tblTargetsBack.SetAttachedTo(&tblTargets);
  tblTargetsBack.Open();
  FConfiguration = std::make_unique<TExportConfiguration>();

  auto* formLayout = new QVBoxLayout(this);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  formLayout->addWidget(pcMain, 1);

  // ---- target list ----
  tsMode = new QWidget;
  tsMode->setObjectName("tsMode");
  auto* modeLayout = new QVBoxLayout(tsMode);
  auto* modeHeader = new QHBoxLayout;
  QLabel* lblModeHeader = Label("Select Export Target", "lblModeHeader", tsMode);
  QFont bold = lblModeHeader->font();
  bold.setBold(true);
  lblModeHeader->setFont(bold);
  modeHeader->addWidget(lblModeHeader);
  lblPrepMessage = Label("", "lblPrepMessage", tsMode);
  modeHeader->addWidget(lblPrepMessage, 1);
  modeHeader->addWidget(Label("Sort list by", nullptr, tsMode));
  cbModeSort = new QComboBox(tsMode);
  cbModeSort->setObjectName("cbModeSort");
  cbModeSort->addItems({"Name", "Category"});
  modeHeader->addWidget(cbModeSort);
  modeLayout->addLayout(modeHeader);
  auto* modeBody = new QHBoxLayout;
  auto* leftColumn = new QVBoxLayout;
  leftColumn->addWidget(Label("Select your export target\nand click Next.", "lblSelectTarget", tsMode));
  pnlFastForward = new QGroupBox("Quick Export", tsMode);
  pnlFastForward->setObjectName("pnlFastForward");
  auto* quick = new QVBoxLayout(pnlFastForward);
  quick->addWidget(Label("To export to", nullptr, pnlFastForward));
  lblQuickTarget = Label("", "lblQuickTarget", pnlFastForward);
  lblQuickTarget->setFont(bold);
  quick->addWidget(lblQuickTarget);
  quick->addWidget(Label("with your previous settings,\nclick Go.", nullptr, pnlFastForward));
  btnGo = Button("&Go", "btnGo", pnlFastForward);
  quick->addWidget(btnGo);
  btnUsePrevious = Button("&Use Previous Settings", "btnUsePrevious", pnlFastForward);
  btnUsePrevious->hide();
  quick->addWidget(btnUsePrevious);
  leftColumn->addWidget(pnlFastForward);
  leftColumn->addStretch();
  pnlCustomize = new QWidget(tsMode);
  pnlCustomize->setObjectName("pnlCustomize");
  auto* customize = new QVBoxLayout(pnlCustomize);
  customize->addWidget(Label("Does your export target\nnot appear in the list?", nullptr, pnlCustomize));
  customize->addWidget(Label("Click Customize\nfor more options", nullptr, pnlCustomize));
  QPushButton* btnCustomize = Button("Customize", "btnCustomize", pnlCustomize);
  customize->addWidget(btnCustomize);
  leftColumn->addWidget(pnlCustomize);
  modeBody->addLayout(leftColumn);
  auto* gridColumn = new QVBoxLayout;
  gridModes = new TTargetGrid(tsMode);
  gridModes->setObjectName("gridModes");
  gridModes->setHeaderHidden(true);
  gridModes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridModes->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridModes->setSelectionMode(QAbstractItemView::SingleSelection);
  gridModes->setIconSize(QSize(TargetGlyphSize, TargetGlyphSize));
  gridModes->setAllColumnsShowFocus(true);
  gridColumn->addWidget(gridModes, 1);
  lblURL = Label("", "lblURL", tsMode);
  lblURL->setCursor(Qt::PointingHandCursor);
  gridColumn->addWidget(lblURL);
  modeBody->addLayout(gridColumn, 1);
  modeLayout->addLayout(modeBody, 1);

  FModel = new TMemTableModel(nullptr, this);
  // The first column has no field and serves as the margin.
  FModel->SetColumns({"", "IMAGE_INDEX", "LABEL"});
  FModel->SetSortField("SORTVALUE");
  // Group rows and the picture column are answered here; the picture cell gets the glyph and an
  // empty text, so the IMAGE_INDEX number never shows.
  FModel->OnData = [this](const QModelIndex& Index, int Role) -> QVariant {
    if (FModel->IsGroupRow(Index)) return {};
    if (Index.column() == ImageColumn) {
      if (Role == Qt::DecorationRole) return TargetGlyph(FModel->Integer(Index, "IMAGE_INDEX"));
      if (Role == Qt::DisplayRole) return QString();
    }
    return {};
  };
  FModel->SetTable(&tblTargets);
  gridModes->setModel(FModel);
  gridModes->header()->setStretchLastSection(true);
  gridModes->header()->setMinimumSectionSize(10);
  gridModes->setColumnWidth(MarginColumn, 14);
  gridModes->setColumnWidth(ImageColumn, 32);
  // After every reload, group captions are spanned and expanded, a first record is focused if
  // nothing is, and the quick-export panel and link are refreshed.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
    // A group row shows its caption across the whole width.
    if (!FModel->GroupField().empty())
      for (int r = 0; r < FModel->rowCount(); ++r) gridModes->setFirstColumnSpanned(r, QModelIndex(), true);
    gridModes->expandAll();
    if (!gridModes->currentIndex().isValid()) gridModes->setCurrentIndex(FModel->FirstRecordIndex());
    FocusedRowChanged();
  });
  connect(gridModes->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FocusedRowChanged(); });
  connect(gridModes, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
    // Double-clicking a group row does nothing; on a target it works like Next.
    if (!FModel->IsGroupRow(Index)) UserAction([this] { NextAction(); });
  });
  connect(lblURL, &QLabel::linkActivated, this, [this](const QString&) {
    // The address is read from the focused row, because the link itself only points to "#".
    std::string url = FModel->Text(gridModes->currentIndex(), "URL");
    if (!url.empty()) ShellOpen(url);
  });
  connect(cbModeSort, &QComboBox::currentIndexChanged, this, [this](int Index) { SetSortMode(Index); });
  // Both buttons export with the earlier settings: FUsePrevious makes GetConfiguration leave the
  // caller's configuration as it is, apart from the target id.
  auto usePrevious = [this] {
    FUsePrevious = true;
    EndModal(mrWizardExport);
  };
  connect(btnGo, &QPushButton::clicked, this, usePrevious);
  connect(btnUsePrevious, &QPushButton::clicked, this, usePrevious);
  connect(btnCustomize, &QPushButton::clicked, this, [this] { ShowCustomizeDialog(); });

  // ---- hosted page ----
  tsSubwizard = new QWidget;
  tsSubwizard->setObjectName("tsSubwizard");
  auto* subLayout = new QVBoxLayout(tsSubwizard);
  lblSubwizardHeader = Label("", "lblSubwizardHeader", tsSubwizard);
  lblSubwizardHeader->setFont(bold);
  subLayout->addWidget(lblSubwizardHeader);
  auto* stepLine = new QHBoxLayout;
  lblSubwizardStep = Label("", "lblSubwizardStep", tsSubwizard);
  lblStepDescription = Label("", "lblStepDescription", tsSubwizard);
  stepLine->addWidget(lblSubwizardStep);
  stepLine->addWidget(lblStepDescription, 1);
  subLayout->addLayout(stepLine);
  pnlSubwizardHost = new QWidget(tsSubwizard);
  pnlSubwizardHost->setObjectName("pnlSubwizardHost");
  auto* hostLayout = new QVBoxLayout(pnlSubwizardHost);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  subLayout->addWidget(pnlSubwizardHost, 1);

  // ---- reseller done page ----
  tsResellerDone = new QWidget;
  tsResellerDone->setObjectName("tsResellerDone");
  auto* resLayout = new QVBoxLayout(tsResellerDone);
  QLabel* resHeader = Label("Reseller Logging Information", nullptr, tsResellerDone);
  resHeader->setFont(bold);
  resLayout->addWidget(resHeader);
  resLayout->addWidget(Label("Select client", nullptr, tsResellerDone));
  auto* resName = new QHBoxLayout;
  resName->addWidget(Label("Reseller:", nullptr, tsResellerDone));
  lblResellerName = Label("", "lblResellerName", tsResellerDone);
  resName->addWidget(lblResellerName, 1);
  resLayout->addLayout(resName);
  resLayout->addWidget(Label("Select client this export batch is intended for", nullptr, tsResellerDone));
  lbResellerClient = new QListWidget(tsResellerDone);
  lbResellerClient->setObjectName("lbResellerClient");
  resLayout->addWidget(lbResellerClient, 1);
  resLayout->addWidget(Label("Comment (optional)", nullptr, tsResellerDone));
  ebResellerComment = new QLineEdit(tsResellerDone);
  ebResellerComment->setObjectName("ebResellerComment");
  resLayout->addWidget(ebResellerComment);
  connect(lbResellerClient, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

  // ---- done page ----
  tsDone = new QWidget;
  tsDone->setObjectName("tsDone");
  auto* doneLayout = new QVBoxLayout(tsDone);
  QLabel* doneHeader = Label("Configuration completed", nullptr, tsDone);
  doneHeader->setFont(bold);
  doneLayout->addWidget(doneHeader);
  doneLayout->addWidget(Label("Click \"Export\" to begin exporting.", nullptr, tsDone));
  doneLayout->addStretch();
  auto* schemeLine = new QHBoxLayout;
  schemeLine->addWidget(Label("Normalization scheme:", nullptr, tsDone));
  cbNormalizerSchemes = new QComboBox(tsDone);
  cbNormalizerSchemes->setObjectName("cbNormalizerSchemes");
  schemeLine->addWidget(cbNormalizerSchemes, 1);
  QPushButton* btnNormalizerSettings = Button("Settings...", "btnNormalizerSettings", tsDone);
  schemeLine->addWidget(btnNormalizerSettings);
  doneLayout->addLayout(schemeLine);
  // activated fires only for a choice made by the user; the item's data is the scheme pointer
  // stored by FillNormalizerSchemeCombo, and the choice is saved at once.
  connect(cbNormalizerSchemes, &QComboBox::activated, this, [this](int Index) {
    if (Index < 0) return;
    auto* scheme = static_cast<TNormalizerScheme*>(cbNormalizerSchemes->itemData(Index).value<void*>());
    TXELTNormalizerSettings* settings = GetNormalizerSettings();
    settings->SetScheme(scheme);
    settings->SaveSelection();
  });
  connect(btnNormalizerSettings, &QPushButton::clicked, this, [this] {
    if (NormalizerSettingsHook) NormalizerSettingsHook(this);
    // Refilled because the settings dialog may have added, removed or renamed schemes.
    FillNormalizerSchemeCombo();
  });

  // The first widget added becomes the stack's current page, so the wizard opens on the target
  // list.
  for (QWidget* tab : {tsMode, tsSubwizard, tsResellerDone, tsDone}) pcMain->addWidget(tab);

  lblNextReason = Label("", "lblNextReason", this);
  lblNextReason->setWordWrap(true);
  lblNextReason->hide();
  formLayout->addWidget(lblNextReason);

  // ---- bottom bar ----
  auto* bar = new QHBoxLayout;
  btnAbout = Button("About...", "btnAbout", this);
  btnHelp = Button("Help", "btnHelp", this);
  btnHelp->hide();
  btnCancel = Button("Cancel", "btnCancel", this);
  btnPrev = Button("<< &Previous", "btnPrev", this);
  btnNext = Button("&Next >>", "btnNext", this);
  btnNext->setDefault(true);
  bar->addWidget(btnAbout);
  bar->addStretch();
  for (QPushButton* b : {btnHelp, btnCancel, btnPrev, btnNext}) bar->addWidget(b);
  formLayout->addLayout(bar);
  connect(btnAbout, &QPushButton::clicked, this, [this] {
    if (AboutHook) AboutHook(this);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { EndModal(mrWizardCancel); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { UserAction([this] { PrevAction(); }); });
  connect(btnNext, &QPushButton::clicked, this, [this] {
    // On either done page Next reads "Export" and ends the run; elsewhere it runs NextAction under
    // UserAction's error handling.
    if (IsDonePage(ActiveTab()))
      EndModal(mrWizardExport);
    else
      UserAction([this] { NextAction(); });
  });

  // Starting state: no quick-export panel, sorted by name, no preferred filter and no preparation
  // message.
  pnlFastForward->hide();
  SetSortMode(0);
  SetPreferredFilter(false);
  lblPrepMessage->clear();
  int32_t major = 0, minor = 0, release = 0, build = 0;
  GetProgramVersionParts(major, minor, release, build);
  setWindowTitle(ToQString("XELT: Velmora Tova Exporter " + std::to_string(major) + "." + std::to_string(minor) +
                           "." + std::to_string(release) + "." + std::to_string(build)));
  if (TrayIconHook) TrayIconHook();
  // Keys reach the wizard before its controls.
  qApp->installEventFilter(this);
  // Sets the Next button and its reason for the empty list.
  UpdateButtons();
}

TWizardForm::~TWizardForm() {
  // The application-wide filter must be removed before the form goes away, and the model is
  // detached from the table before the second cursor is closed.
  qApp->removeEventFilter(this);
  auto& open = OpenWizards();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  FModel->SetTable(nullptr);
  tblTargetsBack.Close();
}

// ---- sorting and the list ----

void TWizardForm::SetSortMode(int Mode) {
  // Out-of-range modes are clamped, so 5 becomes 1 (category) and -1 becomes 0 (name).
  Mode = std::clamp(Mode, 0, 1);
  if (cbModeSort->currentIndex() != Mode) cbModeSort->setCurrentIndex(Mode);
  // A bookmark keeps the focus on the same target while grouping rebuilds the rows.
  TBookmark focused = FModel->BookmarkOf(gridModes->currentIndex());
  FModel->SetGroupField(Mode == 1 ? "CATEGORY_NAME" : "");
  gridModes->setRootIsDecorated(Mode == 1);
  QModelIndex again = FModel->IndexOfBookmark(focused);
  if (again.isValid()) gridModes->setCurrentIndex(again);
}

int TWizardForm::GetSortMode() { return cbModeSort->currentIndex(); }

// QuickExport is always reset first, and only the special targets and the test-mode rule below can
// set it before OnFilterTarget sees it.
bool TWizardForm::FilterTarget(const TExportTargetInfo& Target, bool& QuickExport) {
  QuickExport = false;
  switch (Target.GlobalID) {
    case StateXMLTargetID:
      return FStateXMLUnlocked;
    case InputReportTargetID:
      return AdvDiagnosticsInputReportEnabled();
    case SampleEvaluatorTargetID:
      QuickExport = true;
      return AdvDiagnosticsSampleEvaluatorEnabled();
    case NormalizerTestTargetID:
      QuickExport = true;
      return AdvDiagnosticsNormalizerTestEnabled();
    default:
      break;
  }
  // A private target serves the makers' own tests and a planned one cannot export yet: neither
  // is offered, though an export that asks for one by its id still reaches its pages.
  if (Target.Disabled || Target.MetaStatus == etmsPrivate || Target.MetaStatus == etmsPlanned) return false;
  // In test mode, targets with odd ids offer quick export: id 7 does, id 8 does not;
  // OnFilterTarget may still change both answers.
  QuickExport = FTestMode && (Target.GlobalID % 2) != 0;
  bool listed = true;
  if (OnFilterTarget) OnFilterTarget(this, Target, QuickExport, listed);
  return listed;
}

// On a match the second cursor stays on that record, which FocusTarget and SetPreferredTargets
// then read; on a miss it is left at Eof.
bool TWizardForm::LocateBack(int32_t ID) {
  for (tblTargetsBack.First(); !tblTargetsBack.Eof(); tblTargetsBack.Next())
    if (tblTargetsBack.FieldByName("ID").AsInteger() == ID) return true;
  return false;
}

// A target already in the table is counted but not appended again, so refilling after an unlock
// adds only the new rows.
void TWizardForm::FillTargetList() {
  FListedCount = 0;
  FFirstListedID = 0;
  const TdmExportTargets* table = GetExportTargets();
  tblTargets.DisableControls();
  for (int c = 0; c < table->CategoryCount(); ++c) {
    const TExportTargetList* category = table->CategoryAt(c);
    for (int t = 0; t < category->TargetCount(); ++t) {
      const TExportTargetInfo& target = *category->TargetAt(t);
      bool quick = false;
      if (!FilterTarget(target, quick)) continue;
      // FFirstListedID is the first listed target in category order, and RunChooseTarget uses it
      // when only one is listed.
      if (FListedCount++ == 0) FFirstListedID = target.GlobalID;
      if (LocateBack(target.GlobalID)) continue;
      tblTargetsBack.Append();
      // DBID comes from a counter that only grows, so every appended row gets a new value.
      tblTargetsBack.FieldByName("DBID").SetAsInteger(FNextDBID++);
      tblTargetsBack.FieldByName("PARENT_ID").SetAsInteger(0);
      tblTargetsBack.FieldByName("ID").SetAsInteger(target.GlobalID);
      // Text fields are cut to fixed lengths: a 120-character label keeps its first 100
      // characters.
      tblTargetsBack.FieldByName("LABEL").SetAsString(target.FullLabel.substr(0, 100));
      tblTargetsBack.FieldByName("LABEL_SHORT").SetAsString(target.ShortLabel.substr(0, 32));
      tblTargetsBack.FieldByName("IS_FOLDER").SetAsBoolean(false);
      tblTargetsBack.FieldByName("ACTIVE").SetAsBoolean(true);
      // Image indexes below 2 are raised to 2: 0 or 1 becomes 2, while 5 stays 5.
      tblTargetsBack.FieldByName("IMAGE_INDEX").SetAsInteger(target.ImageIndex > 1 ? target.ImageIndex : 2);
      tblTargetsBack.FieldByName("URL").SetAsString(target.URL.substr(0, 250));
      // REUSABLE stores the quick-export answer and decides whether the Quick Export panel shows
      // for this row.
      tblTargetsBack.FieldByName("REUSABLE").SetAsBoolean(quick);
      // New rows start out not preferred; SetPreferredTargets or the Customize dialog mark them
      // later.
      tblTargetsBack.FieldByName("PREFERRED").SetAsBoolean(false);
      tblTargetsBack.FieldByName("CATEGORY_NAME").SetAsString(category->Caption.substr(0, 100));
      tblTargetsBack.FieldByName("SORTVALUE").SetAsString(SortValueOf(target.FullLabel).substr(0, 100));
      tblTargetsBack.Post();
    }
  }
  tblTargets.EnableControls();
  FModel->Reload();
  // Focuses the first record and returns to the list tab, which also forgets any chosen target.
  gridModes->setCurrentIndex(FModel->FirstRecordIndex());
  ShowTab(tsMode);
  UpdateButtons();
}

void TWizardForm::FocusTarget(int32_t ID) {
  // The export-state target is listed only after an unlock, so the unlock (and its refill) comes
  // before the search.
  if (ID == StateXMLTargetID) UnlockStateXMLTarget();
  if (!LocateBack(ID)) return;
  // The bookmark is the second cursor's record found by LocateBack; only a valid grid index moves
  // the focus.
  QModelIndex index = FModel->IndexOfBookmark(tblTargetsBack.GetBookmark());
  if (index.isValid()) gridModes->setCurrentIndex(index);
}

void TWizardForm::UnlockStateXMLTarget() {
  if (FStateXMLUnlocked) return;
  FStateXMLUnlocked = true;
  // Back to name order, then refill so the unlocked target is added.
  SetSortMode(0);
  FillTargetList();
}

void TWizardForm::FocusedRowChanged() {
  UpdateButtons();
  // Reseller runs never offer quick export.
  if (FResellerMode) {
    pnlFastForward->hide();
  } else {
    pnlFastForward->setVisible(FModel->Boolean(gridModes->currentIndex(), "REUSABLE"));
    lblQuickTarget->setText(ToQString(FModel->Text(gridModes->currentIndex(), "LABEL_SHORT")));
  }
  std::string url = FModel->Text(gridModes->currentIndex(), "URL");
  // The address is HTML-escaped and the link points to "#", because the click handler reads the
  // real address from the row.
  lblURL->setText(url.empty() ? QString()
                              : "<a href=\"#\" style=\"text-decoration: underline\">" + ToQString(url).toHtmlEscaped() +
                                    "</a>");
}

int32_t TWizardForm::GetSelectedTargetID() {
  // Once a target is chosen the wizard works on it, whether the list shows it or not.
  if (FChosenID > 0 && ActiveTab() != tsMode) return FChosenID;
  return FModel->Integer(gridModes->currentIndex(), "ID");
}

// ---- the owner's settings ----

void TWizardForm::SetAvailableFields(const std::string& Fields) {
  FAvailableFields = Fields;
  // Only pages already cached get the new fields here; pages created later receive them in
  // GetTargetPage.
  for (TSubWizardForm* page : FPageCache)
    if (auto* setup = dynamic_cast<IGridFieldSetup*>(page)) {
      setup->SetAvailableFields(FAvailableFields);
      setup->SetDefaultLayout(FDefaultGridLayout);
    }
}

void TWizardForm::SetDefaultGridLayout(const std::string& Layout) {
  FDefaultGridLayout = Layout;
  // Reapplies both values to every cached page.
  SetAvailableFields(FAvailableFields);
}

void TWizardForm::SetResellerMode(bool On, const std::string& LastClientID, const TStringList& ClientIDs,
                                  const TStringList& ClientNames, const std::string& ResellerName) {
  // Switching off does nothing; once on, reseller mode stays on for this form.
  if (!On) return;
  lblResellerName->setText(ToQString(ResellerName));
  FResellerClientIDs.clear();
  for (int i = 0; i < ClientIDs.Count(); ++i) FResellerClientIDs.push_back(ClientIDs.Strings(i));
  lbResellerClient->clear();
  for (int i = 0; i < ClientNames.Count(); ++i) lbResellerClient->addItem(ToQString(ClientNames.Strings(i)));
  // The last client is matched case-insensitively by id, and its index is used as a list row; a
  // row outside the list leaves nothing selected.
  int selected = -1;
  for (size_t i = 0; i < FResellerClientIDs.size(); ++i)
    if (AnsiSameText(FResellerClientIDs[i], LastClientID)) {
      selected = static_cast<int>(i);
      break;
    }
  if (selected >= 0 && selected < lbResellerClient->count())
    lbResellerClient->setCurrentRow(selected);
  else
    lbResellerClient->clearSelection();
  FResellerMode = true;
  // Refreshed so the Quick Export panel hides at once.
  FocusedRowChanged();
}

int TWizardForm::SelectedClientRow() const {
  // The selection, not the current row: the list gets a current row as soon as it has the focus.
  const QList<QListWidgetItem*> selected = lbResellerClient->selectedItems();
  return selected.isEmpty() ? -1 : lbResellerClient->row(selected.front());
}

std::string TWizardForm::GetSelectedResellerClientID() {
  int row = SelectedClientRow();
  // A selected row with no matching id gives an empty id.
  if (row < 0 || row >= static_cast<int>(FResellerClientIDs.size())) return "";
  return FResellerClientIDs[row];
}

std::string TWizardForm::GetResellerComment() { return FromQString(ebResellerComment->text()); }

void TWizardForm::SetConfiguration(const TExportConfiguration& Configuration) {
  // The target is focused before the settings are copied.
  FocusTarget(Configuration.CurrentTarget);
  FConfiguration->Assign(&Configuration);
}

void TWizardForm::GetConfiguration(TExportConfiguration& Configuration) {
  // After "Use Previous Settings" only CurrentTarget is written, and the caller's settings are
  // left as they were.
  if (!FUsePrevious) Configuration.Assign(FConfiguration.get());
  Configuration.CurrentTarget = GetSelectedTargetID();
}

// ---- preferred targets ----

void TWizardForm::SetPreferredFilter(bool On) {
  FPreferredFilter = On;
  tblTargets.SetFiltered(On);
  pnlCustomize->setVisible(On);
}

bool TWizardForm::SetPreferredTargets(const TPreferredList* List) {
  // A null or empty list changes nothing and returns false.
  if (!List || List->Count() == 0) return false;
  bool any = false;
  // The list is applied only if at least one id names an active non-folder row in the table, so
  // the filtered list cannot end up without a real target.
  for (int32_t id : List->Items())
    if (LocateBack(id) && tblTargetsBack.FieldByName("ACTIVE").AsBoolean() &&
        !tblTargetsBack.FieldByName("IS_FOLDER").AsBoolean()) {
      any = true;
      break;
    }
  if (!any) return false;
  tblTargets.DisableControls();
  // Every row is rewritten: preferred exactly when its id is in List.
  for (tblTargetsBack.First(); !tblTargetsBack.Eof(); tblTargetsBack.Next()) {
    tblTargetsBack.Edit();
    tblTargetsBack.FieldByName("PREFERRED").SetAsBoolean(List->Contains(tblTargetsBack.FieldByName("ID").AsInteger()));
    tblTargetsBack.Post();
  }
  tblTargets.EnableControls();
  // Refresh applies the new PREFERRED values to the filter before the filter is switched on and
  // the model reloads.
  tblTargets.Refresh();
  SetPreferredFilter(true);
  FModel->Reload();
  gridModes->setCurrentIndex(FModel->FirstRecordIndex());
  return true;
}

bool TWizardForm::GetPreferredTargets(std::unique_ptr<TPreferredList>& List, bool& AlwaysEnableAll) {
  List.reset();
  // With no filter, every target counts as enabled and no list is returned.
  if (!FPreferredFilter) {
    AlwaysEnableAll = true;
    return false;
  }
  AlwaysEnableAll = FAlwaysEnableAll;
  // "Always enable all" returns true with a null list.
  if (AlwaysEnableAll) return true;
  for (tblTargetsBack.First(); !tblTargetsBack.Eof(); tblTargetsBack.Next())
    if (tblTargetsBack.FieldByName("PREFERRED").AsBoolean()) {
      // The list is created only when a preferred row is found, so a filter with no preferred rows
      // returns true with a null list.
      if (!List) List = std::make_unique<TPreferredList>();
      List->AddUnique(tblTargetsBack.FieldByName("ID").AsInteger());
    }
  return true;
}

void TWizardForm::ShowCustomizeDialog() {
  TCustomizeTargetsForm dialog(this);
  for (tblTargetsBack.First(); !tblTargetsBack.Eof(); tblTargetsBack.Next())
    if (!tblTargetsBack.FieldByName("IS_FOLDER").AsBoolean())
      dialog.AddTarget(tblTargetsBack.FieldByName("LABEL").AsString(), tblTargetsBack.FieldByName("ID").AsInteger(),
                       tblTargetsBack.FieldByName("PREFERRED").AsBoolean());
  dialog.SetAlwaysEnableAll(FAlwaysEnableAll);
  // Any result other than 1 (Accepted) leaves the table and the flag unchanged.
  if (dialog.exec() != 1) return;
  FAlwaysEnableAll = dialog.GetAlwaysEnableAll();
  tblTargets.DisableControls();
  for (tblTargetsBack.First(); !tblTargetsBack.Eof(); tblTargetsBack.Next()) {
    tblTargetsBack.Edit();
    tblTargetsBack.FieldByName("PREFERRED").SetAsBoolean(
        FAlwaysEnableAll || dialog.IsTargetChecked(tblTargetsBack.FieldByName("ID").AsInteger()));
    tblTargetsBack.Post();
  }
  tblTargets.EnableControls();
  tblTargets.Refresh();
  FModel->Reload();
  // The focus is reset only when the filter dropped the focused row.
  if (!gridModes->currentIndex().isValid()) gridModes->setCurrentIndex(FModel->FirstRecordIndex());
  UpdateButtons();
}

// ---- pages ----

QWidget* TWizardForm::ActiveTab() const { return pcMain->currentWidget(); }
bool TWizardForm::IsDonePage(QWidget* Tab) const { return Tab == tsDone || Tab == tsResellerDone; }

void TWizardForm::ShowTab(QWidget* Tab) {
  pcMain->setCurrentWidget(Tab);
  // Going back to the list forgets the chosen target, so GetSelectedTargetID reads the grid again.
  if (Tab == tsMode) FChosenID = 0;
}

TSubWizardForm* TWizardForm::GetTargetPage(int32_t ID) {
  // One page per target id, created on first use and reused after that; a target with no page gets
  // null.
  for (TSubWizardForm* page : FPageCache)
    if (page->TargetID == ID) return page;
  // A new page is hidden and given the grid fields, the default layout and Parameters before it is
  // cached.
  TSubWizardForm* page = CreateTargetSubwizard(this, ID);
  if (!page) return nullptr;
  page->hide();
  if (auto* setup = dynamic_cast<IGridFieldSetup*>(page)) {
    setup->SetAvailableFields(FAvailableFields);
    setup->SetDefaultLayout(FDefaultGridLayout);
  }
  page->SetParameters(Parameters);
  FPageCache.push_back(page);
  return page;
}

void TWizardForm::SelectTarget(int32_t ID, bool Jump) {
  // The target's select hook fires before its page is looked up.
  if (FTargetSelectHooks)
    if (TTargetSelectHook* hook = FTargetSelectHooks->FindHook(ID)) hook->Fire();
  TSubWizardForm* page = GetTargetPage(ID);
  TConnectorConfiguration* settings = FConfiguration->Find(ID);
  // A target with no page goes straight to the done page, with its id kept as the chosen one.
  if (!page) {
    UnhostPage();
    FChosenID = ID;
    ChooseDonePage();
    return;
  }
  // Stored settings are loaded only when the configuration has an entry for this target.
  if (settings) page->LoadConfiguration(settings);
  StartPage(page, Jump);
}

void TWizardForm::StartPage(TSubWizardForm* Page, bool Jump) {
  // The hourglass and the preparation message are undone on both paths, and an exception from
  // Prepare is passed on to the caller, usually UserAction.
  PushCursor(crHourGlass);
  bool prepared = false;
  try {
    lblPrepMessage->setText(ToQString(Page->GetPrepareMessage()));
    ProcessMessages();
    prepared = Page->Prepare();
  } catch (...) {
    lblPrepMessage->clear();
    PopCursor();
    throw;
  }
  lblPrepMessage->clear();
  PopCursor();
  // When Prepare refuses, the wizard stays on its current tab and nothing is hosted.
  if (!prepared) return;
  // The page's history is loaded only once per page.
  if (!Page->HistoryLoaded) Page->LoadHistory();
  FChosenID = Page->TargetID;
  ShowTab(tsSubwizard);
  FChosenID = Page->TargetID;
  // The page is hosted after the tab switch, and the header and step are shown before Start or
  // AutoAdvance runs.
  HostPage(Page);
  lblSubwizardHeader->setText(ToQString("Export to " + Page->TargetName));
  ShowStepCaption(Page);
  if (Jump)
    Page->AutoAdvance();
  else
    Page->Start();
}

void TWizardForm::HostPage(TSubWizardForm* Page) {
  if (Page == FHostedPage) return;
  UnhostPage();
  Page->hide();
  // Plain widget flags keep the page inside the host panel instead of in a window of its own.
  Page->setWindowFlags(Qt::Widget);
  Page->setParent(pnlSubwizardHost);
  pnlSubwizardHost->layout()->addWidget(Page);
  Page->show();
  FHostedPage = Page;
}

void TWizardForm::UnhostPage() {
  if (!FHostedPage) return;
  FHostedPage->hide();
  // The page keeps its parent and its place in FPageCache, so hosting it again reuses it.
  pnlSubwizardHost->layout()->removeWidget(FHostedPage);
  FHostedPage = nullptr;
}

void TWizardForm::ShowStepCaption(TSubWizardForm* SubWizard) {
  // A page reporting step 2 shows "Step 2.".
  lblSubwizardStep->setText(ToQString("Step " + std::to_string(SubWizard->GetStepNumber()) + "."));
  lblStepDescription->setText(ToQString(SubWizard->GetStepDescription()));
}

void TWizardForm::FillNormalizerSchemeCombo() {
  std::vector<TNormalizerSchemeItem> items;
  int index = -1;
  FillSchemeItems(items, index, *GetNormalizerSettings());
  cbNormalizerSchemes->clear();
  for (const TNormalizerSchemeItem& item : items)
    cbNormalizerSchemes->addItem(ToQString(item.Text), QVariant::fromValue(static_cast<void*>(item.Scheme)));
  // An index of -1 shows no scheme as selected.
  cbNormalizerSchemes->setCurrentIndex(index);
}

void TWizardForm::ChooseDonePage() {
  ShowTab(FResellerMode ? tsResellerDone : tsDone);
  // A hosted page may ask for a normalization scheme by GUID; the scheme is selected only if
  // activating it succeeds.
  if (auto* request = dynamic_cast<INormalizerSchemeRequest*>(FHostedPage)) {
    std::string guid = request->GetNormalizerSchemeGUID();
    if (!guid.empty()) {
      TXELTNormalizerSettings* settings = GetNormalizerSettings();
      if (settings->ActivateTargetScheme(guid, "test")) settings->SelectSchemeByGUID(guid);
    }
  }
  FillNormalizerSchemeCombo();
}

void TWizardForm::SavePageSettings() {
  if (!FHostedPage) return;
  // The page writes its own target's settings, which need not be the focused row's.
  if (TConnectorConfiguration* settings = FConfiguration->Find(FHostedPage->TargetID))
    FHostedPage->SaveConfiguration(settings);
}

// ---- host operations ----

void TWizardForm::SubWizardFinished(TSubWizardForm* SubWizard) {
  // In order: the done page, the chosen id, the page's settings, the buttons, then the page
  // history; auto runs export only outside reseller mode, where a client must still be chosen.
  int32_t id = SubWizard->TargetID;
  ChooseDonePage();
  FChosenID = id;
  SavePageSettings();
  UpdateButtons();
  SubWizard->SaveHistory();
  if (FAuto && !FResellerMode) EndModal(mrWizardExport);
}

void TWizardForm::SubWizardStateChanged(TSubWizardForm*) { UpdateButtons(); }
void TWizardForm::SubWizardStepChanged(TSubWizardForm* SubWizard) { ShowStepCaption(SubWizard); }

void TWizardForm::BeginBusy(const std::string& Text) {
  PushCursor(crHourGlass);
  // Captions are stacked, so nested busy calls restore them in reverse order; an empty Text keeps
  // the current caption but still pushes it.
  FStepCaptions.push_back(FromQString(lblStepDescription->text()));
  if (!Text.empty()) {
    lblStepDescription->setText(ToQString(Text));
    ProcessMessages();
  }
}

void TWizardForm::EndBusy() {
  if (!FStepCaptions.empty()) {
    lblStepDescription->setText(ToQString(FStepCaptions.back()));
    FStepCaptions.pop_back();
  }
  // The hourglass is popped even when no caption was stacked.
  PopCursor();
  ProcessMessages();
}

void TWizardForm::RequestNext(QObject*) { UserAction([this] { NextAction(); }); }

// ---- navigation ----

void TWizardForm::UserAction(const std::function<void()>& Action) {
  // An action of the user ends at an error: a refused choice says nothing more, any other
  // error is shown and the wizard stays where it was.
  try {
    Action();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  }
  // The buttons are refreshed whether the action succeeded or threw.
  UpdateButtons();
}

void TWizardForm::NextAction() {
  QWidget* tab = ActiveTab();
  if (tab == tsMode) {
    int32_t id = GetSelectedTargetID();
    // Only a positive id starts a target.
    if (id > 0) SelectTarget(id, false);
  } else if (tab == tsSubwizard) {
    // The page checks its current page before it moves on.
    if (FHostedPage && FHostedPage->ValidateCurrentPage()) FHostedPage->NextPage();
  }
  UpdateButtons();
}

void TWizardForm::PrevAction() {
  QWidget* tab = ActiveTab();
  if (IsDonePage(tab)) {
    // From a done page with a hosted page, Previous goes back into that page and keeps the chosen
    // id.
    if (FHostedPage) {
      int32_t id = FChosenID;
      ShowTab(tsSubwizard);
      FChosenID = id;
      FHostedPage->ReturnFromFinish();
    } else if (!FLocked) {
      ShowTab(tsMode);
    }
  } else if (tab == tsSubwizard) {
    // From the page's first page, Previous goes to the list unless the run is locked.
    if (FHostedPage && !FHostedPage->IsFirstPage())
      FHostedPage->PreviousPage();
    else if (!FLocked)
      ShowTab(tsMode);
  }
  UpdateButtons();
}

void TWizardForm::UpdateButtons() {
  QWidget* tab = ActiveTab();
  bool done = IsDonePage(tab);
  btnNext->setText(done ? "&Export" : "&Next >>");
  if (tab == tsMode) {
    btnPrev->setEnabled(false);
    btnNext->setEnabled(GetSelectedTargetID() > 0);
  } else if (tab == tsSubwizard) {
    btnPrev->setEnabled(true);
    // Next follows the hosted page's answer for its current page.
    btnNext->setEnabled(FHostedPage && FHostedPage->IsPageComplete(FHostedPage->CurrentPage()));
  } else if (tab == tsResellerDone) {
    btnPrev->setEnabled(true);
    btnNext->setEnabled(SelectedClientRow() >= 0);
  } else {
    btnPrev->setEnabled(true);
    btnNext->setEnabled(true);
  }
  std::string reason;
  if (!btnNext->isEnabled()) {
    // The reason explains a disabled Next and is hidden while Next is enabled.
    if (tab == tsMode)
      reason = FModel->FirstRecordIndex().isValid() ? "Select an export target." : "No export target is listed.";
    else if (tab == tsSubwizard && FHostedPage)
      reason = FHostedPage->GetIncompleteReason(FHostedPage->CurrentPage());
    else if (tab == tsResellerDone)
      reason = "Select the client this export batch is intended for.";
  }
  lblNextReason->setText(ToQString(reason));
  lblNextReason->setVisible(!reason.empty());
}

// ---- keys ----

bool TWizardForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Only key presses inside this wizard's own visible window are looked at.
  if (Event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(Watched);
  if (!widget || widget->window() != this || !isVisible()) return false;
  // A key that its control leaves travels on to the control's parents: the wizard looks at
  // each key once, where it starts.
  auto* key = static_cast<QKeyEvent*>(Event);
  const TSeenKey seen{Event, key->timestamp(), key->key(), static_cast<int>(key->modifiers())};
  // The same event data arriving at an ancestor of the previous receiver means the key is moving
  // up the parent chain.
  const bool travelling = seen == FLastKey && FLastKeyReceiver && widget->isAncestorOf(FLastKeyReceiver);
  FLastKey = seen;
  FLastKeyReceiver = widget;
  if (travelling) return false;
  // Escape cancels from any control.
  if (key->key() == Qt::Key_Escape) {
    EndModal(mrWizardCancel);
    return true;
  }
  // Enter is "&Next >>" wherever the keyboard is, except on a button that answers it itself;
  // a page's buttons do not (they are not in a dialog), so Enter after Browse still goes on.
  auto* button = qobject_cast<QPushButton*>(widget);
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
      !(button && (button->autoDefault() || button->isDefault()))) {
    if (btnNext->isEnabled()) btnNext->click();
    return true;
  }
  // Alt with a letter or digit is a button's mnemonic, never text: one that no enabled button
  // took (Next while it is disabled) does nothing, rather than type its letter into a box.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  // For example, Alt+N with Next disabled is swallowed instead of typing "n".
  if ((mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier)) &&
      ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)))
    return true;
  // The keys below act only on the target list.
  if (ActiveTab() != tsMode) return false;
  // Ctrl+P ends the run with the pseudo-export result.
  if (key->key() == Qt::Key_P && (key->modifiers() & Qt::ControlModifier)) {
    EndModal(mrWizardPseudoExport);
    return true;
  }
  // With Shift held, typing Q, Z and V leaves "QZV" at the end of FTypedKeys and unlocks, focuses
  // and opens the export-state target; any other shifted key adds a byte that breaks the run, and
  // an unshifted key clears it.
  if (key->modifiers() & Qt::ShiftModifier) {
    // The shifted letters still reach the list, where they find a target by its label.
    if (key->key() == Qt::Key_Shift)
      FTypedKeys += ShiftKeyChar;
    else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
      FTypedKeys += static_cast<char>(key->key());
    else
      FTypedKeys += '\x01';
    if (FTypedKeys.size() >= 3 && FTypedKeys.compare(FTypedKeys.size() - 3, 3, UnlockSequence) == 0) {
      FTypedKeys.clear();
      UserAction([this] {
        UnlockStateXMLTarget();
        FocusTarget(StateXMLTargetID);
        NextAction();
      });
      return true;
    }
    return false;
  }
  FTypedKeys.clear();
  return false;
}

void TWizardForm::closeEvent(QCloseEvent* Event) {
  // Closing the window counts as Cancel.
  EndModal(mrWizardCancel);
  Event->accept();
}

// ---- run modes ----

void TWizardForm::EndModal(int Result) {
  FModalResult = Result;
  // The result is kept even before the loop runs, so a call from OnShown ends the run before FLoop
  // starts.
  if (FLoop.isRunning()) FLoop.exit(Result);
}

void TWizardForm::OnShown() {
  raise();
  activateWindow();
  SwitchToWindow(this, true);
  if (ActiveTab() == tsMode)
    QTimer::singleShot(0, gridModes, [grid = gridModes] {
      if (grid->isVisible() && grid->isEnabled()) grid->setFocus();
    });
  // An auto run that reached the plain done page exports as soon as the window shows.
  if (FAuto && !FResellerMode && ActiveTab() == tsDone) EndModal(mrWizardExport);
}

int TWizardForm::ShowModalWithCallback() {
  auto& open = OpenWizards();
  // The newest wizard goes to the front, and TRemove takes it out of the list on every way out of
  // this method.
  open.insert(open.begin(), this);
  struct TRemove {
    TWizardForm* Form;
    ~TRemove() {
      auto& list = OpenWizards();
      list.erase(std::remove(list.begin(), list.end(), Form), list.end());
    }
  } remove{this};
  std::unique_ptr<QTimer> timer;
  if (OnCallback) {
    timer = std::make_unique<QTimer>();
    // OnCallback is polled every 100 ms while the wizard is shown.
    timer->setInterval(100);
    connect(timer.get(), &QTimer::timeout, this, [this] {
      if (OnCallback) OnCallback();
    });
    timer->start();
  }
  FModalResult = 0;
  setWindowModality(Qt::ApplicationModal);
  QScreen* screen = QGuiApplication::primaryScreen();
  // Sized only while no size has been set, so a later run keeps the size the user chose.
  if (!testAttribute(Qt::WA_Resized)) {
    // The first size is what the tabs and the hosted page ask for in this font, at least the
    // minimum, within the screen; the user may make it larger.
    QSize first = sizeHint().expandedTo(minimumSize());
    if (screen) first = first.boundedTo(screen->availableGeometry().size());
    resize(first);
  }
  // The window is centred on the primary screen each time it is shown.
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
  OnShown();
  // The loop runs only when OnShown has not already ended the run.
  if (FModalResult == 0) FLoop.exec();
  hide();
  return FModalResult;
}

int TWizardForm::RunChooseTarget(int32_t PreselectedID) {
  // With exactly one listed target, that target runs locked and the list never shows.
  if (FListedCount == 1 && FFirstListedID > 0) return RunLockedTarget(FFirstListedID);
  FocusTarget(PreselectedID);
  return ShowModalWithCallback();
}

int TWizardForm::RunLockedTarget(int32_t TargetID) {
  // FLocked lasts only for this run.
  FLocked = true;
  FocusTarget(TargetID);
  SelectTarget(TargetID, false);
  UpdateButtons();
  int result = ShowModalWithCallback();
  FLocked = false;
  return result;
}

int TWizardForm::RunToEnd(int32_t TargetID, bool Locked) {
  // FAuto is cleared however the method ends.
  struct TAutoFlag {
    bool& Flag;
    ~TAutoFlag() { Flag = false; }
  } autoFlag{FAuto};
  FAuto = true;
  if (FListedCount == 1 && FFirstListedID > 0) {
    FLocked = true;
    FocusTarget(FFirstListedID);
    // The single listed target jumps ahead only when it is the requested one; otherwise it starts
    // normally.
    SelectTarget(FFirstListedID, FFirstListedID == TargetID);
  } else {
    FLocked = Locked;
    FocusTarget(TargetID);
    SelectTarget(TargetID, true);
  }
  UpdateButtons();
  // An auto run that reached the done page without help exports without showing the window.
  if (ActiveTab() == tsDone) return mrWizardExport;
  return ShowModalWithCallback();
}

int64_t TWizardForm::WindowHandle() {
  // The native handle is given only on the xcb platform; everywhere else 0 is returned.
  if (QGuiApplication::platformName() != "xcb") return 0;
  return static_cast<int64_t>(winId());
}

void TWizardForm::BringNewestWizardToFront() {
  auto& open = OpenWizards();
  // OpenWizards keeps the newest wizard first.
  if (!open.empty()) SwitchToWindow(open.front(), true);
}

void TWizardForm::RunTestWizard(const std::function<void()>& OnExit) {
  auto form = std::make_unique<TWizardForm>();
  form->EnableTestMode();
  // OnExit is tied to the Cancel button's click only.
  if (OnExit) connect(form->btnCancel, &QPushButton::clicked, form.get(), [OnExit] { OnExit(); });
  form->FillTargetList();
  BringExporterToFront();
  form->ShowWizard();
}

// Registers factories so export runs create this wizard and the progress form through the run
// hooks.
void InstallExportWindowFactories() {
  TExportRunHooks hooks = GetExportRunHooks();
  hooks.NewWizard = []() -> std::unique_ptr<IExportWizard> { return std::make_unique<TWizardForm>(); };
  hooks.NewProgress = []() -> std::unique_ptr<IExportProgress> { return std::make_unique<TProgressForm2>(); };
  SetExportRunHooks(std::move(hooks));
}
