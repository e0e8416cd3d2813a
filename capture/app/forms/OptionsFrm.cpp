/*
 * Builds the options dialog: pages on tabs down the left side, each on a scrolling sheet, holding
 * resource links, general switches, capture exclusions and four hosted editor forms for custom
 * fields, the preprocessor, the normalizer and user tags. The constructor builds the pages and
 * calls FormCreate, which hosts the editors and fills the hotkey and skin lists; values come in
 * through LoadFromSettings and go out through StoreToSettings. Each show from the program sizes
 * the dialog to the screen and refreshes the skin choice. Visited flags record which hosted pages
 * were opened: OK validates user tags only when visited, and every way of cancelling asks before
 * unsaved custom field or user tag edits are dropped.
 */
#include "capture/app/forms/OptionsFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/Normalization.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/forms/AboutFrm.h"
#include "capture/app/forms/CustomFieldManageFrm.h"
#include "capture/app/forms/PreprocessorSetupFrm.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/UserTagManagerFrm.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/exception.h"
#include "ui/NormalizerConfigFrm.h"
#include "ui/SheetScrollArea.h"
#include "ui/uiStrings.h"

namespace {

QCheckBox* NewCheck(QWidget* Parent, const char* Caption, const char* Name) {
  auto* Box = new QCheckBox(Caption, Parent);
  Box->setObjectName(Name);
  return Box;
}

QLabel* NewLabel(QWidget* Parent, const QString& Caption, const char* Name) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setObjectName(Name);
  return Label;
}

// Tabs appear in the order of these calls, so the constructor's sequence fixes the page order.
QWidget* NewPage(QTabWidget* Pages, const char* Caption, const char* Name) {
  auto* Page = new QWidget(Pages);
  Page->setObjectName(Name);
  Pages->addTab(Page, Caption);
  return Page;
}

// What a page holds, on a sheet that scrolls when the dialog is lower than the page's controls
// need (a small screen, a large scale): the dialog then still fits the screen with OK and
// Cancel on it.
void OnScrollingSheet(QWidget* Page, QWidget* Sheet) {
  // The page gets a zero-margin layout holding only the scroll area, so the area fills the page.
  auto* Area = new TSheetScrollArea(Sheet, Page);
  // Object names derive from the page's, e.g. tsGeneral gives tsGeneralScroll and tsGeneralSheet.
  Area->setObjectName(Page->objectName() + "Scroll");
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Area);
}

QWidget* ScrollingSheet(QWidget* Page) {
  auto* Sheet = new QWidget(Page);
  Sheet->setObjectName(Page->objectName() + "Sheet");
  OnScrollingSheet(Page, Sheet);
  return Sheet;
}

// Tabs on the left with their captions written across, as a list of pages reads; upright
// captions would not all fit beside a page of the dialog's height.
class TLeftTabBar : public QTabBar {
public:
  using QTabBar::QTabBar;

protected:
  // For a West bar the base hint is tall and narrow to suit a turned label; transposed it becomes
  // wide and short, and at least 110 wide, e.g. 30 by 80 becomes 110 by 30.
  QSize tabSizeHint(int Index) const override {
    QSize Size = QTabBar::tabSizeHint(Index);
    Size.transpose();
    return Size.expandedTo(QSize(110, 0));
  }
  void paintEvent(QPaintEvent*) override {
    QStylePainter Painter(this);
    QStyleOptionTab Option;
    for (int i = 0; i < count(); ++i) {
      // Hidden tabs, such as Add-Ins, are not drawn.
      if (!isTabVisible(i)) continue;
      initStyleOption(&Option, i);
      Painter.drawControl(QStyle::CE_TabBarTabShape, Option);
      // The style turns the labels of left tabs on their side; turned back, they read across.
      Painter.save();
      // The label rectangle is transposed about the tab's centre so that, once the painter turns
      // 90 degrees around that centre, it covers the tab exactly.
      QSize Size = Option.rect.size();
      Size.transpose();
      QRect Label(QPoint(), Size);
      Label.moveCenter(Option.rect.center());
      Option.rect = Label;
      const QPoint Centre = tabRect(i).center();
      Painter.translate(Centre);
      Painter.rotate(90);
      Painter.translate(-Centre);
      Painter.drawControl(QStyle::CE_TabBarTabLabel, Option);
      // Restoring before the next tab keeps each tab's rotation from adding onto the previous one.
      Painter.restore();
    }
  }
};

