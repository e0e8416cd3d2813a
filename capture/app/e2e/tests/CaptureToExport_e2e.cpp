// One signature along the whole road: in through the automation interface, into the grid, back
// out through the contact list, and out through the exporter into a CSV file. The capture
// program's units are made as the program makes them, on the offscreen platform, serving on
// the program's bus name; outside clients are child processes on the same private bus.
//
// Run by e2e_driver.py, which prepares the home, the registry, the exporter's activation file
// and its text-file profile, starts this program under its own dbus-run-session and reads the
// CSV file afterwards. Environment: E2E_FIXTURE (the signature), E2E_BUS_CLIENT (the client
// script) and E2E_PYTHON (its interpreter), E2E_OUTPUT_DIR (where the picture of the grid
// goes), E2E_CSV_FILE.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "capture/app/MainDM.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/LumivoxServer.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/ImageDM.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/kvrTrayAlerts.h"
#include "capture/app/program/LumivoxCreateSteps.h"
#include "capture/app/program/LumivoxInstance.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanNameTableLookup.h"
#include "components/records/zanRegPaths.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "ui/kvrMemTableModel.h"
#include "testing/tsanCloneShim.h"
#include "ui/QtMainThreadPump.h"

namespace {

std::string Env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Digits(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// Each step says when it starts, so a run that hangs shows where.
void StartStep(const char* Name) {
  std::printf("[ step     ] %s\n", Name);
  std::fflush(stdout);
}

void Pump() {
  mainthread::ProcessPending();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A child process on the same bus, run while this process serves its calls.
struct TChildResult {
  bool Finished = false;
  int ExitCode = -1;
  std::string Output;
};

TChildResult RunServing(const QString& Program, const QStringList& Args, int Seconds = 20) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(Program, Args);
  TChildResult result;
  if (!child.waitForStarted(5000)) {
    result.Output = child.errorString().toStdString();
    return result;
  }
  QElapsedTimer clock;
  clock.start();
  while (child.state() != QProcess::NotRunning && clock.elapsed() < Seconds * 1000) {
    Pump();
    child.waitForFinished(10);
  }
  if (child.state() != QProcess::NotRunning) {
    child.kill();
    child.waitForFinished(2000);
    result.Output = child.readAll().toStdString() + "\n(killed after " + std::to_string(Seconds) + " s)";
    return result;
  }
  result.Finished = child.exitStatus() == QProcess::NormalExit;
  result.ExitCode = child.exitCode();
  result.Output = child.readAll().toStdString();
  return result;
}

TChildResult RunBusClient(const QStringList& Args) {
  // The driver's own interpreter, which has the bus module.
  const QString client = QString::fromStdString(Env("E2E_BUS_CLIENT"));
  return RunServing(QString::fromStdString(Env("E2E_PYTHON")), QStringList{client} + Args);
}

// The program's units as its start-up makes them, serving on the program's bus name.
class CaptureToExport : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(Env("E2E_FIXTURE").empty()) << "run through e2e_driver.py";
    {
      // No version check: nothing but the private bus and the loopback is reached.
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegKeySettings(), true));
      reg.WriteString("disable_notify_updates", "1");
    }
    InitDataPaths();
    Instance = std::make_unique<TLumivoxInstance>();
    ASSERT_TRUE(Instance->BusConnected()) << Instance->BusError();
    ASSERT_FALSE(Instance->CheckPreviousInstance(false)) << "another copy owns " << LumivoxServiceName;
    RegisterLumivoxDispatchWrappers();
    for (const TLumivoxServedClass& c : LumivoxServedClasses())
      Instance->Bus()->RegisterClass(c.ProgID, c.CLSID, c.Create);

    GetImagesModule();
    Objects = std::make_unique<TProgramObjects>();
    TStartupSwitches switches;
    switches.NoSplash = switches.NoTray = switches.NoHook = true;
    for (const TCreateStep& step : ProgramCreateSteps()) step.Create(*Objects, switches);
    ASSERT_TRUE(Objects->MainForm && Objects->dmMain && Objects->AlertForm);
    Objects->MainForm->WireDialogs();
    // A failed capture's message would stand in a box nobody answers; it is kept for the report.
    SetCaptureFailureDisplay([this](const std::string& Message) { CaptureFailure = Message; });
    SetXELTClientBus(Instance->Bus());
    EnsureNameLookupLoaded();
    Objects->MainForm->resize(1200, 500);
    Objects->MainForm->show();
    Objects->MainForm->ShowGridView();
    Pump();
  }

  void TearDown() override {
    SetCaptureFailureDisplay(nullptr);
    SetXELTClientBus(nullptr);
    Objects.reset();
    Pump();
    Instance.reset();
  }

  // The cells of the grid's model in Row, by column header (the table's field names).
  std::map<std::string, std::string> GridRow(int Row) {
    std::map<std::string, std::string> cells;
    QAbstractItemModel* model = Objects->MainForm->GridModel;
    for (int c = 0; c < model->columnCount(); ++c)
      cells[model->headerData(c, Qt::Horizontal).toString().toStdString()] =
          model->data(model->index(Row, c)).toString().toStdString();
    return cells;
  }

  std::unique_ptr<TLumivoxInstance> Instance;
  std::unique_ptr<TProgramObjects> Objects;
  std::string CaptureFailure;
};

