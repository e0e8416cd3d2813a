#include "capture/app/forms/CaptureAnimFrm.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

#include "testing/qt/qtTestSupport.h"

namespace {

bool IsTextPixel(QRgb P) { return qRed(P) < 90 && qGreen(P) < 90 && qBlue(P) < 90; }

// The rows and the right edge of the text pixels right of the logo, inside the frame.
struct TInk {
  int Top = -1, Bottom = -1, Right = -1;
};

TInk InkIn(const QImage& Frame, int FromRow, int ToRow) {
  TInk Ink;
  for (int Y = std::max(FromRow, 1); Y <= std::min(ToRow, Frame.height() - 2); ++Y)
    for (int X = 48; X < Frame.width() - 1; ++X)
      if (IsTextPixel(Frame.pixel(X, Y))) {
        if (Ink.Top < 0) Ink.Top = Y;
        Ink.Bottom = Y;
        Ink.Right = std::max(Ink.Right, X);
      }
  return Ink;
}

class CaptureAnim : public ::testing::Test {
protected:
  QImage FrameAt(uint64_t T) {
    Form.TickCount = [T] { return T; };
    return Form.PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  TCaptureAnimForm Form;
};

TEST_F(CaptureAnim, PicturesComeFromTheProgramsResources) {
  ASSERT_FALSE(Form.Background().isNull());
  ASSERT_FALSE(Form.Logo().isNull());
  EXPECT_GT(Form.Background().height(), Form.height());
  EXPECT_EQ(Form.width(), Form.Background().width());
  EXPECT_EQ(Form.height(), 66);
  EXPECT_TRUE(Form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(Form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Form.cursor().shape(), Qt::WaitCursor);
}

TEST_F(CaptureAnim, TwoWordsGoOnTwoLinesWithTheDotsOfTheTick) {
  Form.SetCaptionText("Preparing Export");
  EXPECT_EQ(Form.FirstLine(), "Preparing");
  EXPECT_EQ(Form.SecondLine(), "Export");
  // The first line from y 7, the second from y 23.
  const TInk First = InkIn(FrameAt(0), 0, 22);
  ASSERT_GE(First.Top, 7);
  EXPECT_LE(First.Top, 10);
  // Below the first line's descenders: the second line alone, its dots widening it.
  int Previous = -1;
  for (uint64_t T : {0, 425, 850, 1275}) {
    const TInk Second = InkIn(FrameAt(T), 28, 64);
    ASSERT_GE(Second.Top, 28) << T;
    EXPECT_LE(Second.Bottom, 23 + 17) << T;
    EXPECT_GT(Second.Right, Previous) << "one more dot at " << T;
    Previous = Second.Right;
  }
  // Each count holds for 425 ms; the cycle starts over after 1700 ms.
  EXPECT_EQ(InkIn(FrameAt(424), 28, 64).Right, InkIn(FrameAt(0), 28, 64).Right);
  EXPECT_EQ(InkIn(FrameAt(1700), 28, 64).Right, InkIn(FrameAt(0), 28, 64).Right);
  EXPECT_EQ(InkIn(FrameAt(1700 + 1275), 28, 64).Right, Previous);
}

TEST_F(CaptureAnim, OneWordGoesOnOneLineAtSeventeen) {
  Form.SetCaptionText("Capturing");
  EXPECT_EQ(Form.SecondLine(), "");
  const QImage Frame = FrameAt(0);
  const TInk Ink = InkIn(Frame, 0, 64);
  ASSERT_GE(Ink.Top, 17);
  EXPECT_LE(Ink.Top, 20);
  EXPECT_LE(Ink.Bottom, 17 + 20);

  Form.SetCaptionText("");  // no text: no ink at all
  EXPECT_EQ(InkIn(FrameAt(0), 0, 64).Top, -1);
}

TEST_F(CaptureAnim, TheBackgroundWrapsWithoutAGap) {
  const QImage& Background = Form.Background();
  const int B = Background.height();
  // A tick whose offset leaves fewer rows of the strip than the window is high.
  const uint64_t T = 2700ULL * (B - 20) / B + 1;
  const int Offset = static_cast<int>(static_cast<int64_t>(B) * (T % 2700) / 2700);
  ASSERT_GT(Offset + Form.height(), B);
  const QImage Frame = FrameAt(T);
  for (int Y = 1; Y < Frame.height() - 1; ++Y) {
    const QRgb Want = Background.pixel(140, (Offset + Y) % B);
    ASSERT_EQ(Frame.pixel(140, Y), Want) << "row " << Y;
  }
  // The black frame around it.
  EXPECT_EQ(Frame.pixel(0, 30), qRgb(0, 0, 0));
  EXPECT_EQ(Frame.pixel(Frame.width() - 1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Frame.pixel(70, Frame.height() - 1), qRgb(0, 0, 0));
}

TEST_F(CaptureAnim, TheTimerRunsOnlyWhileShownAndCenterOverKeepsTheSize) {
  EXPECT_EQ(Form.AnimTimer->interval(), 100);
  EXPECT_FALSE(Form.AnimTimer->isActive());
  Form.show();
  EXPECT_TRUE(Form.AnimTimer->isActive());
  Form.hide();
  EXPECT_FALSE(Form.AnimTimer->isActive());

  QWidget Other;
  Other.setGeometry(101, 201, 401, 301);
  const QSize Size = Form.size();
  Form.CenterOver(&Other);
  const QRect Outer = Other.frameGeometry();
  EXPECT_EQ(Form.pos(), QPoint(Outer.left() + Outer.width() / 2 - Size.width() / 2,
                               Outer.top() + Outer.height() / 2 - Size.height() / 2));
  EXPECT_EQ(Form.size(), Size);
}

TEST(CaptureAnimForm, OneInstance) {
  TCaptureAnimForm* Form = GetCaptureAnimForm();
  EXPECT_EQ(GetCaptureAnimForm(), Form);
  FreeCaptureAnimForm();
  EXPECT_NE(GetCaptureAnimForm(), nullptr);
  FreeCaptureAnimForm();
}

// Saves the overlay for a person to look at, when VELMORA_SCREENSHOT_DIR names a folder.
TEST_F(CaptureAnim, Screenshot) {
  const char* Dir = std::getenv("VELMORA_SCREENSHOT_DIR");
  if (!Dir) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
  Form.SetCaptionText("Preparing Export");
  ASSERT_TRUE(FrameAt(1300).scaled(Form.width() * 3, Form.height() * 3).save(QString(Dir) + "/CaptureAnimForm.png"));
}

}  // namespace
