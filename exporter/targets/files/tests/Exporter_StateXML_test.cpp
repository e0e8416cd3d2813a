/*
 * Tests the state XML target by loading contacts into a tree and exporting them through a fixture
 * whose exporter writes into a scratch folder and records every progress position. Each result is
 * checked against a golden file, against xmllint and against the header's check code. It is also
 * read back with the capture program's reader. Tests fill or load the fixture's Tree before
 * calling Run, because Run builds the adapter list from the tree as it is at that moment.
 */
#include "exporter/targets/files/Exporter_StateXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/XELTXMLReader.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "testing/support/os_test_helpers.h"
#include "exporter/targets/files/tests/FileTargetRun.h"

namespace fs = std::filesystem;

namespace {

using filetargets::DataDir;

// One export of a tree into a file of a scratch folder.
class StateXMLExport {
public:
  // Contact fields are registered before any contact is made. The exporter keeps only
  // Config.get(), so the fixture owns the configuration. Because Exporter is declared after
  // Config, it is destroyed first.
  StateXMLExport() {
    RegisterTovaContactFields();
    Config = TPersistentConfiguration::Create<TExportStateXMLConfiguration>();
    Config->Path->Value = Dir / "state.xml";
    Exporter.TargetConfiguration = Config.get();
    // Keeps only the position argument of each report, in call order.
    Exporter.OnProgress = [this](TObject*, int32_t Position, int32_t) { Positions.push_back(Position); };
  }

  // Runs the export; the file's text.
  std::string Run() {
    // Run calls Export alone and reads back whatever path the configuration holds at that moment,
    // so a test may change Path before calling it.
    Exporter.SetAdapterList(BuildAdapterContactList(Tree).Get());
    Exporter.Export();
    return ReadFileToString(Config->Path->Value);
  }

