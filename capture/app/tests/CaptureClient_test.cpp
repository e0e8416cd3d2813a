// The main data module as the capture engine's client: a scripted engine (the client calls in
// the engine's order) and the real engine on small texts, the table compared with a golden file.
#include <gtest/gtest.h>

#include "capture/parser/extractor/tests/ScratchNameLibrary.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/RecentCaptures.h"
#include "capture/app/tests/MainDMShell.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/loopbackhttp.h"

namespace maindmtest {
namespace {

// The window calls a capture makes, recorded as well.
class TCaptureForm : public TRecordingForm {
public:
  // Each window call is stored as a string starting with its name, so that CallsOf can pick calls
  // by prefix; ShowDebugLines keeps only the number of lines.
  void ShowGridView() override { Calls.push_back("ShowGridView"); }
  void ShowSingleView() override { Calls.push_back("ShowSingleView"); }
  void AddRecentCapture(const std::string& FileName) override { Calls.push_back("AddRecentCapture " + FileName); }
  void RelayoutCustomFieldsAndShow() override { Calls.push_back("RelayoutCustomFieldsAndShow"); }
  void ShowAndActivate() override { Calls.push_back("ShowAndActivate"); }
  void ShowDebugLines(const std::vector<std::string>& Lines) override {
    Calls.push_back("ShowDebugLines " + std::to_string(Lines.size()));
  }
};

class TCapturePrompt : public TScriptedPrompt {
public:
  // Every warning is logged in Questions and answered with Ignore, which is false unless a test
  // sets it first.
  bool WarningAbortIgnore(std::string_view Text) override {
    Questions.emplace_back(Text);
    return Ignore;
  }
  // Errors gather here; tests clear the list between cases and poll it, because an error may be
  // shown after the capture ends.
  void ShowError(std::string_view Text) override { Errors.emplace_back(Text); }
  bool Ignore = false;
  std::vector<std::string> Errors;
};

// Runs pending main-thread work in 1 ms steps until Done holds or the timeout passes, 10000 ms by
// default. Done is asked once more at the end, so a condition met right at the deadline still
// counts.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < deadline) {
    mainthread::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Done();
}

class CaptureClientTest : public ::testing::Test {
protected:
  CaptureClientTest() {
    // The main thread is set up before the module is built, so that the ProcessPending calls in
    // PumpUntil and the destructor have one to serve.
    mainthread::InitMainThread();
    dm = std::make_unique<TdmMain>();
    form.Table = &dm->tblContacts;
  }
  ~CaptureClientTest() override {
    // The module goes first and the queued work runs after it, both inside the destructor body, so
    // any work left pending runs while form, prompt and the scratch folders still exist.
    dm.reset();
    mainthread::ProcessPending();
  }

  memtable::TMemTable& Table() { return dm->tblContacts; }
  TProgramSettings& Settings() { return dm->GetSettings(); }
  // Fails the test when the engine is still busy after PumpUntil's default timeout.
  void WaitIdle() { ASSERT_TRUE(PumpUntil([&] { return !dm->GetEngine()->Busy(); })); }

  // The engine's calls for one capture of these contacts.
  void ScriptedCapture(TzanContactList& Contacts) {
    // The client is called in the engine's order for one capture: status and busy inside the
    // update, every contact added after ContactsParsed, the statistics and the finish, and EndBusy
    // after EndUpdate.
    ICaptureEngineClient& client = dm->CaptureClient();
    client.BeginUpdate();
    client.ShowStatus("Capturing Contacts");
    client.BeginBusy();
    client.ContactsParsed(Contacts);
    for (int i = 0; i < Contacts.Count(); ++i) client.AddContact(*Contacts.Items(i));
    client.ReportCaptureStats(Contacts.Count(), 0.5);
    client.CaptureFinished(Contacts.Count(), false);
    client.HideStatus();
    client.EndUpdate();
    client.EndBusy();
  }

