#pragma once
// The normaliser scheme editor: the scheme chooser with its management actions, the grid of
// every option grouped as the blueprint groups them with the choice of each, the help texts of
// the focused option, and a preview of sample values before and after normalisation. A host
// (a settings window) embeds it without border on one of its pages.
//
// Host contract: create the form, SetSettings, embed and show it, ReloadSchemes once; when the
// host closes, SaveChanges (or CancelEditing where the host was cancelled).
//
// Outside edit mode every change of a value moves the selection to the Custom scheme; in edit
// mode ("Edit") the changes go into the selected file scheme when "Done" is pressed.

#include <QAbstractItemModel>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ui/NormalizeSchemeNamingFrm.h"

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;
class QTimer;
class QTreeView;
class QVBoxLayout;
class TConfigBlueprintParameter;
class TConfigEnumChoice;
class TMemTableModel;
class TNormalizer;
class TNormalizerScheme;
class TNormalizerSettings;
namespace memtable {
class TMemTable;
}

// The columns of the parameter grid the user sees; the others are roles of the rows.
enum { pgcParameter = 0, pgcAction = 1, pgcCount = 2 };
// The hidden columns of the parameter grid, as roles of an option row.
enum TNormalizerParamRole {
  nprID = Qt::UserRole + 1,   // position within the group
  nprType,                    // "e" for an enumeration option
  nprChoices,                 // the captions of the option's choices, in its order (QStringList)
  nprGroup,                   // index into the group captions
  nprParam,                   // the option (TConfigBlueprintParameter*, as void*)
  nprPreviewCategories,       // the option's field word
  nprDescription,             // the option's hint text at the fullest level
};

// Group rows at the top, one per root group of the blueprint; option rows below them.
class TNormalizerParamModel : public QAbstractItemModel {
  Q_OBJECT
public:
  struct TRow {
    TConfigBlueprintParameter* Param = nullptr;
    int ID = 0;
    std::string Action;
    std::vector<TConfigEnumChoice*> Choices;
  };

  explicit TNormalizerParamModel(QObject* Parent = nullptr);

  int AddGroup(const std::string& Caption);
  void AddRow(int Group, TConfigBlueprintParameter* Param);

  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  // The option row of a parameter; invalid when it has none.
  QModelIndex IndexOfParam(const TConfigBlueprintParameter* Param, int Column = pgcParameter) const;
  // Null for group rows.
  const TRow* RowOf(const QModelIndex& Index) const;
  // Every option row, group by group.
  std::vector<QModelIndex> OptionRows() const;

  std::string ActionText(const QModelIndex& Index) const;
  // Sets the row's "Action" text without telling anyone but the views.
  void SetActionText(const QModelIndex& Index, const std::string& Text);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  // The editor's commit of an "Action" cell; a changed text is announced by ActionEdited.
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

signals:
  void ActionEdited(const QModelIndex& Index);

private:
  struct TGroup {
    std::string Caption;
    std::vector<TRow> Rows;
  };
  std::vector<TGroup> FGroups;
};

// The "Action" cells are edited through a fixed list of the option's choices, which hands its
// value to the grid as soon as one is picked.
class TNormalizerActionDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
};

// What a label of the hint panel stands for: an option's row and one of its choices.
struct THintLabelTarget {
  const TConfigBlueprintParameter* Param = nullptr;
  int Choice = -1;
};

// A label of the hint panel that answers a click.
class THintLabel : public QLabel {
  Q_OBJECT
public:
  THintLabel(const QString& Text, const THintLabelTarget* Target, QWidget* Parent);
  const THintLabelTarget* Target() const { return FTarget; }
signals:
  void Clicked(const THintLabelTarget* Target);

protected:
  void mousePressEvent(QMouseEvent* Event) override;

private:
  const THintLabelTarget* FTarget;
};

class TNormalizerConfigForm : public QWidget {
  Q_OBJECT
public:
  explicit TNormalizerConfigForm(QWidget* Parent = nullptr);
  ~TNormalizerConfigForm() override;

  // The settings to edit (not owned); set right after creating the form.
  void SetSettings(TNormalizerSettings* Value) { FSettings = Value; }
  TNormalizerSettings* Settings() const { return FSettings; }

