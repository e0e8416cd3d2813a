/*
 * Builds a seven-sheet Bullhorn page on a stacked page control and walks it in one of two paths
 * chosen by the export method: manual goes from the mode sheet to the CSV file name and then the
 * options, automatic goes through record type, login with proxy panel, private label id and batch
 * description to the options. Text edits and file name changes call UpdateButtons so
 * IsPageComplete is checked again. LoadConfiguration and SaveConfiguration move every control to
 * and from a Bullhorn configuration, using radio positions for the export mode and record type.
 */
#include "exporter/targets/web/pages/BullhornSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/web/Tova_Bullhorn.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace bullhorn_page {

// Adds the group built by pagekit to the caller's layout, the one AddSheet handed back for the
// sheet being built.
QGroupBox* AddRadioGroup(QWidget* Page, QVBoxLayout* Layout, const char* Name, const char* Caption,
                         std::initializer_list<const char*> Items) {
  QGroupBox* group = pagekit::NewRadioGroup(Page, Name, Caption, Items, 0);
  Layout->addWidget(group);
  return group;
}

}  // namespace bullhorn_page

TBullhornSubwizard::TBullhornSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("BullhornSubwizard");
  resize(520, 341);
  pcMain = pagekit::AddPageControl(this);
  // AddSheet sets this variable for each new sheet, so every widget added through it lands on the
  // sheet created just before.
  QVBoxLayout* layout = nullptr;

  tsMode = pagekit::AddSheet(pcMain, "tsMode", layout);
  rgExportMode = bullhorn_page::AddRadioGroup(tsMode, layout, "rgExportMode", "Select Export Method",
                                              {"&Manual (save locally to a CSV file for manual upload later)",
                                               "&Automatic (upload directly to Bullhorn)"});
  layout->addStretch(1);

  tsCSV = pagekit::AddSheet(pcMain, "tsCSV", layout);
  layout->addWidget(new QLabel("Filename", tsCSV));
  bfcFilename = pagekit::NewFilenameBox(tsCSV, "bfcFilename", "&Browse...", DefaultEmptySelectionText);
  // A typed name without an extension gets .csv.
  bfcFilename->SaveDialog()->setDefaultSuffix("csv");
  bfcFilename->SaveDialog()->setNameFilter("Bullhorn CSV (Comma delimited) (*.csv)");
  // The dialog asks before it replaces an existing file.
  bfcFilename->SaveDialog()->setOption(QFileDialog::DontConfirmOverwrite, false);
  // The file name decides whether the CSV sheet is complete, so each change refreshes the buttons.
  bfcFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  layout->addWidget(bfcFilename);
  layout->addStretch(1);

  tsRecordType = pagekit::AddSheet(pcMain, "tsRecordType", layout);
  rgRecordType = bullhorn_page::AddRadioGroup(tsRecordType, layout, "rgRecordType", "Select Record Type",
                                              {"&Client Contacts", "C&andidates"});
  layout->addStretch(1);

  tsLogin = pagekit::AddSheet(pcMain, "tsLogin", layout);
  layout->addWidget(new QLabel("Please enter your Bullhorn username and password.", tsLogin));
  std::tie(std::ignore, ebUsername, std::ignore, ebPassword, chkRememberPassword) =
      pagekit::AddLoginColumn(tsLogin, layout, nullptr, nullptr);
  layout->addStretch(1);
  pnlProxy = new QWidget(tsLogin);
  pnlProxy->setObjectName("pnlProxy");
  layout->addWidget(pnlProxy);
  // The shared proxy controls are placed in their own panel at the bottom of the login sheet.
  AddProxySettingsPanel(pnlProxy);

  tsPrivateLabelID = pagekit::AddSheet(pcMain, "tsPrivateLabelID", layout);
  layout->addWidget(new QLabel("Enter your Private Label ID for Bullhorn.", tsPrivateLabelID));
  layout->addWidget(new QLabel("If you do not know, please contact Bullhorn support.", tsPrivateLabelID));
  layout->addWidget(new QLabel("Private Label ID:", tsPrivateLabelID));
  ebPrivateLabelID = pagekit::AddEdit(tsPrivateLabelID, layout, "ebPrivateLabelID");
  layout->addStretch(1);

  tsBatchDesc = pagekit::AddSheet(pcMain, "tsBatchDesc", layout);
  auto* intro = new QLabel("If you would like to enter a description of this export batch, you may do so here.", tsBatchDesc);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(new QLabel("Description (optional, 30 characters max)", tsBatchDesc));
  ebBatchDescription = pagekit::AddCombo(tsBatchDesc, layout, "ebBatchDescription", true);
  chkRememberBatchDescription =
      pagekit::AddCheck(tsBatchDesc, layout, "chkRememberBatchDescription", "&Remember this for every export");
  layout->addStretch(1);

  tsGeneralOptions = pagekit::AddSheet(pcMain, "tsGeneralOptions", layout);
  chkExportCompanies = pagekit::NewCheck(tsGeneralOptions, "chkExportCompanies", "Include company records in export");
  // Companies are included unless a loaded configuration turns this off.
  chkExportCompanies->setChecked(true);
  layout->addWidget(chkExportCompanies);
  layout->addStretch(1);

  connect(ebUsername, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebPrivateLabelID, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ebBatchDescription, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
}

// Scans the group's radio buttons in findChildren order and returns the first checked position, or
// 0 when none is checked, so an unset group reads as its first choice.
int TBullhornSubwizard::ItemIndex(QGroupBox* Group) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); i++)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