class TLeftTabWidget : public QTabWidget {
public:
  explicit TLeftTabWidget(QWidget* Parent) : QTabWidget(Parent) {
    // The bar is replaced first; setTabPosition then gives it the West shape that its size hint
    // and painting assume.
    setTabBar(new TLeftTabBar(this));
    setTabPosition(QTabWidget::West);
  }
};

// A hosted editor form: without border, filling its page, scrolling like the other pages.
void Host(QWidget* Page, QWidget* Form) {
  // Qt::Widget makes the form a plain child, drawn inside its page instead of as a window of its
  // own.
  Form->setWindowFlags(Qt::Widget);
  OnScrollingSheet(Page, Form);
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* Parent, TdmStyle* Style, const TCustomFieldsManager* CustomFields,
                           TPrepExpForm* ExpForm, TNormalizerSettings* NormalizerSettings)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      Opener([](const std::string& Address) { ShellOpen(Address); }),
      FStyle(Style),
      FCustomFields(CustomFields),
      FExpForm(ExpForm) {
  setObjectName("OptionsForm");
  setWindowTitle("Lumivox Options");
  // The usual first size; showing bounds it to the screen, and the pages scroll below what
  // their controls need.
  resize(640, 560);

  // Pages must exist before the Create calls put their sheets on them and before FormCreate hosts
  // the editors.
  pcMain = new TLeftTabWidget(this);
  pcMain->setObjectName("pcMain");
  tsResources = NewPage(pcMain, "Resources", "tsResources");
  tsGeneral = NewPage(pcMain, "General", "tsGeneral");
  tsExclusions = NewPage(pcMain, "Exclusions", "tsExclusions");
  tsNormalizer = NewPage(pcMain, "Normalizer", "tsNormalizer");
  tsUserTags = NewPage(pcMain, "User Tags", "tsUserTags");
  tsCustomFields = NewPage(pcMain, "Custom Fields", "tsCustomFields");
  tsPreprocessor = NewPage(pcMain, "Preprocessor", "tsPreprocessor");
  tsAddIns = NewPage(pcMain, "Add-Ins", "tsAddIns");
  CreateResourcesPage();
  CreateGeneralPage();
  CreateExclusionsPage();

  // The Cancel button triggers this action, and reject() calls the same handler, so every way of
  // cancelling goes through its confirmation.
  actCancel = new QAction("Cancel", this);
  actCancel->setObjectName("actCancel");
  connect(actCancel, &QAction::triggered, this, [this] { actCancelExecute(); });
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  btnOK = new QPushButton("OK", pnlBottom);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  // OK is the default button, so Enter goes to btnOKClick; Cancel and the resource buttons are
  // kept from becoming default.
  btnOK->setAutoDefault(true);
  btnCancel = new QPushButton(actCancel->text(), pnlBottom);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
  auto* Bottom = new QHBoxLayout(pnlBottom);
  Bottom->setContentsMargins(8, 6, 8, 6);
  Bottom->addStretch();
  Bottom->addWidget(btnOK);
  Bottom->addWidget(btnCancel);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(6, 6, 6, 0);
  Layout->addWidget(pcMain, 1);
  Layout->addWidget(pnlBottom);

  // FormCreate runs once pages and buttons exist; the page-change signal is connected only
  // afterwards, so FormCreate's own page selection marks nothing visited.
  FormCreate(NormalizerSettings);
  connect(pcMain, &QTabWidget::currentChanged, this, [this](int Index) { pcMainPageChanging(Index); });
  // clicked fires on user clicks but not on setChecked, so LoadFromSettings updates the controls
  // itself.
  connect(chkExclusionsEnabled, &QCheckBox::clicked, this, [this] { UpdateExclusionControls(); });
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::CreateResourcesPage() {
  QWidget* Sheet = ScrollingSheet(tsResources);
  auto* Layout = new QVBoxLayout(Sheet);
  auto panel = [&](const char* Name, const char* Heading, const QString& Description, const char* DescriptionName,
                   const char* Button, const char* ButtonName, QPushButton*& ButtonField) -> QLabel* {
    // Each panel is a framed row: a bold heading and a description beside its button. The
    // description label is returned so a caller can fill it later, as done for About.
    auto* Panel = new QFrame(Sheet);
    Panel->setObjectName(Name);
    Panel->setFrameShape(QFrame::StyledPanel);
    QLabel* Head = NewLabel(Panel, Heading, (std::string(Name) + "Heading").c_str());
    QFont Bold = Head->font();
    Bold.setBold(true);
    Head->setFont(Bold);
    QLabel* Text = NewLabel(Panel, Description, DescriptionName);
    ButtonField = new QPushButton(Button, Panel);
    ButtonField->setObjectName(ButtonName);
    ButtonField->setAutoDefault(false);
    ButtonField->setMinimumWidth(130);
    auto* Texts = new QVBoxLayout;
    Texts->addWidget(Head);
    Texts->addWidget(Text);
    auto* Row = new QHBoxLayout(Panel);
    Row->addLayout(Texts, 1);
    Row->addWidget(ButtonField, 0, Qt::AlignVCenter);
    Layout->addWidget(Panel);
    return Text;
  };
  panel("pnlGetUpdates", "get updates", "Get the latest updates available for Lumivox.", "lblGetUpdates",
        "Check for Updates", "btnCheckForUpdates", btnCheckForUpdates);
  panel("pnlWebsite", "go to Velmora website", "Access video tutorials, training materials, and more.", "lblWebsite",
        "Velmora Website", "btnWebsite", btnWebsite);
  panel("pnlSamplePage", "check out the sample page", "Try Lumivox on a fictional list of contacts.", "lblSamplePage",
        "Go to Sample Page", "btnSamplePage", btnSamplePage);
  // The About text is left empty here; FormCreate fills it with the version number.
  lblAboutDescription = panel("pnlAbout", "about Lumivox", QString(), "lblAboutDescription", "About", "btnAbout", btnAbout);
  Layout->addStretch();
  connect(btnCheckForUpdates, &QPushButton::clicked, this, [this] { btnCheckForUpdatesClick(); });
  connect(btnWebsite, &QPushButton::clicked, this, [this] { btnWebsiteClick(); });
  connect(btnSamplePage, &QPushButton::clicked, this, [this] { btnSamplePageClick(); });
  connect(btnAbout, &QPushButton::clicked, this, [this] { btnAboutClick(); });
}

void TOptionsForm::CreateGeneralPage() {
  QWidget* Sheet = ScrollingSheet(tsGeneral);
  auto* Layout = new QVBoxLayout(Sheet);

  grpTopOptions = new QGroupBox("Top Options", Sheet);
  grpTopOptions->setObjectName("grpTopOptions");
  chkConfirmOnDelete = NewCheck(grpTopOptions, "Confirm on delete", "chkConfirmOnDelete");
  chkMinimizeOnStartup = NewCheck(grpTopOptions, "Minimize this program on startup", "chkMinimizeOnStartup");
  chkAutoStartProgram = NewCheck(grpTopOptions, "Run this program when Windows starts", "chkAutoStartProgram");
  lblHotkey = NewLabel(grpTopOptions, "Hotkey:", "lblHotkey");
  cbHotkey = new QComboBox(grpTopOptions);
  cbHotkey->setObjectName("cbHotkey");
  lblHotkey->setBuddy(cbHotkey);
  lblSkin = NewLabel(grpTopOptions, "Color Scheme:", "lblSkin");
  cbSkin = new QComboBox(grpTopOptions);
  cbSkin->setObjectName("cbSkin");
  lblSkin->setBuddy(cbSkin);
  chkSortAfterCapture = NewCheck(grpTopOptions, "Automatically sort after capture", "chkSortAfterCapture");
  chkAutoSingleView = NewCheck(grpTopOptions, "Automatically show Single View for single captures", "chkAutoSingleView");
  chkAutoGridView = NewCheck(grpTopOptions, "Automatically show Grid View for list captures", "chkAutoGridView");
  chkRememberRecentCaptures = NewCheck(grpTopOptions, "Remember recent captures", "chkRememberRecentCaptures");
  auto* Top = new QGridLayout(grpTopOptions);
  Top->addWidget(chkConfirmOnDelete, 0, 0, 1, 2);
  Top->addWidget(chkMinimizeOnStartup, 1, 0, 1, 2);
  Top->addWidget(chkAutoStartProgram, 2, 0, 1, 2);
  Top->addWidget(lblHotkey, 3, 0);
  Top->addWidget(cbHotkey, 3, 1);
  Top->addWidget(lblSkin, 4, 0);
  Top->addWidget(cbSkin, 4, 1);
  Top->addWidget(chkSortAfterCapture, 5, 0, 1, 2);
  Top->addWidget(chkAutoSingleView, 6, 0, 1, 2);
  Top->addWidget(chkAutoGridView, 7, 0, 1, 2);
  Top->addWidget(chkRememberRecentCaptures, 8, 0, 1, 2);
  // Column 1 stretches, so the hotkey and colour scheme boxes take the width beside their labels
  // while the checkboxes span both columns.
  Top->setColumnStretch(1, 1);

  grpAutoSave = new QGroupBox("Auto-Save and Restore", Sheet);
  grpAutoSave->setObjectName("grpAutoSave");
  chkAutosaveContactList = NewCheck(grpAutoSave, "Autosave Contact List", "chkAutosaveContactList");
  chkAutosaveGridLayout = NewCheck(grpAutoSave, "Autosave Grid Layout", "chkAutosaveGridLayout");
  auto* Save = new QVBoxLayout(grpAutoSave);
  Save->addWidget(chkAutosaveContactList);
  Save->addWidget(chkAutosaveGridLayout);

  grpNotifications = new QGroupBox("Notifications", Sheet);
  grpNotifications->setObjectName("grpNotifications");
  chkCheckForUpdatesOnStartup =
      NewCheck(grpNotifications, "Check for program updates on startup", "chkCheckForUpdatesOnStartup");
  chkShowMessageAfterExport =
      NewCheck(grpNotifications, "Show message after successful export", "chkShowMessageAfterExport");
  chkShowHotkeyReminder = NewCheck(grpNotifications, "Show hotkey reminder on startup", "chkShowHotkeyReminder");
  auto* Notify = new QVBoxLayout(grpNotifications);
  Notify->addWidget(chkCheckForUpdatesOnStartup);
  Notify->addWidget(chkShowMessageAfterExport);
  Notify->addWidget(chkShowHotkeyReminder);

  Layout->addWidget(grpTopOptions);
  Layout->addWidget(grpAutoSave);
  Layout->addWidget(grpNotifications);
  Layout->addStretch();
}

void TOptionsForm::CreateExclusionsPage() {
  QWidget* Sheet = ScrollingSheet(tsExclusions);
  auto* Layout = new QVBoxLayout(Sheet);
  chkExclusionsEnabled = NewCheck(Sheet, "&Exclusion Enabled", "chkExclusionsEnabled");
  grpExclusions = new QGroupBox("Do not capture contacts having...", Sheet);
  grpExclusions->setObjectName("grpExclusions");
  auto* Lists = new QVBoxLayout(grpExclusions);
  auto list = [&](const char* Caption, const char* LabelName, QLabel*& Label, const char* EditName, QLineEdit*& Edit) {
    // Each exclusion is a caption above a one-line edit, the caption acting as the edit's buddy.
    Label = NewLabel(grpExclusions, Caption, LabelName);
    Edit = new QLineEdit(grpExclusions);
    Edit->setObjectName(EditName);
    Label->setBuddy(Edit);
    Lists->addWidget(Label);
    Lists->addWidget(Edit);
  };
  list("Any of these names", "lblNameExclusions", lblNameExclusions, "ebNameExclusions", ebNameExclusions);
  list("Any of these emails (or email domains)", "lblEmailExclusions", lblEmailExclusions, "ebEmailExclusions",
       ebEmailExclusions);
  list("Any of these phone numbers", "lblPhoneExclusions", lblPhoneExclusions, "ebPhoneExclusions", ebPhoneExclusions);
  list("A company name containing any of these words", "lblCompanyExclusions", lblCompanyExclusions,
       "ebCompanyExclusions", ebCompanyExclusions);
  // The note is not in UpdateExclusionControls' list, but as a child of grpExclusions it is
  // disabled along with the group.
  lblExclusionsNote = NewLabel(grpExclusions, "(Separate items with commas)", "lblExclusionsNote");
  Lists->addWidget(lblExclusionsNote);
  Layout->addWidget(chkExclusionsEnabled);
  Layout->addWidget(grpExclusions);
  Layout->addStretch();
}

void TOptionsForm::FormCreate(TNormalizerSettings* NormalizerSettings) {
  // The Add-Ins tab stays in the widget, hidden, and the tab bar skips it when painting.
  pcMain->setTabVisible(pcMain->indexOf(tsAddIns), false);

  CustomFieldManageForm = new TCustomFieldManageForm(tsCustomFields, FCustomFields);
  Host(tsCustomFields, CustomFieldManageForm);
  PreprocessorSetupForm = new TPreprocessorSetupForm(tsPreprocessor, FExpForm);
  Host(tsPreprocessor, PreprocessorSetupForm);
  NormalizerConfigForm = new TNormalizerConfigForm(tsNormalizer);
  // A null NormalizerSettings falls back to GetLumivoxNormalizerSettings; the settings are given
  // before ReloadSchemes is called.
  NormalizerConfigForm->SetSettings(NormalizerSettings ? NormalizerSettings : GetLumivoxNormalizerSettings());
  Host(tsNormalizer, NormalizerConfigForm);
  NormalizerConfigForm->ReloadSchemes();
  UserTagManagerForm = new TUserTagManagerForm(tsUserTags);
  Host(tsUserTags, UserTagManagerForm);

  // Resources is the first page shown.
  pcMain->setCurrentWidget(tsResources);

  // InitHotKeyHelpTexts must run before HotKeyHelpTexts is read. Each item's data is the integer
  // held in that line's object slot, the value LoadFromSettings and StoreToSettings match against
  // the settings' hot key.
  InitHotKeyHelpTexts();
  for (int i = 0; i < HotKeyHelpTexts->Count(); ++i)
    cbHotkey->addItem(ToQString(HotKeyHelpTexts->Strings(i)),
                      static_cast<int>(reinterpret_cast<std::intptr_t>(HotKeyHelpTexts->Objects(i))));
  // Without a style the skin box stays empty, and FormShow leaves it alone.
  if (FStyle)
    for (const std::string& Name : FStyle->SkinNames) cbSkin->addItem(ToQString(Name));

  lblAboutDescription->setText(ToQString("Velmora Lumivox (" + GetVersionNumberText() + ")"));
}

void TOptionsForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous shows, such as a restore from the window system, keep the current size and
  // position and skip FormShow.
  if (Event->spontaneous()) return;
  if (QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QSize Border = frameGeometry().size() - size();
    // The size shrinks to the free screen area less the frame, but not below minimumSizeHint: 560
    // high on 500 free pixels with a 30-pixel frame becomes 470, and the pages scroll.
    resize(size().boundedTo(Screen->availableGeometry().size() - Border).expandedTo(minimumSizeHint()));
    QRect Frame = frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    move(Frame.topLeft());
  }
  // Runs on every show the program asks for, so the skin selection and the editors refresh each
  // time the dialog opens.
  FormShow();
}