  // Every row as "Field=value" lines of its non-empty text fields, rows apart by a blank line.
  std::string DumpTable() {
    std::ostringstream out;
    // The rows are read through a second table attached to the contacts table, so the loop never
    // calls First or Next on Table() itself.
    memtable::TMemTable rows;
    rows.SetAttachedTo(&Table());
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      out << "--\n";
      // Field 0 is skipped: the loop starts at index 1.
      for (int i = 1; i < rows.FieldCount(); ++i) {
        const memtable::TField& field = rows.Fields(i);
        const std::string value = field.AsString();
        // A boolean field shows as its bare name when true and not at all when false, as in
        // "QuickFilterHasCompany"; any other field shows only when its text is not empty.
        if (field.DataType() == ftBoolean) {
          if (field.AsBoolean()) out << field.FieldName() << "\n";
        } else if (!value.empty()) {
          out << field.FieldName() << "=" << value << "\n";
        }
      }
    }
    return out.str();
  }

  std::vector<std::string> RecentFiles() {
    // Only regular files in the recent-captures folder count, in the order the directory gives
    // them; the tests compare lists of at most one file.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dm->GetRecentCaptures().Folder()))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
  }

  // First: it points the registry at a folder of its own, which the data folder then uses.
  TScratchNameLibrary names;
  // Members are built in declaration order, so the data folder is made after the name library has
  // redirected the registry; the module itself is made last, in the constructor body.
  TScratchDataFolder data;
  TCaptureForm form;
  TCapturePrompt prompt;
  std::unique_ptr<TdmMain> dm;
};

// Compares with tests/data/NAME.expected; VELMORA_REGENERATE=1 writes the file instead.
void ExpectGolden(const std::string& Name, const std::string& Actual) {
  // The golden file is looked up under VELMORA_TEST_DATA, or under "data" relative to the working
  // directory when that is unset.
  const std::string path = std::string(std::getenv("VELMORA_TEST_DATA") ? std::getenv("VELMORA_TEST_DATA") : "data") +
                           "/" + Name + ".expected";
  // When regenerating, Actual is written and nothing is compared, so the test passes with whatever
  // it produced.
  if (std::getenv("VELMORA_REGENERATE")) {
    std::ofstream(path, std::ios::binary) << Actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  // A missing golden file fails at once instead of being compared as empty text.
  ASSERT_TRUE(in) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(Actual, expected.str()) << path;
}

void PlaceCustomFields(TdmMain& Module, const std::vector<std::string>& Names) {
  // The slot columns are set up before the configuration is applied; each name's slot is its
  // position, so {"Budget", "Region"} gives slots 0 and 1.
  Module.SetupCustomSlotColumns();
  TCustomFieldsConfig config;
  for (size_t i = 0; i < Names.size(); ++i) {
    TCustomFieldConfigItem* item = config.AddItem();
    item->SlotIndex = static_cast<int32_t>(i);
    item->Name = Names[i];
  }
  Module.ApplyCustomFieldsConfig(config);
}

// ---- writing captured contacts ----

TEST_F(CaptureClientTest, CapturedContactsAreWrittenUnderTheUsersOptions) {
  // Budget lands in slot 0 and Region in slot 1, so each contact's custom value shows in its
  // slot's column in the golden rows.
  PlaceCustomFields(*dm, {"Budget", "Region"});
  Settings().SetIncludePhoneType(true);
  Settings().SetNormalizeCaseInNames(true);
  Settings().SetNameAbbrevsHavePeriods(false);
  TzanContactList contacts;
  TzanContact& john = *contacts.AddNew();
  john.Name.First = "JOHN";
  john.Name.Middle = "Q";
  john.Name.Last = "SMITH";
  john.JobTitle = "  Senior   Sales\tManager ";
  john.Company = " Acme   Inc ";
  john.AddPhone("555-0100", 1);  // fax
  john.AddPhone("555-0101", 2);  // cell
  john.AddPhone("555-0102", 0);
  for (int i = 1; i <= 8; ++i) john.VenueList.AddVenue("Hall " + std::to_string(i), static_cast<VenueType>(0));
  john.CustomFieldValues.SetValue("Budget", "10k");
  john.Context = "  context kept as it is ";
  john.SourceUrl = "http://example.com/a";
  john.Extra = "not written";
  TzanContact& ann = *contacts.AddNew();
  ann.Name.First = "ANN";
  ann.Name.Middle = "B.";
  ann.Name.Last = "LEE";
  ann.Email = "ann@example.com";
  ann.CustomFieldValues.SetValue("Region", "West");
  ScriptedCapture(contacts);
  // The expected rows are in captured_rows.expected; running with VELMORA_REGENERATE set rewrites
  // that file from this output.
  ExpectGolden("captured_rows", DumpTable());
}

TEST_F(CaptureClientTest, PeriodsAreAddedWhenAsked) {
  Settings().SetNameAbbrevsHavePeriods(true);
  Settings().SetIncludePhoneType(false);
  TzanContactList contacts;
  TzanContact& john = *contacts.AddNew();
  john.Name.First = "John";
  john.Name.Middle = "Q";
  john.Name.Last = "Smith";
  john.AddPhone("555-0100", 1);
  ScriptedCapture(contacts);
  // With periods asked for, the bare initial "Q" is written as "Q.".
  EXPECT_EQ(Table().FieldByName("MiddleName").AsString(), "Q.");
  // Without the phone-type option the number stands alone.
  EXPECT_EQ(Table().FieldByName("Phone1").AsString(), "555-0100");
}

TEST_F(CaptureClientTest, UpdateCurrentContactOverwritesTheCurrentRecord) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "First";
  contacts.AddNew()->Company = "Second";
  ScriptedCapture(contacts);
  Table().First();
  TzanContact again;
  again.Company = "Again";
  dm->CaptureClient().UpdateCurrentContact(again);
  // Only the current record, the first, is rewritten; the second keeps "Second" and the table
  // still holds two rows.
  EXPECT_EQ(DumpTable(), "--\nCompany=Again\nQuickFilterHasCompany\n--\nCompany=Second\nQuickFilterHasCompany\n");
}

