#pragma once
// What the tests of the web targets set up around their stand-ins on 127.0.0.1: no proxy from
// the environment, a test CA the HTTP layer trusts, one export run whose error is kept, the
// message of what a call raises, and the golden files of the data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"
#include "platform/exception.h"
#include "platform/http.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/rawhttpserver.h"

namespace webtest {

// While this lives the environment names no proxy, so that a proxy of the machine's own does
// not stand between the program and a stand-in on 127.0.0.1.
struct TNoProxy {
  ostest::ScopedEnv http_{"http_proxy", nullptr};
  ostest::ScopedEnv https_{"https_proxy", nullptr};
  ostest::ScopedEnv all_{"all_proxy", nullptr};
};

// A test CA and a server certificate in a scratch folder; the HTTP layer trusts the CA while
// this lives and the CA it trusted before afterwards.
struct TTrustedTestCa {
  TTrustedTestCa() : certs(testsupport::WriteTestCertificates(dir.path())), previousCa(http::GetCaBundle()) {
    http::SetCaBundle(certs.CaFile);
  }
  ~TTrustedTestCa() { http::SetCaBundle(previousCa); }
  TTrustedTestCa(const TTrustedTestCa&) = delete;
  TTrustedTestCa& operator=(const TTrustedTestCa&) = delete;

  ostest::TempDir dir;
  testsupport::TestCertificates certs;
  std::string previousCa;
};

// The message of what Call raises; "(no error)" when it raises nothing.
inline std::string RaisedText(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// What a run's exception said; empty when it went through.
struct TRunError {
  std::string Message;
  std::string ClassName;
};

// Runs Steps; an Exception they raise is handed back instead.
inline TRunError RunCatchingError(const std::function<void()>& Steps) {
  TRunError error;
  try {
    Steps();
  } catch (const Exception& e) {
    error.Message = e.Message;
    error.ClassName = e.ClassName();
  }
  return error;
}

// BeginExport and the export stage on the calling thread; AfterBegin, when given, runs between
// the two. Cleanup is the caller's.
inline TRunError RunExportInline(TExporterBase& Exporter, const std::function<void()>& AfterBegin = {}) {
  return RunCatchingError([&] {
    Exporter.RunBeginExport();
    if (AfterBegin) AfterBegin();
    Exporter.RunExportStage();
  });
}

// BeginExport and Export called straight, without the runners' error reporting, as a plug-in's
// own tests call them. Cleanup is the caller's.
inline TRunError RunBeginAndExport(TExporterBase& Exporter) {
  return RunCatchingError([&] {
    Exporter.BeginExport();
    Exporter.Export();
  });
}

// The same as the export window drives it: the stage on the exporter's worker when it wants
// threads and the exporter can, while the caller waits.
inline TRunError RunExportAsWindow(TExporterBase& Exporter, bool WantThreads = true,
                                   const std::function<void()>& AfterBegin = {}) {
  return RunCatchingError([&] {
    Exporter.RunBeginExport();
    if (AfterBegin) AfterBegin();
    Exporter.PrepareThreading(WantThreads);
    Exporter.StartExportStage();
    Exporter.WaitForExportStage();
  });
}

// What an export run ended with: its error's message (empty when it ran through) and what the
// exporter counted.
struct TExportOutcome {
  std::string Error;
  int Companies = 0;
  int People = 0;
};

// Cleanup, then the exporter's counts into Outcome, as the export window reads them.
inline void CleanUpAndCount(TExporterBase& Exporter, TExportOutcome& Outcome) {
  Exporter.RunCleanup();
  Outcome.Companies = Exporter.CompaniesExported;
  Outcome.People = Exporter.PeopleExported;
}

// An inline run of the exporter over the tree with the configuration, cleaned up and counted;
// no one answers the continue query.
inline TExportOutcome RunExportOfTree(TExporterBase& Exporter, TConnectorConfiguration* Config,
                                      TTovaContactTree& Tree) {
  Exporter.TargetConfiguration = Config;
  Exporter.SetAdapterList(BuildAdapterContactList(Tree).Get());
  TExportOutcome outcome;
  outcome.Error = RunExportInline(Exporter).Message;
  CleanUpAndCount(Exporter, outcome);
  return outcome;
}

// The same with the continue query answered by GoOn, asked with the number of the check from
// 1; an empty GoOn goes on every time.
inline TExportOutcome RunExportOfTree(TExporterBase& Exporter, TConnectorConfiguration* Config,
                                      TTovaContactTree& Tree, const std::function<bool(int)>& GoOn) {
  int checks = 0;
  Exporter.OnContinue = [&](TObject*, bool& go) { go = !GoOn || GoOn(++checks); };
  TExportOutcome outcome = RunExportOfTree(Exporter, Config, Tree);
  Exporter.OnContinue = nullptr;
  return outcome;
}

// The lines of a session log (CR LF between them) without the 19 characters of their time
// stamps.
inline std::vector<std::string> LogLinesWithoutStamps(const std::string& Path) {
  std::vector<std::string> lines;
  const std::string text = ostest::ReadFile(Path);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    lines.push_back(line.size() >= 19 ? line.substr(19) : line);
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The tests' data folder: VELMORA_TEST_DATA as CTest names it, else "data".
inline std::filesystem::path TestDataDir() {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return dir ? std::filesystem::path(dir) : std::filesystem::path("data");
}

// A file of the data folder by its path there ("sendouts/login.xml").
inline std::string TestDataFile(const std::string& Name) { return (TestDataDir() / Name).string(); }

// How a golden file is compared: byte for byte, or as ostest::Visible shows both (the report
// of a difference then shows the control characters).
enum class TGoldenCompare { Bytes, Visible };

// The text equals the golden file at Path; with VELMORA_REGENERATE set it is written there first.
inline void ExpectGoldenFile(const std::filesystem::path& Path, const std::string& Text,
                             TGoldenCompare Compare = TGoldenCompare::Bytes) {
  if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(Path.string(), Text);
  const std::string golden = ostest::ReadFile(Path.string());
  if (Compare == TGoldenCompare::Visible)
    EXPECT_EQ(ostest::Visible(Text), ostest::Visible(golden)) << Path.filename().string();
  else
    EXPECT_EQ(Text, golden) << Path.filename().string();
}

}  // namespace webtest
