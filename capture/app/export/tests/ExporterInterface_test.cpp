// The export list: rows of the contacts table into contacts, the export-state document they
// make (golden files in data/), and the conversation with a fake exporter on a private bus.
#include "capture/app/export/ExporterInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/export/XELT_TLB.h"
#include "capture/app/export/tests/FakeExporterConnections.h"
#include "capture/app/forms/CaptureAnimFrm.h"
#include "capture/app/tests/MainDMShell.h"
#include "components/records/CustomFields.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/XELTXMLReader.h"
#include "platform/dbus/AutomationBus.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "testing/support/raised.h"
#include "testing/xeltfake/FakeContactExport1.h"

namespace {

namespace fs = std::filesystem;
using maindmtest::TRecordingForm;
using maindmtest::TScratchDataFolder;
using maindmtest::TScriptedPrompt;

// A main window whose visibility the export changes and that logs what it was told.
class TVisibilityForm : public TRecordingForm {
public:
  // Records the call and clears Visible, so a test can count hides with CallsOf("Hide") and the
  // fake exporter's OnExport hook can see whether the window was hidden while it ran.
  void Hide() override {
    Calls.push_back("Hide");
    Visible = false;
  }
  bool GetVisible() override { return Visible; }
  // Logs the requested state as "SetVisible true" or "SetVisible false"; the failed-run test
  // expects exactly one such entry, carrying the state the window had before the export.
  void SetVisible(bool Value) override {
    Calls.push_back(std::string("SetVisible ") + (Value ? "true" : "false"));
    Visible = Value;
  }
  bool Visible = true;
};

// Tag bits 1, 2, 4 named "Hot", "Lead", "Cold".
class TFakeDecoder : public IUserTagValueDecoder {
public:
  // Joins the names of the set bits with ", ": Value 3 (bits 0 and 1) gives "Hot, Lead", 5 gives
  // "Hot, Cold", and 0 gives an empty string; bits above the third are ignored.
  std::string Decode(int32_t Value) override {
    std::string text;
    const char* names[] = {"Hot", "Lead", "Cold"};
    for (int i = 0; i < 3; ++i)
      if (Value & (1 << i)) text += (text.empty() ? "" : ", ") + std::string(names[i]);
    return text;
  }
};

// Opened in binary mode so line endings reach the comparison untranslated; a file that cannot be
// opened gives an empty string, so a missing golden file fails the equality check.
std::string ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// "\r", "\n", "\t", "\v", "\f", "\\" and "\xHH" in the row files.
std::string Unescape(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    // A lone backslash at the very end of the text is kept as it is.
    if (Text[i] != '\\' || i + 1 == Text.size()) {
      out += Text[i];
      continue;
    }
    // Steps past the backslash to the escape letter; any letter not handled below, including a
    // second backslash, stands for itself.
    const char c = Text[++i];
    switch (c) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case 'f': out += '\f'; break;
      // Takes exactly the next two characters as hex digits: "\xE9" gives the single byte 0xE9,
      // and i moves over both digits.
      case 'x':
        out += static_cast<char>(std::stoi(Text.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default: out += c;
    }
  }
  return out;
}

class ExportListTest : public ::testing::Test {
protected:
  // The members are built in declaration order, so the scratch folder, the form and the prompt
  // exist before the module; the form's Table is pointed at the module's contacts table.
  ExportListTest() : dm(std::make_unique<TdmMain>()) { form.Table = &dm->tblContacts; }

  memtable::TMemTable& Table() { return dm->tblContacts; }

