// The walks of the linear and grouped export bases, as golden call logs: every
// data/walks/NAME.sketch (a contact tree, see ContactSketch.h, with directives) is exported
// through a recording connector and the log is compared with NAME.expected. Each case runs
// inline and on the stage thread, with the same log. VELMORA_REGENERATE=1 rewrites the
// expected files.
//
// Directives:
//   @walk linear | grouped | grouped2   the base (linear by default)
//   @merge                              MergeCompanyIntoPeople (linear)
//   @nameparts off                      the connector answers false for the name parts
//   @cancel at N                        CheckContinue answers false from its N-th question on
//   @fail NAME                          the connector's call NAME raises
//
// Besides the connector's calls the log holds the base's hooks (BeforePost, AfterPost,
// BeforeWrite), the events ("stage S cancel yes", "progress N", "continue? yes"), an error
// that ended the run, and the counters at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/Exporter_ContactFields.h"
#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/core/tests/RecordingConnectors.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

std::string TestData(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/" + name;
}

struct TWalkOptions {
  std::string Walk = "linear";
  bool Merge = false;
  bool NameParts = true;
  int CancelAt = 0;  // 0: never
  std::string FailOn;
};

TWalkOptions ReadOptions(const std::vector<std::string>& directives) {
  TWalkOptions options;
  for (const std::string& d : directives) {
    if (d.rfind("@walk ", 0) == 0) options.Walk = d.substr(6);
    else if (d == "@merge") options.Merge = true;
    else if (d == "@nameparts off") options.NameParts = false;
    else if (d.rfind("@cancel at ", 0) == 0) options.CancelAt = std::stoi(d.substr(11));
    else if (d.rfind("@fail ", 0) == 0) options.FailOn = d.substr(6);
    else ADD_FAILURE() << "unknown directive " << d;
  }
  return options;
}

// The exporters as a target would derive them: the connector is handed over in BeginExport,
// the hooks only leave a line in the log.
class TWalkLinearExporter : public TLinearContactExporter {
public:
  void BeginExport() override {
    MergeCompanyIntoPeople = Merge;
    SetConnector(Recorder);
  }
  void BeforePost(IXELT1Adapter_Contact*) override { Recorder->Log.Add("BeforePost"); }
  void AfterPost(IXELT1Adapter_Contact*) override { Recorder->Log.Add("AfterPost"); }

  TRecordingLinearConnector* Recorder = nullptr;
  bool Merge = false;
};

template <class Base, class Recording>
class TWalkGroupedExporter : public Base {
public:
  void BeginExport() override { this->SetConnector(Recorder); }
  void BeforeWrite() override { Recorder->Log.Add("BeforeWrite"); }

  Recording* Recorder = nullptr;
};

// Runs the exporter the way the driver does and answers the log.
template <class Exporter, class Recording>
std::string Run(Exporter* exporter, Recording& recorder, IXELT1Adapter_ContactList* list, const TWalkOptions& options,
                bool threaded, const std::function<std::string()>& counters) {
  TExporterPtr hold(exporter);
  TCallLog& log = recorder.Log;
  recorder.NameParts = options.NameParts;
  recorder.FailOn = options.FailOn;
  exporter->Recorder = &recorder;
  int asked = 0;
  exporter->OnStage = [&](TObject*, uint8_t stage, bool cancel) {
    log.Add("stage " + std::to_string(stage) + " cancel " + LogArg(cancel));
  };
  exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { log.Add("progress " + std::to_string(position)); };
  exporter->OnContinue = [&](TObject*, bool& goOn) {
    goOn = options.CancelAt == 0 || ++asked < options.CancelAt;
    log.Add("continue? " + LogArg(goOn));
  };
  exporter->SetAdapterList(list);
  exporter->RunBeginExport();
  exporter->PrepareThreading(threaded);
  try {
    exporter->StartExportStage();
    exporter->WaitForExportStage();
  } catch (const Exception& e) {
    log.Add(std::string("error ") + e.ClassName() + ": " + e.Message);
  }
  log.Add(counters());
  exporter->RunCleanup();
  // Cleanup let go of the connector.
  EXPECT_EQ(recorder.RefCount(), 0);
  return log.Text();
}