void TOptionsForm::FormShow() {
  // findText gives -1 for an unknown skin name, which leaves the box with no selection.
  if (FStyle) cbSkin->setCurrentIndex(cbSkin->findText(ToQString(FStyle->GetActiveSkinName()), Qt::MatchExactly));
  // The hosted forms are child widgets and are shown explicitly on each show.
  CustomFieldManageForm->show();
  PreprocessorSetupForm->show();
  NormalizerConfigForm->show();
  UserTagManagerForm->show();
}

void TOptionsForm::LoadFromSettings(const TProgramSettings& Settings) {
  chkConfirmOnDelete->setChecked(Settings.ConfirmDelete());
  chkAutoStartProgram->setChecked(Settings.RunAtStartup());
  chkMinimizeOnStartup->setChecked(Settings.AutoMinimize());
  chkAutoGridView->setChecked(Settings.AutoGridView());
  chkAutoSingleView->setChecked(Settings.AutoSingleView());
  chkAutosaveContactList->setChecked(Settings.AutoSave());
  chkSortAfterCapture->setChecked(Settings.SortAfterCapture());
  chkAutosaveGridLayout->setChecked(Settings.RememberGridLayout());
  // A hot key not in the list falls back to DefaultHotKey; if that is missing too, Line is -1 and
  // the box has no selection, which StoreToSettings saves as DefaultHotKey.
  int Line = cbHotkey->findData(Settings.HotKey());
  if (Line < 0) Line = cbHotkey->findData(DefaultHotKey);
  cbHotkey->setCurrentIndex(Line);
  chkCheckForUpdatesOnStartup->setChecked(Settings.NotifyUpdates());
  chkShowHotkeyReminder->setChecked(Settings.InformHotKey());
  chkShowMessageAfterExport->setChecked(Settings.ShowExportSuccess());
  chkRememberRecentCaptures->setChecked(Settings.RememberRecentCaptures());
  CustomFieldManageForm->SetAutoDetect(Settings.AutoDetectCustomFields());
  chkExclusionsEnabled->setChecked(Settings.ExclusionsOn());
  // Called explicitly because setChecked does not emit clicked.
  UpdateExclusionControls();
  ebNameExclusions->setText(ToQString(Settings.NameExclusions()));
  ebCompanyExclusions->setText(ToQString(Settings.CompanyWordExclusions()));
  ebPhoneExclusions->setText(ToQString(Settings.PhoneExclusions()));
  ebEmailExclusions->setText(ToQString(Settings.EmailExclusions()));
}

