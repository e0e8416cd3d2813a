// The ribbon's groups on a tab whose width changes: which groups collapse, that what shows
// always lies inside the tab, and what the drop-down of a collapsed group offers and does.
#include "capture/app/forms/kvrRibbonGroups.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace {

// Handles posted layout requests in four passes, so requests posted while earlier ones are handled
// also get handled, up to that fixed bound.
void Settle() {
  for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

class RibbonGroups : public ::testing::Test {
protected:
  // Builds four groups left to right: two of plain actions in large and small form, one of two
  // buttons, and one holding a combo box with a label plus a menu button.
  RibbonGroups() {
    tab = std::make_unique<QToolBar>();
    // Set up on the tab before any group is added.
    KeepRibbonGroupsFitted(tab.get());
    auto* first = new TkvrRibbonGroup("grpFirst", "First", TkvrRibbonGroup::Large, tab.get());
    for (const char* caption : {"Capture from Clipboard", "Export Everything"}) {
      actions.push_back(Make(caption));
      first->AddAction(actions.back());
    }
    AddRibbonGroup(tab.get(), first);
    auto* second = new TkvrRibbonGroup("grpSecond", "Second", TkvrRibbonGroup::Small, tab.get());
    for (const char* caption : {"Fill", "Clear Field", "Transpose", "Merge", "Find Previous"}) {
      actions.push_back(Make(caption));
      second->AddAction(actions.back());
    }
    AddRibbonGroup(tab.get(), second);
    auto* third = new TkvrRibbonGroup("grpThird", "Third", TkvrRibbonGroup::Large, tab.get());
    single = third->AddButton("bbtnSingle", "Single View", true);
    grid = third->AddButton("bbtnGrid", "Grid View", true);
    AddRibbonGroup(tab.get(), third);
    auto* fourth = new TkvrRibbonGroup("grpFourth", "Fourth", TkvrRibbonGroup::Large, tab.get());
    chooser = new QComboBox(fourth);
    chooser->addItems({"Blue", "Slate", "Windows Theme"});
    fourth->AddControl(chooser, "Theme", new QLabel("Theme", fourth));
    gallery = new QToolButton(fourth);
    gallery->setText("Layouts");
    gallery->setPopupMode(QToolButton::InstantPopup);
    gallery->setMenu(new QMenu(gallery));
    gallery->menu()->addAction("Narrow");
    fourth->AddControl(gallery, "Layouts");
    AddRibbonGroup(tab.get(), fourth);
    // Kept in left-to-right order; Collapsed() reports the groups in this order.
    groups = {first, second, third, fourth};
    tab->show();
  }
  QAction* Make(const char* Caption) {
    auto* action = new QAction(Caption, tab.get());
    action->setObjectName(Caption);
    return action;
  }
  std::vector<bool> Collapsed() const {
    std::vector<bool> out;
    for (const TkvrRibbonGroup* g : groups) out.push_back(g->Collapsed());
    return out;
  }
  // The height stays at 90 so only the width drives collapsing; Settle lets the relayout finish
  // before anything is read.
  void ResizeTo(int Width) {
    tab->resize(Width, 90);
    Settle();
  }

  std::unique_ptr<QToolBar> tab;
  std::vector<QAction*> actions;
  std::vector<TkvrRibbonGroup*> groups;
  QToolButton* single = nullptr;
  QToolButton* grid = nullptr;
  QComboBox* chooser = nullptr;
  QToolButton* gallery = nullptr;
};

TEST_F(RibbonGroups, NarrowerTabsCollapseTheGroupsFromTheRightAndKeepWhatShowsInside) {
  std::vector<int> widths;
  // Widths sweep from 1600 down to 200 and back up in 40-pixel steps, 36 widths each way, so both
  // shrinking and growing are checked.
  for (int w = 1600; w >= 200; w -= 40) widths.push_back(w);
  for (int w = 200; w <= 1600; w += 40) widths.push_back(w);
  bool sawSome = false;
  for (const int width : widths) {
    SCOPED_TRACE(width);
    ResizeTo(width);
    const std::vector<bool> collapsed = Collapsed();
    // Once a group has collapsed, every group right of it has too.
    for (size_t i = 1; i < collapsed.size(); ++i) EXPECT_TRUE(!collapsed[i - 1] || collapsed[i]) << i;
    // The containment check is skipped once every group is collapsed.
    if (collapsed.front()) continue;  // all are collapsed: the tab may be narrower than that
    // Records that at least one width collapsed the last group while the first was still open, so
    // a partial collapse was actually seen.
    sawSome = sawSome || collapsed.back();
    for (TkvrRibbonGroup* g : groups)
      for (QWidget* w : g->findChildren<QWidget*>()) {
        // Hidden widgets and top-level windows such as menus are not laid out inside the tab, so
        // they are skipped.
        if (!w->isVisible() || w->isWindow()) continue;
        // The widget's rectangle in tab coordinates must lie wholly inside the tab's rectangle.
        const QRect place(w->mapTo(tab.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(tab->rect().contains(place)) << w->objectName().toStdString() << " lies outside the tab";
      }
    // Qt's own overflow button never shows: nothing of the tab is hidden by it.
    for (QToolButton* b : tab->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_FALSE(b->isVisible()) << "the tab overflows";
  }
  EXPECT_TRUE(sawSome);
  ResizeTo(1600);
  EXPECT_EQ(Collapsed(), std::vector<bool>(4, false));
  ResizeTo(150);
  EXPECT_EQ(Collapsed(), std::vector<bool>(4, true));
}

TEST_F(RibbonGroups, ACollapsedGroupOffersEachOfItsCommands) {
  ResizeTo(150);
  ASSERT_EQ(Collapsed(), std::vector<bool>(4, true));
  for (TkvrRibbonGroup* g : groups) {
    EXPECT_TRUE(g->CollapsedButton()->isVisible());
    EXPECT_EQ(g->CollapsedButton()->text(), g->Caption());
    // Fires the show signal on every collapsed menu so each holds its entries before they are
    // read.
    emit g->CollapsedMenu()->aboutToShow();
  }
  // The actions themselves, in their order.
  std::vector<QAction*> offered;
  // The first two groups' menus carry the very QAction objects that were added, in order, so the
  // pointers compare equal.
  for (int i = 0; i < 2; ++i)
    for (QAction* a : groups[static_cast<size_t>(i)]->CollapsedMenu()->actions()) offered.push_back(a);
  EXPECT_EQ(offered, actions);

  // The window's own buttons: their state shown, choosing one clicks it.
  int singleClicks = 0;
  QObject::connect(single, &QToolButton::clicked, [&] { ++singleClicks; });
  // The button's state is changed, then the menu's show signal is fired again, so the entries
  // reflect the state at the moment the menu is about to show.
  single->setChecked(true);
  emit groups[2]->CollapsedMenu()->aboutToShow();
  const QList<QAction*> views = groups[2]->CollapsedMenu()->actions();
  ASSERT_EQ(views.size(), 2);
  EXPECT_EQ(views[0]->text(), "Single View");
  EXPECT_TRUE(views[0]->isChecked());
  EXPECT_EQ(views[1]->text(), "Grid View");
  EXPECT_FALSE(views[1]->isChecked());
  // Triggering the entry clicks the real button once.
  views[0]->trigger();
  EXPECT_EQ(singleClicks, 1);

  // The chooser's items, the chosen one ticked; choosing one is a pick in the box.
  int picked = -1;
  QObject::connect(chooser, &QComboBox::activated, [&](int Index) { picked = Index; });
  const QList<QAction*> look = groups[3]->CollapsedMenu()->actions();
  ASSERT_EQ(look.size(), 2);
  ASSERT_NE(look[0]->menu(), nullptr);
  EXPECT_EQ(look[0]->text(), "Theme");
  QStringList items;
  for (QAction* a : look[0]->menu()->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"Blue", "Slate", "Windows Theme"}));
  EXPECT_TRUE(look[0]->menu()->actions()[0]->isChecked());
  // Picking the third item both emits activated with index 2 and moves the box to it, as a pick in
  // the box itself would.
  look[0]->menu()->actions()[2]->trigger();
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(chooser->currentIndex(), 2);
  // The gallery is its own menu.
  EXPECT_EQ(look[1]->menu(), gallery->menu());
  EXPECT_EQ(look[1]->text(), "Layouts");
}

}  // namespace
