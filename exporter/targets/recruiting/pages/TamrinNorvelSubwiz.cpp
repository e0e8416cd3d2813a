/*
 * Runs four pages in fixed order for the Tamrin Norvel export: a date filter for job postings, a
 * region filter, minimum posting and contact counts for companies, and an optional Excel file to
 * save to. The date and region choices live in the DateFilter and RegionFilter strings.
 * LoadConfiguration copies them in, each PageEnter rebuilds its controls from them, each PageLeave
 * writes them back, and SaveConfiguration stores them. The counts and the file settings go
 * straight between the controls and the configuration. Next on the last page passes a chosen file
 * to CheckFileNotLocked before finishing.
 */
#include "exporter/targets/recruiting/pages/TamrinNorvelSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"
#include "exporter/targets/recruiting/pages/TamrinSubwiz.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace norvelpage {

// A date that decodes to an impossible day, month or year gives an invalid QDate, not a clamped
// one.
QDate NorvelToQDate(TNorvelDateTime Date) {
  int y = 0, m = 0, d = 0;
  NorvelDecodeDate(Date, y, m, d);
  return QDate(y, m, d);
}

// The inverse of NorvelToQDate, used when the specific date is saved.
TNorvelDateTime NorvelFromQDate(const QDate& Date) { return NorvelEncodeDate(Date.year(), Date.month(), Date.day()); }

// The first number of a count pair; 1 when it has none, 0 for a negative one.
int NorvelCountShown(const std::string& Text) {
  bool hasFirst = false, hasSecond = false;
  int first = 0, second = 0;
  ParseIntPair(Text, hasFirst, first, hasSecond, second);
  return hasFirst ? std::max(first, 0) : 1;
}

std::string NorvelCountStored(int Value) {
  std::string text;
  // Only the first number is written because the second flag is false, so a second number in the
  // loaded text is dropped when the page saves.
  FormatIntPair(true, Value, false, 0, text);
  return text;
}

}  // namespace norvelpage