  ostest::TempDir Dir;
  TTovaContactTree Tree;
  std::unique_ptr<TExportStateXMLConfiguration> Config;
  TXELTStateXMLExporter Exporter;
  std::vector<int32_t> Positions;
};

// The path is single-quoted for the shell. Any nonzero status counts as refusal, and that includes
// xmllint being absent.
bool XmllintAccepts(const std::string& path) {
  const std::string command = "xmllint --noout '" + path + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

// Each data/NAME.qnxml is loaded into a tree and exported; the file must equal NAME.expected
// and be a document xmllint accepts. The root's "Source" attribute is the client's name.
// VELMORA_REGENERATE=1 rewrites the expected files.
TEST(StateXMLGolden, EachFixtureGivesItsExpectedFile) {
  // Only .qnxml files at the top of the data folder count as cases, and each one gets a fresh
  // fixture and scratch folder.
  int seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(DataDir())) {
    if (entry.path().extension() != ".qnxml") continue;
    seen++;
    SCOPED_TRACE(entry.path().filename().string());
    std::unique_ptr<TElement> root = ParseXMLString(ReadFileToString(entry.path().string()), 0);
    StateXMLExport run;
    LoadQNXMLContacts(*root, run.Tree);
    // The root's Source attribute becomes the exporter's SourceName, so the golden file carries
    // the fixture's client name.
    run.Exporter.SourceName = root->Attributes.Values("Source");
    const std::string text = run.Run();
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    // When regenerating, the expected file is written first, so the comparison below passes and
    // only xmllint can still fail.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), text);
    EXPECT_EQ(text, ReadFileToString(expected.string()));
    EXPECT_TRUE(XmllintAccepts(run.Config->Path->Value));
  }
  EXPECT_GE(seen, 3);
}

TEST(StateXML, CheckCodeIsTheStartOfTheUpperCaseMD5) {
  // Each expected code is six upper-case hex digits.
  EXPECT_EQ(StateXMLCheckCode("A\r\nB\r\n"), "1E59A8");
  EXPECT_EQ(StateXMLCheckCode(""), "D41D8C");
}

TEST(StateXML, CountsCompaniesAndPeopleAndReportsEachContact) {
  StateXMLExport run;
  TTovaContact* acme = run.Tree.NewContact(nullptr);
  acme->IsCompany = true;
  acme->CompanyName = "Acme";
  run.Tree.NewContact(acme)->SetFullName("Ann Lee");
  run.Tree.NewContact(acme)->SetFullName("Bob Ray");
  const std::string text = run.Run();
  EXPECT_EQ(run.Exporter.CompaniesExported, 1);
  EXPECT_EQ(run.Exporter.PeopleExported, 2);
  // There is one report per contact, counted from 1: the company first, then its two people.
  EXPECT_EQ(run.Positions, (std::vector<int32_t>{1, 2, 3}));
  // Names enter the check in document order: the company, then its people.
  std::unique_ptr<TElement> root = ParseXMLString(text, 0);
  // Each name enters the check text followed by CRLF: the company name, then each person's first
  // and last name.
  EXPECT_EQ(root->FindPath("HEADER;CHECK")->Text, StateXMLCheckCode("Acme\r\nAnn\r\nLee\r\nBob\r\nRay\r\n"));
}

TEST(StateXML, ControlBytesBecomeBlanksAndHighBytesBecomeTheirCharacters) {
  StateXMLExport run;
  TTovaContact* person = run.Tree.NewContact(nullptr);
  // The literal is split so that "\x01" is not read together with the hex digit b. The explicit
  // length of 8 keeps the trailing NUL as the eighth byte.
  person->SetLastName(std::string("a\x01" "b\x80\xE9\tc", 8));
  const std::string text = run.Run();
  // The eighth byte is a NUL: a blank too.
  EXPECT_NE(text.find("<LAST>a b&#8364;&#233;&#9;c </LAST>\r\n"), std::string::npos) << text;
  EXPECT_TRUE(XmllintAccepts(run.Config->Path->Value));
}

TEST(StateXML, AFileThatCannotBeCreatedRaisesAndKeepsNoHalfFile) {
  StateXMLExport run;
  run.Tree.NewContact(nullptr)->SetLastName("Solo");
  // The parent folder does not exist, so the exporter cannot create the file.
  run.Config->Path->Value = run.Dir / "missing/state.xml";
  EXPECT_THROW(run.Run(), EFCreateError);
  // The failed creation leaves no folder behind.
  EXPECT_FALSE(fs::exists(run.Dir / "missing"));
}

TEST(StateXML, AnOldFileIsReplacedWhole) {
  StateXMLExport run;
  // A longer old file is put in place first, so any bytes left past the new end would show at the
  // file's tail.
  ostest::WriteFile(run.Config->Path->Value, std::string(10000, 'x'));
  const std::string text = run.Run();
  // rfind at position 0 tests that the text starts with the XML declaration followed by the root
  // tag.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\r\n<CONTENT>\r\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 12), "</CONTENT>\r\n");
}

// What this target writes, the capture program's own reader takes back: the same contacts,
// with their nesting, high bytes and lists.
TEST(StateXML, TheFileReadsBackIntoTheSameContacts) {
  std::unique_ptr<TElement> root = ParseXMLString(ReadFileToString((DataDir() / "CompanyWithPeople.qnxml").string()), 0);
  StateXMLExport run;
  LoadQNXMLContacts(*root, run.Tree);
  // The source name contains '&', so it must be escaped in the file and come back unchanged
  // through the reader.
  run.Exporter.SourceName = "Lumivox & Co";
  const std::string text = run.Run();

  // The reader fills this fresh list. Nested contacts come back under each contact's own
  // Get_ContactList.
  TInterfaceRef<XELT::IContactList> list(new XELT::TContactList());
  TXELTXMLReader reader;
  reader.ContactList = list;
  reader.ReadText(text);
  EXPECT_EQ(reader.Source(), "Lumivox & Co");
  // Only the company is at the top level. Its two people must come back nested under it, in their
  // original order.
  ASSERT_EQ(list->Get_Count(), 1);
  TInterfaceRef<XELT::IContact> acme = list->Item(0);
  EXPECT_EQ(acme->Get_ContactType(), 1);
  EXPECT_EQ(acme->Get_CompanyName(), "Acme & S\xF6hne <Tools>");
  EXPECT_EQ(acme->Get_SourceURL(), "http://acme.example/about?a=1&b=2");
  EXPECT_EQ(acme->Get_SIC(), "3599");
  ASSERT_EQ(acme->Get_AddressList()->Get_Count(), 1);
  EXPECT_EQ(acme->Get_AddressList()->Item(0)->Get_City(), "Z\xFCrich");
  ASSERT_EQ(acme->Get_PhoneList()->Get_Count(), 2);
  EXPECT_EQ(acme->Get_PhoneList()->Item(0)->Get_Base(), "044 555 0100");

  TInterfaceRef<XELT::IContactList> people = acme->Get_ContactList();
  ASSERT_EQ(people->Get_Count(), 2);
  TInterfaceRef<XELT::IContact> ab = people->Item(0);
  EXPECT_EQ(ab->Get_NamePrefix() + "|" + ab->Get_FirstName() + "|" + ab->Get_LastName(), "Dr|A|B");
  EXPECT_EQ(ab->Get_Title(), "Chief \"Engineer\"");
  EXPECT_EQ(ab->Get_Department(), "R&D");
  EXPECT_EQ(ab->Get_Notes(), "Prices in \x80 only");
  EXPECT_EQ(ab->Get_User2(), "x y");
  ASSERT_EQ(ab->Get_EmailList()->Get_Count(), 2);
  EXPECT_EQ(ab->Get_EmailList()->Item(1)->Get_Text(), "ab@home.example");
  ASSERT_EQ(ab->Get_PhoneList()->Get_Count(), 1);
  EXPECT_EQ(people->Item(1)->Get_FirstName() + " " + people->Item(1)->Get_LastName(), "Ann Lee");
}

}  // namespace