// An out-of-range index is ignored and the previous choice stays checked.
void TBullhornSubwizard::SetItemIndex(QGroupBox* Group, int Index) {
  const QList<QRadioButton*> buttons = Group->findChildren<QRadioButton*>();
  if (Index >= 0 && Index < buttons.size()) buttons[Index]->setChecked(true);
}

void TBullhornSubwizard::Start() {
  ResetPages();
  ShowPage(tsMode);
}

void TBullhornSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // Index 1 is the automatic choice and leads to the record type; any other, including no choice,
  // leads to the CSV file sheet.
  if (page == tsMode)
    GoToPage(ItemIndex(rgExportMode) == 1 ? tsRecordType : tsCSV);
  else if (page == tsCSV)
    GoToPage(tsGeneralOptions);
  else if (page == tsRecordType)
    GoToPage(tsLogin);
  else if (page == tsLogin)
    GoToPage(tsPrivateLabelID);
  else if (page == tsPrivateLabelID)
    GoToPage(tsBatchDesc);
  else if (page == tsBatchDesc)
    GoToPage(tsGeneralOptions);
  else if (page == tsGeneralOptions)
    Finish();
}

// The page argument is not used; completeness is judged for the page currently shown, by that
// page's own field.
bool TBullhornSubwizard::IsPageComplete(QWidget*) {
  QWidget* page = CurrentPage();
  if (page == tsCSV) return IsNotBlank(bfcFilename->Filename());
  if (page == tsLogin) return IsNotBlank(FromQString(ebUsername->text()));
  return true;
}

void TBullhornSubwizard::AutoAdvance() {
  // Replays the path from the first sheet, stepping through GoToPage so each sheet is entered in
  // order.
  Start();
  if (ItemIndex(rgExportMode) == 0) {
    GoToPage(tsCSV);
    return;
  }
  GoToPage(tsRecordType);
  GoToPage(tsLogin);
  // Stops on the login sheet when the user name is blank or the password is not remembered; the
  // password text itself is not checked.
  if (!IsNotBlank(FromQString(ebUsername->text())) || !chkRememberPassword->isChecked()) return;
  // The private label sheet is passed without a check.
  GoToPage(tsPrivateLabelID);
  GoToPage(tsBatchDesc);
  // Stops on the description sheet only for a non-blank description that is not remembered; a
  // blank one goes on to the options and finishes.
  if (!chkRememberBatchDescription->isChecked() && IsNotBlank(FromQString(ebBatchDescription->currentText()))) return;
  GoToPage(tsGeneralOptions);
  Finish();
}

std::string TBullhornSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsMode) return "Select export method";
  if (page == tsCSV) return "Enter filename";
  if (page == tsRecordType) return "Select record type";
  if (page == tsLogin) return "Enter username and password";
  if (page == tsPrivateLabelID) return "Enter Private Label ID";
  if (page == tsBatchDesc) return "Enter export description";
  if (page == tsGeneralOptions) return "Options";
  // Any other page gets an empty caption.
  return {};
}

void TBullhornSubwizard::ResolveFocusControl(QWidget* Page, QWidget*& Control) {
  // Only moves focus from the user name to the password, and only when a user name is already
  // filled in; other requests are left as they are.
  if (Page == tsLogin && Control == ebUsername && IsNotBlank(FromQString(ebUsername->text()))) Control = ebPassword;
}

void TBullhornSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  // Both boxes keep 24 history entries, each under its own key.
  RegisterHistoryControl(bfcFilename, "Filename", 24);
  RegisterHistoryControl(ebBatchDescription, "Description", 24);
}

void TBullhornSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBullhornConfiguration*>(Configuration);
  if (!config) return;
  bfcFilename->SetFilename(config->Filename->Value);
  // Upload true selects Automatic, false selects Manual.
  SetItemIndex(rgExportMode, config->Upload->Value ? 1 : 0);
  ebUsername->setText(ToQString(config->U->Value));
  ebPassword->setText(ToQString(config->P->Password));
  chkRememberPassword->setChecked(config->P->Remember);
  // Record type 1 selects Candidates; any other value falls back to Client Contacts.
  SetItemIndex(rgRecordType, config->RecordType->Value == 1 ? 1 : 0);
  ebBatchDescription->setEditText(ToQString(config->BatchDescription->Value));
  chkRememberBatchDescription->setChecked(config->RememberBatchDescription->Value);
  chkExportCompanies->setChecked(config->ExportCompanies->Value);
  ebPrivateLabelID->setText(ToQString(config->PrivateLabelID->Value));
}

void TBullhornSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBullhornConfiguration*>(Configuration);
  if (!config) return;
  config->Filename->Value = bfcFilename->Filename();
  config->Upload->Value = ItemIndex(rgExportMode) == 1;
  config->U->Value = FromQString(ebUsername->text());
  config->P->Password = FromQString(ebPassword->text());
  config->P->Remember = chkRememberPassword->isChecked();
  // Stores the radio position directly, 0 for Client Contacts and 1 for Candidates, matching the
  // load mapping.
  config->RecordType->Value = ItemIndex(rgRecordType);
  config->BatchDescription->Value = FromQString(ebBatchDescription->currentText());
  config->RememberBatchDescription->Value = chkRememberBatchDescription->isChecked();
  config->ExportCompanies->Value = chkExportCompanies->isChecked();
  config->PrivateLabelID->Value = FromQString(ebPrivateLabelID->text());
}
