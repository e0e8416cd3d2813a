// The SalesLogix connector, lists and caches against a recording writer: the writer calls each
// operation makes, in order, and how the writer's reports become errors or are cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SalesLogixTesting.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/Exporter_SalesLogix.h"
#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "platform/automation/classfactory.h"

// Named, so that the helpers stay apart from other tests compiled in the same batch.
namespace saleslogix_connector_test {

using slxtarget::kMarkerPassword;
using slxtarget::Raised;
using Lines = std::vector<std::string>;

// Tests for the SalesLogix target, run against slxtarget::TScriptedWriters. The scripted writer
// logs each call made on the writer component, and it can be scripted to report an error text for
// a call or to fail it. The fixture opens a TSalesLogixExportConnector on Settings(). Export runs
// the whole exporter over a contact sketch, while other cases call the connector directly and
// compare the writer's log. The list tests cover the connection aliases, which are read once per
// run, and the group, owner and manager lists, which are cached per login. The password is
// kMarkerPassword so that raised texts can be searched for it.
std::unique_ptr<TSalesLogixExportConfiguration> Settings() {
  auto settings = TPersistentConfiguration::Create<TSalesLogixExportConfiguration>();
  settings->ConnectionName->Value = "Main";
  settings->U->Value = "jdoe";
  settings->P->Password = kMarkerPassword;
  settings->P->Remember = true;
  settings->RecordOwner->Value = "Everyone";
  settings->AccountManager->Value = "jdoe";
  return settings;
}

// A writer call followed by the check of its report, when that found none.
Lines Checked(const std::string& Call) { return {Call, "LastErrorText", "LastErrorClear"}; }
// Concatenates the call lists in order, so an expected log can be built from pieces.
Lines Join(std::initializer_list<Lines> Parts) {
  Lines all;
  for (const Lines& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The begin call carries the user, the password and the connection name, in that order.
std::string BeginLine() { return std::string("BeginExport('jdoe', '") + kMarkerPassword + "', 'Main')"; }

class SalesLogixConnector : public ::testing::Test {
public:
  // Each test starts with the connector opened on the standard settings. The writer component
  // itself is made later, at the first call.
  void SetUp() override {
    settings = Settings();
    connector.SetConfiguration(settings.get());
    connector.Open();
  }

  // Runs the exporter on the sketch, threaded as the export run does; the continue event answers
  // Continue.
  void Export(const std::string& Sketch, bool Continue = true) {
    TTovaContactTree tree;
    contactsketch::Fill(Sketch, tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    // The exporter is created with new and at once held by TExporterPtr, so it is released however
    // this method exits, including the rethrow below.
    auto* exporter = new TSalesLogixExporter();
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = settings.get();
    exporter->SetAdapterList(list.Get());
    exporter->OnContinue = [Continue](TObject*, bool& Go) { Go = Continue; };
    exporter->OnProgress = [this](TObject*, int32_t Position, int32_t) { progress.push_back(Position); };
    // These steps follow the export run's order: begin, threading, run the stage, wait for it,
    // then clean up. The counts are read only after cleanup.
    exporter->RunBeginExport();
    exporter->PrepareThreading(true);
    exporter->StartExportStage();
    exporter->WaitForExportStage();
    exporter->RunCleanup();
    companies = exporter->CompaniesExported;
    people = exporter->PeopleExported;
    // The stage error is rethrown only after the counts are copied, so a failing case can still
    // check what was exported.
    if (exporter->StageError()) std::rethrow_exception(exporter->StageError());
  }

  slxtarget::TScriptedWriters writers;
  std::unique_ptr<TSalesLogixExportConfiguration> settings;
  TSalesLogixExportConnector connector;
  std::vector<int32_t> progress;
  int companies = 0;
  int people = 0;
};

// Each case resets the log and the progress, and reopens the connector, so its log holds only its
// own calls. Calls that send nothing, such as empty values or an empty list, log nothing. A value
// of blanks is still sent.
TEST_F(SalesLogixConnector, CallSequences) {
  const std::string moreThan = "More than one record found. Returning first record.";
  const std::string record = "NewRecord('', 'jdoe', 'Everyone', '')";
  const Lines personRecord = Join({Checked(record), Checked("SetValue('FirstName', 'Ann')")});
  const Lines phone = Join({Checked("NewListItem"), Checked("SetListValue('Base', '555')"),
                            Checked("SetListValue('Type', 'Main')"), Checked("PostListItem")});
  struct Case {
    const char* Name;
    std::function<void(SalesLogixConnector&)> Act;
    Lines Expected;
    std::string Raises;
  } cases[] = {
      {"an empty contact list makes no call", [](SalesLogixConnector& t) { t.Export(""); }, {}, ""},
      {"a contact without phones, addresses or e-mails opens no list",
       [](SalesLogixConnector& t) { t.Export("person Ann\n"); },
       Join({Checked(BeginLine()), personRecord, Checked("PostRecord"), Checked("EndExport")}), ""},
      {"an empty value sends nothing",
       [](SalesLogixConnector& t) {
         t.connector.SetField("Title", "");
         t.connector.SetItemField("Base", "");
         t.connector.SetAddress("", "", "", "", "", "", "", "", "");
       },
       {}, ""},
      {"a value of blanks is sent",
       [](SalesLogixConnector& t) { t.connector.SetField("Title", "  "); }, Checked("SetValue('Title', '  ')"), ""},
      {"phone types 0, 7 and -1 send Main",
       [](SalesLogixConnector& t) {
         t.connector.NewRecord("");
         t.connector.SetFirstName("Ann");
         for (int type : {0, 7, -1}) t.connector.AddPhone("555", "", type);
       },
       Join({personRecord, phone, phone, phone}), ""},
      {"a phone with an extension sends it as Ext",
       [](SalesLogixConnector& t) { t.connector.AddPhone("555", "12", 3); },
       Join({Checked("NewListItem"), Checked("SetListValue('Base', '555')"), Checked("SetListValue('Ext', '12')"),
             Checked("SetListValue('Type', 'Work')"), Checked("PostListItem")}),
       ""},
      {"an address of empty values sends only the item",
       [](SalesLogixConnector& t) { t.connector.AddAddress("", "", "", "", "", "", "", "", "", ""); },
       Join({Checked("NewListItem"), Checked("PostListItem")}), ""},
      {"the report of several accounts is cleared by the next check",
       [&](SalesLogixConnector& t) {
         // The "more than one" report left by GetAccountID is picked up by the check after
         // NewRecord. That check reads the text twice, then clears it, so the check after SetValue
         // starts clean. GetAccountID returns "" for this report.
         t.writers.Script->Report("GetAccountID", moreThan);
         EXPECT_EQ(t.connector.GetAccountID("Acme"), "");
         t.connector.NewRecord("A1");
         t.connector.SetField("Title", "x");
       },
       Join({{"GetAccountID('Acme')", "NewRecord('A1', 'jdoe', 'Everyone', '')", "LastErrorText", "LastErrorText",
              "LastErrorClear"},
             Checked("SetValue('Title', 'x')")}),
       ""},
      {"any other report raises the writer's text and leaves it standing",
       [](SalesLogixConnector& t) {
         // Any other report is read twice and raised, and it is never cleared.
         t.writers.Script->Report("SetValue", "No more emails accepted.");
         t.connector.SetField("Title", "x");
       },
       {"SetValue('Title', 'x')", "LastErrorText", "LastErrorText"}, "ETovaConnector: No more emails accepted."},
      {"a refused begin raises the writer's text",
       [](SalesLogixConnector& t) {
         t.writers.Script->Report("BeginExport", "Login failed for user jdoe");
         t.connector.BeginExport();
       },
       {BeginLine(), "LastErrorText", "LastErrorText"}, "ETovaConnector: Login failed for user jdoe"},
      {"a failing call passes as the automation error, unchecked",
       [](SalesLogixConnector& t) {
         // A call that fails outright passes its automation error out with no check logged after
         // it.
         t.writers.Script->Fail("PostRecord", "Unique key violated");
         t.connector.PostRecord();
       },
       {"PostRecord"}, "EOleException: Unique key violated"},
      {"a stop after a company ends the writer's export without its people",
       [](SalesLogixConnector& t) {
         // Continue is answered false after the company, so progress stops at 1 and no person is
         // written. EndExport still ends the writer's export.
         t.Export("company Acme\n  person Ann Smith\n  person Bob Jones\n", false);
         EXPECT_EQ(t.companies, 1);
         EXPECT_EQ(t.people, 0);
         EXPECT_EQ(t.progress, std::vector<int32_t>{1});
       },
       Join({Checked(BeginLine()), Checked(record), Checked("SetValue('Company', 'Acme')"), Checked("PostRecord"),
             Checked("EndExport")}),
       ""},
      {"a person's e-mails stop at three",
       [](SalesLogixConnector& t) {
         t.connector.NewRecord("");
         t.connector.SetLastName("Smith");
         t.connector.BeginEmailList();
         for (const char* email : {"a@x.test", "b@x.test", "c@x.test", "d@x.test"}) t.connector.AddEmail(email);
         t.connector.EndEmailList();
       },
       Join({Checked(record), Checked("SetValue('LastName', 'Smith')"), Checked("BeginList('Email')"),
             Checked("NewListItem"), Checked("SetListValue('Email', 'a@x.test')"), Checked("PostListItem"),
             Checked("NewListItem"), Checked("SetListValue('Email', 'b@x.test')"), Checked("PostListItem"),
             Checked("NewListItem"), Checked("SetListValue('Email', 'c@x.test')"), Checked("PostListItem"),
             Checked("EndList")}),
       ""},
      {"an account's own record takes one e-mail and no cell, pager or home phone",
       [](SalesLogixConnector& t) {
         t.connector.NewRecord("");
         t.connector.SetCompany("Acme");
         t.connector.BeginPhoneList();
         // Of phone types 2, 4, 6 and 1 (cell, pager, home and fax), only the fax is sent for an
         // account's own record. Only the first e-mail is kept.
         for (int type : {2, 4, 6, 1}) t.connector.AddPhone("555", "", type);
         t.connector.EndPhoneList();
         t.connector.BeginEmailList();
         t.connector.AddEmail("a@x.test");
         t.connector.AddEmail("b@x.test");
         t.connector.EndEmailList();
       },
       Join({Checked(record), Checked("SetValue('Company', 'Acme')"), Checked("BeginList('Phone')"),
             Checked("NewListItem"), Checked("SetListValue('Base', '555')"), Checked("SetListValue('Type', 'Fax')"),
             Checked("PostListItem"), Checked("EndList"), Checked("BeginList('Email')"), Checked("NewListItem"),
             Checked("SetListValue('Email', 'a@x.test')"), Checked("PostListItem"), Checked("EndList")}),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    writers.Reset();
    progress.clear();
    connector.Close();
    connector.Open();
    const std::string raised = Raised([&] { c.Act(*this); });
    EXPECT_EQ(raised, c.Raises);
    // No raised text, in any case, contains the password.
    EXPECT_EQ(raised.find(kMarkerPassword), std::string::npos);
    EXPECT_EQ(writers.Log(), c.Expected);
  }
}

// A refused settings class leaves the user and password from the earlier settings in place.
TEST_F(SalesLogixConnector, AnotherSettingsClassIsRefusedAndTheFormerValuesStay) {
  TSimplePathConfiguration other;
  EXPECT_EQ(Raised([&] { connector.SetConfiguration(&other); }), "Exception: Tova connector: Invalid settings type");
  EXPECT_EQ(connector.U, "jdoe");
  EXPECT_EQ(connector.P, kMarkerPassword);
}

// After Open the writer exists but is unbound and no component has been made. The first call,
// EndExport here, makes and binds it. Close releases it.
TEST_F(SalesLogixConnector, TheComponentIsMadeAtTheFirstCallAndReleasedOnClose) {
  EXPECT_EQ(writers.CreationCount(), 0);
  ASSERT_TRUE(connector.Writer);
  EXPECT_FALSE(connector.Writer->Bound());
  connector.EndExport();
  EXPECT_TRUE(connector.Writer->Bound());
  EXPECT_EQ(writers.CreationCount(), 1);
  connector.Close();
  EXPECT_FALSE(connector.Writer);
}

// Types 0 to 6 have their own names, and any other type, such as 7 or -1, is named Main.
TEST_F(SalesLogixConnector, PhoneTypeNames) {
  const std::pair<int, const char*> names[] = {{0, "Main"}, {1, "Fax"},        {2, "Cell"}, {3, "Work"}, {4, "Pager"},
                                               {5, "Voice Mail"}, {6, "Home"}, {7, "Main"}, {-1, "Main"}};
  for (const auto& [type, name] : names) EXPECT_EQ(SalesLogixPhoneTypeName(type), name) << type;
}

// ---- lists and caches -------------------------------------------------------------------------

class SalesLogixLists : public ::testing::Test {
protected:
  slxtarget::TScriptedWriters writers;
};

// Each alias is trimmed, empty entries are dropped, and the rest are appended after what the list
// already held. The second call reads from the first result, making no new component.
// IsKnownConnection matches whole names without regard to case, so "ARCHIVE" is known but "Arch"
// is not.
TEST_F(SalesLogixLists, AliasesAreTrimmedAndAppendedAndReadOncePerRun) {
  writers.Preset("GetSlxConnections", Variant(std::string("Main|  Archive  ||Test")));
  TSlxList list = {"kept"};
  ASSERT_TRUE(GetSlxConnectionList(list));
  EXPECT_EQ(list, (TSlxList{"kept", "Main", "Archive", "Test"}));
  EXPECT_EQ(writers.Log(), Lines{"GetSlxConnections"});
  list.clear();
  ASSERT_TRUE(GetSlxConnectionList(list));
  EXPECT_EQ(list, (TSlxList{"Main", "Archive", "Test"}));
  EXPECT_EQ(writers.CreationCount(), 1);
  EXPECT_TRUE(IsKnownConnection("ARCHIVE"));
  EXPECT_FALSE(IsKnownConnection("Arch"));
  EXPECT_EQ(writers.CreationCount(), 1);
}

// A failed read leaves the list empty, keeps nothing, and makes IsKnownConnection false. The next
// call reads again, and the default script gives Main and Archive. Once a read has succeeded, a
// later failure is never reached, because the kept list is used.
TEST_F(SalesLogixLists, AnAutomationErrorKeepsNothingAndTheNextCallReadsAgain) {
  writers.Script->Fail("GetSlxConnections", "Unable to open registry key");
  TSlxList list;
  EXPECT_FALSE(GetSlxConnectionList(list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(IsKnownConnection("Main"));
  writers.Script->Clear();
  EXPECT_TRUE(GetSlxConnectionList(list));
  EXPECT_EQ(list, (TSlxList{"Main", "Archive"}));
  const int made = writers.CreationCount();
  writers.Script->Fail("GetSlxConnections", "Unable to open registry key");
  EXPECT_TRUE(GetSlxConnectionList(list)) << "kept for the run";
  EXPECT_EQ(writers.CreationCount(), made);
}

// When the component cannot be made, the creator's error passes out of GetSlxConnectionList
// unchanged. IsKnownConnection then answers false.
TEST_F(SalesLogixLists, AComponentThatCannotBeMadePassesToTheCaller) {
  SetSLXExportCreator([]() -> TInterfaceRef<IDispatch> {
    throw EOleSysError("Class not registered (libdravik.so: cannot open shared object file)", REGDB_E_CLASSNOTREG);
  });
  TSlxList list;
  EXPECT_EQ(Raised([&] { GetSlxConnectionList(list); }),
            "EOleSysError: Class not registered (libdravik.so: cannot open shared object file)");
  EXPECT_FALSE(IsKnownConnection("Main"));
}

// A "*" is dropped only when it is the first character. When a ":" is present, the text after the
// first one is kept, so "a:b:c" gives "b:c".
TEST_F(SalesLogixLists, StripListMarks) {
  const std::pair<const char*, const char*> cases[] = {
      {"*Everyone", "Everyone"}, {"Everyone (Read Only)", "Everyone (Read Only)"}, {"*Doe, Jane:jdoe", "jdoe"},
      {"Smith, John:jsmith", "jsmith"}, {"a:b:c", "b:c"}, {" *x", " *x"}, {"", ""}};
  for (const auto& [entry, stripped] : cases) EXPECT_EQ(StripListMarks(entry), stripped) << entry;
}

// In these cases the quick check fails only when the password is not saved, and it never makes a
// writer. The full check compares against the lists without regard to case. An empty group passes,
// but an empty owner or manager fails, as do an unknown group, a blank user, an unknown connection
// and "*Everyone", whose mark is not stripped from the stored value.
TEST_F(SalesLogixLists, Completeness) {
  struct Case {
    bool Remember;
    const char* User;
    const char* Connection;
    const char* Group;
    const char* Owner;
    const char* Manager;
    bool Quick;
    bool Full;
  } cases[] = {
      {false, "jdoe", "Main", "", "Everyone", "jdoe", false, false},
      {true, "jdoe", "Main", "", "Everyone", "jdoe", true, true},
      {true, "JDOE", "main", "key accounts", "everyone", "JSMITH", true, true},
      {true, "jdoe", "Main", "", "Everyone (Read Only)", "jsmith", true, true},
      {true, "jdoe", "Main", "", "", "jdoe", true, false},
      {true, "jdoe", "Main", "", "Everyone", "", true, false},
      {true, "jdoe", "Main", "Nobody's", "Everyone", "jdoe", true, false},
      {true, "jdoe", "Main", "", "*Everyone", "jdoe", true, false},
      {true, " \t", "Main", "", "Everyone", "jdoe", true, false},
      {true, "jdoe", "Elsewhere", "", "Everyone", "jdoe", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.User) + "/" + c.Connection + "/" + c.Group + "/" + c.Owner + "/" + c.Manager);
    writers.Reset();
    auto settings = Settings();
    settings->P->Remember = c.Remember;
    settings->U->Value = c.User;
    settings->ConnectionName->Value = c.Connection;
    settings->GroupName->Value = c.Group;
    settings->RecordOwner->Value = c.Owner;
    settings->AccountManager->Value = c.Manager;
    EXPECT_EQ(settings->IsComplete(true), c.Quick);
    EXPECT_EQ(writers.CreationCount(), 0) << "the quick test never reaches the writer";
    EXPECT_EQ(settings->IsComplete(false), c.Full);
  }
}

TEST_F(SalesLogixLists, TheListsAreReadOncePerLoginAndARefusedLoginCachesNothing) {
  writers.Script->Report("BeginExport", "Login failed for user jdoe");
  TSlxList groups, owners, managers;
  // The refused login logs only the begin call and one error read.
  EXPECT_FALSE(ValidateSelections("jdoe", kMarkerPassword, "Main", "", "Everyone", "jdoe"));
  EXPECT_EQ(writers.Log(), (Lines{std::string("BeginExport('jdoe', '") + kMarkerPassword + "', 'Main')",
                                  "LastErrorText"}));
  // The refused login raises the writer's text and caches nothing. Each of the two attempts made
  // its own component.
  const std::string refused =
      Raised([&] { LoadPreQueryLists("jdoe", kMarkerPassword, "Main", groups, owners, managers); });
  EXPECT_EQ(refused, "ETovaConnector: Login failed for user jdoe");
  EXPECT_EQ(GetSalesLogixPreQueryCache().Count(), 0);
  EXPECT_EQ(writers.CreationCount(), 2);

  writers.Reset();
  groups = {"old"};
  // A successful load reads all three lists between a begin and an end. It replaces what groups
  // held and returns the entries with their marks.
  ASSERT_TRUE(LoadPreQueryLists("jdoe", kMarkerPassword, "Main", groups, owners, managers));
  EXPECT_EQ(writers.Log(), (Lines{std::string("BeginExport('jdoe', '") + kMarkerPassword + "', 'Main')",
                                  "LastErrorText", "LastErrorClear", "GetAdHocGroups", "GetSLXOwners",
                                  "GetSLXAccMgrs", "EndExport"}));
  EXPECT_EQ(groups, (TSlxList{"Key Accounts", "West"}));
  EXPECT_EQ(owners, (TSlxList{"*Everyone", "Everyone (Read Only)", "Sales Team"}));
  EXPECT_EQ(managers, (TSlxList{"*Doe, Jane:jdoe", "Smith, John:jsmith"}));

  // User names that differ in case meet in one entry; passwords and connections must match.
  EXPECT_TRUE(ValidateSelections("JDoe", kMarkerPassword, "Main", "West", "Sales Team", "jsmith"));
  EXPECT_EQ(writers.CreationCount(), 1);
  // A different password, and then "main" in place of "Main", each make a new component and a new
  // cache entry, giving three.
  ASSERT_TRUE(LoadPreQueryLists("jdoe", "pw-marker-7731", "Main", groups, owners, managers));
  EXPECT_EQ(writers.CreationCount(), 2);
  ASSERT_TRUE(LoadPreQueryLists("jdoe", kMarkerPassword, "main", groups, owners, managers));
  EXPECT_EQ(writers.CreationCount(), 3);
  EXPECT_EQ(GetSalesLogixPreQueryCache().Count(), 3);
}

TEST_F(SalesLogixLists, LoginPartsCannotRunIntoEachOther) {
  TSlxList groups, owners, managers;
  // A "|" inside a part does not merge with its neighbours: "a" with "b|c" and "A|B" with "c" make
  // two separate entries.
  ASSERT_TRUE(LoadPreQueryLists("a", "b|c", "d", groups, owners, managers));
  ASSERT_TRUE(LoadPreQueryLists("A|B", "c", "d", groups, owners, managers));
  EXPECT_EQ(writers.CreationCount(), 2);
  EXPECT_NE(TSalesLogixPreQueryCache::Key("a", "b|c", "d"), TSalesLogixPreQueryCache::Key("a|b", "c", "d"));
}

// Assign copies every property, including the password and its remember flag. A class outside this
// one is refused with an error. The properties are listed in their stored order.
TEST(SalesLogixConfiguration, AssignCopiesEveryPropertyAndRefusesOtherClasses) {
  auto source = Settings();
  source->GroupName->Value = "West";
  auto target = TPersistentConfiguration::Create<TSalesLogixExportConfiguration>();
  target->Assign(source.get());
  EXPECT_EQ(target->ConnectionName->Value, "Main");
  EXPECT_EQ(target->GroupName->Value, "West");
  EXPECT_EQ(target->U->Value, "jdoe");
  EXPECT_EQ(target->P->Password, kMarkerPassword);
  EXPECT_TRUE(target->P->Remember);
  EXPECT_EQ(target->RecordOwner->Value, "Everyone");
  EXPECT_EQ(target->AccountManager->Value, "jdoe");
  TSimplePathConfiguration other;
  EXPECT_NE(Raised([&] { target->Assign(&other); }), "");
  std::vector<std::string> names;
  for (int i = 0; i < target->PropertyCount(); i++) names.push_back(target->Properties(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"ConnectionName", "GroupName", "U", "P", "RecordOwner", "AccountManager"}));
}

}  // namespace saleslogix_connector_test