TEST_F(CaptureClientTest, BookmarksAndTheCursor) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "A";
  contacts.AddNew()->Company = "B";
  ScriptedCapture(contacts);
  ICaptureEngineClient& client = dm->CaptureClient();
  client.MoveFirst();
  const TBookmark first = client.GetBookmark();
  client.MoveLast();
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "B");
  // GotoBookmark succeeds while the record exists and fails once ClearRecords has removed it; the
  // bookmark is still freed after that.
  EXPECT_TRUE(client.GotoBookmark(first));
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "A");
  client.ClearRecords();
  EXPECT_FALSE(client.GotoBookmark(first));
  client.FreeBookmark(first);
}

TEST_F(CaptureClientTest, TheParserReportGoesToTheDebugMemo) {
  TStringList lines;
  lines.Add("one");
  lines.Add("two");
  dm->CaptureClient().ShowParserReport(lines);
  // The report reaches the form as one call that carries the line count, 2 here.
  EXPECT_EQ(form.CallsOf("ShowDebugLines"), std::vector<std::string>{"ShowDebugLines 2"});
}

// ---- the end of a capture ----

TEST_F(CaptureClientTest, TheEndOfACaptureRemembersItAndSwitchesTheView) {
  Settings().SetRememberRecentCaptures(true);
  Settings().SetAutoSingleView(true);
  Settings().SetAutoGridView(true);
  struct Case {
    int Count;
    std::vector<std::string> Views;
    size_t Remembered;
  };
  // With both view options on, no contacts switch no view and remember nothing, one contact opens
  // the single view and two open the grid, each remembered once; the custom fields are laid out
  // once in every case, even with no contacts.
  const Case cases[] = {{0, {}, 0}, {1, {"ShowSingleView"}, 1}, {2, {"ShowGridView"}, 1}};
  for (const Case& c : cases) {
    dm->ClearRecords();
    form.Calls.clear();
    TzanContactList contacts;
    for (int i = 0; i < c.Count; ++i) contacts.AddNew()->Company = "Company " + std::to_string(i);
    ScriptedCapture(contacts);
    std::vector<std::string> views = form.CallsOf("Show");
    // Calls starting with "ShowContext" also match the "Show" prefix but switch no view, so they
    // are dropped before comparing.
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const std::string& call) { return call.rfind("ShowContext", 0) == 0; }),
                views.end());
    EXPECT_EQ(views, c.Views) << c.Count;
    EXPECT_EQ(form.CallsOf("AddRecentCapture").size(), c.Remembered) << c.Count;
    EXPECT_EQ(form.CallsOf("RelayoutCustomFieldsAndShow").size(), 1u) << c.Count;
  }
}