TEST_F(CaptureToExport, SignatureThroughTheGridToTheExporter) {
  QAbstractItemModel* grid = Objects->MainForm->GridModel;
  ASSERT_EQ(grid->rowCount(), 0) << "step capture: the grid is not empty before the capture";

  // 1. Capture: an outside client hands the signature to Lumivox.Capture.
  {
    StartStep("capture");
    const TChildResult r = RunBusClient({QStringLiteral("capture"), QString::fromStdString(Env("E2E_FIXTURE"))});
    ASSERT_TRUE(r.Finished && r.ExitCode == 0)
        << "step capture: CaptureFromText failed: " << r.Output << (CaptureFailure.empty() ? "" : " / shown: ")
        << CaptureFailure;
  }

  // 2. Grid: one row with the fields a correct parser fills.
  {
    StartStep("grid");
    QElapsedTimer clock;
    clock.start();
    while (grid->rowCount() < 1 && clock.elapsed() < 5000) Pump();
    ASSERT_EQ(grid->rowCount(), 1) << "step grid: want the captured contact as the one row";
    const std::map<std::string, std::string> row = GridRow(0);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"FirstName", "Marguerite"}, {"LastName", "Holloway"},       {"Company", "Fenwick Lantern Works, Inc."},
        {"Email", "mholloway@fenwicklantern.com"}, {"City", "Dunmore Falls"}, {"State", "OR"},
        {"Zip", "97366"}};
    auto cell = [&row](const std::string& Field) {
      const auto found = row.find(Field);
      return found == row.end() ? "(no column " + Field + ")" : found->second;
    };
    for (const auto& [field, value] : want) EXPECT_EQ(cell(field), value) << "step grid: cell " << field;
    EXPECT_NE(Digits(cell("Phone1")).find("5415550172"), std::string::npos)
        << "step grid: cell Phone1 " << cell("Phone1");
    // A capture shows the single view; the picture is of the grid.
    Objects->MainForm->ShowGridView();
    Pump();
    const std::string picture = Env("E2E_OUTPUT_DIR") + "/e2e_grid.png";
    EXPECT_TRUE(Objects->MainForm->grab().save(QString::fromStdString(picture))) << "step grid: " << picture;
    if (HasFailure()) return;
  }

  // 3. Automation read-back: the same contact through ContactList and ContactRecord.
  {
    StartStep("automation read-back");
    const TChildResult r = RunBusClient({QStringLiteral("readback")});
    ASSERT_TRUE(r.Finished && r.ExitCode == 0) << "step automation read-back: " << r.Output;
    const std::string& out = r.Output;
    for (const char* line : {"row 1 NameFirst=Marguerite\n", "row 1 NameLast=Holloway\n",
                             "row 1 Company=Fenwick Lantern Works, Inc.\n",
                             "row 1 Email=mholloway@fenwicklantern.com\n", "row 1 City=Dunmore Falls\n",
                             "row 1 State=OR\n", "row 1 ZipCode=97366\n", "rows 1\n"})
      EXPECT_NE(out.find(line), std::string::npos) << "step automation read-back: want \"" << line << "\" in\n" << out;
    if (HasFailure()) return;
  }

  // 4. Export: all records to the text file target; the bus starts the exporter.
  {
    StartStep("export");
    try {
      Objects->dmMain->ExportAll(5);
    } catch (const std::exception& E) {
      FAIL() << "step export: " << E.what();
    }
    Pump();
    const std::string alert = Objects->AlertForm->ExportCompleteAlert->MessageText().toStdString();
    EXPECT_EQ(alert, "1 contact exported to " + Objects->dmMain->LastExportTarget) << "step export: the alert";
    EXPECT_EQ(Objects->dmMain->LastExportTarget, "Text/CSV") << "step export: the target's label";
    EXPECT_FALSE(ReadFile(Env("E2E_CSV_FILE")).empty()) << "step file: nothing written to " << Env("E2E_CSV_FILE");
  }
}