TTamrinNorvelSubwizard::TTamrinNorvelSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  using namespace norvelpage;
  pcMain = pagekit::AddPageControl(this, "TamrinNorvelSubwizard");

  // The date page.
  tsDateFilter = pagekit::NewSheet(pcMain, "tsDateFilter");
  // Radio buttons sit in column 0 with their editor in column 1, which takes the spare width. Row
  // 4 takes the spare height, so the rows stay at the top.
  auto* date = new QGridLayout(tsDateFilter);
  date->setContentsMargins(16, 12, 16, 12);
  lblDateFilter =
      pagekit::NewLabel(tsDateFilter, "lblDateFilter", "How would you like to filter job postings by date?", true);
  date->addWidget(lblDateFilter, 0, 0, 1, 2);
  rbDateAny = new QRadioButton("All postings", tsDateFilter);
  rbDateAny->setObjectName("rbDateAny");
  rbDateAny->setChecked(true);
  date->addWidget(rbDateAny, 1, 0, 1, 2);
  rbDateAge = new QRadioButton("Only postings this age or newer:", tsDateFilter);
  rbDateAge->setObjectName("rbDateAge");
  date->addWidget(rbDateAge, 2, 0);
  cbDateAge = new QComboBox(tsDateFilter);
  cbDateAge->setObjectName("cbDateAge");
  cbDateAge->setEditable(false);
  date->addWidget(cbDateAge, 2, 1);
  rbDateSpecific = new QRadioButton("Only postings on or after this date:", tsDateFilter);
  rbDateSpecific->setObjectName("rbDateSpecific");
  date->addWidget(rbDateSpecific, 3, 0);
  dtpSpecificDate = new QDateEdit(tsDateFilter);
  dtpSpecificDate->setObjectName("dtpSpecificDate");
  dtpSpecificDate->setCalendarPopup(true);
  date->addWidget(dtpSpecificDate, 3, 1);
  date->setColumnStretch(1, 1);
  date->setRowStretch(4, 1);

  // The region page.
  tsRegionFilter = pagekit::NewSheet(pcMain, "tsRegionFilter");
  auto* region = pagekit::NewSheetLayout(tsRegionFilter);
  lblRegionFilter = pagekit::NewLabel(tsRegionFilter, "lblRegionFilter",
                                      "How would you like to filter job postings by region?", true);
  region->addWidget(lblRegionFilter);
  rbRegionAll = new QRadioButton("All postings", tsRegionFilter);
  rbRegionAll->setObjectName("rbRegionAll");
  rbRegionAll->setChecked(true);
  region->addWidget(rbRegionAll);
  rbRegionSelect = new QRadioButton("Only postings in the selected regions (check all that apply):", tsRegionFilter);
  rbRegionSelect->setObjectName("rbRegionSelect");
  region->addWidget(rbRegionSelect);
  // Panel4 indents the region list by 20 pixels. Its event filter lets a press on the panel switch
  // to the selected-regions choice and enable the list.
  Panel4 = new QFrame(tsRegionFilter);
  Panel4->setObjectName("Panel4");
  auto* panel = new QVBoxLayout(Panel4);
  panel->setContentsMargins(20, 0, 0, 0);
  clbRegionFilters = new QListWidget(Panel4);
  clbRegionFilters->setObjectName("clbRegionFilters");
  clbRegionFilters->setContextMenuPolicy(Qt::CustomContextMenu);
  panel->addWidget(clbRegionFilters);
  region->addWidget(Panel4, 1);
  // The Reset all menu pops up at the clicked point, mapped from the list's viewport.
  popRegionFilters = new QMenu(this);
  popRegionFilters->setObjectName("popRegionFilters");
  actResetRegionFilters = new QAction("&Reset all", this);
  actResetRegionFilters->setObjectName("actResetRegionFilters");
  popRegionFilters->addAction(actResetRegionFilters);
  Panel4->installEventFilter(this);

  // The company page.
  tsCompanyFilters = pagekit::NewSheet(pcMain, "tsCompanyFilters");
  auto* company = new QGridLayout(tsCompanyFilters);
  company->setContentsMargins(16, 12, 16, 12);
  lblCompanyFilters =
      pagekit::NewLabel(tsCompanyFilters, "lblCompanyFilters", "How would you like to filter companies?", true);
  company->addWidget(lblCompanyFilters, 0, 0, 1, 3);
  lblMinimumPostings = pagekit::NewLabel(tsCompanyFilters, "lblMinimumPostings", "Minimum posting count:", true);
  lblMinimumPostings->setWordWrap(false);
  company->addWidget(lblMinimumPostings, 1, 0);
  seMinimumPostings = new QSpinBox(tsCompanyFilters);
  seMinimumPostings->setObjectName("seMinimumPostings");
  // The spin boxes accept 0 to 999999, which covers the non-negative values NorvelCountShown
  // yields.
  seMinimumPostings->setRange(0, 999999);
  lblMinimumPostings->setBuddy(seMinimumPostings);
  company->addWidget(seMinimumPostings, 1, 1);
  lblMinimumContacts = pagekit::NewLabel(tsCompanyFilters, "lblMinimumContacts", "Minimum contact count:", true);
  lblMinimumContacts->setWordWrap(false);
  company->addWidget(lblMinimumContacts, 2, 0);
  seMinimumContacts = new QSpinBox(tsCompanyFilters);
  seMinimumContacts->setObjectName("seMinimumContacts");
  seMinimumContacts->setRange(0, 999999);
  lblMinimumContacts->setBuddy(seMinimumContacts);
  company->addWidget(seMinimumContacts, 2, 1);
  company->setColumnStretch(2, 1);
  company->setRowStretch(3, 1);

  // The file page.
  tsOutputFile = pagekit::NewSheet(pcMain, "tsOutputFile");
  auto* file = pagekit::NewSheetLayout(tsOutputFile);
  lblOutputFile = pagekit::AddLabel(tsOutputFile, file, "lblOutputFile",
                                    "Would you like to specify an optional filename to export the data to?", true);
  lblOutputFileNote =
      pagekit::AddLabel(tsOutputFile, file, "lblOutputFileNote",
                        "You may skip this step if you plan on saving your work later from within Excel.", true);
  rbFilenameNo = new QRadioButton("No, I'll choose one later (recommended).", tsOutputFile);
  rbFilenameNo->setObjectName("rbFilenameNo");
  rbFilenameNo->setChecked(true);
  file->addWidget(rbFilenameNo);
  rbFilenameYes = new QRadioButton("Yes, save the data to the following file: ", tsOutputFile);
  rbFilenameYes->setObjectName("rbFilenameYes");
  file->addWidget(rbFilenameYes);
  grpFilename = new QGroupBox("Filename", tsOutputFile);
  grpFilename->setObjectName("grpFilename");
  auto* group = new QVBoxLayout(grpFilename);
  auto* nameRow = new QHBoxLayout();
  ebFilename = pagekit::NewEdit(grpFilename, "ebFilename");
  nameRow->addWidget(ebFilename, 1);
  actFileBrowse = new QAction("&Browse...", this);
  actFileBrowse->setObjectName("actFileBrowse");
  btnFileBrowse = new QPushButton(actFileBrowse->text(), grpFilename);
  btnFileBrowse->setObjectName("btnFileBrowse");
  nameRow->addWidget(btnFileBrowse);
  group->addLayout(nameRow);
  chkAutoOpen = pagekit::NewCheck(grpFilename, "chkAutoOpen", "Automatically open when finished");
  chkAutoOpen->setChecked(true);
  group->addWidget(chkAutoOpen);
  file->addWidget(grpFilename);
  file->addStretch(1);
  // One dialog is reused for each browse. actFileBrowseExecute sets its folder, file, suffix and
  // filter before every run.
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  SaveDialog->setSizeGripEnabled(true);
  // The browse action runs the dialog only through ExecuteDialog. By default it shows the dialog
  // modally and reports whether it was accepted.
  ExecuteDialog = [](QFileDialog& Dialog) { return Dialog.exec() == QDialog::Accepted; };

  // Events.
  for (QRadioButton* button : {rbDateAny, rbDateAge, rbDateSpecific})
    connect(button, &QRadioButton::clicked, this, [this] { UpdateDateControls(); });
  connect(dtpSpecificDate, &QDateEdit::dateChanged, this, [this] { SpecificDateChanged(); });
  for (QRadioButton* button : {rbRegionAll, rbRegionSelect})
    connect(button, &QRadioButton::clicked, this, [this] { UpdateRegionControls(); });
  // A double-click toggles the check of the current item.
  connect(clbRegionFilters, &QListWidget::itemDoubleClicked, this, [this] {
    if (QListWidgetItem* item = clbRegionFilters->currentItem())
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(clbRegionFilters, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { popRegionFilters->popup(clbRegionFilters->viewport()->mapToGlobal(At)); });
  connect(actResetRegionFilters, &QAction::triggered, this, [this] { ResetRegionFilters(); });
  // Changing the posting count refreshes the wizard buttons.
  connect(seMinimumPostings, &QSpinBox::valueChanged, this, [this](int Value) {
    if (Value < 0) seMinimumPostings->setValue(0);
    UpdateButtons();
  });
  for (QRadioButton* button : {rbFilenameNo, rbFilenameYes})
    connect(button, &QRadioButton::clicked, this, [this] { UpdateFileControls(); });
  connect(ebFilename, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // The button forwards clicks to the action, and the action's enabled state is copied onto the
  // button, so UpdateFileControls can switch both through the action.
  connect(btnFileBrowse, &QPushButton::clicked, actFileBrowse, &QAction::trigger);
  connect(actFileBrowse, &QAction::changed, this, [this] { btnFileBrowse->setEnabled(actFileBrowse->isEnabled()); });
  connect(actFileBrowse, &QAction::triggered, this, [this] { actFileBrowseExecute(); });

  // What the form does once made.
  FillDateAges();
  dtpSpecificDate->setDate(NorvelToQDate(NorvelToday()));
  UpdateDateControls();
  UpdateRegionControls();
  UpdateFileControls();
}

TTamrinNorvelSubwizard::~TTamrinNorvelSubwizard() = default;

bool TTamrinNorvelSubwizard::eventFilter(QObject* Watched, QEvent* Event) {
  // The event is never consumed: after the switch it goes on to the base class.
  if (Watched == Panel4 && Event->type() == QEvent::MouseButtonPress) {
    rbRegionSelect->setChecked(true);
    clbRegionFilters->setEnabled(true);
  }
  return TcxPageControlSubwizard::eventFilter(Watched, Event);
}

// ---- Steps --------------------------------------------------------------------------------------

bool TTamrinNorvelSubwizard::Prepare() { return TamrinPagesCanStart(); }

std::string TTamrinNorvelSubwizard::GetPrepareMessage() { return "Verifying Tamrin is installed..."; }

void TTamrinNorvelSubwizard::Start() {
  // DateFilter comes from LoadConfiguration when that has run. When it is empty, neither test in
  // LoadDateFilter matches and the page shows All postings.
  ResetPages();
  LoadDateFilter();
  ShowPage(tsDateFilter);
}

void TTamrinNorvelSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  // Entering a page rebuilds its controls from the stored strings, so what is shown after Back
  // matches what PageLeave last wrote.
  if (Page == tsOutputFile)
    UpdateFileControls();
  else if (Page == tsDateFilter)
    LoadDateFilter();
  else if (Page == tsRegionFilter)
    LoadRegionFilter();
}

void TTamrinNorvelSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Saving happens on leaving in either direction, so choices survive going back as well as
  // forward.
  if (Page == tsDateFilter)
    SaveDateFilter();
  else if (Page == tsRegionFilter)
    SaveRegionFilter();
}

void TTamrinNorvelSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  if (page == tsDateFilter) {
    GoToPage(tsRegionFilter);
  } else if (page == tsRegionFilter) {
    GoToPage(tsCompanyFilters);
  } else if (page == tsCompanyFilters) {
    GoToPage(tsOutputFile);
  } else if (page == tsOutputFile) {
    // The lock check runs only when the user chose to name a file. If it throws, Finish is not
    // reached.
    if (rbFilenameYes->isChecked()) CheckFileNotLocked(FromQString(ebFilename->text()));
    Finish();
  }
}

bool TTamrinNorvelSubwizard::IsPageComplete(QWidget* Page) {
  // With "Yes" chosen, a blank or all-space filename leaves the page incomplete. Every other page
  // is always complete.
  if (Page == tsOutputFile && rbFilenameYes->isChecked()) return !Trim(FromQString(ebFilename->text())).empty();
  return true;
}

std::string TTamrinNorvelSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsDateFilter) return "Date filter";
  if (page == tsRegionFilter) return "Region filter";
  if (page == tsCompanyFilters) return "Company filters";
  if (page == tsOutputFile) return "Filename";
  return std::string();
}

void TTamrinNorvelSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTamrinNorvelConfiguration*>(Configuration);
  if (!config) return;
  chkAutoOpen->setChecked(config->AutoOpen->Value);
  const std::string name = Trim(config->Filename->Value);
  ebFilename->setText(ToQString(name));
  (name.empty() ? rbFilenameNo : rbFilenameYes)->setChecked(true);
  DateFilter = config->DateFilter->Value;
  RegionFilter = config->RegionFilter->Value;
  seMinimumPostings->setValue(norvelpage::NorvelCountShown(config->PostingCountFilter->Value));
  seMinimumContacts->setValue(norvelpage::NorvelCountShown(config->ContactCountFilter->Value));
  UpdateFileControls();
}

void TTamrinNorvelSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTamrinNorvelConfiguration*>(Configuration);
  if (!config) return;
  // With "No" the filename is cleared and AutoOpen is reset to true, the check box's initial
  // state. DateFilter and RegionFilter hold what their pages last wrote on leaving.
  if (rbFilenameYes->isChecked()) {
    config->Filename->Value = FromQString(ebFilename->text());
    config->AutoOpen->Value = chkAutoOpen->isChecked();
  } else {
    config->Filename->Value.clear();
    config->AutoOpen->Value = true;
  }
  config->DateFilter->Value = DateFilter;
  config->RegionFilter->Value = RegionFilter;
  config->PostingCountFilter->Value = norvelpage::NorvelCountStored(seMinimumPostings->value());
  config->ContactCountFilter->Value = norvelpage::NorvelCountStored(seMinimumContacts->value());
}

// ---- The date page ------------------------------------------------------------------------------

void TTamrinNorvelSubwizard::FillDateAges() {
  DateAges = {"1 week", "2 weeks", "3 weeks", "1 month", "2 months", "3 months", "6 months", "1 year"};
  cbDateAge->clear();
  for (const std::string& age : DateAges) cbDateAge->addItem(ToQString(age));
  cbDateAge->setCurrentIndex(6);  // "6 months"
}