// A capture that replaces the list keeps it, dynamic custom fields and all, when none of its
// contacts will be added; one that adds a contact lets go of the fields the new list lacks.
TEST_F(CaptureClientTest, AReplacingCaptureThatAddsNothingKeepsTheDynamicFields) {
  dm->SetupCustomSlotColumns();
  Settings().SetAutoDetectCustomFields(true);
  Settings().SetAutoClear(true);
  // The setter reaches the engine at once, as the cases need AutoClear on.
  ASSERT_TRUE(dm->GetEngine()->AutoClear);
  TzanContactList first;
  for (const char* name : {"Ann", "Bob"}) {
    TzanContact* contact = first.AddNew();
    contact->Name.First = name;
    contact->Company = "Acme";
    contact->DynamicFields.SetValue("Badge", "7");
  }
  ScriptedCapture(first);
  TCustomFieldsManager& fields = *dm->GetCustomFields();
  TCustomFieldSlot* badge = fields.FindSlotByName("Badge", true);
  // The first capture must have turned the "Badge" label into a dynamic slot; otherwise the cases
  // below would prove nothing.
  ASSERT_NE(badge, nullptr) << "the label made no dynamic field";
  ASSERT_TRUE(badge->Dynamic);

  struct Case {
    const char* What;
    std::vector<std::string> Companies;  // one contact per entry
    bool Kept;
  } cases[] = {
      {"no contact", {}, true},
      {"every contact filtered out", {"", ""}, true},
      {"a contact to add", {"Bolt"}, false},
  };
  // With a company required, contacts whose company is empty are filtered out, so the second case
  // parses two contacts and adds none.
  dm->GetEngine()->QuickFilter.RequireCompany = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TzanContactList parsed;
    for (const std::string& company : c.Companies) {
      TzanContact* contact = parsed.AddNew();
      contact->Name.First = "Cy";
      contact->Company = company;
    }
    // Only ContactsParsed is called. The cases share the fields, so their order matters: the last
    // one is the only one that drops Badge.
    dm->CaptureClient().ContactsParsed(parsed);
    EXPECT_EQ(fields.FindSlotByName("Badge", true) != nullptr, c.Kept);
  }
}

TEST_F(CaptureClientTest, WithoutTheSettingNothingIsRemembered) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "Acme";
  ScriptedCapture(contacts);
  EXPECT_TRUE(form.CallsOf("AddRecentCapture").empty());
  // Without the setting the form is told nothing and the folder stays empty.
  EXPECT_TRUE(RecentFiles().empty());
}

// ---- the capture commands, with the real engine ----


TEST_F(CaptureClientTest, ACapturedFileLandsInTheTableAndIsRemembered) {
  Settings().SetRememberRecentCaptures(true);
  const std::string file = data.File("input.txt");
  WriteStringToFile(file, kAnnLeeSignature);
  // The table is read only after WaitIdle, once the engine is no longer busy.
  dm->CaptureFile(file);
  WaitIdle();
  ASSERT_GE(Table().RecordCount(), 1);
  EXPECT_EQ(dm->GetEngine()->InputKind(), cikText);
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme Widgets Inc") << DumpTable();
  EXPECT_EQ(Table().FieldByName("Phone1").AsString(), "217-555-0100") << DumpTable();
  const std::vector<std::string> files = RecentFiles();
  ASSERT_EQ(files.size(), 1u);
  // The form is told the path of the kept copy in the recent folder, not the path of the input
  // file.
  EXPECT_EQ(form.CallsOf("AddRecentCapture"), std::vector<std::string>{"AddRecentCapture " + files[0]});
  EXPECT_EQ(files[0].substr(files[0].size() - 4), ".txt");
  // The copy keeps the .txt extension and the input's bytes unchanged.
  EXPECT_EQ(ReadFileToString(files[0]), kAnnLeeSignature);
}