// The export of many contacts along the same road, timed: the grid's table filled directly
// with E2E_BENCH_CONTACTS people, then all records exported to the text file target over the
// bus. Run only by the driver's --contacts mode; it prints the seconds the export took.
TEST_F(CaptureToExport, ManyContactsThroughTheBusToTheExporter) {
  const int count = std::atoi(Env("E2E_BENCH_CONTACTS").c_str());
  if (count <= 0) GTEST_SKIP() << "only with E2E_BENCH_CONTACTS";
  static const char* const firstNames[] = {"Ann", "Bob", "Cara", "Dev", "Eli", "Fay", "Gus", "Hana", "Ivo", "June"};
  static const char* const lastNames[] = {"Lee", "Ray", "Stone", "Okafor", "Berg", "Nakamura", "Silva", "Quinn", "Moss"};
  static const char* const cities[] = {"Boston", "Leeds", "Denver", "Austin", "Portland", "Reno", "Tulsa"};
  StartStep("fill");
  memtable::TMemTable& table = Objects->dmMain->tblContacts;
  table.DisableControls();
  for (int i = 0; i < count; ++i) {
    const std::string first = firstNames[i % 10];
    const std::string last = std::string(lastNames[i % 9]) + std::to_string(i);
    char phone[32];
    std::snprintf(phone, sizeof phone, "(555) %03d-%04d", i % 1000, i % 10000);
    table.Append();
    table.FieldByName("FirstName").SetAsString(first);
    table.FieldByName("LastName").SetAsString(last);
    table.FieldByName("Title").SetAsString(i % 3 ? "Sales Manager" : "Engineer");
    table.FieldByName("Company").SetAsString("Company " + std::to_string(i % 997));
    table.FieldByName("Email").SetAsString(first + "." + last + "@example.com");
    table.FieldByName("Phone1").SetAsString(phone);
    table.FieldByName("Address1").SetAsString(std::to_string(i % 5000 + 1) + " Main Street");
    table.FieldByName("City").SetAsString(cities[i % 7]);
    table.FieldByName("State").SetAsString("MA");
    table.FieldByName("Zip").SetAsString(std::to_string(10000 + i % 90000));
    table.Post();
  }
  table.EnableControls();
  Pump();
  ASSERT_EQ(table.RecordCount(), count) << "step fill";

  StartStep("export");
  QElapsedTimer clock;
  clock.start();
  try {
    Objects->dmMain->ExportAll(5);
  } catch (const std::exception& E) {
    FAIL() << "step export: " << E.what();
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  Pump();
  EXPECT_EQ(Objects->dmMain->ExportResultMessage,
            std::to_string(count) + " contacts exported to " + Objects->dmMain->LastExportTarget)
      << "step export: the result";
  std::printf("[ figure   ] %d contacts exported over the bus in %.3f s (%.0f contacts/s)\n", count, seconds,
              count / seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  KeepTsanCloneShim();
  QApplication app(argc, argv);
  mainthread::InitMainThread();
  InstallQtMainThreadWakeUp();
  InitProgramUnits(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
