/*
 * Tests the Eudora address book target, which writes a nickname text file and a binary table of
 * contents, both named after the export's source, into a temporary folder. EudoraRun owns the
 * folder and the configuration and can run several exports into them, so appending is exercised. A
 * Python script using struct checks that each contents entry points at its bytes. A confirm hook,
 * a lowered file-size limit and damaged or missing contents files drive the cancel, write-error
 * and start-again paths.
 */
#include "exporter/targets/files/Exporter_Eudora.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/stream.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

const char* const AnnAndAcme =
    "company Acme\n"
    "  Email: info@acme.example\n"
    "  person Ann Lee\n"
    "    Email: ann@acme.example\n"
    "    Email: ann@home.example\n"
    "    Address: | | Oslo | | |\n"
    "    Phone: 2 | 900 11 222\n"
    "person Bo Ek\n";

struct EudoraRun {
  EudoraRun() {
    Config = TPersistentConfiguration::Create<TEudoraConfiguration>();
    Config->Path->Value = Dir.path();
  }
  // Clears any confirm hook a test set, so a refusal installed by one test cannot cancel exports
  // in later tests.
  ~EudoraRun() { SetConfirmHook({}); }
  void Run(std::string_view Sketch) {
    TEudoraAddressBookExporter exporter;
    // The source name becomes part of both file names, which Toc and Txt rebuild.
    exporter.SourceName = "Lumivox";
    RunExport(exporter, Config.get(), Sketch);
  }
  std::string Toc() const { return (fs::path(Dir.path()) / "Imported from Lumivox.toc").string(); }
  std::string Txt() const { return (fs::path(Dir.path()) / "Imported from Lumivox.txt").string(); }
  // check_eudora_toc.py gets both paths and prints one line per contents entry; a missing "struct"
  // module makes the result unavailable.
  TPythonResult Check() const { return RunPython("check_eudora_toc.py", {Toc(), Txt()}, "struct"); }
  ostest::TempDir Dir;
  std::unique_ptr<TEudoraConfiguration> Config;
};

// Python's struct reads the table of contents after one and after two exports: every offset
// and length points at the right bytes of the nickname file, the appended ones too.
TEST(Eudora, TheTableOfContentsPointsAtTheEntriesAfterEachExport) {
  EudoraRun run;
  run.Run(AnnAndAcme);
  TPythonResult first = run.Check();
  if (!first.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the files are read back by Python");
  ASSERT_EQ(first.ExitCode, 0) << first.Output;
  const std::string once =
      "Acme | info@acme.example | <company:Acme>\n"
      "Ann Lee | ann@acme.example,ann@home.example | <name:Ann Lee><first:Ann><last:Lee><city:Oslo><mobile:900 11 "
      "222>\n"
      "Bo Ek |  | <name:Bo Ek><first:Bo><last:Ek>\n";
  EXPECT_EQ(first.Output, once);
  EXPECT_EQ(ostest::ReadFile(run.Toc()).substr(0, 2), std::string("\x2A\0", 2));

  const std::string txtBefore = ostest::ReadFile(run.Txt());
  run.Run("person Cy Dee\n  Email: cy@x.example\n");
  TPythonResult second = run.Check();
  ASSERT_EQ(second.ExitCode, 0) << second.Output;
  EXPECT_EQ(second.Output, once + "Cy Dee | cy@x.example | <name:Cy Dee><first:Cy><last:Dee>\n");
  // The old nickname bytes remain a prefix of the new file, so the second export appended to the
  // file instead of rewriting it.
  EXPECT_EQ(ostest::ReadFile(run.Txt()).substr(0, txtBefore.size()), txtBefore);
}

// An append that the disk refuses (a file-size limit stands in for a full disk, for root as
// well) names the file it could not write.
TEST(Eudora, AFailedAppendNamesItsFile) {
  EudoraRun run;
  run.Run("person Ann Lee\n");
  // The soft size limit is set to the nickname file's current size, so the next append fails.
  // SIGXFSZ is ignored, so the write returns an error instead of killing the process, and both
  // settings are restored before the expectation runs.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(run.Txt()));
  auto* handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    run.Run("person Bo Ek\n");
  } catch (const EWriteError& e) {
    message = e.Message;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(message, "Cannot write file \"" + run.Txt() + "\". File too large");
}

TEST(Eudora, AMissingOrInvalidTableOfContentsStartsBothFilesAnew) {
  // Three contents files are tried: none at all, a one-byte file, and a two-byte file whose bytes
  // differ from those pinned above. Each one makes the next export restart both files, leaving
  // only Bo Ek.
  for (const std::string& toc : {std::string(), std::string("*"), std::string("\x2B\0", 2)}) {
    EudoraRun run;
    run.Run("person Ann Lee\n");
    if (toc.empty())
      fs::remove(run.Toc());
    else
      ostest::WriteFile(run.Toc(), toc);
    run.Run("person Bo Ek\n");
    EXPECT_EQ(ostest::ReadFile(run.Txt()), "alias \"Bo Ek\"\r\nnote \"Bo Ek\" <name:Bo Ek><first:Bo><last:Ek>\r\n");
    // The size pinned for a contents file with one entry: its two leading bytes, then 7 and 16
    // more.
    EXPECT_EQ(ostest::ReadFile(run.Toc()).size(), 2u + 7 + 16);
  }
}

// A hook that returns false cancels the export: ECancelExport is thrown before either file exists,
// and the hook received the caption "Warning" with EudoraWarningText as the message.
TEST(Eudora, TheWarningAsksFirstAndCancelTouchesNoFile) {
  EudoraRun run;
  std::string asked;
  SetConfirmHook([&asked](const std::string& Caption, const std::string& Message) {
    asked = Caption + "|" + Message;
    return false;
  });
  EXPECT_THROW(run.Run("person Ann Lee\n"), ECancelExport);
  EXPECT_EQ(asked, "Warning|" + EudoraWarningText());
  EXPECT_FALSE(fs::exists(run.Txt()));
  EXPECT_FALSE(fs::exists(run.Toc()));
  EXPECT_EQ(EudoraWarningText(),
            "Make sure your Eudora address book is not currently open, or \r\nthe exported data could be lost.\r\n\r\n"
            "You may have to restart Eudora after the export before you can \r\nsee the new data.");
}

// With no SourceName set, the files are named "Imported from Ombrel"; a configuration with only
// Path set is already complete for IsComplete(false).
TEST(Eudora, TheBaseNameFallsBackWithoutASource) {
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TEudoraConfiguration>();
  config->Path->Value = dir.path();
  TEudoraAddressBookExporter exporter;
  RunExport(exporter, config.get(), "person Ann Lee\n");
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Imported from Ombrel.txt"));
  EXPECT_EQ(exporter.PeopleExported, 1);
  EXPECT_TRUE(config->IsComplete(false));
}

}  // namespace