// The file's extension tells its kind, as the dialog offers them: a spreadsheet's CSV (saved in
// the code page or as UTF-8 with its mark) goes to the table parser with its header row, a saved
// page through the HTML conversion, anything else is text.
TEST_F(CaptureClientTest, ACapturedFileIsReadByItsExtension) {
  const std::string csv = "Name,Title,Company,City\r\nAnn Lee,Sales Manager,Acme Widgets Inc,Springfield\r\n"
                          "Bo Ray,Plant Engineer,Zenith Corp,Waco\r\n";
  const std::string html = "<html><body><table><tr><th>Name</th><th>Title</th><th>Company</th><th>City</th></tr>"
                           "<tr><td>Ann Lee</td><td>Sales Manager</td><td>Acme Widgets Inc</td><td>Springfield</td>"
                           "</tr><tr><td>Bo Ray</td><td>Plant Engineer</td><td>Zenith Corp</td><td>Waco</td></tr>"
                           "</table></body></html>";
  const std::string rows = "--\nFirstName=Ann\nLastName=Lee\nTitle=Sales Manager\nCompany=Acme Widgets Inc\n"
                           "City=Springfield\n";
  const struct {
    const char* File;
    std::string Content;
    uint8_t Kind;
    int Records;
    const char* Second;  // the second person's first name
  } cases[] = {
      {"people.csv", csv, cikCSV, 2, "Bo"},
      // The mark would hide the label of the first column, which only its header names.
      {"PEOPLE.CSV",
       "\xEF\xBB\xBF" "City,Name,Title,Company\r\nSpringfield,Ann Lee,Sales Manager,Acme Widgets Inc\r\n"
       "Waco,Ren\xC3\xA9" "e Ray,Plant Engineer,Zenith Corp\r\n",
       cikCSV, 2, "Ren\xE9" "e"},
      {"people.html", html, cikHTML, 2, "Bo"},
      {"people.htm", html, cikHTML, 2, "Bo"},
      // As text, a CSV file is one signature-like block: its header is no table header.
      {"people.txt", csv, cikText, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    dm->ClearRecords();
    const std::string file = data.File(c.File);
    WriteStringToFile(file, c.Content);
    dm->CaptureFile(file);
    WaitIdle();
    EXPECT_EQ(dm->GetEngine()->InputKind(), c.Kind);
    // A negative record count means only the kind of input is checked.
    if (c.Records < 0) continue;
    ASSERT_EQ(Table().RecordCount(), c.Records) << DumpTable();
    const std::string dump = DumpTable();
    // The dump must begin with Ann's row in exactly this field order, whatever the order of the
    // columns in the file.
    EXPECT_EQ(dump.substr(0, rows.size()), rows) << dump;
    // No field holds "Name", so the header row was not taken as a contact.
    EXPECT_EQ(dump.find("=Name\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("City=Waco\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("FirstName=") + c.Second + "\n"), std::string::npos) << dump;
  }
}

// A copy for the recent captures that cannot be written leaves the captured contacts standing
// and the capture ends as usual; the error, naming the copy's file, is shown after it.
TEST_F(CaptureClientTest, AFailedRecentCopyLeavesTheCaptureAndNamesItsFile) {
  Settings().SetRememberRecentCaptures(true);
  Settings().SetAutoSingleView(true);
  const std::string input = data.File("input.txt");
  WriteStringToFile(input, kAnnLeeSignature);
  const std::string folder = dm->GetRecentCaptures().Folder();
  // Folder() ends in a separator; cutting its last character gives the folder's own path, which
  // the cases replace and restore.
  const std::filesystem::path folderPath = folder.substr(0, folder.size() - 1);
  struct rlimit saved {};
  // The current limits are saved so that Mend can put them back as they were.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct Case {
    const char* Name;
    std::function<void()> Break;
    std::function<void()> Mend;
    const char* Reason;
  };
  const Case cases[] = {
      {"its folder is a file",
       [&] {
         std::filesystem::remove_all(folderPath);
         // A plain file takes the folder's place, so writing into it fails with "Not a directory".
         std::ofstream(folderPath) << "x";
       },
       [&] {
         std::filesystem::remove(folderPath);
         std::filesystem::create_directory(folderPath);
       },
       "Not a directory"},
      // A file-size limit stands in for a full disk, for root as well.
      {"the disk is full",
       [&] {
         // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
         // test process.
         std::signal(SIGXFSZ, SIG_IGN);
         struct rlimit small = saved;
         small.rlim_cur = 16;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &saved);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dm->ClearRecords();
    form.Calls.clear();
    prompt.Errors.clear();
    c.Break();
    // The failed copy must not escape CaptureFile as an exception.
    EXPECT_NO_THROW(dm->CaptureFile(input));
    WaitIdle();
    // The folder or the limit is mended before any assertion, so a failing ASSERT cannot leave it
    // broken for the next case or test.
    c.Mend();
    EXPECT_EQ(Table().RecordCount(), 1);
    EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme Widgets Inc") << DumpTable();
    EXPECT_EQ(form.CallsOf("ShowSingleView").size(), 1u);
    EXPECT_TRUE(form.CallsOf("AddRecentCapture").empty());
    EXPECT_TRUE(RecentFiles().empty());
    // The error comes after the capture's end, so it is polled for, for up to 30 seconds.
    ASSERT_TRUE(PumpUntil([&] { return !prompt.Errors.empty(); }, 30000));
    ASSERT_EQ(prompt.Errors.size(), 1u);
    // The message quotes the copy's path, which starts with the folder and ends in ".txt", and
    // then gives the system's reason after ". ".
    EXPECT_NE(prompt.Errors[0].find("\"" + folder), std::string::npos) << prompt.Errors[0];
    EXPECT_NE(prompt.Errors[0].find(".txt\". "), std::string::npos) << prompt.Errors[0];
    EXPECT_NE(prompt.Errors[0].find(c.Reason), std::string::npos) << prompt.Errors[0];
  }
}

TEST_F(CaptureClientTest, AMissingFileRaisesAndCapturesNothing) {
  // A missing input throws before the engine starts, so the engine stays idle and the table empty.
  EXPECT_THROW(dm->CaptureFile(data.File("missing.txt")), Exception);
  EXPECT_FALSE(dm->GetEngine()->Busy());
  EXPECT_EQ(Table().RecordCount(), 0);
}

TEST_F(CaptureClientTest, ReplayingARecentCaptureMovesItToTheFrontWithoutASecondFile) {
  Settings().SetRememberRecentCaptures(true);
  const std::string file = dm->GetRecentCaptures().Folder() + "Acme.csv";
  WriteStringToFile(file, "Name,Email\r\nAnn Lee,ann@acme.example\r\n");
  // Replaying a file that is already in the folder returns true, and ReplayName names it until the
  // capture is over.
  ASSERT_TRUE(dm->ReplayRecentCapture(file));
  EXPECT_EQ(dm->ReplayName(), file);
  WaitIdle();
  EXPECT_EQ(dm->GetEngine()->InputKind(), cikCSV);
  ASSERT_GE(Table().RecordCount(), 1);
  EXPECT_EQ(form.CallsOf("AddRecentCapture"), std::vector<std::string>{"AddRecentCapture " + file});
  // The folder still holds one file: the replayed capture is not copied a second time.
  EXPECT_EQ(RecentFiles(), std::vector<std::string>{file});
  EXPECT_EQ(dm->ReplayName(), "");
}

TEST_F(CaptureClientTest, AMissingRecentFileReturnsFalseAndLeavesTheTable) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "Kept";
  ScriptedCapture(contacts);
  // A file that does not exist gives false, and the engine is never started.
  EXPECT_FALSE(dm->ReplayRecentCapture(dm->GetRecentCaptures().Folder() + "gone.txt"));
  EXPECT_EQ(dm->ReplayName(), "");
  EXPECT_FALSE(dm->GetEngine()->Busy());
  EXPECT_EQ(Table().RecordCount(), 1);
}