  // Leaves edit mode, fills the scheme chooser again, reloads the preview samples and updates
  // the preview.
  void ReloadSchemes();
  // Finishes an edit as "Done" does; writes the grid into the Custom scheme when that is
  // selected; stores the selection.
  void SaveChanges();
  // As "Cancel" in edit mode.
  void CancelEditing();

  // A value changed by the user: in edit mode it marks the edit modified, else the selection
  // moves to the Custom scheme. The preview follows 100 ms after the last change.
  void ValueChanged();
  // Selects "--Custom--" and the Custom scheme; the grid keeps its values.
  void SwitchToCustom();
  void ShowScheme(const TNormalizerScheme& Scheme);
  void StoreIntoScheme(TNormalizerScheme& Scheme) const;
  // The scheme chooser from the settings' list.
  void FillSchemeComboBox();
  // The scheme of the chooser's current item; null when none.
  TNormalizerScheme* SelectedScheme() const;
  void UpdateActions();
  void LoadPreviewSamples();
  void UpdatePreview();
  // The preview shows the samples of the focused option's field word only.
  void ApplyPreviewFilter();
  const std::string& PreviewFilter() const { return FPreviewFilter; }
  // Save mode, or rename mode for the selected scheme.
  void SaveOrRenameScheme(bool Rename);

  // The choosing of an item in the scheme chooser.
  void cbSchemesClick(int Index);
  void actEditExecute();
  void actDoneExecute();
  void actCancelExecute();
  void actDeleteSchemeExecute();
  void actImportExecute();
  void actExportExecute();
  void actRemoteURLsExecute();
  void actManageExecute();
  void HintLabelClick(const THintLabelTarget* Target);

  bool Editing() const { return FEditing; }
  bool Modified() const { return FModified; }
  int CustomIndex() const { return FCustomIndex; }
  TNormalizerParamModel* ParamModel() const { return FParamModel; }
  memtable::TMemTable* PreviewData() const { return FPreviewData.get(); }
  memtable::TMemTable* PreviewView() const { return FPreviewView.get(); }
  TMemTableModel* PreviewModel() const { return FPreviewModel; }

  // Set by the host once the editor's page has been shown.
  bool Visited = false;

  // The open and save dialogs' filter and default extension.
  static const char* const SchemeFileFilter;
  static const char* const SchemeFileExtension;

  QWidget* pnlTop;
  QLabel* lblSchemes;
  QComboBox* cbSchemes;
  QPushButton* btnEdit;
  QPushButton* btnSaveAs;
  QPushButton* btnManage;
  QWidget* pnlEditing;
  QLabel* lblEditing;
  QPushButton* btnDone;
  QPushButton* btnCancel;
  QSplitter* splPreview;
  QSplitter* splHints;
  QTreeView* grdParams;
  QScrollArea* sbHints;
  QWidget* pnlHints;
  QLabel* lblPreview;
  QTableView* grdPreview;
  QTimer* tmrPreview;
  QMenu* pmManage;
  QAction* actEdit;
  QAction* actSaveAs;
  QAction* actManage;
  QAction* actRenameScheme;
  QAction* actDeleteScheme;
  QAction* actImport;
  QAction* actExport;
  QAction* actRemoteURLs;
  QAction* actDone;
  QAction* actCancel;

private:
  void BuildGrid();
  void BuildPreviewTables();
  void SetEditing(bool Value);
  void FocusedRowChanged();
  void UpdateHintPanel();
  // Runs an action's routine; what it raises is shown as the program shows errors.
  template <class F>
  void Guarded(F&& Routine);

  TNormalizerSettings* FSettings = nullptr;
  std::unique_ptr<TNormalizer> FNormalizer;
  int FCustomIndex = -1;
  bool FEditing = false;
  bool FModified = false;
  bool FGridShown = false;
  std::vector<std::string> FGroupCaptions;
  std::vector<std::unique_ptr<THintLabelTarget>> FHintTargets;
  std::vector<QWidget*> FHintControls;
  TNormalizerParamModel* FParamModel;
  std::unique_ptr<memtable::TMemTable> FPreviewData;
  std::unique_ptr<memtable::TMemTable> FPreviewView;
  TMemTableModel* FPreviewModel = nullptr;
  std::string FPreviewFilter;
  std::string FFilterWord;
  int FNextPreviewID = 1;
};
