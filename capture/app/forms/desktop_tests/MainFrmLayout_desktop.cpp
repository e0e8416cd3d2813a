// The main window and its dialogs on a real X server, read the way a person reads them, at the
// default screen and on a 1600x1000 screen at twice the scale (the suites named "AtScale2"):
// every label, header and button shows its whole text, no control is cut off or lies on
// another, and every command of every ribbon tab can be reached with the mouse, as a button on
// the screen or as an entry of a drop-down menu on the screen. Pictures of what was looked at
// go under the test folder's screenshots/MainWindowLayout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/app/GridLayouts.h"
#include "capture/app/forms/AboutFrm.h"
#include "capture/app/forms/DiagnosticsFrm.h"
#include "capture/app/forms/FillDialogFrm.h"
#include "capture/app/forms/FindDialogFrm.h"
#include "capture/app/forms/GridLayoutManageFrm.h"
#include "capture/app/forms/MergeFrm.h"
#include "capture/app/forms/OptionsFrm.h"
#include "capture/app/forms/PrepExpFrm.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/TransposeDialogFrm.h"
#include "capture/app/forms/UserTagPresetsFrm.h"
#include "capture/app/forms/desktop_tests/MainFormOnDesktop.h"
#include "testing/qt/widgetLayoutFaults.h"
#include "ui/kvcxDBEdit.h"

namespace {

using desktopmainform::kDesktopDeadlineMs;
using desktopmainform::MainFormOnDesktop;

// Where the suite is one of those at twice the scale, the run gives it the large screen; run by
// hand without it, it has nothing to look at.
void NeedTheLargeScreenAtScale2() {
  if (qgetenv("VELMORA_DESKTOP_SCREEN").isEmpty())
    GTEST_SKIP() << "runs on the screen its test run gives it (ctest sets QT_SCALE_FACTOR=2 and the screen size)";
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->devicePixelRatio(), 2.0);
  ASSERT_EQ(screen->geometry().size(), QSize(800, 500)) << "a 1600x1000 screen at twice the scale";
}

std::string Name(const QWidget* Widget) { return testsupport::DescribeWidget(Widget); }

QRect OnScreen(const QWidget* Widget) { return QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size()); }

