#pragma once
// One export run of a file target over a contact sketch (exporter/core/tests/ContactSketch.h),
// into a scratch folder, the way the export run drives it: BeginExport, Export, Cleanup.

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <sys/wait.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/os_test_helpers.h"

namespace filetargets {

namespace fs = std::filesystem;

inline fs::path DataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data");
}

// A value written in a case file: \n, \r and \t stand for their control characters, a backslash
// before any other character for that character.
inline std::string UnescapeCaseValue(std::string_view Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\\' && i + 1 < Text.size()) {
      const char n = Text[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
    } else {
      out += Text[i];
    }
  }
  return out;
}

// "@set N KEY VALUE" of a case file: on the N-th record of Tree (1-based, insertion order) KEY
// Notes, Title, Website, custom:NAME or extended:NAME is set to VALUE, trimmed and then read by
// Unescape.
inline void ApplySetDirective(TTovaContactTree& Tree, const std::string& Args,
                              const std::function<std::string(std::string_view)>& Unescape = UnescapeCaseValue) {
  std::istringstream in(Args);
  int index = 0;
  std::string key;
  in >> index >> key;
  std::string value;
  std::getline(in, value);
  value = Unescape(Trim(value));
  TTovaContact* c = Tree.GetContact(index - 1);
  if (key == "Notes")
    c->EditExtra().Notes = value;
  else if (key == "Title")
    c->JobTitle = value;
  else if (key == "Website")
    c->SetURL(value);
  else if (key.rfind("custom:", 0) == 0)
    c->CustomFields.SetValue(key.substr(7), value);
  else if (key.rfind("extended:", 0) == 0)
    c->ExtendedFields.SetValue(key.substr(9), value);
  else
    ADD_FAILURE() << "unknown @set key " << key;
}

// Runs the exporter over the sketch; the "@" lines of the sketch are handed back.
// Adjust, when given, may change the tree before the export (values a sketch cannot hold).
inline std::vector<std::string> RunExport(TExporterBase& Exporter, TConnectorConfiguration* Config,
                                          std::string_view Sketch,
                                          const std::function<void(TTovaContactTree&)>& Adjust = {}) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  std::vector<std::string> directives = contactsketch::Fill(Sketch, tree);
  if (Adjust) Adjust(tree);
  Exporter.TargetConfiguration = Config;
  Exporter.SetAdapterList(BuildAdapterContactList(tree).Get());
  Exporter.RunBeginExport();
  try {
    Exporter.RunExportStage();
  } catch (...) {
    Exporter.RunCleanup();
    throw;
  }
  Exporter.RunCleanup();
  return directives;
}

// The stage run the way the export run drives it: BeginExport, the export stage (on a thread of
// its own when Threaded), Cleanup. The counts and the stage's error are read before Cleanup.
struct TStagedRun {
  int32_t Companies = 0;
  int32_t People = 0;
  std::exception_ptr Error;
};

// List, when given, is handed to the exporter first; an exporter that reads the tree is given
// its tree by the caller. OnContinue and the like are set by the caller beforehand.
inline TStagedRun RunStagedExport(TExporterBase& Exporter, TConnectorConfiguration* Config,
                                  IXELT1Adapter_ContactList* List, bool Threaded) {
  Exporter.TargetConfiguration = Config;
  if (List) Exporter.SetAdapterList(List);
  Exporter.RunBeginExport();
  Exporter.PrepareThreading(Threaded);
  Exporter.StartExportStage();
  Exporter.WaitForExportStage();
  TStagedRun run{Exporter.CompaniesExported, Exporter.PeopleExported, Exporter.StageError()};
  Exporter.RunCleanup();
  return run;
}

// True when VELMORA_REGENERATE is set: the golden-file tests then rewrite their expected files.
inline bool RegenerateGoldenFiles() { return std::getenv("VELMORA_REGENERATE") != nullptr; }

// One golden case: data/FOLDER/NAME.sketch and the NAME.expected beside it.
struct TGoldenCase {
  std::string Name;
  fs::path SketchPath;
  std::string Sketch;
  fs::path Expected;
};

// Calls Case for every NAME.sketch of the data folder Folder, under a trace of NAME; answers
// how many there were.
inline int ForEachGoldenCase(const std::string& Folder, const std::function<void(const TGoldenCase&)>& Case) {
  const fs::path dir = DataDir() / Folder;
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".sketch") continue;
    ++cases;
    TGoldenCase c;
    c.Name = entry.path().stem().string();
    SCOPED_TRACE(c.Name);
    c.SketchPath = entry.path();
    c.Sketch = ostest::ReadFile(entry.path().string());
    c.Expected = dir / (c.Name + ".expected");
    Case(c);
  }
  return cases;
}

// Output must equal the expected file byte for byte (compared as ostest::Visible shows them);
// when the files are being regenerated and MayRewrite holds, Output is written there first.
inline void ExpectGoldenFile(const std::string& Output, const fs::path& Expected, bool MayRewrite = true) {
  if (MayRewrite && RegenerateGoldenFiles()) ostest::WriteFile(Expected.string(), Output);
  EXPECT_EQ(ostest::Visible(Output), ostest::Visible(ostest::ReadFile(Expected.string())));
}

// Every file of the folder, by name: "=== name ===" and the bytes as ostest::Visible shows
// them, a line break after each LF.
inline std::string DumpFolder(const fs::path& Folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) {
    out += "=== " + name + " ===\n";
    std::string visible = ostest::Visible(ostest::ReadFile((Folder / name).string()));
    size_t pos = 0;
    while ((pos = visible.find("\\x0A", pos)) != std::string::npos) {
      visible.insert(pos + 4, "\n");
      pos += 5;
    }
    out += visible;
    if (!visible.empty() && visible.back() != '\n') out += "\n";
  }
  return out;
}

// What a check script printed (UTF-8) and its exit code.
struct TPythonResult {
  bool Available = false;  // false: no /usr/bin/python3 or one of the modules is missing
  int ExitCode = -1;
  std::string Output;
};

// Runs /usr/bin/python3 on a script of tests/scripts with the arguments (paths of our own
// scratch folders, quoted for the shell). Modules are probed first ("import Modules").
inline TPythonResult RunPython(const std::string& Script, const std::vector<std::string>& Args,
                               const std::string& Modules) {
  TPythonResult result;
  const std::string probe = "/usr/bin/python3 -c 'import " + Modules + "' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) return result;
  result.Available = true;
  std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + (DataDir() / ".." / "scripts" / Script).string() + "'";
  for (const std::string& a : Args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
  const int rc = ::pclose(pipe);
  result.ExitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : 255;
  return result;
}

}  // namespace filetargets
