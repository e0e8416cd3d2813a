/*
 * A ribbon group holds its commands in an inner widget, laid out as a row or a grid, next to a
 * hidden drop-down button. SetCollapsed swaps which of the two is visible, and sizeHint follows
 * the visible one. Each added control is also recorded in FControls, so that FillMenu can rebuild
 * the drop-down's entries in the controls' order each time the menu opens. FitRibbonGroups adds up
 * a toolbar's other widgets and its groups' expanded widths, then collapses groups from the end
 * until the total fits. KeepRibbonGroupsFitted ties that to the toolbar's resize, show and layout
 * events.
 */
#include "capture/app/forms/kvrRibbonGroups.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;
// Small groups fill columns of three rows before starting a new column.
constexpr int kSmallRows = 3;

}  // namespace

TkvrRibbonGroup::TkvrRibbonGroup(const char* Name, const QString& Caption, TKind Kind, QWidget* Parent)
    : QWidget(Parent), FCaption(Caption), FKind(Kind) {
  setObjectName(Name);
  // As wide as its commands, never stretched: the tab's room goes to the groups that need it.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  FExpanded = new QWidget(this);
  FExpanded->setObjectName(QString(Name) + "Commands");
  if (Kind == Large) {
    FRow = new QHBoxLayout(FExpanded);
    FRow->setContentsMargins(0, 0, 0, 0);
    FRow->setSpacing(2);
  } else {
    FGrid = new QGridLayout(FExpanded);
    FGrid->setContentsMargins(2, 0, 2, 0);
    FGrid->setHorizontalSpacing(2);
    FGrid->setVerticalSpacing(0);
  }
  outer->addWidget(FExpanded);

  FCollapsedButton = new QToolButton(this);
  FCollapsedButton->setObjectName(QString(Name) + "Collapsed");
  FCollapsedButton->setText(Caption);
  FCollapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FCollapsedButton->setIconSize(QSize(kLargeIconSize, kLargeIconSize));
  FCollapsedButton->setAutoRaise(true);
  FCollapsedButton->setPopupMode(QToolButton::InstantPopup);
  // The menu is a child of the collapsed button, so it goes with the group.
  FMenu = new QMenu(FCollapsedButton);
  FMenu->setObjectName(QString(Name) + "Menu");
  FCollapsedButton->setMenu(FMenu);
  // Rebuilt on every opening so the entries show the controls' current enabled, checked and combo
  // state.
  connect(FMenu, &QMenu::aboutToShow, this, [this] { FillMenu(); });
  FCollapsedButton->hide();
  outer->addWidget(FCollapsedButton);
}

void TkvrRibbonGroup::Place(QWidget* Control) {
  if (FRow) {
    FRow->addWidget(Control);
  } else {
    // Column-major fill: the fifth control (FPlaced 4) lands in row 1, column 1, after the first
    // three took rows 0 to 2 of column 0.
    FGrid->addWidget(Control, FPlaced % kSmallRows, FPlaced / kSmallRows);
    ++FPlaced;
  }
}

QToolButton* TkvrRibbonGroup::AddAction(QAction* Action) {
  auto* button = new QToolButton(FExpanded);
  button->setDefaultAction(Action);
  button->setAutoRaise(true);
  if (FKind == Large) {
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIconSize, kLargeIconSize));
  } else {
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
    // Small buttons stretch to their grid column's width so the buttons of a column line up.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // The collapsed button shows the picture of the group's first command.
  if (FCollapsedButton->icon().isNull() && !Action->icon().isNull()) FCollapsedButton->setIcon(Action->icon());
  Place(button);
  // No caption is stored: FillMenu takes the entry's text from the action or the button itself.
  FControls.push_back({button, QString(), nullptr});
  return button;
}

QToolButton* TkvrRibbonGroup::AddButton(const char* Name, const QString& Caption, bool Checkable) {
  auto* button = new QToolButton(FExpanded);
  button->setObjectName(Name);
  button->setText(Caption);
  button->setCheckable(Checkable);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Place(button);
  FControls.push_back({button, QString(), nullptr});
  return button;
}

void TkvrRibbonGroup::AddControl(QWidget* Control, const QString& Caption, QWidget* Label) {
  if (Label) {
    // The label takes the cell before its control's: in a small group that is the cell above, or
    // the bottom of the previous column when the control starts a new one.
    Label->setParent(FExpanded);
    Place(Label);
  }
  Control->setParent(FExpanded);
  Place(Control);
  FControls.push_back({Control, Caption, Label});
}

void TkvrRibbonGroup::SetCollapsed(bool Collapsed) {
  if (Collapsed == FCollapsed) return;
  FCollapsed = Collapsed;
  if (FCollapsed) FMenu->hide();
  FExpanded->setVisible(!FCollapsed);
  FCollapsedButton->setVisible(FCollapsed);
  // The hint depends on FCollapsed, so the enclosing layout is told to ask for it again.
  updateGeometry();
}

QSize TkvrRibbonGroup::sizeHint() const {
  return FCollapsed ? FCollapsedButton->sizeHint() : FExpanded->sizeHint();
}

// The minimum equals the hint, so the layout never squeezes a group below its shown form; a group
// shrinks only by collapsing.
QSize TkvrRibbonGroup::minimumSizeHint() const { return sizeHint(); }

// Measured from the inner widget even while the group is collapsed, so FitRibbonGroups can tell
// whether the expanded form would fit again.
int TkvrRibbonGroup::ExpandedWidth() const { return FExpanded->sizeHint().width(); }

