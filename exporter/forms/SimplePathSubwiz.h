#pragma once
// The generic one-page settings page of targets whose only setting is a file or a folder: a
// file-name combo with the recent paths, an optional auto-open box and a note. Derived pages
// only answer a few questions (caption, default path, filter, auto-open caption ...). An
// unattended run stops on the page, so the user always confirms the path.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QBoxLayout;
class QCheckBox;
class QFileDialog;
class QLabel;
class QStackedWidget;
class TSelectFolderDialog;
class TkvrFilenameCombo;

// PathKind: a file chosen with the save dialog, or a folder chosen with the folder dialog.
inline constexpr int pkFile = 0;
inline constexpr int pkFolder = 1;

// The parts of the pages that take a path. The path box "cbPath" with its browse button, added
// to Layout; the save dialog "SaveDialog" (any file, asked before it is written) and the folder
// dialog, owned by Owner.
TkvrFilenameCombo* AddPathBox(QWidget* Sheet, QBoxLayout* Layout);
void NewPathDialogs(QWidget* Owner, QFileDialog*& SaveDialog, TSelectFolderDialog*& FolderDialog);
// How a path page browses: a file with the save dialog, opened at the current file when its
// folder exists, else at InitialFolder when that exists, else at home; a folder with the folder
// dialog. True, with the name in Chosen, when the user chose one.
struct TPathBrowse {
  int Kind;
  std::string InitialFolder;
  std::string DefaultExt;
  std::string Filter;
  std::string FolderTitle;
};
bool BrowseForPath(QFileDialog* SaveDialog, TSelectFolderDialog* FolderDialog, const TPathBrowse& How,
                   const std::string& Current, std::string& Chosen);

class TSimplePathSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TSimplePathSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsPath;
  TkvrFilenameCombo* cbPath;
  QCheckBox* chkAutoOpen;
  QLabel* lblPath;
  QLabel* lblNote;
  QFileDialog* SaveDialog;
  TSelectFolderDialog* FolderDialog;
  int PathKind = pkFile;

  // ---- the questions derived pages answer ----
  virtual void BeforeSetup();
  virtual void AfterSetup();
  virtual std::string GetPathCaption();
  virtual std::string GetDefaultPath();
  virtual int GetPathKind();
  virtual std::string GetFilter();
  virtual std::string GetDefaultExt();
  virtual std::string GetFolderDialogTitle();
  // False: no auto-open box.
  virtual bool GetAutoOpenCaption(std::string& Caption);
  virtual std::string GetNoteText();
  virtual std::string GetInitialFolder();
  virtual void SetupSaveDialog(QFileDialog* Dialog);
  virtual void SetupFolderDialog(TSelectFolderDialog* Dialog);
  // A character other than space and TAB.
  virtual bool IsPathValid(const std::string& Path);
  virtual void InitControls();
  // The error box "File "<path>" does not exist.".
  virtual void ReportMissingFile(const std::string& Path);

  std::string GetPath() const;
  void SetPath(const std::string& Path);
  // False while the box is disabled.
  bool GetAutoOpen() const;
  void SetAutoOpen(bool Value);

  void AfterLoaded() override;
  void Start() override;
  void AutoAdvance() override;
  // One page: Next finishes.
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;

  void cbPathFilenameChanged();
  void cbPathCustomBrowse(QObject* Sender, std::string& Filename, bool& Accept);

protected:
  void FormCreate() override;
};

// A file target: the auto-open box shows.
class TSimpleTargetFileSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  using TSimplePathSubwizard::TSimplePathSubwizard;
  bool GetAutoOpenCaption(std::string& Caption) override;
};

// A file target whose settings, of the class Config, are the path ("Path") and the auto-open
// box ("AutoOpen"): only a configuration of that class is read or written, any other is left
// alone.
template <class Config>
class TSimpleTargetFileSubwizardOf : public TSimpleTargetFileSubwizard {
public:
  using TSimpleTargetFileSubwizard::TSimpleTargetFileSubwizard;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override {
    auto* config = dynamic_cast<Config*>(Configuration);
    if (!config) return;
    SetPath(config->Path->Value);
    SetAutoOpen(config->AutoOpen->Value);
  }
  void SaveConfiguration(TConnectorConfiguration* Configuration) override {
    auto* config = dynamic_cast<Config*>(Configuration);
    if (!config) return;
    config->Path->Value = GetPath();
    config->AutoOpen->Value = GetAutoOpen();
  }
};
