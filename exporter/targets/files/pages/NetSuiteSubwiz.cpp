/*
 * Walks the user through up to five tabs of one page control: export method, workbook filename,
 * web service (a tab with no controls), options and batch description. NextPage picks the next tab
 * from the current one. The spreadsheet method goes through the filename tab and the direct method
 * through the web service tab, and both then meet at options and description. SpreadsheetOnly, set
 * before Start, forces the spreadsheet method and skips the method tab. Loading and saving map the
 * radio buttons to and from fixed string lists.
 */
#include "exporter/targets/files/pages/NetSuiteSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/Exporter_NetSuite.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// Each list's order must match its radio buttons. Index returns a position that is used directly
// as a button index, and SaveConfiguration writes these same strings back.
const std::array<std::string, 2> Methods = {"Direct", "XLS"};
const std::array<std::string, 3> Records = {"Customers", "Leads", "Prospects"};
const std::array<std::string, 3> Mappings = {"Shipping", "Billing", "Both"};

// A sheet's controls from the top down, the rest of the height left empty.
QVBoxLayout* SheetLayout(QWidget* Sheet) {
  auto* sheet = pagekit::NewColumn(Sheet, 12, 12);
  return sheet;
}

QLabel* AddLabel(QWidget* Parent, const char* Text) { return pagekit::AddNote(Parent, Text); }

// A sheet that asks for one text: its note, the caption, and the named box under them.
QVBoxLayout* AddBoxSheet(QStackedWidget* Pages, QWidget*& Sheet, const char* Name, const char* Note,
                         const char* Caption, TkvrFilenameCombo*& Box, const char* BoxName) {
  Sheet = pagekit::NewSheet(Pages, Name);
  QVBoxLayout* layout = SheetLayout(Sheet);
  AddLabel(Sheet, Note);
  AddLabel(Sheet, Caption);
  Box = new TkvrFilenameCombo(Sheet);
  Box->setObjectName(BoxName);
  layout->addWidget(Box);
  return layout;
}

// Returns Fallback when Text is not in List. For example, an unknown mapping such as "Other" with
// Fallback 2 selects the third button, "Both".
int Index(const std::string& Text, std::span<const std::string> List, int Fallback) {
  const int i = IndexOfTextInArray(Text, List);
  return i < 0 ? Fallback : i;
}

}  // namespace

TNetSuiteSubwizard::TNetSuiteSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  pcMain = pagekit::AddPageControl(this, "NetSuiteSubwizard");

  tsExportMethod = pagekit::NewSheet(pcMain, "tsExportMethod");
  QVBoxLayout* method = SheetLayout(tsExportMethod);
  auto* rgMethod = new QGroupBox("Export method", tsExportMethod);
  rgMethod->setObjectName("rgExportMethod");
  auto* methods = new QVBoxLayout(rgMethod);
  rbDirect = new QRadioButton("&Directly using NetSuite web services", rgMethod);
  rbDirect->setObjectName("rbDirect");
  // Direct stays selected until a configuration is loaded.
  rbDirect->setChecked(true);
  methods->addWidget(rbDirect);
  rbXLS = new QRadioButton("Via &Excel spreadsheet", rgMethod);
  rbXLS->setObjectName("rbXLS");
  methods->addWidget(rbXLS);
  method->addWidget(rgMethod);
  method->addStretch(1);

  QVBoxLayout* spreadsheet =
      AddBoxSheet(pcMain, tsSpreadsheetFilename, "tsSpreadsheetFilename", "Please select a filename for the spreadsheet.",
                  "&Filename", cbExcelFilename, "cbExcelFilename");
  cbExcelFilename->SetBrowseButtonCaption("&Browse...");
  // The default suffix adds ".xls" to a name typed in the dialog without an extension.
  cbExcelFilename->SaveDialog()->setDefaultSuffix("xls");
  cbExcelFilename->SaveDialog()->setNameFilter(ToQtFileFilter("Microsoft Excel spreadsheets (*.xls)|*.xls"));
  cbExcelFilename->OnFilenameChanged = [this](QObject*) { UpdateButtons(); };
  chkAutoOpen =
      pagekit::AddCheck(tsSpreadsheetFilename, spreadsheet, "chkAutoOpen", "&Automatically open folder when finished");
  spreadsheet->addStretch(1);

  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  QVBoxLayout* options = SheetLayout(tsOptions);
  auto* groups = new QHBoxLayout;
  auto* rgRecord = new QGroupBox("Classify companies as", tsOptions);
  rgRecord->setObjectName("rgCompanyRecordType");
  auto* rgMapping = new QGroupBox("Addresses get mapped to", tsOptions);
  rgMapping->setObjectName("rgAddressMapping");
  auto* records = new QVBoxLayout(rgRecord);
  auto* mappings = new QVBoxLayout(rgMapping);
  const char* const recordCaptions[] = {"Customers", "Leads", "Prospects"};
  const char* const mappingCaptions[] = {"Shipping address", "Billing address", "Both"};
  // Both groups have three buttons, so one loop builds them in step. The caption order must match
  // Records and Mappings, since indexes cross between them.
  for (int i = 0; i < 3; ++i) {
    rbRecord[i] = new QRadioButton(recordCaptions[i], rgRecord);
    records->addWidget(rbRecord[i]);
    rbMapping[i] = new QRadioButton(mappingCaptions[i], rgMapping);
    mappings->addWidget(rbMapping[i]);
  }
  groups->addWidget(rgRecord, 1);
  groups->addWidget(rgMapping, 1);
  options->addLayout(groups);
  // The defaults, customers and both addresses, are the same choices LoadConfiguration falls back
  // to for unknown stored text.
  rbRecord[0]->setChecked(true);
  rbMapping[2]->setChecked(true);
  chkPrivate = pagekit::AddCheck(tsOptions, options, "chkPrivate", "Make contacts private");
  options->addStretch(1);

  QVBoxLayout* description = AddBoxSheet(
      pcMain, tsDescription, "tsDescription",
      "If you would like to enter a description of this export batch, you may do so here.",
      "&Description (optional):", ebDescription, "ebDescription");
  ebDescription->SetEmptySelectionText("");
  chkRemember = pagekit::AddCheck(tsDescription, description, "chkRemember", "&Remember this for every export");
  description->addStretch(1);

  tsWebService = pagekit::NewSheet(pcMain, "tsWebService");
}