int TkvrRibbonGroup::CollapsedWidth() const { return FCollapsedButton->sizeHint().width(); }

// The menu offers what the buttons offer, in their order: an action's own entry (its state and
// shortcut shown as on the button), a stand-in entry for a button of the window's own that
// clicks it, a submenu for a gallery button and for a combo box's choices.
void TkvrRibbonGroup::FillMenu() {
  FMenu->clear();
  for (const TControl& control : FControls) {
    if (!control.Widget) continue;
    if (auto* button = qobject_cast<QToolButton*>(control.Widget)) {
      if (button->menu()) {
        QMenu* gallery = button->menu();
        // A gallery menu with no title borrows the button's text so its submenu entry is labelled.
        if (gallery->title().isEmpty()) gallery->setTitle(button->text());
        FMenu->addMenu(gallery)->setEnabled(button->isEnabled());
      } else if (QAction* action = button->defaultAction()) {
        // The shared action carries its own checked, enabled and shortcut state into the menu.
        FMenu->addAction(action);
      } else {
        QAction* entry = FMenu->addAction(button->text());
        entry->setCheckable(button->isCheckable());
        entry->setChecked(button->isChecked());
        entry->setEnabled(button->isEnabled());
        // Guarded pointer: the entry does nothing once the button has been destroyed.
        QPointer<QToolButton> target(button);
        connect(entry, &QAction::triggered, button, [target] {
          if (target) target->click();
        });
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(control.Widget)) {
      QMenu* choices = FMenu->addMenu(control.Caption);
      choices->setEnabled(combo->isEnabled() && combo->count() > 0);
      // Makes the choices exclusive, so only one is checked at a time, as in the combo box.
      auto* exclusive = new QActionGroup(choices);
      for (int i = 0; i < combo->count(); ++i) {
        QAction* entry = choices->addAction(combo->itemText(i));
        entry->setCheckable(true);
        entry->setChecked(i == combo->currentIndex());
        exclusive->addAction(entry);
        QPointer<QComboBox> target(combo);
        connect(entry, &QAction::triggered, combo, [target, i] {
          // The index is fixed when the menu is filled; the bound check drops the pick if the box
          // has since lost items.
          if (!target || i >= target->count()) return;
          // As a pick in the box itself: the box shows it and its handler runs.
          target->setCurrentIndex(i);
          emit target->activated(i);
        });
      }
    }
  }
}

void AddRibbonGroup(QToolBar* Tab, TkvrRibbonGroup* Group) {
  for (QAction* action : Tab->actions())
    if (qobject_cast<TkvrRibbonGroup*>(Tab->widgetForAction(action))) {
      // Only between groups: the first group added gets no separator before it.
      Tab->addSeparator();
      break;
    }
  Group->setParent(Tab);
  Tab->addWidget(Group);
}

void FitRibbonGroups(QToolBar* Tab) {
  std::vector<TkvrRibbonGroup*> groups;
  int fixed = 0;
  int items = 0;
  for (QAction* action : Tab->actions()) {
    // Hidden items take no room and are left out of both the width sum and the spacing count.
    if (!action->isVisible()) continue;
    QWidget* widget = Tab->widgetForAction(action);
    if (!widget) continue;
    ++items;
    if (auto* group = qobject_cast<TkvrRibbonGroup*>(widget))
      groups.push_back(group);
    else
      fixed += widget->sizeHint().width();
  }
  if (groups.empty()) return;
  const QMargins margins = Tab->layout()->contentsMargins();
  // A little to spare, so that the tab never needs its own overflow button.
  fixed += margins.left() + margins.right() + Tab->layout()->spacing() * std::max(0, items - 1) + 8;
  int need = fixed;
  for (const TkvrRibbonGroup* group : groups) need += group->ExpandedWidth();
  // The last groups give way first, as in every ribbon.
  std::vector<bool> collapse(groups.size(), false);
  // Walks back from the last group until the total fits. With width 600 and need 700, a last group
  // of 250 expanded and 60 collapsed brings need to 510, and the loop stops there.
  for (size_t i = groups.size(); i-- > 0 && need > Tab->width();) {
    collapse[i] = true;
    need -= groups[i]->ExpandedWidth() - groups[i]->CollapsedWidth();
  }
  bool changed = false;
  for (size_t i = 0; i < groups.size(); ++i) {
    changed = changed || groups[i]->Collapsed() != collapse[i];
    // Every group is set on each pass, so a group collapsed earlier expands again once it fits.
    groups[i]->SetCollapsed(collapse[i]);
  }
  // A group the tab had moved to its own overflow is hidden, and its new size would not reach
  // the tab by itself.
  if (changed) Tab->layout()->invalidate();
}

namespace {

class TRibbonFitter : public QObject {
public:
  explicit TRibbonFitter(QToolBar* Tab) : QObject(Tab), FTab(Tab) { Tab->installEventFilter(this); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FTab && !FFitting &&
        (Event->type() == QEvent::Resize || Event->type() == QEvent::Show || Event->type() == QEvent::LayoutRequest)) {
      // The flag keeps the filter from running again on events that the fit itself sends to the
      // tab while it is under way.
      FFitting = true;
      FitRibbonGroups(FTab);
      FFitting = false;
    }
    // Never consumes the event, so the toolbar still handles it.
    return false;
  }

private:
  QToolBar* FTab;
  bool FFitting = false;
};

}  // namespace

void KeepRibbonGroupsFitted(QToolBar* Tab) { new TRibbonFitter(Tab); }