// A tool button squeezed below the width its style asks for cuts its text.
void CheckToolButtons(QWidget* Root, const std::string& Where, std::vector<std::string>& Faults) {
  for (QToolButton* button : Root->findChildren<QToolButton*>()) {
    if (!button->isVisible() || button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
    if (button->width() < button->sizeHint().width())
      Faults.push_back(Where + ": " + Name(button) + ": its text needs " + std::to_string(button->sizeHint().width()) +
                       " px, it has " + std::to_string(button->width()) + " px");
  }
}

// The watermark of an empty box ("prefix", "middle") is its label: all of it shows.
void CheckWatermarks(QWidget* Root, const std::string& Where, std::vector<std::string>& Faults) {
  for (TkvcxDBEdit* box : Root->findChildren<TkvcxDBEdit*>()) {
    if (!box->isVisible() || !box->text().isEmpty() || !box->GetWatermarkEnabled() || box->GetWatermark().isEmpty())
      continue;
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int need = QFontMetrics(box->GetWatermarkFont().Font).horizontalAdvance(box->GetWatermark()) + 1 + 2 * frame;
    if (need > box->width())
      Faults.push_back(Where + ": " + Name(box) + " \"" + box->GetWatermark().toStdString() + "\": its label needs " +
                       std::to_string(need) + " px, it has " + std::to_string(box->width()) + " px");
  }
}

class MainWindowLayout : public MainFormOnDesktop {
protected:
  // The window's layouts have run: its controls stay where they are between two looks, and
  // the single view's boxes have been arranged.
  bool Settled(QWidget* Window) {
    std::string last;
    return WaitFor([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      if (auto* arrange = Window->findChild<QTimer*>("tmrArrange"); arrange && arrange->isActive()) return false;
      std::string now;
      for (QWidget* w : Window->findChildren<QWidget*>())
        if (w->isVisible()) {
          const QRect g = w->geometry();
          now += std::to_string(g.x()) + "," + std::to_string(g.y()) + "," + std::to_string(g.width()) + "," +
                 std::to_string(g.height()) + ";";
        }
      const bool same = now == last;
      last = now;
      return same && Window->windowHandle() && Window->windowHandle()->isExposed();
    });
  }

  void Look(QWidget* Window, const std::string& Where, const std::string& Picture) {
    for (const std::string& fault : testsupport::LayoutFaults(Window)) Faults.push_back(Where + ": " + fault);
    for (const std::string& fault : testsupport::HeaderFaults(Window)) Faults.push_back(Where + ": " + fault);
    CheckToolButtons(Window, Where, Faults);
    CheckWatermarks(Window, Where, Faults);
    EXPECT_TRUE(testsupport::SaveWindowPicture(Window, Folder(), Picture)) << Picture;
  }

  std::string Folder() const {
    return std::string("MainWindowLayout") + (QGuiApplication::primaryScreen()->devicePixelRatio() > 1 ? "AtScale2" : "");
  }

  // Every command of the ribbon: the actions of its buttons, the window's own buttons, the
  // layout gallery and the two choosers. Each must be reached on some tab, as a button that
  // shows whole on the screen or as an entry of a drop-down menu whose button does.
  void CheckRibbon() {
    std::map<std::string, QObject*> commands;
    for (QAction* action : actions->findChildren<QAction*>())
      if (action->objectName().startsWith("actRibbon")) commands[action->objectName().toStdString()] = action;
    for (QToolButton* button : form->Ribbon->findChildren<QToolButton*>())
      if (button->objectName().startsWith("bbtn") || button->objectName() == "btnGridLayouts")
        commands[button->objectName().toStdString()] = button;
    for (QComboBox* box : form->Ribbon->findChildren<QComboBox*>()) commands[box->objectName().toStdString()] = box;
    // The 33 actions, the 18 buttons of the window's own, the gallery and the two choosers.
    ASSERT_EQ(commands.size(), 33u + 18u + 3u);

    // A window button is reached through a menu entry when choosing the entry clicks it.
    std::map<QObject*, int> clicks;
    for (auto& [name, command] : commands)
      if (auto* button = qobject_cast<QToolButton*>(command))
        QObject::connect(button, &QToolButton::clicked, button, [&clicks, button] { ++clicks[button]; });

    std::set<QObject*> reached;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int tab = 0; tab < form->Ribbon->count(); ++tab) {
      form->Ribbon->setCurrentIndex(tab);
      ASSERT_TRUE(Settled(form.get()));
      QWidget* page = form->Ribbon->widget(tab);
      const std::string where = "ribbon tab \"" + form->Ribbon->tabText(tab).toStdString() + "\"";
      Look(form.get(), where, "ribbon-" + std::to_string(tab));
      const QRect shown = OnScreen(page).intersected(OnScreen(form.get())).intersected(screen);
      std::vector<QToolButton*> dropDowns;
      for (QToolButton* button : page->findChildren<QToolButton*>()) {
        if (!button->isVisible() || !shown.contains(OnScreen(button))) continue;
        if (button->defaultAction()) reached.insert(button->defaultAction());
        if (commands.count(button->objectName().toStdString())) reached.insert(button);
        if (button->menu() && !commands.count(button->objectName().toStdString())) dropDowns.push_back(button);
      }
      for (QComboBox* box : page->findChildren<QComboBox*>())
        if (box->isVisible() && shown.contains(OnScreen(box))) reached.insert(box);
      for (QToolButton* dropDown : dropDowns) {
        QMenu* menu = dropDown->menu();
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions()) {
          reached.insert(entry);
          if (QMenu* sub = entry->menu()) {
            // A chooser's entries are its items; the gallery is its own menu.
            for (QComboBox* box : page->findChildren<QComboBox*>()) {
              QStringList items;
              for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
              QStringList entries;
              for (QAction* item : sub->actions()) entries << item->text();
              if (items == entries) reached.insert(box);
            }
            if (form->btnGridLayouts && sub == form->btnGridLayouts->menu()) reached.insert(form->btnGridLayouts);
            continue;
          }
          if (commands.count(entry->objectName().toStdString())) continue;
          // The action a window button runs (the labels and tags buttons run the panel's).
          bool runsAButton = false;
          for (auto& [name, command] : commands)
            if (auto* button = qobject_cast<QToolButton*>(command); button && button->defaultAction() == entry) {
              reached.insert(button);
              runsAButton = true;
            }
          if (runsAButton) continue;
          // An entry of the window's own: choosing it must click one of the tab's buttons.
          std::map<QObject*, int> before = clicks;
          entry->trigger();
          for (auto& [button, count] : clicks)
            if (count != before[button] && page->isAncestorOf(static_cast<QWidget*>(button))) reached.insert(button);
        }
      }
    }
    for (auto& [name, command] : commands)
      if (!reached.count(command)) Faults.push_back("ribbon: " + name + " has no button or menu entry on the screen");
    form->Ribbon->setCurrentIndex(0);
  }

  // Each dialog of the window, shown beside it, with every tab of its page controls (the
  // options dialog's tabs hold the custom field, tag and preprocessor pages).
  void CheckDialogs() {
    TGridLayoutList layouts;
    const std::vector<std::pair<std::string, std::function<QDialog*()>>> dialogs = {
        {"Find", [&] { return new TFindDialogForm(form.get()); }},
        {"Fill", [&] { return new TFillDialogForm(form.get()); }},
        {"Transpose", [&] { return new TTransposeDialogForm(form.get()); }},
        {"Merge", [&] { return new TMergeForm(form.get()); }},
        // The most rows the fields take: sixteen custom fields.
        {"Merge with sixteen custom fields",
         [&] {
           auto* merge = new TMergeForm(form.get());
           merge->LayoutCustomBoxes(16);
           return merge;
         }},
        {"Options", [&] { return new TOptionsForm(form.get()); }},
        {"About", [&] { return new Lumivox::TAboutForm(form.get()); }},
        {"Grid layouts", [&] { return new TGridLayoutManagerForm(layouts, form.get()); }},
        {"Tag presets", [&] { return new TUserTagPresetsForm(form.get()); }},
        {"Preprocessor expression", [&] { return new TPrepExpForm(form.get()); }},
        {"Diagnostics", [&] { return new TDiagnosticsForm(form.get()); }},
    };
    for (const auto& [caption, make] : dialogs) {
      std::unique_ptr<QDialog> dialog;
      try {
        dialog.reset(make());
      } catch (const std::exception& e) {
        ADD_FAILURE() << caption << " could not be made: " << e.what();
        continue;
      }
      dialog->show();
      if (!Settled(dialog.get())) {
        Faults.push_back("dialog " + caption + ": never showed");
        continue;
      }
      const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
      // All of the dialog, frame and buttons, on the screen.
      if (!screen.contains(dialog->frameGeometry()))
        Faults.push_back("dialog " + caption + ": " + std::to_string(dialog->frameGeometry().width()) + "x" +
                         std::to_string(dialog->frameGeometry().height()) + " at " +
                         std::to_string(dialog->frameGeometry().x()) + "," + std::to_string(dialog->frameGeometry().y()) +
                         " reaches past the screen");
      std::vector<QTabWidget*> tabs;
      for (QTabWidget* t : dialog->findChildren<QTabWidget*>())
        if (t->isVisible()) tabs.push_back(t);
      if (tabs.empty()) Look(dialog.get(), "dialog " + caption, "dialog-" + caption);
      for (QTabWidget* t : tabs)
        for (int i = 0; i < t->count(); ++i) {
          t->setCurrentIndex(i);
          ASSERT_TRUE(Settled(dialog.get()));
          Look(dialog.get(), "dialog " + caption + ", tab \"" + t->tabText(i).toStdString() + "\"",
               "dialog-" + caption + "-" + std::to_string(i));
        }
      dialog->hide();
    }
  }

  void LookAtEverything() {
    Start();
    AddRow("Ann", "Acme Widgets");
    AddRow("Bob", "Bolt Industries");
    // The window itself, frame and all, within the screen, its status line showing.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int view : {1, 0}) {
      form->SetActiveView(view);
      ASSERT_TRUE(Settled(form.get()));
      const std::string where = view == 0 ? "single view" : "grid view";
      Look(form.get(), where, view == 0 ? "single-view" : "grid-view");
      if (!screen.contains(OnScreen(form->statusBar())))
        Faults.push_back(where + ": the status line lies outside the screen");
    }
    form->SetActiveView(1);
    CheckRibbon();
    CheckDialogs();
    std::string report;
    for (const std::string& fault : Faults) report += "\n  " + fault;
    EXPECT_TRUE(Faults.empty()) << Faults.size() << " faults, the window at " << form->width() << "x" << form->height()
                                << " on a screen of " << screen.width() << "x" << screen.height() << ":" << report;
  }

  std::vector<std::string> Faults;
};