TEST_F(CaptureClientTest, TheClipboardFromTheTrayShowsTheWindow) {
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  // An in-memory clipboard stands in for the system one; the backend is set back to nullptr at the
  // end.
  clipboard::SetBackend(board);
  clipboard::Open();
  clipboard::SetText(clipboard::FormatText, kAnnLeeSignature);
  clipboard::Close();
  // The capture comes from the tray, so the window is shown and activated once.
  dm->CaptureClipboard(true);
  WaitIdle();
  EXPECT_EQ(form.CallsOf("ShowAndActivate").size(), 1u);
  EXPECT_GE(Table().RecordCount(), 1);
  clipboard::SetBackend(nullptr);
}

TEST_F(CaptureClientTest, TheSamplePageIsFetchedAndCapturedAsHTML) {
  testsupport::TLoopbackHttpServer server;
  const std::string page = "<html><body><p>Ann Lee<br>ann.lee@acme-widgets.example</p></body></html>";
  server.Serve("/sample.html", page, "text/html");
  server.Start();
  dm->SamplePageURL = server.Url("/sample.html");
  dm->CaptureSamplePage();
  WaitIdle();
  EXPECT_EQ(dm->GetEngine()->InputKind(), cikHTML);
  // LastHTML holds the fetched page exactly as served.
  EXPECT_EQ(dm->GetEngine()->LastHTML(), page);

  dm->SamplePageURL = server.Url("/missing.html");
  // A page the server lacks throws, the engine stays idle, and LastHTML keeps the previous page.
  EXPECT_THROW(dm->CaptureSamplePage(), ELumivoxApp);
  EXPECT_FALSE(dm->GetEngine()->Busy());
  EXPECT_EQ(dm->GetEngine()->LastHTML(), page);
}