void TOptionsForm::StoreToSettings(TProgramSettings& Settings) {
  // Every write happens between BeginUpdate and EndUpdate, and Changed is the last call inside the
  // pair.
  Settings.BeginUpdate();
  try {
    Settings.SetConfirmDelete(chkConfirmOnDelete->isChecked());
    Settings.SetRunAtStartup(chkAutoStartProgram->isChecked());
    Settings.SetAutoMinimize(chkMinimizeOnStartup->isChecked());
    Settings.SetAutoGridView(chkAutoGridView->isChecked());
    Settings.SetAutoSingleView(chkAutoSingleView->isChecked());
    Settings.SetAutoSave(chkAutosaveContactList->isChecked());
    Settings.SetSortAfterCapture(chkSortAfterCapture->isChecked());
    Settings.SetRememberGridLayout(chkAutosaveGridLayout->isChecked());
    const int Line = cbHotkey->currentIndex();
    Settings.SetHotKey(Line < 0 ? DefaultHotKey : cbHotkey->itemData(Line).toInt());
    Settings.SetNotifyUpdates(chkCheckForUpdatesOnStartup->isChecked());
    Settings.SetInformHotKey(chkShowHotkeyReminder->isChecked());
    Settings.SetShowExportSuccess(chkShowMessageAfterExport->isChecked());
    Settings.SetRememberRecentCaptures(chkRememberRecentCaptures->isChecked());
    Settings.SetAutoDetectCustomFields(CustomFieldManageForm->GetAutoDetect());
    Settings.SetExclusionsOn(chkExclusionsEnabled->isChecked());
    Settings.SetNameExclusions(FromQString(ebNameExclusions->text()));
    Settings.SetCompanyWordExclusions(FromQString(ebCompanyExclusions->text()));
    Settings.SetPhoneExclusions(FromQString(ebPhoneExclusions->text()));
    Settings.SetEmailExclusions(FromQString(ebEmailExclusions->text()));
    Settings.Changed();
  } catch (...) {
    // On any exception EndUpdate still runs before the exception is rethrown, so the pair is
    // always matched.
    Settings.EndUpdate();
    throw;
  }
  Settings.EndUpdate();
}