class MainWindowLayoutAtScale2 : public MainWindowLayout {
protected:
  void SetUp() override {
    MainWindowLayout::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    NeedTheLargeScreenAtScale2();
  }
};

TEST_F(MainWindowLayout, TheWindowItsRibbonAndItsDialogsShowWholeAtTheFirstSize) { LookAtEverything(); }

TEST_F(MainWindowLayoutAtScale2, TheWindowItsRibbonAndItsDialogsShowWholeAtTheFirstSize) { LookAtEverything(); }

class MainFormAtScale2 : public MainFormOnDesktop {
protected:
  void SetUp() override {
    MainFormOnDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    NeedTheLargeScreenAtScale2();
  }
  // Clicks Item once Menu shows it. The drop-down runs the menu in a loop of its own until an
  // entry is chosen, so the click comes from a timer of the event loop.
  void ClickWhenShown(QMenu* Menu, QAction* Item, std::string& Failure) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, Menu, Item, &Failure] {
      const bool shown = Menu->isVisible() && !Menu->actionGeometry(Item).isEmpty();
      if (!shown && clock->elapsed() < kDesktopDeadlineMs) return;
      timer->stop();
      timer->deleteLater();
      if (!shown) {
        Failure = "the menu never showed " + Item->text().toStdString();
        Menu->hide();
        return;
      }
      const QPoint at = Menu->actionGeometry(Item).center();
      if (!user.ClickOn(Menu, &at, kDesktopDeadlineMs)) {
        Failure = "the menu's entry " + Item->text().toStdString() + " is not on the screen";
        Menu->hide();
      }
    });
    timer->start();
  }
};

