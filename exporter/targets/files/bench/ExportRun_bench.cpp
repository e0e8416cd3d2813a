// The export run with generated people, two ways, each printing contacts per second:
// - BM_ExportRun: end to end, the way a client drives it: the people handed over through the
//   object's contact list, the target's settings stored in the profile, then Export (the tree
//   built and normalised, the exporter run, the profile saved);
// - BM_ExportStage: the target's exporter alone over a ready tree, driven as the run drives it.
// Either way the exporter's body runs on the stage thread and hands the progress and the
// "go on?" of its records to the main thread, which answers them. Each benchmark exports once
// before it measures.
//
// Each also reports "peak MB": the largest resident size of the process while it ran, its own
// people and tree included. The heap's free pages are given back and the high-water mark is
// reset before it starts; what earlier benchmarks of the same process leave scattered over the
// heap still shows, so the figure is exact for a benchmark run alone (--benchmark_filter).
//
// With VELMORA_BENCH_OUTPUT set to a folder, the files written stay there (the comparison with
// Python's csv module reads the Text/CSV file back); otherwise they go to a scratch folder.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "components/base/process/kvrStartup.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/XELTContactIntake.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/tests/PassiveExportWizard.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "exporter/targets/files/Exporter_HTMLTable.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "testing/scratchRegistry.h"

namespace fs = std::filesystem;

namespace {

const char* const FirstNames[] = {"Ann", "Bob", "Cara", "Dev", "Eli", "Fay", "Gus", "Hana", "Ivo", "June"};
const char* const LastNames[] = {"Lee", "Ray", "Stone", "Okafor", "Berg", "Nakamura", "Silva", "Quinn", "Moss"};
const char* const Cities[] = {"Boston", "Leeds", "Denver", "Austin", "Portland", "Reno", "Tulsa"};

// The wizard of a run whose stored settings are used as they are: it answers "export" at once.
class TUseSettingsWizard : public TTargetKeepingExportWizard {
public:
  TUseSettingsWizard() : TTargetKeepingExportWizard(mrWizardExport) {}
};

// A progress window that only keeps what it is told, as cheap as a window can be.
class TQuietProgress : public IExportProgress {
public:
  void SetMaximum(int32_t) override {}
  void SetPosition(int32_t Value) override { Position = Value; }
  void SetStage(int) override {}
  void SetCancelVisible(bool Visible) override { FCancelVisible = Visible; }
  bool IsCancelVisible() override { return FCancelVisible; }
  bool CancelRequested() override { return false; }
  void SetTimeEstimate(int64_t) override {}
  void ShowWindow() override {}
  void HideWindow() override {}
  int32_t Position = 0;

private:
  bool FCancelVisible = false;
};

void RegisterBenchTargets(TExporterFactory& F) {
  F.RegisterExporter(5, ConfigurationClassOf<TTextFileExportConfiguration>(), nullptr, "Text", nullptr,
                     ExporterClassOf<TTextFileExporter>());
  F.RegisterExporter(56, ConfigurationClassOf<TThunderbirdLDIFExportConfiguration>(), nullptr, "Thunderbird LDIF",
                     nullptr, ExporterClassOf<TThunderbirdLDIFExporter>());
  F.RegisterExporter(36, ConfigurationClassOf<TvCardExportConfiguration>(), nullptr, "vCard", nullptr,
                     ExporterClassOf<TvCardExporter>());
  F.RegisterExporter(79, ConfigurationClassOf<THTMLTableExportConfiguration>(), nullptr, "HTML Table", nullptr,
                     ExporterClassOf<THTMLTableExporter>());
}

// The program's start-up steps the run needs, once; the scratch registry lives to the end.
fs::path OutputFolder() {
  static TScratchRegistry registry;
  static const fs::path folder = [] {
    InitFoundation();
    InitExporterFactory(RegisterBenchTargets);
    InitExporterGridBase();
    TExportRunHooks hooks;
    hooks.NewWizard = [] { return std::make_unique<TUseSettingsWizard>(); };
    hooks.NewProgress = [] { return std::make_unique<TQuietProgress>(); };
    SetExportRunHooks(hooks);
    if (const char* given = std::getenv("VELMORA_BENCH_OUTPUT")) {
      fs::create_directories(given);
      return fs::path(given);
    }
    fs::path scratch = fs::temp_directory_path() / ("velmora-export-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::atexit([] { std::error_code ec; fs::remove_all(fs::temp_directory_path() /
                                                        ("velmora-export-bench-" + std::to_string(::getpid())), ec); });
    return scratch;
  }();
  return folder;
}

// Stores the target's settings in the profile "Bench" and answers the file the run writes.
std::string StoreSettings(int32_t TargetID, int64_t Count) {
  const std::string file = (OutputFolder() / ("contacts-" + std::to_string(TargetID) + "-" + std::to_string(Count))).string();
  TExportConfiguration c;
  std::string written;
  if (auto* text = dynamic_cast<TTextFileExportConfiguration*>(c.Find(TargetID))) {
    written = file + ".csv";
    text->Filename->Value = written;
    text->Mode->Value = 2;
    text->Delimiter->Value = ",";
    text->GridLayout->Value = std::string(BuiltInDefaultGridLayout);
  } else if (auto* ldif = dynamic_cast<TThunderbirdLDIFExportConfiguration*>(c.Find(TargetID))) {
    written = file + ".ldif";
    ldif->Path->Value = written;
  } else if (auto* card = dynamic_cast<TvCardExportConfiguration*>(c.Find(TargetID))) {
    written = file + ".vcf";
    card->Grouping->Value = "Single";
    card->Filename->Value = written;
  } else if (auto* html = dynamic_cast<THTMLTableExportConfiguration*>(c.Find(TargetID))) {
    written = file + ".html";
    html->Filename->Value = written;
    html->Destination->Value = seDestinationFile;
    html->GridLayout->Value = std::string(BuiltInDefaultGridLayout);
  }
  c.CurrentTarget = TargetID;
  c.Save("Bench", true);
  return written;
}