void TOptionsForm::UpdateExclusionControls() {
  const bool On = chkExclusionsEnabled->isChecked();
  // The checkbox itself is not listed, so it stays usable to turn exclusions back on; the note
  // follows its group.
  for (QWidget* Control : std::initializer_list<QWidget*>{
           grpExclusions, ebNameExclusions, ebEmailExclusions, ebPhoneExclusions, ebCompanyExclusions, lblNameExclusions,
           lblEmailExclusions, lblPhoneExclusions, lblCompanyExclusions})
    Control->setEnabled(On);
}

void TOptionsForm::SelectPage(int Flags) {
  // Flags are tested in a fixed priority: custom fields, then normalizer, then user tags; any
  // other value shows Resources.
  if (Flags & pfCustomFields) {
    pcMain->setCurrentWidget(tsCustomFields);
  } else if (Flags & pfNormalizer) {
    pcMain->setCurrentWidget(tsNormalizer);
    // Visited is set directly because setCurrentWidget emits no change when the page is already
    // current.
    NormalizerConfigForm->Visited = true;
  } else if (Flags & pfUserTags) {
    pcMain->setCurrentWidget(tsUserTags);
    UserTagManagerForm->Visited = true;
  } else {
    pcMain->setCurrentWidget(tsResources);
  }
}

