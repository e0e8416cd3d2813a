#pragma once
// The exporter's settings window: the pages "Normalizer" (the normaliser scheme editor),
// "Proxy" (the shared HTTP proxy settings) and "Advanced" (the advanced editor), and a "Close"
// button. Advanced settings are stored as they are edited; the normaliser and proxy pages store
// theirs when the window closes, however it is closed.

#include <QDialog>
#include <QWidget>

#include <string>

class QPushButton;
class QTabWidget;
class TConfigEditor;
class TMountedProxySettingsForm;
class TNormalizerConfigForm;
class TNormalizerSettings;
class TXELT_AdvancedConfig;

class TGlobalSettingsForm : public QDialog {
  Q_OBJECT
public:
  // Builds the window with its three pages over the store and the global normaliser settings,
  // and loads the normaliser and proxy pages.
  TGlobalSettingsForm(TXELT_AdvancedConfig* Config, TNormalizerSettings* NormalizerSettings,
                      QWidget* Parent = nullptr);
  ~TGlobalSettingsForm() override;

  // Shows the window modally on the "Normalizer" page; once it has closed the normaliser and
  // proxy pages store their changes.
  void Execute();
  // What closing stores: the normaliser scheme and the proxy settings.
  void SaveChanges();

  QTabWidget* pcMain;
  QWidget* tsNormalizer;
  QWidget* tsProxy;
  QWidget* tsAdvanced;
  QPushButton* btnClose;
  TConfigEditor* AdvancedEditor;
  TNormalizerConfigForm* NormalizerEditor;
  TMountedProxySettingsForm* ProxyForm;
};

// The settings window over the program's store and normaliser settings, modal, on its
// "Normalizer" page.
void ShowGlobalSettings(QWidget* Parent = nullptr);
