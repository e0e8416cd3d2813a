// The GoldMine wizard's wait window and its wait: the window as it is laid out, a read that
// succeeds or fails, and a read that hangs past its time-out while it needs the main thread.
#include "exporter/targets/crm/pages/GoldMineQueryProgressFrm.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "exporter/targets/crm/tests/goldminestub/GoldMineTestSupport.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace goldmine_progress_test {

using goldmine_test::ErrorOf;
using goldmine_test::MakeSPFiles;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

TEST(GoldMineQueryProgressForm, WindowAsLaidOut) {
  TGoldMineQueryProgressForm form;
  EXPECT_EQ(FromQString(form.windowTitle()), "Please wait...");
  EXPECT_EQ(form.height(), 45);
  EXPECT_GE(form.width(), 129);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  ASSERT_EQ(form.findChild<QLabel*>("Label1"), form.Label1);
  EXPECT_EQ(FromQString(form.Label1->text()), "Checking Database Info");
  EXPECT_EQ(form.Label1->pos(), QPoint(4, 4));
  EXPECT_LT(form.Label1->geometry().right(), form.width()) << "the caption fits the window";
  EXPECT_EQ(form.findChild<QWidget*>("PaintBox")->geometry(), QRect(14, 24, 90, 8));
  EXPECT_EQ(form.FrameRect, QRect(13, 23, 92, 10));
  EXPECT_FALSE(form.Done());
  form.QueryDone(false, nullptr, "why");
  EXPECT_TRUE(form.Done());
  EXPECT_EQ(form.Message, "why");
  // A frame draws grey bars across the box and a black frame around it.
  form.show();
  form.Animate();
  const QImage image = form.grab().toImage();
  EXPECT_EQ(image.pixelColor(13, 23), QColor(Qt::black));
  const QColor bar = image.pixelColor(50, 28);
  EXPECT_EQ(bar.red(), bar.green());
  EXPECT_EQ(bar.red(), bar.blue());
  EXPECT_GE(bar.red(), 40);
  EXPECT_LE(bar.red(), 216);
}

TEST(GoldMineQueryProgressForm, ReadFillsTheNodeOrRaisesItsError) {
  ostest::TempDir sys, db;
  WriteText(sys / "license.dbf", "x");
  WriteText(db / "cal.dbf", "x");
  TGoldmineAliasNode& node = *GetSysDirParameter(sys.path())->Placeholder;
  node.SetDatabase(db.path());
  EXPECT_EQ(ErrorOf([&] { RunAliasQueryWithProgress(node); }),
            "Error connecting to GoldMine:\r\n\r\nspfiles.dbf not found");
  EXPECT_EQ(node.ContactSets, nullptr);
  MakeSPFiles(db / "spfiles.dbf", {{"Sales", "/data/sales", ""}});
  EXPECT_EQ(ErrorOf([&] { RunAliasQueryWithProgress(node); }), "");
  ASSERT_NE(node.ContactSets, nullptr);
  EXPECT_EQ(node.ContactSets->Count(), 1);
  EXPECT_EQ(node.UserFields->Count(), 1);  // SOURCE
  node.ClearMetadata();
}

// The read hangs inside GoldMine after asking the main thread for something: the wait runs
// that call, gives the read up at its time-out and leaves the node unread; once GoldMine
// answers again, the next read fills it.
TEST(GoldMineQueryProgressForm, HangingReadTimesOutAndALaterReadFillsTheNode) {
  ostest::TempDir sys;
  WriteText(sys / "license.dbf", "x");
  WriteText(sys / "dbalias.ini", "[Alias1]\nName=Server\nServerType=GOLDMINE\n");
  TTableFake fake;
  fake.Tables["SPFILES"] = {{{"DIRNAME", "Sales"}, {"DIRPATH", "/srv/sales"}, {"DRIVER", ""}}};
  TInstalledStub stub(GOLDMINE_STUB_V8, sys.path(), "libgm8s32.so", &fake);
  TGoldmineAliasNode& node = *GetSysDirParameter(sys.path())->FindAlias("Server");
  std::atomic<bool> ranOnMain{false};
  fake.Hang = true;
  fake.WhileHanging = [&ranOnMain] { mainthread::Send([&ranOnMain] { ranOnMain = mainthread::IsMainThread(); }); };
  EXPECT_EQ(ErrorOf([&] { RunAliasQueryWithProgress(node, 1500); }),
            "Could not read GoldMine database list.  Operation timed out.");
  EXPECT_TRUE(ranOnMain.load()) << "the wait ran the call posted to the main thread";
  EXPECT_EQ(node.ContactSets, nullptr);
  EXPECT_EQ(node.UserFields, nullptr);
  fake.Release();
  ASSERT_TRUE(fake.WaitIdle());
  for (int i = 0; i < 3000 && fake.UnloadAPICalls.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(node.ContactSets, nullptr) << "the late read changed nothing";
  EXPECT_EQ(ErrorOf([&] { RunAliasQueryWithProgress(node); }), "");
  ASSERT_NE(node.ContactSets, nullptr);
  EXPECT_EQ(node.ContactSets->Item(0)->Path, "/srv/sales");
  EXPECT_EQ(fake.LoadAPICalls.load(), 2);
  node.ClearMetadata();
}

}  // namespace goldmine_progress_test
