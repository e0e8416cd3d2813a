/*
 * Tests that the installed capture overlay shows status text in the shared capture animation
 * window. The text is split over two lines and centred on the window the installer's callback
 * returns, and HideStatus hides it again.
 */
#include "capture/app/forms/CaptureOverlay.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "capture/app/forms/CaptureAnimFrm.h"

namespace {

TEST(CaptureOverlay, StatusTextsShowTheOverlayOverTheMainWindow) {
  QWidget mainWindow;
  mainWindow.setGeometry(100, 100, 600, 400);
  InstallCaptureOverlay([&] { return &mainWindow; });
  ASSERT_NE(CaptureOverlay(), nullptr);
  CaptureOverlay()->ShowStatus("Capturing Contacts");
  TCaptureAnimForm* form = GetCaptureAnimForm();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->FirstLine().toStdString(), "Capturing");
  EXPECT_EQ(form->SecondLine().toStdString(), "Contacts");
  const QPoint centre = mainWindow.frameGeometry().center();
  EXPECT_LE(std::abs(form->frameGeometry().center().x() - centre.x()), 2);
  // A second text while shown replaces the text and leaves the window where it is.
  form->move(10, 10);
  // A second status while the window is visible replaces only the text and does not recentre it.
  CaptureOverlay()->ShowStatus("Loading Contacts");
  EXPECT_EQ(form->FirstLine().toStdString(), "Loading");
  EXPECT_EQ(form->pos(), QPoint(10, 10));
  CaptureOverlay()->HideStatus();
  EXPECT_FALSE(form->isVisible());
  DoneCaptureOverlay();
  EXPECT_EQ(CaptureOverlay(), nullptr);
  // The animation window is freed separately, after the overlay is done.
  FreeCaptureAnimForm();
}

}  // namespace
