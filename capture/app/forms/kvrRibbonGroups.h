#pragma once
// The groups of the main window's ribbon tabs. A group shows its commands as buttons while the
// tab has room for them; when the window is too narrow (a small screen, a large scale) the
// groups give way from the right, each collapsing to one drop-down button under its caption
// whose menu offers every command of the group, so no command is ever out of reach.

#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QBoxLayout;
class QGridLayout;
class QMenu;
class QToolBar;
class QToolButton;

class TkvrRibbonGroup : public QWidget {
  Q_OBJECT
public:
  // Large: big buttons side by side, text under the picture. Small: small buttons, text
  // beside the picture, three to a column.
  enum TKind { Large, Small };

  TkvrRibbonGroup(const char* Name, const QString& Caption, TKind Kind, QWidget* Parent);

  // A button that runs Action.
  QToolButton* AddAction(QAction* Action);
  // A button of the window's own (no action behind it): its click handler does the work.
  QToolButton* AddButton(const char* Name, const QString& Caption, bool Checkable);
  // Any other control (a combo box, a gallery button with its menu), with the caption its
  // entry in the collapsed menu takes; a label beside it may be given to go with it.
  void AddControl(QWidget* Control, const QString& Caption, QWidget* Label = nullptr);

  const QString& Caption() const { return FCaption; }
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Collapsed);
  // The width the group takes in either form.
  int ExpandedWidth() const;
  int CollapsedWidth() const;
  QToolButton* CollapsedButton() const { return FCollapsedButton; }
  // The collapsed button's menu, filled with the group's commands each time it opens.
  QMenu* CollapsedMenu() const { return FMenu; }

  // The size of the form the group shows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  struct TControl {
    QWidget* Widget;
    QString Caption;
    QWidget* Label;
  };
  void Place(QWidget* Control);
  void FillMenu();

  QString FCaption;
  TKind FKind;
  bool FCollapsed = false;
  QWidget* FExpanded = nullptr;
  QBoxLayout* FRow = nullptr;
  QGridLayout* FGrid = nullptr;
  int FPlaced = 0;
  QToolButton* FCollapsedButton = nullptr;
  QMenu* FMenu = nullptr;
  std::vector<TControl> FControls;
};

// Adds Group to the tab, after a separator when the tab holds a group already.
void AddRibbonGroup(QToolBar* Tab, TkvrRibbonGroup* Group);
// Collapses the tab's groups from the right until the rest fit its width, and expands those
// that fit again; runs on its own whenever the tab is resized or shown.
void FitRibbonGroups(QToolBar* Tab);
void KeepRibbonGroupsFitted(QToolBar* Tab);