// SpreadsheetOnly overrides the radio buttons, so a forced run saves "XLS" even while rbDirect is
// checked.
bool TNetSuiteSubwizard::XLSChosen() const { return SpreadsheetOnly || rbXLS->isChecked(); }

void TNetSuiteSubwizard::AfterLoaded() {
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbExcelFilename, "SpreadsheetFilename", 24);
  RegisterHistoryControl(ebDescription, "BatchDescription", 24);
}

void TNetSuiteSubwizard::Start() {
  Reset();
  // With SpreadsheetOnly set, the method tab is never shown, so NextPage's first branch is not
  // reached.
  ShowPage(SpreadsheetOnly ? tsSpreadsheetFilename : tsExportMethod);
}

// An unattended run does not step through this page.
void TNetSuiteSubwizard::AutoAdvance() { Reset(); }

void TNetSuiteSubwizard::NextPage() {
  QWidget* page = CurrentPage();
  // For example, from the method tab with Direct chosen: web service, then options, then
  // description. Next on description falls through to Finish.
  if (page == tsExportMethod)
    ShowPage(XLSChosen() ? tsSpreadsheetFilename : tsWebService);
  else if (page == tsSpreadsheetFilename) {
    // A workbook that exists but cannot be written is told now, and the tab stays in view.
    try {
      OpenFileForWriteTest(cbExcelFilename->Filename());
    } catch (const Exception& e) {
      ShowErrorMessage(e.Message);
      return;
    }
    ShowPage(tsOptions);
  } else if (page == tsWebService)
    ShowPage(tsOptions);
  else if (page == tsOptions)
    ShowPage(tsDescription);
  else
    Finish();
}

bool TNetSuiteSubwizard::IsPageComplete(QWidget* Page) {
  // Only the filename tab has a requirement, a non-empty name; every other tab counts as complete.
  return Page != tsSpreadsheetFilename || !cbExcelFilename->Filename().empty();
}

std::string TNetSuiteSubwizard::GetStepDescription() {
  QWidget* page = CurrentPage();
  if (page == tsSpreadsheetFilename) return "Specify filename";
  if (page == tsOptions) return "Options";
  if (page == tsDescription) return "Specify export description";
  if (page == tsWebService) return "Web service parameters";
  // Any other tab, including the method tab, falls through to this text.
  return "Select export method";
}

void TNetSuiteSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TNetSuiteExportConfiguration*>(Configuration);
  if (!config) return;
  // Index 1 is "XLS" in Methods. A stored method matching neither name falls back to 0, Direct.
  const int method = SpreadsheetOnly ? 1 : Index(config->ExportMethod->Value, Methods, 0);
  (method == 1 ? rbXLS : rbDirect)->setChecked(true);
  cbExcelFilename->SetFilename(config->SpreadsheetFilename->Value);
  // An unknown record type selects Customers; the mapping below falls back to index 2, Both.
  rbRecord[Index(config->CompanyRecordType->Value, Records, 0)]->setChecked(true);
  ebDescription->SetFilename(config->BatchDescription->Text);
  chkRemember->setChecked(config->BatchDescription->Remember);
  chkAutoOpen->setChecked(config->AutoOpenFolder->Value);
  rbMapping[Index(config->AddressMapping->Value, Mappings, 2)]->setChecked(true);
  chkPrivate->setChecked(config->ContactsPrivate->Value);
}

void TNetSuiteSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TNetSuiteExportConfiguration*>(Configuration);
  if (!config) return;
  config->ExportMethod->Value = XLSChosen() ? "XLS" : "Direct";
  config->SpreadsheetFilename->Value = cbExcelFilename->Filename();
  // Customers is stored when neither of the other two is checked, matching LoadConfiguration's
  // fallback.
  config->CompanyRecordType->Value = rbRecord[1]->isChecked() ? "Leads" : rbRecord[2]->isChecked() ? "Prospects" : "Customers";
  config->BatchDescription->Text = ebDescription->Filename();
  config->BatchDescription->Remember = chkRemember->isChecked();
  config->AutoOpenFolder->Value = chkAutoOpen->isChecked();
  config->ContactsPrivate->Value = chkPrivate->isChecked();
  // Same pattern: "Both" is stored when neither of the first two buttons is checked.
  config->AddressMapping->Value = rbMapping[0]->isChecked() ? "Shipping" : rbMapping[1]->isChecked() ? "Billing" : "Both";
}
