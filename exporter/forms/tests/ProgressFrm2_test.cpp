/*
 * Tests for the progress window TProgressForm2. They cover its time-remaining text, its
 * stage-driven status text and page, its throttled count, its cancel panel and how it shows and
 * hides. The fixture swaps the export run hooks' TickCount for a counter the test moves by hand,
 * so the 50 ms limit on repaints can be checked step by step. TearDown puts the saved hooks back.
 */
#include "exporter/forms/ProgressFrm2.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "exporter/core/XELTExportWindows.h"

namespace {

// A clock the test moves by hand.
class ProgressForm : public ::testing::Test {
protected:
  // Only TickCount is replaced. Every other hook keeps its saved value, and TearDown restores them
  // all so that later tests run against the real clock.
  void SetUp() override {
    saved = GetExportRunHooks();
    TExportRunHooks hooks = saved;
    hooks.TickCount = [this] { return tick; };
    SetExportRunHooks(hooks);
  }
  void TearDown() override { SetExportRunHooks(saved); }

  TExportRunHooks saved;
  uint32_t tick = 1000;
};

// The expected texts round down: below an hour to whole minutes, from an hour up to quarter hours.
// For example 5399 s is 1 h 29 min but reads "1 hour 15 minutes", and 7260 s (2 h 1 min) reads "2
// hours".
TEST(ProgressFormTime, TimeTexts) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, ""},
      {59, "Est. Time Remaining: less than 1 minute"},
      {60, "Est. Time Remaining: 1 minute"},
      {3599, "Est. Time Remaining: 59 minutes"},
      {3600, "Est. Time Remaining: 1 hour"},
      {4500, "Est. Time Remaining: 1 hour 15 minutes"},
      {5399, "Est. Time Remaining: 1 hour 15 minutes"},
      {7260, "Est. Time Remaining: 2 hours"},
      {9000, "Est. Time Remaining: 2 hours 30 minutes"},
      {14399, "Est. Time Remaining: 3 hours 45 minutes"},
      {15000, "Est. Time Remaining: 4 hours"},
  };
  TProgressForm2 form;
  for (const auto& c : cases) {
    form.SetTimeEstimate(c.seconds);
    EXPECT_EQ(form.TimeEstimateText(), c.text) << c.seconds;
    form.SetTimeEstimate(100);  // so the 0 case really clears a shown text
  }
}

// Stages 0 and 2 show the waiting page and stage 1 shows the gauge page. Stage 7 is stored as
// given, but its status text stays "Uploading".
TEST_F(ProgressForm, StagesChooseTheStatusAndThePage) {
  TProgressForm2 form;
  auto* pages = form.findChild<QStackedWidget*>("pcGauge");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(form.StatusText(), "Connecting");
  EXPECT_EQ(pages->currentWidget()->objectName(), "tsWaiting");
  form.SetStage(1);
  EXPECT_EQ(form.StatusText(), "Exporting");
  EXPECT_EQ(pages->currentWidget()->objectName(), "tsProgress");
  form.SetStage(2);
  EXPECT_EQ(form.StatusText(), "Uploading");
  EXPECT_EQ(pages->currentWidget()->objectName(), "tsWaiting");
  form.SetStage(7);
  EXPECT_EQ(form.GetStage(), 7);
  EXPECT_EQ(form.StatusText(), "Uploading");
}

// The count is shown at 1000 ms. At 1049 ms it is held back, and at 1050 ms, after 50 ms, it
// updates. At 1060 ms it shows again after only 10 ms, because position 10 equals the maximum.
TEST_F(ProgressForm, CountShowsAtMostEvery49MsAndAlwaysAtTheEnd) {
  TProgressForm2 form;
  form.SetMaximum(10);
  form.SetPosition(3);  // stage 0: the gauge moves, the text stays
  EXPECT_EQ(form.StatusText(), "Connecting");
  form.SetStage(1);
  form.SetPosition(1);
  EXPECT_EQ(form.StatusText(), "Exporting - 1 of 10");
  tick += 49;
  form.SetPosition(2);
  EXPECT_EQ(form.StatusText(), "Exporting - 1 of 10");
  tick += 1;
  form.SetPosition(3);
  EXPECT_EQ(form.StatusText(), "Exporting - 3 of 10");
  tick += 10;
  form.SetPosition(10);
  EXPECT_EQ(form.StatusText(), "Exporting - 10 of 10");
}

// 100 steps of 10 ms cover 1000 ms. With at least 50 ms between visible updates, that gives 20
// text changes.
TEST_F(ProgressForm, PositionsEvery10MsChangeTheTextAboutEvery50Ms) {
  TProgressForm2 form;
  form.SetStage(1);
  form.SetMaximum(1000);
  int changes = 0;
  std::string last = form.StatusText();
  for (int i = 1; i <= 100; ++i) {
    tick += 10;
    form.SetPosition(i);
    if (form.StatusText() != last) ++changes;
    last = form.StatusText();
  }
  EXPECT_EQ(changes, 20);
}

// The form starts at 278 by 105 with the cancel panel shown. Hiding the panel shrinks it to 50,
// and setting the same visibility twice changes nothing. A cancel request stays set after a stage
// change.
TEST_F(ProgressForm, CancelPanelSetsTheHeightAndCancelIsRemembered) {
  TProgressForm2 form;
  EXPECT_TRUE(form.IsCancelVisible());
  EXPECT_EQ(form.height(), 105);
  EXPECT_EQ(form.width(), 278);
  form.SetCancelVisible(true);
  form.SetCancelVisible(true);
  EXPECT_EQ(form.height(), 105);
  form.SetCancelVisible(false);
  EXPECT_FALSE(form.IsCancelVisible());
  EXPECT_EQ(form.height(), 50);
  form.SetCancelVisible(true);
  EXPECT_EQ(form.height(), 105);
  EXPECT_FALSE(form.CancelRequested());
  form.findChild<QPushButton*>("btnCancel")->click();
  EXPECT_TRUE(form.CancelRequested());
  form.SetStage(1);
  EXPECT_TRUE(form.CancelRequested());
}

TEST_F(ProgressForm, ShowsFramelessAndHides) {
  TProgressForm2 form;
  form.ShowWindow();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  form.HideWindow();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
