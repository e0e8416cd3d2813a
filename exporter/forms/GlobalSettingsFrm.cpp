/*
 * Assembles the settings dialog from three forms that are built as windows of their own, each
 * moved into its tab page by Embed. The advanced editor is created first and stores every edit at
 * once. The normaliser and proxy forms are loaded after they are embedded and are stored by
 * SaveChanges. Execute calls SaveChanges once exec has returned, so the two pages are saved
 * whichever way the window was closed.
 */
#include "exporter/forms/GlobalSettingsFrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


#include "components/contacts/zanNormalizerSettings.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/XELTAdvConfig.h"
#include "exporter/forms/ConfigEditorFrm.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/NormalizerConfigFrm.h"
#include "ui/uiStrings.h"

namespace {

// Puts a form made as a window onto a page: no border, filling the page.
void Embed(QWidget* Form, QWidget* Page) {
  // Both setParent and setWindowFlags leave the form hidden, so it is shown again last, once it
  // sits in the page's layout.
  Form->hide();
  Form->setParent(Page);
  // Qt::Widget drops the window frame, so the form becomes a plain child of the page.
  Form->setWindowFlags(Qt::Widget);
  // Every call gives the page a new layout, so each page can hold only one embedded form.
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Form);
  Form->show();
}

}  // namespace

// ---- the window ---------------------------------------------------------------------------------

TGlobalSettingsForm::TGlobalSettingsForm(TXELT_AdvancedConfig* Config, TNormalizerSettings* NormalizerSettings,
                                         QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("GlobalSettingsForm");
  // When the version cannot be read the suffix is empty and the caption is just "XELT
  // Configuration".
  setWindowTitle(ToQString("XELT Configuration" + ProgramVersionSuffix()));
  setMinimumSize(600, 400);
  resize(800, 520);

  auto* layout = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  tsNormalizer = new QWidget;
  tsNormalizer->setObjectName("tsNormalizer");
  tsProxy = new QWidget;
  tsProxy->setObjectName("tsProxy");
  tsAdvanced = new QWidget;
  tsAdvanced->setObjectName("tsAdvanced");
  pcMain->addTab(tsNormalizer, "Normalizer");
  pcMain->addTab(tsProxy, "Proxy");
  pcMain->addTab(tsAdvanced, "Advanced");
  layout->addWidget(pcMain, 1);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  bar->addWidget(btnClose);
  layout->addLayout(bar);
  // Escape rejects the dialog, which closes it as Close does.
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });

  // The editor is created with this dialog as its owner and then moved into the Advanced page.
  AdvancedEditor = CreateAdvancedConfigEditor(Config, this);
  Embed(AdvancedEditor, tsAdvanced);

  NormalizerEditor = new TNormalizerConfigForm(this);
  NormalizerEditor->SetSettings(NormalizerSettings);
  Embed(NormalizerEditor, tsNormalizer);
  // The schemes are reloaded after SetSettings has handed over the global normaliser settings and
  // after the form is embedded.
  NormalizerEditor->ReloadSchemes();

  ProxyForm = new TMountedProxySettingsForm(this);
  Embed(ProxyForm, tsProxy);
  ProxyForm->LoadSettings();

  // The constructor starts on the Normalizer page, and Execute selects it again before each run.
  pcMain->setCurrentWidget(tsNormalizer);
}

TGlobalSettingsForm::~TGlobalSettingsForm() = default;

void TGlobalSettingsForm::SaveChanges() {
  NormalizerEditor->SaveChanges();
  ProxyForm->SaveSettings();
}

void TGlobalSettingsForm::Execute() {
  pcMain->setCurrentWidget(tsNormalizer);
  exec();
  // The result of exec is ignored: Close, Escape and the window's close button all lead to the
  // same save.
  SaveChanges();
}

void ShowGlobalSettings(QWidget* Parent) {
  // The form lives on the stack, so it and its embedded child forms are destroyed when this
  // function returns.
  TGlobalSettingsForm form(GetAdvancedConfig(), GetNormalizerSettings(), Parent);
  form.Execute();
}
