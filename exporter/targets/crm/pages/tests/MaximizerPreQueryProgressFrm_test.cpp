// The database-list wait window: its bars, and the wait for a worker that answers or fails.
#include "exporter/targets/crm/pages/MaximizerPreQueryProgressFrm.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "exporter/targets/crm/Tova_Maximizer.h"
#include "exporter/targets/crm/tests/MaximizerStandIn.h"
#include "platform/ado/fakeprovider.h"
#include "platform/ado/odbcprovider.h"
#include "platform/mainthread.h"

namespace maximizer_progress_test {

TEST(MaximizerPreQueryProgressForm, TheWindowAsItIsMade) {
  // As constructed, the window is 125 by 43 and stays on top without a system menu. The 90-by-8
  // paint box has a frame one pixel larger on each side.
  TMaximizerPreQueryProgressForm form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Please wait...");
  EXPECT_EQ(form.size(), QSize(125, 43));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(form.Label1->text().toStdString(), "Checking Database List");
  EXPECT_EQ(form.Label1->pos(), QPoint(4, 4));
  EXPECT_EQ(form.PaintBox->geometry(), QRect(14, 24, 90, 8));
  EXPECT_EQ(form.FrameBounds, QRect(13, 23, 92, 10));
  EXPECT_FALSE(form.Done());
  EXPECT_FALSE(form.Succeeded);
  EXPECT_EQ(form.ErrorMessage, "");
}

// Left to right, the stripes of a tick are the wait window's nine greys, starting at its first
// bar's left edge.
TEST(MaximizerPreQueryProgressForm, StripesOfTwoTicks) {
  TMaximizerPreQueryProgressForm form;
  // Two ticks are used, and each repaints the box for that time before grabbing it.
  for (const int64_t tick : {int64_t{1030}, int64_t{12375}}) {
    SCOPED_TRACE(tick);
    form.AnimateAt(tick);
    const QImage image = form.grab().toImage();
    // Nine bars, each 90/8 = 11.25 wide, start at FirstBarLeft. They are clipped to 0..90, so a
    // bar pushed fully outside is skipped, and at least eight must remain.
    const double w = 90 / 8.0;
    const double x0 = TDefaultAsyncAnimForm::FirstBarLeft(tick, 90);
    int seen = 0;
    for (int i = 0; i <= 8; i++) {
      const int left = std::max(0, static_cast<int>(std::lround(x0 + i * w)));
      const int right = std::min(90, static_cast<int>(std::lround(x0 + (i + 1) * w)));
      if (right <= left) continue;
      const int grey = TDefaultAsyncAnimForm::BarGrey(tick, i);
      // Grey follows a sine of tick plus 100 per bar, scaled 88 around 128, so it stays within
      // 40..216. For tick 1030 and bar 0, sin(1.2875π) is about -0.785, and 128 - 69.1 rounds to
      // 59.
      ASSERT_EQ(grey, static_cast<int>(std::lround(std::sin((tick + 100.0 * i) * M_PI / 800) * 88 + 128)));
      for (const int x : {left, right - 1}) {
        // Both end columns of each stripe are sampled on row 28, which lies inside the box's rows
        // 24..31.
        const QColor c = image.pixelColor(14 + x, 28);
        EXPECT_EQ(c, QColor(grey, grey, grey)) << "stripe " << i << " at " << x;
      }
      seen++;
    }
    EXPECT_GE(seen, 8);
    // The black frame around the box.
    EXPECT_EQ(image.pixelColor(13, 23), QColor(Qt::black));
    // The corner pixels (13,23) and (104,32) are the first and last of the 92-by-10 frame.
    EXPECT_EQ(image.pixelColor(104, 32), QColor(Qt::black));
  }
}

TEST(MaximizerPreQueryProgressForm, TheResultIsStoredBeforeTheFlag) {
  TMaximizerPreQueryProgressForm form;
  TMaximizerPreQueryNode node;
  // After SetResult, Done reports true and ResultList holds the node that was passed.
  form.SetResult(true, &node, "");
  EXPECT_TRUE(form.Done());
  EXPECT_TRUE(form.Succeeded);
  EXPECT_EQ(form.ResultList, &node);
}

class MaximizerPreQuery : public ::testing::Test {
protected:
  void SetUp() override { MaximizerPreQueryCache().Clear(); }
  void TearDown() override { MaximizerPreQueryCache().Clear(); }
  maximizertest::TMaximizerStandIn max;
};

TEST_F(MaximizerPreQuery, TheListOfTheServer) {
  max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Main"},
                      {"Main", "DB_SERVER", "SQL1"},
                      {"Main", "DB_NAME", "Sales"}});
  TMaximizerPreQueryNode* list = nullptr;
  RunMaximizerPreQuery("SQL1", true, "", "", list);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Databases.Count(), 1);
  EXPECT_EQ(list->Databases.Items(0)->Name, "Sales");
  // GetMaximizerSQLDatabases returns the very list the run produced for the same server and login.
  EXPECT_EQ(list, GetMaximizerSQLDatabases("SQL1", true, "", ""));
}

// A provider that needs the main thread once, then fails with an exception of no class of
// this system.
class TMainThreadThenFailure : public ado::TProvider {
public:
  std::unique_ptr<ado::TProviderSession> Connect(const ado::TConnectionString&, const ado::TConnectOptions&) override {
    // Connect posts a call to the main thread and records whether it ran there, then throws an
    // exception of a standard class.
    mainthread::Send([this] { RanOnMain = mainthread::IsMainThread(); });
    throw std::runtime_error("socket layer gave up");
  }
  bool RanOnMain = false;
};

TEST_F(MaximizerPreQuery, AFailingWorkerEndsTheWaitWithItsMessage) {
  auto provider = std::make_shared<TMainThreadThenFailure>();
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", provider);
  // list starts as a non-null junk pointer, so the test can see the failure reset it to nullptr.
  TMaximizerPreQueryNode* list = reinterpret_cast<TMaximizerPreQueryNode*>(&reg);
  try {
    RunMaximizerPreQuery("SQL1", false, "sa", "pw", list);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The standard exception arrives as a plain Exception that carries its message.
    EXPECT_STREQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message, "socket layer gave up");
  }
  EXPECT_EQ(list, nullptr);
  // The call the worker posted ran on the main thread while the window waited.
  EXPECT_TRUE(provider->RanOnMain);
}

}  // namespace maximizer_progress_test