void TOptionsForm::ResetVisited() {
  // The preprocessor page is reset through ResetPage, while the other two clear their Visited
  // flags.
  PreprocessorSetupForm->ResetPage();
  NormalizerConfigForm->Visited = false;
  UserTagManagerForm->Visited = false;
}

// The skin box's text; empty when nothing is selected.
std::string TOptionsForm::SkinName() const { return FromQString(cbSkin->currentText()); }

bool TOptionsForm::RememberRecentCapturesChecked() const { return chkRememberRecentCaptures->isChecked(); }

void TOptionsForm::pcMainPageChanging(int NewIndex) {
  // Connected to currentChanged, so it runs after the switch; a flag set here stays set until
  // ResetVisited.
  QWidget* Page = pcMain->widget(NewIndex);
  if (Page == tsPreprocessor) PreprocessorSetupForm->Visited = true;
  else if (Page == tsNormalizer) NormalizerConfigForm->Visited = true;
  else if (Page == tsUserTags) UserTagManagerForm->Visited = true;
}

void TOptionsForm::ShowError(const std::string& Message) {
  QMessageBox::critical(this, windowTitle(), ToQString(Message));
}

void TOptionsForm::btnOKClick() {
  // User tags are validated only when their page was opened; otherwise OK accepts without
  // checking.
  if (UserTagManagerForm->Visited) {
    try {
      UserTagManagerForm->ValidateScheme();
    } catch (const Exception& E) {
      // The page keeps what was typed, so the user can mend it.
      ShowError(E.Message);
      // Returning leaves the dialog open with the user tags page as it was.
      return;
    }
  }
  accept();
}