// As a person on a high-density screen finds Find: on the Home tab, as a button or in the
// drop-down of the group that holds it, by clicks alone.
TEST_F(MainFormAtScale2, FindIsReachedOnTheRibbonByClicks) {
  Start();
  AddRow("Ann", "Acme");
  ASSERT_TRUE(WaitFor([&] { return actions->actRibbonFind->isEnabled(); }));
  ASSERT_EQ(form->Ribbon->currentIndex(), 0);
  QWidget* home = form->Ribbon->widget(0);
  ASSERT_TRUE(WaitFor([&] { return home->isVisible() && form->windowHandle()->isExposed(); }));
  QToolButton* find = nullptr;
  QToolButton* editing = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QToolButton* button : home->findChildren<QToolButton*>()) {
      if (!button->isVisible()) continue;
      if (button->defaultAction() == actions->actRibbonFind) find = button;
      if (button->text() == "Editing" && button->menu()) editing = button;
    }
    return find || editing;
  })) << "neither Find nor the Editing drop-down shows on the Home tab";
  if (find) {
    ASSERT_TRUE(user.ClickOn(find, nullptr, kDesktopDeadlineMs)) << "Find is not on the screen";
  } else {
    std::string failure;
    ClickWhenShown(editing->menu(), actions->actRibbonFind, failure);
    ASSERT_TRUE(user.ClickOn(editing, nullptr, kDesktopDeadlineMs)) << "the Editing drop-down is not on the screen";
    ASSERT_TRUE(WaitFor([&] { return !failure.empty() || (form->FindDialog && form->FindDialog->isVisible()); }));
    ASSERT_EQ(failure, "");
  }
  EXPECT_TRUE(WaitFor([&] { return form->FindDialog && form->FindDialog->isVisible(); })) << "the Find dialog never opened";
}