  // Appends one row, sets the given fields and posts it; UserTags is set as an integer because it
  // holds the tag bits the decoder names, and every other field is set as text.
  void AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) {
      if (name == "UserTags")
        Table().FieldByName(name).SetAsInteger(std::stoi(value));
      else
        Table().FieldByName(name).SetAsString(value);
    }
    Table().Post();
  }
  void UseSlot(int Index, const std::string& Name) {
    // The custom slot columns are set up once per module; SlotsMade must be reset whenever the
    // module is replaced.
    if (!SlotsMade) dm->SetupCustomSlotColumns();
    SlotsMade = true;
    dm->GetCustomFields()->GetSlot(Index)->SetName(Name);
    dm->GetCustomFields()->GetSlot(Index)->Use(true);
  }
  // A row file: "Field=Value" lines, rows apart by a line "--", "slot N=Name" to use a custom
  // slot; "#" lines are comments.
  void LoadRows(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::string line;
    std::map<std::string, std::string> row;
    // Adds the collected row only if it has fields, so repeated or trailing "--" lines add no
    // empty rows.
    auto flush = [&] {
      if (!row.empty()) AddRow(row);
      row.clear();
    };
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line == "--") {
        flush();
        continue;
      }
      const size_t eq = line.find('=');
      // Inside this helper an ASSERT returns only from LoadRows, so the caller keeps running with
      // the rows read so far.
      ASSERT_NE(eq, std::string::npos) << line;
      // A prefix test: "slot 5=Region" uses slot 5 under the name "Region". Slot names are taken
      // raw, while field values go through Unescape.
      if (line.rfind("slot ", 0) == 0)
        UseSlot(std::stoi(line.substr(5, eq - 5)), line.substr(eq + 1));
      else
        row[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
    }
    // The last row needs no closing "--".
    flush();
  }
  std::unique_ptr<TExportList> NewList() {
    auto list = std::make_unique<TExportList>(dm.get());
    // With the fake decoder, UserTags come out as tag names in the document and the contacts.
    list->Decoder = std::make_shared<TFakeDecoder>();
    return list;
  }

  TScratchDataFolder data;
  TVisibilityForm form;
  TScriptedPrompt prompt;
  // Declared last, so it is made after, and destroyed before, the scratch folder, the form and the
  // prompt.
  std::unique_ptr<TdmMain> dm;
  bool SlotsMade = false;
};

// ---- the document, file by file ----

std::string RunCommand(const std::string& Command, int& Status) {
  // Collects everything the command writes to standard output. Status gets pclose's wait status,
  // which is zero for a normal exit with code 0, or -1 when the pipe cannot be opened.
  std::string out;
  FILE* pipe = popen(Command.c_str(), "r");
  if (!pipe) {
    Status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  Status = pclose(pipe);
  return out;
}

// Every data/NAME.rows gives exactly data/NAME.expected, which any XML parser accepts.
// VELMORA_REGENERATE=1 writes the expected files from the output instead.

class ExportDocumentTest : public ExportListTest {};

TEST_F(ExportDocumentTest, EveryRowFileGivesItsExpectedDocument) {
  // The folder with the row and expected files comes from VELMORA_TEST_DATA.
  const fs::path dir = std::getenv("VELMORA_TEST_DATA");
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".rows") inputs.push_back(entry.path());
  // Sorted, so the files run and report in the same order each time.
  std::sort(inputs.begin(), inputs.end());
  // Requires at least eight row files, so a wrong or empty folder fails instead of passing with no
  // checks.
  ASSERT_GE(inputs.size(), 8u);
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    // A fresh module for each file, so the rows and custom slots of one file do not carry over to
    // the next; the old module is destroyed before the new one is made, and the form's table
    // pointer is re-aimed.
    dm.reset();
    dm = std::make_unique<TdmMain>();
    form.Table = &dm->tblContacts;
    SlotsMade = false;
    LoadRows(input);
    auto list = NewList();
    list->AddAllRecords(Table());
    const std::string document = list->BuildExportXML();
    fs::path expected = input;
    expected.replace_extension(".expected");
    // The temporary stream is flushed and closed at the end of the statement, before ReadBytes
    // reads the file back, so a regenerating run compares equal.
    if (regenerate) std::ofstream(expected, std::ios::binary) << document;
    EXPECT_EQ(document, ReadBytes(expected));
    // The whole document must be a single line.
    EXPECT_EQ(document.find('\n'), std::string::npos);
    int status = 0;
    // Only xmllint's exit status is checked; its messages go into the captured output and are
    // dropped.
    RunCommand("xmllint --noout '" + expected.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << "xmllint refuses " << expected;
  }
}