void TTamrinNorvelSubwizard::LoadDateFilter() {
  // Three forms are read. "Age: 2 weeks" (prefix "Age:", rest trimmed and matched with SameText
  // against DateAges) picks the age choice. Text that ParseNorvelShortDate accepts picks the
  // specific date. Anything else, including an unknown age such as "Age: 5 days", falls back to
  // All postings, with the age combo left as it was.
  const std::string text = Trim(DateFilter);
  bool applied = false;
  if (StartsWithText("Age:", text, false)) {
    const std::string age = Trim(std::string_view(text).substr(4));
    for (size_t i = 0; i < DateAges.size(); ++i)
      if (SameText(DateAges[i], age)) {
        cbDateAge->setCurrentIndex(static_cast<int>(i));
        rbDateAge->setChecked(true);
        applied = true;
        break;
      }
  } else if (TNorvelDateTime date = 0; !text.empty() && ParseNorvelShortDate(text, date)) {
    dtpSpecificDate->setDate(norvelpage::NorvelToQDate(date));
    rbDateSpecific->setChecked(true);
    applied = true;
  }
  if (!applied) rbDateAny->setChecked(true);
  UpdateDateControls();
}

void TTamrinNorvelSubwizard::SaveDateFilter() {
  if (rbDateAny->isChecked()) {
    DateFilter.clear();
  } else if (rbDateAge->isChecked()) {
    const int index = cbDateAge->currentIndex();
    // Writes, for example, "Age: 3 months", the form LoadDateFilter reads back. An out-of-range
    // index gives empty text, which reloads as All postings.
    DateFilter = index >= 0 && index < static_cast<int>(DateAges.size()) ? "Age: " + DateAges[index] : std::string();
  } else {
    // Written with FormatNorvelShortDate so that ParseNorvelShortDate can read it back on the next
    // entry.
    DateFilter = FormatNorvelShortDate(norvelpage::NorvelFromQDate(dtpSpecificDate->date()));
  }
}

void TTamrinNorvelSubwizard::UpdateDateControls() {
  cbDateAge->setEnabled(rbDateAge->isChecked());
  dtpSpecificDate->setEnabled(rbDateSpecific->isChecked());
}

void TTamrinNorvelSubwizard::SpecificDateChanged() {
  // Future and invalid dates are pulled back to today. The setDate call fires dateChanged again,
  // but with today the check passes and the recursion ends.
  const QDate today = norvelpage::NorvelToQDate(NorvelToday());
  if (!dtpSpecificDate->date().isValid() || dtpSpecificDate->date() > today) dtpSpecificDate->setDate(today);
}

// ---- The region page ----------------------------------------------------------------------------