// On a high-density screen the Options dialog is lower than its General page: a person turns
// the mouse wheel over the page until its last check box shows, and clicks it.
TEST_F(MainFormAtScale2, TheOptionsGeneralPageScrollsToItsLastCheckBox) {
  Start();
  TOptionsForm dialog(form.get());
  dialog.show();
  ASSERT_TRUE(WaitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_TRUE(screen.contains(dialog.frameGeometry())) << "the dialog reaches past the screen";
  auto* tabs = dialog.pcMain->tabBar();
  const QPoint general = tabs->tabRect(dialog.pcMain->indexOf(dialog.tsGeneral)).center();
  ASSERT_TRUE(user.ClickOn(tabs, &general, kDesktopDeadlineMs)) << "the General tab is not on the screen";
  ASSERT_TRUE(WaitFor([&] { return dialog.pcMain->currentWidget() == dialog.tsGeneral; }));
  auto* area = dialog.tsGeneral->findChild<QScrollArea*>("tsGeneralScroll");
  ASSERT_NE(area, nullptr);
  QCheckBox* last = dialog.chkShowHotkeyReminder;
  ASSERT_TRUE(WaitFor([&] { return last->isVisible() && area->verticalScrollBar()->maximum() > 0; }))
      << "the page fits the dialog: nothing to scroll";
  auto shows = [&] {
    const QRect box(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    return area->viewport()->rect().contains(box);
  };
  ASSERT_FALSE(shows()) << "the last check box shows before any scrolling";
  QScrollBar* bar = area->verticalScrollBar();
  const QPoint wheelAt = testsupport::ToScreenPixels(area, area->viewport()->mapToGlobal(area->viewport()->rect().center()));
  while (!shows() && bar->value() < bar->maximum()) {
    const int before = bar->value();
    user.Click(wheelAt.x(), wheelAt.y(), 5);  // the wheel turned down a notch
    ASSERT_TRUE(WaitFor([&] { return bar->value() > before; })) << "the wheel did not scroll the page";
  }
  ASSERT_TRUE(WaitFor(shows)) << "the last check box never showed";
  const bool was = last->isChecked();
  // On its box: a check box takes clicks on its box and its text, not on the room beyond.
  QStyleOptionButton option;
  option.initFrom(last);
  const QPoint box = last->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, last).center();
  ASSERT_TRUE(user.ClickOn(last, &box, kDesktopDeadlineMs)) << "the last check box is not on the screen";
  EXPECT_TRUE(WaitFor([&] { return last->isChecked() != was; })) << "the click did not reach the check box";
}

// The merge dialog with all sixteen custom fields fits the screen, and its OK takes a click.
TEST_F(MainFormAtScale2, TheMergeDialogsOKIsClickedWithSixteenCustomFields) {
  Start();
  TMergeForm dialog(form.get());
  dialog.LayoutCustomBoxes(16);
  bool accepted = false;
  QObject::connect(&dialog, &QDialog::accepted, &dialog, [&accepted] { accepted = true; });
  dialog.show();
  ASSERT_TRUE(WaitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << "the dialog reaches past the screen";
  ASSERT_TRUE(user.ClickOn(dialog.btnOK, nullptr, kDesktopDeadlineMs)) << "OK is not on the screen";
  EXPECT_TRUE(WaitFor([&] { return accepted; })) << "the click on OK did not accept the dialog";
}

// Under a window manager's title bar, the window still fits the screen whole, status line and
// all.
TEST_F(MainFormAtScale2, TheStatusLineShowsUnderAWindowManager) {
  testsupport::TWindowManager manager;
  if (!manager.Running()) {
    if (!testsupport::TWindowManager::Installed()) VELMORA_SKIP_WITHOUT_PACKAGE("openbox", "a window manager frames the window");
    FAIL() << "openbox did not take the display";
  }
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(WaitFor([&] {
    return !form->windowHandle()->frameMargins().isNull() && screen.contains(form->frameGeometry()) &&
           screen.contains(OnScreen(form->statusBar()));
  })) << "the window at " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " with its frame, at "
      << form->frameGeometry().x() << "," << form->frameGeometry().y() << ", on " << screen.width() << "x"
      << screen.height();
}

}  // namespace
