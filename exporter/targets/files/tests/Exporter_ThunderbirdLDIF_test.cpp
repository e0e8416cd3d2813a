/*
 * Tests the Thunderbird LDIF target in two ways. Table tests cover its line and distinguished-name
 * helpers. Whole runs use LDIFRun, which points the configuration at a scratch folder and drives
 * BeginExport, the export stage and Cleanup through RunExport. The written file is checked by
 * reading it back with python-ldap, by cancelling midway, by pointing it at a folder that does not
 * exist, and by the configuration's completeness rule.
 */
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanPersistent.h"
#include "platform/stream.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

// Dir is declared first, so the scratch folder exists before the constructor body builds the
// output path inside it.
struct LDIFRun {
  LDIFRun() {
    Config = TPersistentConfiguration::Create<TThunderbirdLDIFExportConfiguration>();
    Config->Path->Value = (fs::path(Dir.path()) / "out.ldif").string();
  }
  // Adjust runs after the sketch fills the tree and before the export, for values a sketch cannot
  // express.
  std::string Run(std::string_view Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {}) {
    RunExport(Exporter, Config.get(), Sketch, Adjust);
    return ostest::ReadFile(Config->Path->Value);
  }
  ostest::TempDir Dir;
  std::unique_ptr<TThunderbirdLDIFExportConfiguration> Config;
  TThunderbirdLDIFExporter Exporter;
};

TEST(ThunderbirdLDIF, ValueLinesAreBase64OnlyWhereLDIFNeedsIt) {
  struct Case {
    std::string Value, Line;
  } cases[] = {
      {"plain text", "cn: plain text\r\n"},
      {"", "cn: \r\n"},
      {"inner: colon <ok>", "cn: inner: colon <ok>\r\n"},
      {" lead", "cn:: IGxlYWQ=\r\n"},
      {":lead", "cn:: OmxlYWQ=\r\n"},
      {"<lead", "cn:: PGxlYWQ=\r\n"},
      {"trail ", "cn:: dHJhaWwg\r\n"},
      {"Ren\xE9" "e", "cn:: UmVuw6ll\r\n"},  // UTF-8 of the Windows-1252 text
      {"\x80", "cn:: 4oKs\r\n"},
      {"a\r\nb", "cn:: YQ0KYg==\r\n"},
  };
  // A plain value is written as "cn: value". Base64 with "cn::" is used for a value that starts
  // with a blank, ':' or '<', ends with a blank, holds a byte above 0x7F, or holds a line break.
  // An inner colon and an empty value stay plain.
  for (const Case& c : cases) EXPECT_EQ(LDIFAttributeLine("cn", c.Value), c.Line) << c.Value;
}

TEST(ThunderbirdLDIF, DistinguishedNames) {
  struct Case {
    std::string Name, Mail, DN;
  } cases[] = {
      {"Smith, John", "", "cn=Smith John"},
      {"Ann  \t Lee", "ann@x.example", "cn=Ann Lee,mail=ann@x.example"},
      {" , ,", "m@x.example", "mail=m@x.example"},
      {",", "", ""},
      {"A+B \"C\" <D>; E=F\\G", "", "cn=A\\+B \\\"C\\\" \\<D\\>\\; E\\=F\\\\G"},
      {"#1 Fan", "", "cn=\\#1 Fan"},
  };
  // Commas are dropped and runs of whitespace become one trimmed blank. ",mail=" follows only when
  // a mail is given, a name left empty drops the cn part, and both empty give "". The characters +
  // " < > ; = and backslash, and a leading '#', are escaped with a backslash.
  for (const Case& c : cases) EXPECT_EQ(ThunderbirdDNValue(c.Name, c.Mail), c.DN) << c.Name;
}

// python-ldap's parser takes the file as LDIF and sees the values we meant, accented and
// multi-line ones included.
TEST(ThunderbirdLDIF, PythonLdapReadsTheEntries) {
  LDIFRun run;
  run.Run(
      "person Smith, John\n"
      "  Email: js@x.example\n"
      "person Ren\xE9" "e Faure\n"
      "  Title:  Chef\n",
      [](TTovaContactTree& Tree) {
        // A third person with two-line notes is added through Adjust, because a sketch line cannot
        // hold a CR LF inside a value.
        TTovaContact* c = Tree.NewContact(nullptr);
        c->SetFirstName("Ola");
        c->SetLastName("Berg");
        c->EditExtra().Notes = "line one\r\nline two";
      });
  const TPythonResult result = RunPython("read_ldif.py", {run.Config->Path->Value}, "ldif");
  // The test is skipped, not failed, when python3 or its ldif module is missing.
  if (!result.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3-ldap", "the file is read back with ldif");
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const char* objectClasses =
      "  objectclass ['top', 'person', 'organizationalPerson', 'inetOrgPerson', 'mozillaAbPersonAlpha']\n";
  // Entries come back in tree order. The notes appear as description with their CR LF intact, and
  // the accented name arrives as UTF-8.
  EXPECT_EQ(result.Output, std::string("dn 'cn=Smith John,mail=js@x.example'\n") + objectClasses +
                               "  sn ['John']\n"
                               "  cn ['Smith, John']\n"
                               "  mail ['js@x.example']\n"
                               "  modifytimestamp ['0Z']\n"
                               "dn 'cn=Ren\xC3\xA9" "e Faure'\n" + objectClasses +
                               "  sn ['Faure']\n"
                               "  cn ['Ren\xC3\xA9" "e Faure']\n"
                               "  modifytimestamp ['0Z']\n"
                               "  title ['Chef']\n"
                               "dn 'cn=Ola Berg'\n" + objectClasses +
                               "  sn ['Berg']\n"
                               "  cn ['Ola Berg']\n"
                               "  modifytimestamp ['0Z']\n"
                               "  description ['line one\\r\\nline two']\n");
}

TEST(ThunderbirdLDIF, ACancelKeepsTheEntriesWrittenSoFar) {
  LDIFRun run;
  // An old file is placed first so that the run is seen to replace it.
  ostest::WriteFile(run.Config->Path->Value, "old");
  int asked = 0;
  // The first answer is to go on and the second is to stop. The test expects Ann and Bob written
  // and Cy never reached.
  run.Exporter.OnContinue = [&asked](TObject*, bool& Continue) { Continue = ++asked < 2; };
  const std::string text = run.Run("person Ann Lee\nperson Bob Ray\nperson Cy Dee\n");
  EXPECT_NE(text.find("cn: Ann Lee"), std::string::npos);
  EXPECT_NE(text.find("cn: Bob Ray"), std::string::npos);
  EXPECT_EQ(text.find("Cy Dee"), std::string::npos);
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
}

TEST(ThunderbirdLDIF, AFolderThatCannotTakeTheFileStopsTheStartAndKeepsNoFile) {
  LDIFRun run;
  // The parent folder does not exist, so the file cannot be created when the run starts.
  run.Config->Path->Value = (fs::path(run.Dir.path()) / "missing" / "out.ldif").string();
  EXPECT_THROW(run.Run("person Ann Lee\n"), EFCreateError);
  EXPECT_FALSE(fs::exists(fs::path(run.Dir.path()) / "missing"));
}

TEST(ThunderbirdLDIF, TheWizardPageAlwaysRunsFirst) {
  auto config = TPersistentConfiguration::Create<TThunderbirdLDIFExportConfiguration>();
  config->Path->Value = "/tmp/x.ldif";
  // Even with a path set, IsComplete answers false when passed false and true only when passed
  // true.
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
}

}  // namespace