TEST_F(CaptureClientTest, ParseAgainRewritesTheCurrentRecordAndRefreshesTheContext) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "Old";
  ScriptedCapture(contacts);
  form.Calls.clear();
  // ParseAgain rewrites the current record instead of appending one, so the table keeps a single
  // row.
  dm->ParseAgain("Bob Stone\nStone Works Inc\nPhone: 217-555-0199\n");
  EXPECT_EQ(Table().RecordCount(), 1);
  EXPECT_EQ(Table().FieldByName("LastName").AsString(), "Stone") << DumpTable();
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Stone Works Inc") << DumpTable();
  EXPECT_FALSE(form.CallsOf("ContextShown").empty());
  // No contact in the text: the silent abort passes on, and the context is shown again.
  form.Calls.clear();
  // Text without a contact throws EAbort out of ParseAgain, and the context is still shown again.
  EXPECT_THROW(dm->ParseAgain(""), EAbort);
  EXPECT_FALSE(form.CallsOf("ContextShown").empty());
}

// ---- settings and the preprocessor's question ----

TEST_F(CaptureClientTest, SettingsAreCopiedIntoTheEngine) {
  TCaptureEngine& engine = *dm->GetEngine();
  TProgramSettings& s = Settings();
  s.SetAutoClear(true);
  s.SetExclusionsOn(true);
  s.SetSortAfterCapture(true);
  s.SetNameExclusions("Nobody");
  s.SetEmailExclusions("spam@example.com");
  s.SetPhoneExclusions("555-0000");
  s.SetCompanyWordExclusions("Bogus");
  s.SetNormalizeCaseInNames(true);
  s.SetNameAbbrevsHavePeriods(true);
  s.SetIncludePhoneType(true);
  s.SetPreprocessorEnabled(true);
  s.SetAutoDetectCustomFields(true);
  // Every setter reaches the engine at once, without LoadSettings or any other call between.
  EXPECT_TRUE(engine.AutoClear && engine.ExclusionsEnabled && engine.SortAfterCapture && engine.NormalizeCaseInNames &&
              engine.NameAbbrevsHavePeriods && engine.IncludePhoneType && engine.PreprocessorEnabled &&
              engine.AutoDetectCustomFields);
  EXPECT_EQ(engine.NameExclusions(), "Nobody");
  EXPECT_EQ(engine.EmailExclusions(), "spam@example.com");
  EXPECT_EQ(engine.PhoneExclusions(), "555-0000");
  EXPECT_EQ(engine.CompanyExclusions(), "Bogus");
  s.SetAutoClear(false);
  s.SetIncludePhoneType(false);
  EXPECT_FALSE(engine.AutoClear || engine.IncludePhoneType);
  // The form is told of the changed settings as well.
  EXPECT_FALSE(form.CallsOf("ApplySettings").empty());
}

// The options a user stored apply to the captures from the start, not only after a change.
TEST_F(CaptureClientTest, StoredSettingsReachTheEngineWhenTheyAreLoaded) {
  {
    TRegistry reg;
    // This registry is the scratch one the fixture's name library points at; the values are stored
    // as text, "0" or "1" for the flags.
    ASSERT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
    reg.WriteString("auto_clear", "0");
    reg.WriteString("sort_after_capture", "1");
    reg.WriteString("exclusions_on", "1");
    reg.WriteString("name_exclusions", "Nobody");
    reg.WriteString("include_phone_type", "0");
  }
  TCaptureEngine& engine = *dm->GetEngine();
  dm->LoadSettings();
  EXPECT_FALSE(engine.AutoClear);
  EXPECT_TRUE(engine.SortAfterCapture);
  EXPECT_TRUE(engine.ExclusionsEnabled);
  EXPECT_EQ(engine.NameExclusions(), "Nobody");
  EXPECT_FALSE(engine.IncludePhoneType);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(GetAppRegKeySettings(), true));
  // The stored values are deleted again at the end so that later tests do not load them.
  for (const char* name : {"auto_clear", "sort_after_capture", "exclusions_on", "name_exclusions", "include_phone_type"})
    reg.DeleteValue(name);
}