void TTamrinNorvelSubwizard::LoadRegionFilter() {
  // Example: RegionFilter " ne|sw||" is trimmed, upper-cased and split on "|". Empty pieces are
  // dropped, which leaves NE and SW.
  clbRegionFilters->clear();
  std::vector<std::string> codes;
  for (const std::string& piece : SplitToList(UpperCase(Trim(RegionFilter)), '|', 0)) {
    const std::string code = Trim(piece);
    if (!code.empty()) codes.push_back(code);
  }
  QListWidgetItem* first = nullptr;
  int checked = 0;
  // The list is rebuilt from GetNorvelRegions on each entry, each item checkable with its code in
  // Qt::UserRole. Stored codes that match no region are not shown, so they are lost at the next
  // save.
  for (const auto& region : GetNorvelRegions()) {
    auto* item = new QListWidgetItem(ToQString(region->Caption), clbRegionFilters);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, ToQString(region->Code));
    const bool on = std::any_of(codes.begin(), codes.end(), [&](const std::string& c) { return SameText(c, region->Code); });
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    if (on) {
      if (!first) first = item;
      ++checked;
    }
  }
  // No checked region means All postings. Otherwise the selected-regions choice is set and the
  // first checked region is scrolled to the top.
  if (checked == 0) {
    rbRegionAll->setChecked(true);
  } else {
    rbRegionSelect->setChecked(true);
    clbRegionFilters->scrollToItem(first, QAbstractItemView::PositionAtTop);
  }
  UpdateRegionControls();
}

void TTamrinNorvelSubwizard::SaveRegionFilter() {
  // With All chosen the string stays empty even if items remain checked. Otherwise the checked
  // codes are joined in list order, for example "NE|SW". Choosing selected regions with none
  // checked also gives empty text, which reloads as All postings.
  RegionFilter.clear();
  if (!rbRegionSelect->isChecked()) return;
  for (int i = 0; i < clbRegionFilters->count(); ++i) {
    QListWidgetItem* item = clbRegionFilters->item(i);
    if (item->checkState() != Qt::Checked) continue;
    if (!RegionFilter.empty()) RegionFilter += "|";
    RegionFilter += FromQString(item->data(Qt::UserRole).toString());
  }
}

void TTamrinNorvelSubwizard::UpdateRegionControls() { clbRegionFilters->setEnabled(rbRegionSelect->isChecked()); }

void TTamrinNorvelSubwizard::ResetRegionFilters() {
  // Only the checks are cleared; the radio choice stays as it is.
  for (int i = 0; i < clbRegionFilters->count(); ++i) clbRegionFilters->item(i)->setCheckState(Qt::Unchecked);
}

// ---- The file page ------------------------------------------------------------------------------

void TTamrinNorvelSubwizard::UpdateFileControls() {
  // The group box, edit, check box and browse action all follow the Yes choice. The buttons are
  // then refreshed, because IsPageComplete depends on that choice.
  const bool yes = rbFilenameYes->isChecked();
  grpFilename->setEnabled(yes);
  ebFilename->setEnabled(yes);
  chkAutoOpen->setEnabled(yes);
  actFileBrowse->setEnabled(yes);
  UpdateButtons();
}

void TTamrinNorvelSubwizard::actFileBrowseExecute() {
  const std::string current = FromQString(ebFilename->text());
  const QFileInfo info(ebFilename->text());
  // The dialog starts in the folder of the typed name when the name is not blank and its folder
  // exists; QFileInfo resolves a relative name against the current directory. Otherwise the folder
  // and file are cleared.
  if (!IsBlank(current) && info.absoluteDir().exists()) {
    SaveDialog->setDirectory(info.absolutePath());
    SaveDialog->selectFile(info.fileName());
  } else {
    SaveDialog->setDirectory(QString());
    SaveDialog->selectFile(QString());
  }
  SaveDialog->setDefaultSuffix("xls");
  SaveDialog->setNameFilter(ToQtFileFilter("Microsoft Excel Workbook (*.xls)|*.xls"));
  // Only an accepted dialog with a selection changes the edit, which takes the first selected
  // file. Cancelling leaves the typed name.
  if (ExecuteDialog && ExecuteDialog(*SaveDialog) && !SaveDialog->selectedFiles().isEmpty())
    ebFilename->setText(SaveDialog->selectedFiles().first());
  UpdateButtons();
}
