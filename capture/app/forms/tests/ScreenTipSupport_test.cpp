/*
 * Tests the screen-tip controller that replaces the plain tooltip with a richer hint window. The
 * fixture shows a window with two line edits and registers both in a TControlManager: one with a
 * tip that has a title, a description and a 32-pixel picture, the other with no tip. The
 * controller's OnHint callback looks up the registered info for the control under the mouse and
 * sets CurrentTip. Synthetic ToolTip help events then drive the controller. The checks cover where
 * the hint window sits, what its labels show, that the plain QToolTip stays hidden, and that the
 * global controller pointer follows the controller's lifetime.
 */
#include "capture/app/forms/ScreenTipSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

#include "capture/app/SingleViewSupport.h"
#include "testing/qt/qtTestSupport.h"

namespace {

// A shown window with one control that has a tip and one without, wired the way the main window
// wires the controller.
class ScreenTips : public ::testing::Test {
protected:
  void SetUp() override {
    Window.setGeometry(100, 100, 300, 200);
    First = new QLineEdit(&Window);
    First->setGeometry(10, 10, 120, 24);
    Plain = new QLineEdit(&Window);
    Plain->setGeometry(10, 50, 120, 24);
    // The main window sets a placeholder hint so that a hint is asked for at all.
    First->setToolTip("placeholder");
    Plain->setToolTip("placeholder");
    Tip.Header = "First name";
    Tip.Description = "The person's given name.";
    QPixmap Picture(32, 32);
    Picture.fill(Qt::darkGreen);
    Tip.Picture = Picture;
    // The registry owns the info objects; Plain's info carries a null tip, which the callback
    // below turns into a null CurrentTip.
    Registry.RegisterControl(First, new TSingleViewEditInfo(First, &Tip));
    Registry.RegisterControl(Plain, new TSingleViewEditInfo(Plain, nullptr));
    Controller = std::make_unique<TScreenTipController>();
    // The main window's part: the registered tip of the control under the mouse, else none.
    Controller->OnHint = [this](QWidget* Control) {
      TSingleViewEditInfo* Info = nullptr;
      Controller->CurrentTip = Registry.FindInfo(Control, Info) ? Info->ScreenTip : nullptr;
    };
    // Showing the window gives the controls real screen positions, which mapToGlobal needs for the
    // expected hint position.
    Window.show();
  }
  // Builds the help event Qt sends when the mouse rests on a control, with local and global
  // positions, and delivers it synchronously.
  void HintAt(QWidget* Control, QPoint Local) {
    QHelpEvent Event(QEvent::ToolTip, Local, Control->mapToGlobal(Local));
    QApplication::sendEvent(Control, &Event);
  }
  QWidget Window;
  QLineEdit* First = nullptr;
  QLineEdit* Plain = nullptr;
  TdxScreenTip Tip;
  TControlManager Registry;
  std::unique_ptr<TScreenTipController> Controller;
};

TEST_F(ScreenTips, TheControlsTipShowsTwentyPixelsBelowThePoint) {
  EXPECT_EQ(ScreenTipController(), Controller.get());
  HintAt(First, QPoint(30, 12));
  TScreenTip* Window = Controller->HintWindow();
  ASSERT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->ShownTip(), &Tip);
  // With the geometry from SetUp, the local point (30, 12) maps to about (140, 122) on screen, so
  // the window is expected at about (140, 142).
  EXPECT_EQ(Window->pos(), First->mapToGlobal(QPoint(30, 12)) + QPoint(0, 20));
  EXPECT_EQ(Window->lblTitle->text(), "First name");
  EXPECT_TRUE(Window->lblTitle->font().bold());
  EXPECT_EQ(Window->lblText->text(), "The person's given name.");
  EXPECT_FALSE(Window->imgPicture->isHidden());
  EXPECT_EQ(Window->imgPicture->size(), QSize(32, 32));
  // The placeholder never reaches the screen.
  EXPECT_FALSE(QToolTip::isVisible());
  for (QLabel* Label : Window->findChildren<QLabel*>()) EXPECT_NE(Label->text(), "placeholder");
}

TEST_F(ScreenTips, AControlWithoutATipShowsNothing) {
  HintAt(First, QPoint(5, 5));
  // The first hint shows the window, so the next step shows that a control without a tip hides a
  // window that is already visible.
  ASSERT_TRUE(Controller->HintWindow()->isVisible());
  HintAt(Plain, QPoint(5, 5));
  EXPECT_FALSE(Controller->HintWindow()->isVisible());
  EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ScreenTips, ActivationIgnoresTheGivenTextAndTheProviderAnswers) {
  QString Text = "something";
  EXPECT_TRUE(Controller->GetHintTexts(Text));
  EXPECT_TRUE(Text.isEmpty());
  EXPECT_TRUE(Controller->GetHintFlag());
  // The position rule on its own: the point (7, 9) becomes (7, 29).
  EXPECT_EQ(Controller->GetHintPosition(QPoint(7, 9)), QPoint(7, 29));
  Controller->CurrentTip = &Tip;
  // The text and data arguments are ignored; the content comes from CurrentTip, and the window
  // goes 20 pixels below the rectangle's top-left corner.
  Controller->HintWindow()->ActivateHintData(QRect(200, 200, 50, 10), "ignored", nullptr);
  EXPECT_EQ(Controller->HintWindow()->pos(), QPoint(200, 220));
  EXPECT_EQ(Controller->HintWindow()->lblTitle->text(), "First name");
  Controller->HintWindow()->hide();
}

// Constructing a controller makes ScreenTipController() return it; destroying it resets that
// pointer to null.
TEST(ScreenTipController, GoneWithTheMainWindow) {
  { TScreenTipController Controller; }
  EXPECT_EQ(ScreenTipController(), nullptr);
}

}  // namespace