// Control bytes XML cannot carry become blanks, the typographic quotes of Windows-1252 travel
// as references to their characters: a parser reads back what the user meant.
TEST_F(ExportDocumentTest, APythonParserReadsTheIntendedCharacters) {
  // The Context holds \v and \f plus single bytes that the expected text below shows as curly
  // double quotes, curly single quotes, the euro sign and é.
  AddRow({{"LastName", "Ode"}, {"Context", "a\vb\fc \x93q\x94 \x91x\x92 \x80 caf\xE9"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  ostest::TempDir dir;
  const std::string file = dir.path() + "/doc.xml";
  std::ofstream(file, std::ios::binary) << list->BuildExportXML();
  int status = 0;
  // Python parses the file and writes the CONTEXT text as UTF-8 bytes, so the comparison with the
  // UTF-8 literals is byte for byte.
  const std::string text = RunCommand(
      "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
      "sys.stdout.buffer.write(E.parse(sys.argv[1]).getroot().find('CONTACTS/CONTACT/CONTEXT').text.encode('utf-8'))\" '" +
          file + "'",
      status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(text, "a b c \u201Cq\u201D \u2018x\u2019 \u20AC caf\u00E9");
}

// The exporter's reader of the document gets back the bytes the user had.
TEST_F(ExportDocumentTest, TheExportersReaderMapsTheReferencesBack) {
  // The Context carries CRLF, a tab, plain double quotes and high bytes; Extra carries a \v.
  AddRow({{"LastName", "Ode"}, {"Context", "Line one\r\nCaf\xE9 \"two\" \x93q\x94 \x80\tend"}, {"Extra", "a\vb"}});
  AddRow({{"Company", "Acme & Sons"}, {"Venue1", "acme (social)"}, {"UserTags", "3"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  TXELTXMLReader reader;
  // The reader fills the list it is given, so one must be set before ReadText.
  reader.ContactList = TInterfaceRef<XELT::IContactList>(new XELT::TContactList());
  reader.ReadText(list->BuildExportXML());
  EXPECT_EQ(reader.Source(), "Lumivox");
  // The company row comes first and the company-less person second.
  ASSERT_EQ(reader.ContactList->Get_Count(), 2);
  EXPECT_EQ(reader.ContactList->Item(0)->Get_CompanyName(), "Acme & Sons");
  auto person = reader.ContactList->Item(1);
  EXPECT_EQ(person->Get_LastName(), "Ode");
  // The reader makes each run of blanks and tabs one space; line breaks stay.
  EXPECT_EQ(person->Get_Context(), "Line one\r\nCaf\xE9 \"two\" \x93q\x94 \x80 end");
}

// ---- rows to lists ----

TEST_F(ExportListTest, APersonJoinsTheCompanyRowWrittenInOtherCaseAndBlanks) {
  // "ACME  ltd", with two blanks, matches the row "Acme Ltd": the match ignores case and the
  // length of blank runs, so the person joins that company and no reference company is made.
  AddRow({{"LastName", "Ode"}, {"Company", "ACME  ltd"}});
  AddRow({{"Company", "Acme Ltd"}, {"Web", "acme.example"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  ASSERT_EQ(list->Companies.Count(), 1);
  EXPECT_EQ(list->ReferenceCompanies.Count(), 0);
  EXPECT_EQ(list->People.Count(), 0);
  ASSERT_EQ(list->Companies.GetItem(0)->SubContacts->Count(), 1);
  EXPECT_EQ(list->Companies.GetItem(0)->SubContacts->GetItem(0)->Name.Last, "Ode");
}

// No row stands for Zeta itself, so one reference company is built from the first person's company
// and website. "zeta" joins it without replacing the website, and Roe, who has no company, stays a
// top-level person.
TEST_F(ExportListTest, PersonsOfOneUnknownCompanyShareOneReferenceCompany) {
  AddRow({{"LastName", "Ode"}, {"Company", "Zeta"}, {"Web", "first.example"}});
  AddRow({{"LastName", "Poe"}, {"Company", "zeta"}, {"Web", "second.example"}});
  AddRow({{"LastName", "Roe"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  EXPECT_EQ(list->Companies.Count(), 0);
  ASSERT_EQ(list->ReferenceCompanies.Count(), 1);
  TzanContact& reference = *list->ReferenceCompanies.GetItem(0);
  EXPECT_EQ(reference.Company, "Zeta");
  EXPECT_EQ(reference.Website, "first.example");
  EXPECT_EQ(reference.SubContacts->Count(), 2);
  ASSERT_EQ(list->People.Count(), 1);
  EXPECT_EQ(list->People.GetItem(0)->Name.Last, "Roe");
}

TEST_F(ExportListTest, ARowWithoutLastNameAndCompanyIsAPersonOnlyForAllRows) {
  AddRow({{"Title", "Buyer"}, {"Email", "x@y.example"}});
  auto list = NewList();
  // AddRecord takes only the current row, and a row with neither a last name nor a company adds
  // nothing there.
  list->AddRecord(Table());
  EXPECT_EQ(list->People.Count() + list->Companies.Count() + list->ReferenceCompanies.Count(), 0);
  // AddAllRecords adds the same row as a person with an empty name.
  list->AddAllRecords(Table());
  ASSERT_EQ(list->People.Count(), 1);
  EXPECT_TRUE(list->People.GetItem(0)->Name.IsEmpty());
  EXPECT_EQ(list->People.GetItem(0)->JobTitle, "Buyer");

  // The current row alone: a company row is a company, a person row a person.
  AddRow({{"Company", "Acme"}});
  // Clear drops the person added before, so the count reflects only the current row.
  list->Clear();
  list->AddRecord(Table());
  EXPECT_EQ(list->Companies.Count(), 1);
}

TEST_F(ExportListTest, PhoneTextsAreCleanedBeforeTheFinderAndTextsWithoutANumberAddNone) {
  // Pairs of raw and cleaned text: blanks inside parentheses and around "-", "." and "~" go, runs
  // of blanks and tabs become one space, and the ends are trimmed, so blank input becomes empty.
  const std::pair<const char*, const char*> cases[] = {
      {"( 55 ) 12 - 34", "(55) 12-34"},
      {"  555 . 0101 ~ 2  ", "555.0101~2"},
      {"call\t\t me (home)", "call me (home)"},
      {"(212)555 - 0101", "(212)555-0101"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [text, cleaned] : cases) EXPECT_EQ(TExportList::CleanPhoneText(text), cleaned) << text;

  // "call me" has no number and adds no phone, and Phone3 is empty, so Phone2 and Phone4 become
  // phones 0 and 1.
  AddRow({{"LastName", "Ode"}, {"Phone1", "call me"}, {"Phone2", " ( 212 ) 555 - 0101 "}, {"Phone4", "fax 212 555 0199"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  TzanContact& person = *list->People.GetItem(0);
  ASSERT_EQ(person.PhoneCount(), 2);
  EXPECT_NE(person.GetPhoneText(0).find("555"), std::string::npos);
  EXPECT_EQ(person.GetPhoneType(1), 1);  // the fax label gives the kind
}

TEST_F(ExportListTest, TheAvailableFieldsAreTheFixedNamesThenTheUsedSlots) {
  const std::string fixed =
      "FullName;NamePrefix;FirstName;MiddleName;LastName;NameSuffix;Title;Department;Address;AddressLine1;"
      "AddressLine2;City;State;ZipCode;Country;Email;Phone;Phone2;Phone3;Fax;CellPhone;HomePhone;VoiceMail;"
      "WorkPhone;Pager;Website;CompanyName;SocialURL;SocialURL2;SMS;BlogURL;VOIP;VOIP2;IM;IM2;Context;SourceURL;"
      "UserTags;%Extra";
  EXPECT_EQ(NewList()->BuildAvailableFieldList(), fixed);
  // 38 separators, so 39 fixed names.
  EXPECT_EQ(std::count(fixed.begin(), fixed.end(), ';'), 38);

  // Used slots follow the fixed names in slot order (2 before 5), not in the order they were used.
  // " Region!" appears as "%Region", and slot 7, named but not in use, is left out.
  UseSlot(5, " Region!");
  UseSlot(2, "Budget");
  dm->GetCustomFields()->GetSlot(7)->SetName("Unused");
  EXPECT_EQ(NewList()->BuildAvailableFieldList(), fixed + ";%Budget;%Region");
}

// Pending events are handled on every 129th call, and not again from inside one of them.
TEST_F(ExportListTest, BreathePumpsOnEvery129thCallAndNeverInsideItself) {
  // The subclass only makes Breathe callable from the test.
  class TBreathingList : public TExportList {
  public:
    using TExportList::TExportList;
    using TExportList::Breathe;
  } list(dm.get());
  // Each event posts the next one (a few times) and breathes often while it runs: a pump
  // from inside would run the next event nested.
  int handled = 0, depth = 0, deepest = 0;
  // Each queued event posts the next one until three have been handled, then breathes 300 times,
  // well over 129, so a pump from inside an event would run the next one nested and raise depth to
  // 2.
  std::function<void()> post = [&] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          ++handled;
          deepest = std::max(deepest, ++depth);
          if (handled < 3) post();
          for (int i = 0; i < 300; ++i) list.Breathe();
          --depth;
        },
        Qt::QueuedConnection);
  };
  post();
  // 128 calls do not pump, so the queued event is still waiting.
  for (int i = 0; i < 128; ++i) list.Breathe();
  EXPECT_EQ(handled, 0);
  // The 129th call pumps and runs the first event.
  list.Breathe();
  EXPECT_GE(handled, 1);
  // Up to ten more rounds of 129 calls, until the third event has run.
  for (int round = 0; round < 10 && handled < 3; ++round)
    for (int i = 0; i < 129; ++i) list.Breathe();
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(deepest, 1);
  // Clears anything still queued before the fixture goes.
  QCoreApplication::processEvents();
}

// ---- the conversation ----

class ExportConversationTest : public ExportListTest {
protected:
  void SetUp() override {
    // A failed Open stops the test here instead of running on without an exporter.
    ASSERT_NO_FATAL_FAILURE(connections.Open(bus.Address()));
    // Records whether the main window was visible at the moment the fake ran Export.
    FakeExporter().OnExport = [this] { VisibleDuringExport = form.Visible; };
  }
  void TearDown() override {
    // The Client connection is destroyed with the fixture, so the exporter client goes back to its
    // default connection first.
    SetXELTClientBus(nullptr);
    FakeExporter().Reset();
  }
  // The objects the exporter made are all gone once the release calls arrived.
  bool AllReleased() {
    // Waits up to 200 rounds of 5 ms (about a second) for release calls still travelling over the
    // bus.
    for (int i = 0; i < 200 && FakeExporter().Destroyed < FakeExporter().Created; ++i) {
      QCoreApplication::processEvents();
      usleep(5000);
    }
    // Also false when no object was created, so a run that never reached the exporter cannot pass.
    return FakeExporter().Created > 0 && FakeExporter().Destroyed == FakeExporter().Created;
  }
  // Gives the exception's class name and message joined by a blank, or "nothing" when no exception
  // is raised.
  std::string Raised(const std::function<void()>& Action) { return testsupport::Raised(Action, " ", "nothing"); }

  TPrivateBus bus;
  exporttest::TFakeExporterConnections connections;
  bool VisibleDuringExport = true;
};

TEST_F(ExportConversationTest, AnExporterThatLoadsDocumentsGetsTheDocument) {
  LoadRows(fs::path(std::getenv("VELMORA_TEST_DATA")) / "reference_company.rows");
  // The fake answers with target 42, a target name containing a Latin-1 byte, and one person and
  // one company exported.
  FakeExporter().Script.ChosenTargetID = 42;
  FakeExporter().Script.TargetString = "Caf\xE9 CSV";
  FakeExporter().Script.PeopleExported = 1;
  FakeExporter().Script.CompaniesExported = 1;
  // Shown so the test can check that the export hides it.
  GetCaptureAnimForm()->show();
  auto list = NewList();
  list->AddAllRecords(Table());
  list->Export(0);

  EXPECT_EQ(FakeExporter().Document,
            ReadBytes(fs::path(std::getenv("VELMORA_TEST_DATA")) / "reference_company.expected"));
  // The exact order of the conversation: source name, fields, the support query, the document,
  // target, Export, the foreground query, then the result reads.
  const std::vector<std::string> calls = {
      "SourceName := Lumivox",
      "Command(SetAvailableFields, " + list->BuildAvailableFieldList() + ")",
      "Command(Supports, LoadFromXMLString)",
      "Command(LoadFromXMLString)",
      "ExportTargetID := 0",
      "Export",
      "Command(IsInForeground, )",
      "ErrorCode",
      "ExportTargetID",
      "ExportTargetString",
      "PeopleExported",
      "CompaniesExported",
  };
  EXPECT_EQ(FakeExporter().Calls, calls);
  EXPECT_EQ(list->LastTargetID, 42);
  EXPECT_EQ(list->LastTargetString, "Caf\xE9 CSV");
  EXPECT_EQ(list->GetPeopleExported(), 1);
  EXPECT_EQ(list->GetCompaniesExported(), 1);
  EXPECT_FALSE(list->StayInBackground);
  EXPECT_FALSE(GetCaptureAnimForm()->isVisible());
  EXPECT_FALSE(VisibleDuringExport);
  // Hidden once during the export and visible again after it.
  EXPECT_EQ(form.CallsOf("Hide").size(), 1u);
  EXPECT_TRUE(form.Visible);
  EXPECT_TRUE(AllReleased());
}

TEST_F(ExportConversationTest, AnOlderExporterGetsTheContactsOneByOne) {
  // An empty Supports answer makes the list send contact objects instead of a document.
  FakeExporter().Script.Supports = "";
  AddRow({{"LastName", "Ode"}, {"FirstName", "Ann"}, {"Suffix", "Jr"}, {"Company", "Acme"}, {"Title", "CTO"},
          {"Extra", "note"}, {"Venue1", "annode (social)"}});
  AddRow({{"Company", "Acme"}, {"Phone1", "(212) 555-0101"}, {"Email", "info@acme.example"},
          {"City", "Caf\xE9ville"}, {"Extra", "big"}, {"UserTags", "1"}});
  AddRow({{"LastName", "Poe"}, {"Company", "Zeta"}, {"Web", "zeta.example"}});
  AddRow({{"LastName", "Roe"}, {"Email", "roe@x.example"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  list->Export(3);
  EXPECT_TRUE(FakeExporter().Document.empty());

  TInterfaceRef<XELT::IContactList> top = FakeExporter().LastContactList;
  ASSERT_TRUE(top);
  // The Acme company holding Ode, the Zeta reference company holding Poe, and Roe alone.
  ASSERT_EQ(top->Get_Count(), 3);
  auto company = top->Item(0);
  EXPECT_EQ(company->Get_ContactType(), 1);
  EXPECT_EQ(company->Get_CompanyName(), "Acme");
  EXPECT_FALSE(company->Get_ReferenceOnly());
  EXPECT_EQ(company->Get_User1(), "big");
  ASSERT_EQ(company->Get_PhoneList()->Get_Count(), 1);
  EXPECT_EQ(company->Get_PhoneList()->Item(0)->Get_PhoneType(), 0);
  EXPECT_EQ(company->Get_EmailList()->Item(0)->Get_Text(), "info@acme.example");
  EXPECT_EQ(company->Get_AddressList()->Item(0)->Get_City(), "Caf\xE9ville");
  ASSERT_EQ(company->Get_ContactList()->Get_Count(), 1);
  auto person = company->Get_ContactList()->Item(0);
  EXPECT_EQ(person->Get_ContactType(), 0);
  EXPECT_EQ(person->Get_LastName(), "Ode");
  EXPECT_EQ(person->Get_NameSuffix(), "Jr");
  EXPECT_EQ(person->Get_CompanyName(), "Acme");
  EXPECT_EQ(person->Get_Title(), "CTO");
  EXPECT_EQ(person->Get_User1(), "note");

  auto reference = top->Item(1);
  EXPECT_EQ(reference->Get_CompanyName(), "Zeta");
  EXPECT_TRUE(reference->Get_ReferenceOnly());
  EXPECT_EQ(reference->Get_Website(), "zeta.example");
  EXPECT_EQ(reference->Get_ContactList()->Item(0)->Get_LastName(), "Poe");

  auto single = top->Item(2);
  EXPECT_EQ(single->Get_ContactType(), 0);
  EXPECT_EQ(single->Get_LastName(), "Roe");
  EXPECT_EQ(single->Get_CompanyName(), "");
  EXPECT_EQ(single->Get_EmailList()->Item(0)->Get_Text(), "roe@x.example");
  EXPECT_TRUE(AllReleased());
}

TEST_F(ExportConversationTest, AFailedRunRaisesItsMessageAfterTheWindowCameBack) {
  FakeExporter().Script.ErrorCode = 1;
  FakeExporter().Script.ErrorMessage = "Caf\xE9 target failed";
  FakeExporter().Script.PeopleExported = 5;
  AddRow({{"LastName", "Ode"}});
  auto list = NewList();
  list->AddAllRecords(Table());
  // For both starting states, the window ends as it was, with exactly one SetVisible call, and the
  // counts stay zero despite the scripted 5.
  for (bool visible : {true, false}) {
    form.Visible = visible;
    form.Calls.clear();
    // The error message, including its Latin-1 byte, reaches the exception unchanged.
    EXPECT_EQ(Raised([&] { list->Export(0); }), "EExport Caf\xE9 target failed");
    EXPECT_EQ(form.Visible, visible);
    EXPECT_EQ(form.CallsOf("SetVisible"), std::vector<std::string>{std::string("SetVisible ") + (visible ? "true" : "false")});
    EXPECT_EQ(list->GetPeopleExported(), 0);
  }
  EXPECT_TRUE(AllReleased());
}

TEST_F(ExportConversationTest, ACancelledRunIsASilentAbortWithNoCounts) {
  // An error code of 2 is reported as EAbort, and the scripted counts are dropped.
  FakeExporter().Script.ErrorCode = 2;
  FakeExporter().Script.PeopleExported = 5;
  FakeExporter().Script.CompaniesExported = 5;
  auto list = NewList();
  EXPECT_EQ(Raised([&] { list->Export(0); }), "EAbort Operation aborted");
  EXPECT_EQ(list->GetPeopleExported(), 0);
  EXPECT_EQ(list->GetCompaniesExported(), 0);
  EXPECT_TRUE(form.Visible);
  EXPECT_TRUE(AllReleased());
}

TEST_F(ExportConversationTest, OnlyAnAnswerOfZeroKeepsTheProgramInTheBackground) {
  // Only the answer "0" keeps the program in the background; "1" and an empty answer do not.
  for (auto [answer, stays] : {std::pair{"0", true}, std::pair{"1", false}, std::pair{"", false}}) {
    FakeExporter().Script.IsInForeground = answer;
    auto list = NewList();
    list->Export(0);
    EXPECT_EQ(list->StayInBackground, stays) << "answer '" << answer << "'";
  }
}

// No exporter on the bus and none to start: the creation fails before anything was hidden.
TEST(ExportWithoutExporter, TheCreationRaisesBeforeTheWindowIsHidden) {
  ostest::TempDir empty;
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const char* oldDirs = std::getenv("XDG_DATA_DIRS");
  const std::string home = oldHome ? oldHome : "", dirs = oldDirs ? oldDirs : "";
  // The data folders point at an empty directory only while the private bus starts, so it finds no
  // activation file for the exporter; both are restored right after.
  setenv("XDG_DATA_HOME", empty.path().c_str(), 1);
  setenv("XDG_DATA_DIRS", empty.path().c_str(), 1);
  TPrivateBus bus;
  oldHome ? setenv("XDG_DATA_HOME", home.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldDirs ? setenv("XDG_DATA_DIRS", dirs.c_str(), 1) : unsetenv("XDG_DATA_DIRS");
  ASSERT_FALSE(bus.Address().empty());
  TAutomationBus client(bus.Address());
  // The exporter client talks on this bus until it is reset at the end.
  SetXELTClientBus(&client);
  TScratchDataFolder data;
  TVisibilityForm form;
  TdmMain dm;
  TExportList list(&dm);
  // Creating the exporter object fails with EOleError before Export does anything else.
  EXPECT_THROW(list.Export(0), EOleError);
  EXPECT_TRUE(form.CallsOf("Hide").empty());
  EXPECT_TRUE(form.Visible);
  // Resets the global before the client connection on the stack is destroyed.
  SetXELTClientBus(nullptr);
}

}  // namespace