// Count people with a company name, title, address, phone and e-mail each.
void AddPeople(XELT::IContactList& List, int64_t Count) {
  for (int64_t i = 0; i < Count; ++i) {
    const std::string first = FirstNames[i % 10];
    const std::string last = std::string(LastNames[i % 9]) + std::to_string(i);
    auto person = List.AddPerson();
    person->Set_FirstName(first);
    person->Set_LastName(last);
    person->Set_Title(i % 3 ? "Sales Manager" : "Engineer");
    person->Set_CompanyName("Company " + std::to_string(i % 997));
    person->Get_EmailList()->AddEx(first + "." + last + "@example.com");
    char phone[32];
    std::snprintf(phone, sizeof phone, "(555) %03d-%04d", static_cast<int>(i % 1000), static_cast<int>(i % 10000));
    person->Get_PhoneList()->AddEx(phone);
    person->Get_AddressList()->AddEx(std::to_string(i % 5000 + 1) + " Main Street", "", Cities[i % 7], "MA",
                                     std::to_string(10000 + i % 90000), "USA");
  }
}

// The process's resident high-water mark in MB (VmHWM), 0 where the system does not tell.
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// Starts the measure of the peak: what the heap holds free goes back to the system, and the
// high-water mark is set to the resident size of now.
void ResetPeakResident() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ExportRun(benchmark::State& State) {
  const int32_t target = static_cast<int32_t>(State.range(0));
  const int64_t count = State.range(1);
  OutputFolder();
  const std::string file = StoreSettings(target, count);
  ResetPeakResident();
  TInterfaceRef<XELT::IContactExport1> object(new TContactExport1());
  AddPeople(*object->Get_ContactList(), count);
  object->Set_SourceName("Bench");
  auto exportOnce = [&] {
    object->Set_ExportTargetID(target);
    object->Export();
    return object->Get_ErrorCode() == ecExportSuccess;
  };
  // Once before the measure: every size is then measured on memory the process has used
  // already, not on the first touch of hundreds of megabytes, which only the first run pays.
  if (!exportOnce()) State.SkipWithError(object->Get_ErrorMessage().c_str());
  for (auto _ : State) {
    if (!exportOnce()) {
      State.SkipWithError(object->Get_ErrorMessage().c_str());
      break;
    }
  }
  State.counters["contacts/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  State.counters["people"] = object->Get_PeopleExported();
  State.counters["peak MB"] = PeakResidentMB();
  State.SetLabel(file);
}

void BM_ExportStage(benchmark::State& State) {
  const int32_t target = static_cast<int32_t>(State.range(0));
  const int64_t count = State.range(1);
  OutputFolder();
  const std::string file = StoreSettings(target, count);
  TExportConfiguration configuration;
  configuration.Load("Bench", target);
  ResetPeakResident();
  TInterfaceRef<XELT::IContactList> list(new XELT::TContactList());
  AddPeople(*list, count);
  TTovaContactTree tree;
  FillContactTreeFromContactList(list.Get(), tree);
  ApplyNormalizerToTree(tree);
  TInterfaceRef<IXELT1Adapter_ContactList> adapters = BuildAdapterContactList(tree);
  int32_t people = 0;
  auto exportOnce = [&] {
    TExporterPtr exporter = CreateExporterForTarget(&configuration, target);
    exporter->SetContactTree(&tree);
    exporter->SetAdapterList(adapters.Get());
    int32_t position = 0;
    exporter->OnProgress = [&position](TObject*, int32_t Position, int32_t) { position = Position; };
    exporter->OnStage = [](TObject*, uint8_t, bool) {};
    exporter->OnContinue = [](TObject*, bool& Continue) { Continue = true; };
    exporter->RunBeginExport();
    exporter->PrepareThreading(true);
    exporter->HandOverInBlocks = true;  // as the run's handlers allow
    exporter->StartExportStage();
    exporter->WaitForExportStage([] { WaitForExporterMessages(); });
    exporter->RunCleanup();
    people = exporter->PeopleExported;
  };
  exportOnce();  // as in BM_ExportRun
  for (auto _ : State) exportOnce();
  State.counters["contacts/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  State.counters["people"] = people;
  State.counters["peak MB"] = PeakResidentMB();
  State.SetLabel(file);
}

void Targets(benchmark::internal::Benchmark* B) {
  for (int64_t target : {5, 56, 36, 79})
    for (int64_t count : {10000, 100000}) B->Args({target, count});
  B->ArgNames({"target", "contacts"});
}
BENCHMARK(BM_ExportRun)->Apply(Targets)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ExportStage)->Apply(Targets)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