TEST_F(CaptureClientTest, ThePreprocessorErrorAsksAbortOrIgnore) {
  for (bool ignore : {false, true}) {
    prompt.Questions.clear();
    prompt.Ignore = ignore;
    bool go = !ignore;
    // go starts opposite to the expected answer, so the check proves that the call wrote it.
    dm->PreprocessorErrorPrompt("bad expression", go);
    EXPECT_EQ(go, ignore);
    // The question is asked once, with the error text after "Preprocessor Error:" and the hint
    // after "\r\n".
    EXPECT_EQ(prompt.Questions, std::vector<std::string>{
                                    "Preprocessor Error:bad expression\r\nClick Ignore to continue without using "
                                    "preprocessor."});
  }
  // Without a prompt nobody can say Ignore: the capture stops.
  SetLumivoxPrompt(nullptr);
  bool go = true;
  // go starts true to show that the call sets it false without a prompt.
  dm->PreprocessorErrorPrompt("bad", go);
  EXPECT_FALSE(go);
  SetLumivoxPrompt(&prompt);
}

// ---- merging ----

TEST_F(CaptureClientTest, MergedRecordsBecomeOneWithBarePhonesAndTheFirstRecordsContexts) {
  Settings().SetIncludePhoneType(true);
  Table().Append();
  Table().FieldByName("Company").SetAsString("Acme");
  Table().FieldByName("Context").SetAsString("first context");
  Table().FieldByName("ContextPre").SetAsString("before");
  Table().FieldByName("SourceURL").SetAsString("http://acme.example");
  Table().FieldByName("Extra").SetAsString("extra text");
  Table().FieldByName("UserTags").SetAsInteger(5);
  Table().Post();
  const std::string first = Table().GetBookmarkStr();
  Table().Append();
  Table().FieldByName("Company").SetAsString("ACME");
  Table().FieldByName("Context").SetAsString("second context");
  Table().Post();
  const std::string second = Table().GetBookmarkStr();
  Table().Append();
  Table().FieldByName("Company").SetAsString("Other");
  Table().Post();
  // The first two rows are selected through their bookmarks; the "Other" row is not.
  form.Grid.Selected = {first, second};

  std::vector<std::string> seen;
  // The procedure gets the selected records as contacts in selection order and fills Merged;
  // returning true accepts the merge.
  dm->MergeProcedure = [&](TzanContactList& Contacts, const std::vector<std::string>&,
                           std::unique_ptr<TzanContact>& Merged) {
    for (int i = 0; i < Contacts.Count(); ++i) seen.push_back(Contacts.Items(i)->Company);
    Merged = std::make_unique<TzanContact>();
    Merged->Company = "Acme";
    Merged->AddPhone("555-0100", 1);
    return true;
  };
  dm->MergeSelectedRecords();
  EXPECT_EQ(seen, (std::vector<std::string>{"Acme", "ACME"}));
  // One record appended after "Other" replaces the two merged ones; its phone is bare although the
  // phone-type option is on, and its contexts, extra text, source URL and tags are the first
  // record's.
  EXPECT_EQ(DumpTable(),
            "--\nCompany=Other\nQuickFilterHasCompany\n"
            "--\nCompany=Acme\nPhone1=555-0100\nContext=first context\nContextPre=before\nExtra=extra text\n"
            "SourceURL=http://acme.example\nQuickFilterHasCompany\nQuickFilterHasPhone\nUserTags=5\n");
  // The busy state opened by the merge was closed again.
  EXPECT_EQ(form.Busy, 0);

  // Cancelled: nothing changes.
  form.Grid.Selected = {Table().GetBookmarkStr()};
  // A procedure that returns false cancels the merge.
  dm->MergeProcedure = [](TzanContactList&, const std::vector<std::string>&, std::unique_ptr<TzanContact>&) {
    return false;
  };
  const std::string before = DumpTable();
  dm->MergeSelectedRecords();
  // After a cancelled merge the table reads exactly as before.
  EXPECT_EQ(DumpTable(), before);
}

}  // namespace
}  // namespace maindmtest