void TOptionsForm::actCancelExecute() {
  // User tag edits count only when the page was visited, while custom field edits are always
  // checked; with both changed the question names "custom fields and user tags".
  const bool Tags = UserTagManagerForm->Visited && UserTagManagerForm->IsModified();
  const bool Fields = CustomFieldManageForm->IsModified();
  if (Tags || Fields) {
    const std::string What = Tags && Fields ? "custom fields and user tags" : Tags ? "user tags" : "custom fields";
    if (!ConfirmYesNo("You have made changes to your " + What + " configuration.\r\n" +
                      "Cancelling will abandon these changes.\r\n\r\nAre you sure you want to cancel?"))
      return;
  }
  // Both editors drop their edits whether or not anything changed, before the dialog closes.
  UserTagManagerForm->CancelChanges();
  CustomFieldManageForm->CancelEdit();
  // The base class is called by name, since reject() here is overridden to come back to this
  // handler.
  QDialog::reject();
}

// Esc and the title bar's close button end in reject(), so they get the same confirmation as
// Cancel.
void TOptionsForm::reject() { actCancelExecute(); }

void TOptionsForm::btnCheckForUpdatesClick() { StartVersionCheck(false, 0); }

void TOptionsForm::btnWebsiteClick() {
  // The constructor sets Opener to ShellOpen, but an empty Opener leaves these buttons doing
  // nothing.
  if (Opener) Opener(GetWebsiteURL());
}

void TOptionsForm::btnSamplePageClick() {
  // The sample page address is the website address with SamplePagePath appended.
  if (Opener) Opener(GetWebsiteURL() + SamplePagePath);
}

void TOptionsForm::btnAboutClick() {
  // The About form is made once, as a child of the dialog, and reused on later clicks; exec shows
  // it modally.
  if (!FAboutForm) FAboutForm = new Lumivox::TAboutForm(this);
  FAboutForm->exec();
}