std::string RunWalk(const TWalkOptions& options, IXELT1Adapter_ContactList* list, bool threaded) {
  if (options.Walk == "linear") {
    TRecordingLinearConnector recorder;
    auto* exporter = new TWalkLinearExporter();
    exporter->Merge = options.Merge;
    return Run(exporter, recorder, list, options, threaded, [exporter] {
      return "companies " + std::to_string(exporter->CompaniesExported) + ", people " +
             std::to_string(exporter->PeopleExported) + ", rows " + std::to_string(exporter->RowCounter);
    });
  }
  auto counters = [](auto* exporter) {
    return [exporter] {
      return "companies " + std::to_string(exporter->CompaniesExported) + ", people " +
             std::to_string(exporter->PeopleExported) + ", position " + std::to_string(exporter->Position);
    };
  };
  if (options.Walk == "grouped") {
    TRecordingGroupedWriter recorder;
    auto* exporter = new TWalkGroupedExporter<TGroupedContactExporter, TRecordingGroupedWriter>();
    return Run(exporter, recorder, list, options, threaded, counters(exporter));
  }
  if (options.Walk == "grouped2") {
    TRecordingGroupedWriter2 recorder;
    auto* exporter = new TWalkGroupedExporter<TGroupedContactExporter2, TRecordingGroupedWriter2>();
    return Run(exporter, recorder, list, options, threaded, counters(exporter));
  }
  ADD_FAILURE() << "unknown walk " << options.Walk;
  return "";
}

TEST(ContactExportWalkTest, CallLogsMatchTheGoldenFiles) {
  RegisterTovaContactFields();
  const fs::path dir = TestData("walks");
  std::vector<fs::path> cases;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".sketch") cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  ASSERT_FALSE(cases.empty());
  for (const fs::path& sketch : cases) {
    SCOPED_TRACE(sketch.filename().string());
    TTovaContactTree tree;
    const TWalkOptions options = ReadOptions(contactsketch::Fill(ostest::ReadFile(sketch.string()), tree));
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    const std::string log = RunWalk(options, list.Get(), false);
    EXPECT_EQ(RunWalk(options, list.Get(), true), log) << "threaded";
    fs::path expected = sketch;
    expected.replace_extension(".expected");
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), log);
    EXPECT_EQ(log, ostest::ReadFile(expected.string()));
  }
}

// A base whose target never handed over a connector fails with a clear error once there is
// something to write, and a second SetConnector lets go of the first connector.
TEST(ContactExportWalkTest, ConnectorIsRequiredAndReplaceable) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill("person Ann Smith\n", tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  TExporterPtr exporters[] = {TExporterPtr(new TLinearContactExporter()), TExporterPtr(new TGroupedContactExporter()),
                              TExporterPtr(new TGroupedContactExporter2())};
  for (TExporterPtr& exporter : exporters) {
    exporter->SetAdapterList(list.Get());
    try {
      exporter->RunExportStage();
      ADD_FAILURE() << "no error";
    } catch (const EExporter& e) {
      EXPECT_TRUE(e.Message == "The export has no connector" || e.Message == "The export has no writer") << e.Message;
    }
  }

  TRecordingLinearConnector first, second;
  TLinearContactExporter linear;
  linear.SetConnector(&first);
  linear.SetConnector(&second);
  EXPECT_EQ(first.RefCount(), 0);
  EXPECT_EQ(second.RefCount(), 1);
  linear.SetAdapterList(list.Get());
  linear.Export();
  EXPECT_TRUE(first.Log.Lines.empty());
  EXPECT_EQ(second.Log.Lines.front(), "BeginContacts");
  linear.Cleanup();
  EXPECT_EQ(second.RefCount(), 0);
}

// A writer that keeps only the name parts gets all five from a full name, in the order of the
// name, the empty ones too.
TEST(ContactExportWalkTest, FullNameGoesToAWriterAsItsFiveParts) {
  TRecordingLinearConnector writer;
  WriteFullNameAsParts(&writer, "Dr. Ann Lee Smith Jr");
  WriteFullNameAsParts(&writer, "Ann Smith");
  EXPECT_EQ(writer.Log.Text(),
            "SetNamePrefix \"Dr\"\nSetFirstName \"Ann\"\nSetMiddleName \"Lee\"\nSetLastName \"Smith\"\n"
            "SetNameSuffix \"Jr\"\n"
            "SetNamePrefix \"\"\nSetFirstName \"Ann\"\nSetMiddleName \"\"\nSetLastName \"Smith\"\n"
            "SetNameSuffix \"\"\n");
}

}  // namespace
