// The Bullhorn settings and the profile-import connector against the stand-in: completeness,
// the endpoint, the login split, the fields each record type sends, the reply check and the log.
#include "exporter/targets/web/Tova_Bullhorn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/web/tests/BullhornStandIn.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/missingpackage.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace {

using bullhorntest::TBullhornAnswer;
using bullhorntest::TBullhornStandIn;
using bullhorntest::TProfilePost;

fs::path BullhornDataDir() { return webtest::TestDataDir() / "bullhorn"; }

// Runs Body and returns the Message of an Exception it throws, or the fixed text "(nothing
// raised)" when Body returns normally. Tests compare against that text to show success, and
// exceptions of any other type pass through to gtest.
std::string MessageOf(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "(nothing raised)";
}

// ---- Settings ---------------------------------------------------------------------------------

TEST(BullhornConfiguration, AFreshOneExportsCompaniesAndHoldsNothingElse) {
  // A newly created configuration has ExportCompanies on and every other property off, zero or
  // empty. The completeness and import tests below start from this state.
  auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
  EXPECT_TRUE(config->ExportCompanies->Value);
  EXPECT_FALSE(config->Upload->Value);
  EXPECT_EQ(config->RecordType->Value, 0);
  EXPECT_EQ(config->Filename->Value, "");
  EXPECT_EQ(config->U->Value, "");
  EXPECT_EQ(config->P->Password, "");
  EXPECT_FALSE(config->P->Remember);
  EXPECT_EQ(config->BatchDescription->Value, "");
  EXPECT_FALSE(config->RememberBatchDescription->Value);
  EXPECT_EQ(config->PrivateLabelID->Value, "");
}

// Each row sets the upload mode, the password Remember flag, the batch description and its
// remember flag, and the user name, then checks IsComplete(false) against strict and
// IsComplete(true) against relaxed. For example, a user name of only spaces fails strict but
// passes relaxed, and "Batch 7" fails both unless RememberBatchDescription is set. A description
// of only blanks counts as empty. Every row with Remember off or Upload off fails both.
TEST(BullhornConfiguration, CompletenessFollowsModePasswordDescriptionAndUserName) {
  struct Case {
    bool upload, remember;
    const char* description;
    bool rememberDescription;
    const char* user;
    bool strict, relaxed;
  } cases[] = {
      {true, true, "", false, "j", true, true},
      {true, true, "", false, "   ", false, true},
      {true, true, " \t", false, "jo", true, true},
      {true, true, "Batch 7", false, "jo", false, false},
      {true, true, "Batch 7", true, "jo", true, true},
      {true, false, "", false, "jo", false, false},
      {false, true, "", true, "jo", false, false},
      {false, false, "x", false, "", false, false},
  };
  for (const Case& c : cases) {
    // Rows are labelled by user and description. Two rows share the label "jo/", so a failure
    // there must be told apart by its values.
    SCOPED_TRACE(std::string(c.user) + "/" + c.description);
    // A new configuration per row keeps values set by one row from reaching the next.
    auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
    config->Upload->Value = c.upload;
    config->P->Remember = c.remember;
    config->BatchDescription->Value = c.description;
    config->RememberBatchDescription->Value = c.rememberDescription;
    config->U->Value = c.user;
    EXPECT_EQ(config->IsComplete(false), c.strict);
    EXPECT_EQ(config->IsComplete(true), c.relaxed);
  }
}

// Every property is set away from its default, including ExportCompanies turned off. Any property
// that Assign skipped would therefore still show its default on the target.
TEST(BullhornConfiguration, AssignCopiesTheNineProperties) {
  auto from = TPersistentConfiguration::Create<TBullhornConfiguration>();
  from->Upload->Value = true;
  from->RecordType->Value = 1;
  from->Filename->Value = "/tmp/list.csv";
  from->U->Value = "jdoe";
  from->P->Password = "secret";
  from->P->Remember = true;
  from->BatchDescription->Value = "June";
  from->RememberBatchDescription->Value = true;
  from->PrivateLabelID->Value = "12";
  from->ExportCompanies->Value = false;
  auto to = TPersistentConfiguration::Create<TBullhornConfiguration>();
  to->Assign(from.get());
  EXPECT_TRUE(to->Upload->Value);
  EXPECT_EQ(to->RecordType->Value, 1);
  EXPECT_EQ(to->Filename->Value, "/tmp/list.csv");
  EXPECT_EQ(to->U->Value, "jdoe");
  EXPECT_EQ(to->P->Password, "secret");
  EXPECT_TRUE(to->P->Remember);
  EXPECT_EQ(to->BatchDescription->Value, "June");
  EXPECT_TRUE(to->RememberBatchDescription->Value);
  EXPECT_EQ(to->PrivateLabelID->Value, "12");
  EXPECT_FALSE(to->ExportCompanies->Value);
}

// The assertion makes sure no query handler is installed, so LoadBullhornServiceSettings reads the
// registered defaults.
TEST(BullhornServiceSettings, TheOverrideReplacesTheHostAndSSLIsOnByDefault) {
  // Without a settings store the registered defaults apply: no host, https.
  ASSERT_FALSE(AdvConfigQueryHandler()->HasOnQuery());
  LoadBullhornServiceSettings();
  EXPECT_EQ(BullhornServiceHost(), "");
  EXPECT_TRUE(BullhornUsesSSL());
  {
    // Values are read by LoadBullhornServiceSettings, so each block calls it again after
    // installing its settings. With only the host key set, that key becomes the host and "1" keeps
    // SSL on.
    testsupport::TAdvancedSettings settings(
        std::map<std::string, std::string>{{kBullhornServiceHostKey, "api.example"}, {"Bullhorn.UseSSL", "1"}});
    LoadBullhornServiceSettings();
    EXPECT_EQ(BullhornServiceHost(), "api.example");
    EXPECT_TRUE(BullhornUsesSSL());
  }
  {
    // When both keys are present, Bullhorn.Overrides.BaseURL wins over the host key and keeps its
    // port. "0" turns SSL off.
    testsupport::TAdvancedSettings settings(std::map<std::string, std::string>{
        {kBullhornServiceHostKey, "api.example"}, {"Bullhorn.Overrides.BaseURL", "other.example:8443"}, {"Bullhorn.UseSSL", "0"}});
    LoadBullhornServiceSettings();
    EXPECT_EQ(BullhornServiceHost(), "other.example:8443");
    EXPECT_FALSE(BullhornUsesSSL());
  }
}

// The user name is split at its first colon and both sides are trimmed, so " jdoe :77:8 " sends
// user "jdoe" and label "77:8". A non-empty configured PrivateLabelID takes precedence over the
// label in the name: "jdoe: 77" with "12" sends "12". Without a colon, the configured value is
// sent as the label, even when it is empty.
TEST(BullhornLogin, TheUserNameMayCarryThePrivateLabelID) {
  struct Case {
    const char *user, *configured, *sentUser, *sentLabel;
  } cases[] = {
      {"jdoe: 77", "", "jdoe", "77"},
      {"jdoe: 77", "12", "jdoe", "12"},
      {" jdoe :77:8 ", "", "jdoe", "77:8"},
      {"jdoe", "", "jdoe", ""},
      {"jdoe", "12", "jdoe", "12"},
  };
  for (const Case& c : cases) {
    std::string user, label;
    SplitBullhornLogin(c.user, c.configured, user, label);
    EXPECT_EQ(user, c.sentUser) << c.user;
    EXPECT_EQ(label, c.sentLabel) << c.user;
  }
}

// STATUS and STATUSMESSAGE are found by element name in any letter case. Status goes through Trim
// here because " Failed " may keep its spaces, while Message is compared exactly. A body with no
// status element, as well as HTML, empty and malformed text, must give HasStatus false and empty
// strings without throwing.
TEST(BullhornReply, StatusAndMessageAreReadByNameInAnyCase) {
  struct Case {
    const char* body;
    bool hasStatus;
    const char *status, *message;
  } cases[] = {
      {"<RESPONSE><STATUS>SUCCESS</STATUS><STATUSMESSAGE>ok</STATUSMESSAGE></RESPONSE>", true, "SUCCESS", "ok"},
      {"<r><status> Failed </status><statusMessage>Bad login</statusMessage></r>", true, "Failed", "Bad login"},
      {"<r><Other>x</Other></r>", false, "", ""},
      {"<html><body>Back soon</body></html>", false, "", ""},
      {"", false, "", ""},
      {"<<garbage", false, "", ""},
  };
  for (const Case& c : cases) {
    const TBullhornReply reply = ParseBullhornReply(c.body);
    EXPECT_EQ(reply.HasStatus, c.hasStatus) << c.body;
    EXPECT_EQ(Trim(reply.Status), c.status) << c.body;
    EXPECT_EQ(reply.Message, c.message) << c.body;
  }
}

// ---- Profile import against the stand-in -------------------------------------------------------

class BullhornImportTest : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  TBullhornStandIn standIn;
  // Settings are built in SetUp rather than here, because they need the host that standIn.Start
  // returns.
  std::unique_ptr<testsupport::TAdvancedSettings> settings;
  std::unique_ptr<TBullhornConfiguration> config = TPersistentConfiguration::Create<TBullhornConfiguration>();

  void SetUp() override {
    // The returned host, port included, becomes the BaseURL override with SSL off, so every post
    // in this fixture goes over plain http to standIn.
    const std::string host = standIn.Start();
    settings = std::make_unique<testsupport::TAdvancedSettings>(
        std::map<std::string, std::string>{{"Bullhorn.Overrides.BaseURL", host}, {"Bullhorn.UseSSL", "0"}});
    config->Upload->Value = true;
    config->U->Value = "jdoe";
    // The password contains '=', and tests compare the sent password field byte for byte against
    // this value.
    config->P->Password = "s3cr=t";
  }

  // One record through a new connector; the posts the stand-in received.
  std::vector<TProfilePost> Post(const std::function<void(TBullhornAPIConnector&)>& Fill) {
    // Each call builds a fresh connector from the shared config, so changes made to config between
    // calls take effect. standIn.Posts() accumulates over the whole test, so callers count the
    // expected total themselves.
    TBullhornAPIConnector connector;
    connector.SetConfiguration(config.get());
    connector.Open();
    connector.NewRecord();
    Fill(connector);
    connector.SaveRecord();
    connector.Close();
    return standIn.Posts();
  }
};

TEST_F(BullhornImportTest, LoginPartsFollowTheUserNameAndTheLabelID) {
  struct Case {
    const char *user, *label, *sentUser, *sentLabel;
  } cases[] = {{"jdoe: 77", "", "jdoe", "77"}, {"jdoe: 77", "12", "jdoe", "12"}, {"jdoe", "", "jdoe", nullptr}};
  // The newest post is always at back(), and seen tracks how many posts should exist by now.
  size_t seen = 0;
  for (const Case& c : cases) {
    config->U->Value = c.user;
    config->PrivateLabelID->Value = c.label;
    const auto posts = Post([](TBullhornAPIConnector& b) { b.SetLastName("Lee"); });
    ASSERT_EQ(posts.size(), ++seen);
    const TProfilePost& p = posts.back();
    EXPECT_EQ(p.Value("username"), c.sentUser) << c.user;
    // With no label, the privateLabelID field is left out entirely rather than sent empty. A null
    // sentLabel marks that row.
    EXPECT_EQ(p.Has("privateLabelID"), c.sentLabel != nullptr) << c.user;
    if (c.sentLabel) {
      EXPECT_EQ(p.Value("privateLabelID"), c.sentLabel);
    }
    EXPECT_EQ(p.Value("password"), "s3cr=t");
  }
}

// Rows trace the name rules. First and middle names are joined with a space ("Ann B."). An empty
// first name leaves just the middle name. With neither, firstName is omitted. A record with no
// last name goes out as TBD/TBD when ExportCompanies is on and is not posted at all when it is
// off.
TEST_F(BullhornImportTest, NamesMiddleNamesAndTheTBDPlaceholder) {
  struct Case {
    const char *first, *middle, *last;
    bool companies;
    const char *sentFirst, *sentLast;  // null sentFirst: nothing posted
  } cases[] = {
      {"Ann", "B.", "Lee", true, "Ann B.", "Lee"},
      {"", "B.", "Lee", true, "B.", "Lee"},
      {"", "", "Lee", true, nullptr, "Lee"},
      {"Ann", "", "", true, "TBD", "TBD"},
      {"Ann", "", "", false, nullptr, nullptr},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.middle + " " + c.last);
    config->ExportCompanies->Value = c.companies;
    const auto posts = Post([&c](TBullhornAPIConnector& b) {
      b.SetFirstName(c.first);
      b.SetMiddleName(c.middle);
      b.SetLastName(c.last);
    });
    // A record that is not posted leaves the count at seen, so seen is not advanced.
    if (!c.sentFirst && !c.sentLast) {
      EXPECT_EQ(posts.size(), seen);
      continue;
    }
    ASSERT_EQ(posts.size(), ++seen);
    EXPECT_EQ(posts.back().Has("firstName"), c.sentFirst != nullptr);
    if (c.sentFirst) {
      EXPECT_EQ(posts.back().Value("firstName"), c.sentFirst);
    }
    EXPECT_EQ(posts.back().Value("lastName"), c.sentLast);
  }
}

// ExportCompanies is on by default, so a record with only a company name is posted as a Client
// profile. Both names are TBD and the company goes in clientCorporation_name.
TEST_F(BullhornImportTest, ACompanyRecordGoesAsTBDWithItsName) {
  const auto posts = Post([](TBullhornAPIConnector& b) { b.SetCompanyName("Acme, Inc."); });
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Value("firstName"), "TBD");
  EXPECT_EQ(posts[0].Value("lastName"), "TBD");
  EXPECT_EQ(posts[0].Value("clientCorporation_name"), "Acme, Inc.");
  EXPECT_EQ(posts[0].Value("profileType"), "Client");
}

// fill supplies more e-mails, addresses and phones than the mapping takes, so the body checks
// below can show which ones are dropped. Two phones of kind 3 fill the first two slots, and the
// extension "12" is appended as " ext. 12".
TEST_F(BullhornImportTest, FieldsOfEachRecordType) {
  auto fill = [](TBullhornAPIConnector& b) {
    b.SetLastName("Lee");
    b.SetCompanyName("Acme");
    b.SetTitle("Boss");
    b.SetDepartment("Sales");
    b.SetWebsite("http://acme.example");
    b.SetEmail(0, "a@acme.example");
    b.SetEmail(1, "b@acme.example");
    b.SetEmail(2, "c@acme.example");
    b.SetAddressLines(0, "1 Main St", "Suite 2");
    b.SetCity(0, "Springfield");
    b.SetState(0, "IL");
    b.SetZip(0, "62701");
    b.SetCountry(0, "USA");
    b.SetAddressLines(1, "9 Other Rd", "");
    b.SetCity(1, "Shelbyville");
    b.BeginPhones();
    b.AddPhone(3, "555-0101", "");
    b.AddPhone(3, "555-0102", "12");
    b.AddPhone(3, "555-0103", "");
    b.AddPhone(5, "555-0105", "");
    b.AddPhone(6, "555-0106", "");
    b.AddPhone(2, "555-0107", "");
    b.AddPhone(1, "555-0108", "");
    b.EndPhones();
  };
  struct Case {
    int recordType;
    // fields must each be present with exactly that value. absent lists names that must not appear
    // at all. Names not listed in either are not checked.
    std::map<std::string, std::string> fields;  // each sent with this value
    std::vector<std::string> absent;
  } cases[] = {
      {0,
       {{"profileType", "Client"}, {"clientCorporation_name", "Acme"}, {"occupation", "Boss"}, {"department", "Sales"},
        {"clientCorporation_companyURL", "http://acme.example"}, {"email", "a@acme.example"},
        {"email2", "b@acme.example"}, {"address1", "1 Main St"}, {"clientCorporation_address1", "1 Main St"},
        {"address2", "Suite 2"}, {"clientCorporation_address2", "Suite 2"}, {"city", "Springfield"},
        {"clientCorporation_city", "Springfield"}, {"state", "IL"}, {"clientCorporation_state", "IL"},
        {"Zip", "62701"}, {"clientCorporation_zip", "62701"}, {"phone", "555-0101"},
        {"phone2", "555-0102 ext. 12"}, {"mobile", "555-0107"}, {"clientCorporation_fax", "555-0108"}},
       {"email3", "companyName", "zip", "workPhone", "fax", "country"}},
      {1,
       {{"companyName", "Acme"}, {"occupation", "Boss"}, {"email", "a@acme.example"}, {"email2", "b@acme.example"},
        {"address1", "1 Main St"}, {"address2", "Suite 2"}, {"city", "Springfield"}, {"state", "IL"}, {"zip", "62701"},
        {"workPhone", "555-0101"}, {"phone2", "555-0102 ext. 12"}, {"phone", "555-0106"}, {"mobile", "555-0107"},
        {"fax", "555-0108"}},
       {"profileType", "department", "clientCorporation_companyURL", "clientCorporation_name",
        "clientCorporation_address1", "Zip", "clientCorporation_fax"}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordType);
    config->RecordType->Value = c.recordType;
    const auto posts = Post(fill);
    ASSERT_EQ(posts.size(), ++seen);
    const TProfilePost& p = posts.back();
    for (const auto& [name, value] : c.fields) EXPECT_EQ(p.Value(name), value) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(p.Has(name)) << name;
    // The third work phone and the voice mail go nowhere; nor do the second address and third e-mail.
    EXPECT_EQ(p.Body.find("555-0103"), std::string::npos);
    EXPECT_EQ(p.Body.find("555-0105"), std::string::npos);
    EXPECT_EQ(p.Body.find("Shelbyville"), std::string::npos);
    EXPECT_EQ(p.Body.find("c@acme.example"), std::string::npos);
  }
}

// The test checks the full body against a golden file, then the request path and headers, then
// reads the body back with Python's email parser. The values include commas, quotes, ampersands,
// '=' and '?', and a byte above 0x7F, to cover how each is encoded.
TEST_F(BullhornImportTest, TheRequestMatchesTheGoldenBodyAndPythonsEmailParserReadsIt) {
  config->U->Value = "jdoe: 77";
  config->BatchDescription->Value = "June fair";
  const auto posts = Post([](TBullhornAPIConnector& b) {
    b.SetFirstName("Ann");
    b.SetMiddleName("B.");
    b.SetLastName("Lee");
    b.SetCompanyName("Smith, \"Jones\" & Co");
    b.SetTitle("Head of \xe9tudes");
    b.SetDepartment("R&D");
    b.SetEmail(0, "ann@acme.example");
    b.SetAddressLines(0, "1 Main St", "Suite 2");
    b.SetCity(0, "Springfield");
    b.SetState(0, "IL");
    b.SetZip(0, "62701");
    b.BeginPhones();
    b.AddPhone(3, "555-0101", "7");
    b.AddPhone(1, "555-0199", "");
    b.EndPhones();
    b.SetWebsite("http://acme.example/?a=1&b=2");
  });
  ASSERT_EQ(posts.size(), 1u);
  const TProfilePost& p = posts[0];
  // The boundary is 27 dashes followed by 32 letters or digits, and the Content-Type must name
  // exactly that boundary.
  const std::regex boundary("-{27}[0-9A-Za-z]{32}");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(p.ContentType, found, boundary)) << p.ContentType;
  EXPECT_EQ(p.ContentType, "multipart/form-data; boundary=" + found.str());
  // The random boundary is replaced with a fixed text of the same dash prefix, so the golden file
  // stays the same from run to run.
  const std::string normalised = std::regex_replace(p.Body, boundary, "---------------------------BOUNDARY");
  const fs::path golden = BullhornDataDir() / "ProfileBody.expected";
  webtest::ExpectGoldenFile(golden, normalised);

  const auto recorded = standIn.Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  const auto& r = recorded[0];
  EXPECT_EQ(r.Path, kBullhornProfileImportPath);
  // The Host header must equal BullhornServiceHost, which here is the override host with its port.
  EXPECT_EQ(r.Header("Host"), BullhornServiceHost());
  EXPECT_EQ(r.Header("Accept"), "*/*");
  EXPECT_EQ(r.Header("Accept-Language"), "en-us");
  EXPECT_EQ(r.Header("Pragma"), "no-cache");
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)");
  // Content-Length must match the body's byte count exactly.
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(p.Body.size()));

  const char* python = "/usr/bin/python3";
  // The Python part is skipped rather than failed when python3 is not at this path.
  if (!fs::exists(python)) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the body is read back with Python's email parser");
  ostest::TempDir dir;
  // Content-Type and MIME-Version headers followed by a blank line make the file a MIME message,
  // so the parser reads the body as multipart.
  ostest::WriteFile(dir / "post", "Content-Type: " + p.ContentType + "\r\nMIME-Version: 1.0\r\n\r\n" + p.Body);
  std::string expected;
  // The expected output lists each part, in the order of p.Parts, as name=data on its own line,
  // with the data passed through ostest::Visible.
  for (const auto& part : p.Parts) expected += part.Name + "=" + ostest::Visible(part.Data) + "\n";
  const std::string script = (BullhornDataDir().parent_path().parent_path() / "bullhorn_multipart_readback.py").string();
  const std::string command = std::string(python) + " '" + script + "' '" + (dir / "post") + "' > '" + (dir / "out") + "'";
  // A non-zero exit stops the test before the output is compared.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ostest::ReadFile(dir / "out"), expected);
}

// Answers is keyed by ++number starting at 1, and each row makes exactly one post. "Failed" with a
// message raises that message. "FAILED" with none raises a fixed text, so the failure check
// ignores letter case. Any other non-empty status, such as PARTIAL, is accepted. HTML, empty and
// empty-status replies raise the unrecognised-reply message with the HTTP status, and the HTML
// case appends ": Maintenance".
TEST_F(BullhornImportTest, RepliesThatAreNoAcceptanceEndTheRecordWithAClearMessage) {
  struct Case {
    const char* name;
    TBullhornAnswer answer;
    const char* message;  // null: accepted
  };
  TBullhornAnswer failed;
  failed.Status = "Failed";
  failed.Message = "Invalid login";
  TBullhornAnswer silentFailure;
  silentFailure.Status = "FAILED";
  TBullhornAnswer other;
  other.Status = "PARTIAL";
  TBullhornAnswer html;
  html.Kind = TBullhornAnswer::Html;
  TBullhornAnswer nothing;
  nothing.Kind = TBullhornAnswer::Nothing;
  TBullhornAnswer noStatus;
  noStatus.Status = "";
  const Case cases[] = {
      {"failed", failed, "Invalid login"},
      {"failed silently", silentFailure, "Bullhorn refused the record and gave no reason"},
      {"another status", other, nullptr},
      {"html", html, "Unrecognized response from Bullhorn (HTTP status 200 (OK)): Maintenance"},
      {"empty", nothing, "Unrecognized response from Bullhorn (HTTP status 200 (OK))"},
      {"empty status", noStatus, "Unrecognized response from Bullhorn (HTTP status 200 (OK))"},
  };
  int number = 0;
  for (const Case& c : cases) {
    standIn.Answers[++number] = c.answer;
    const std::string message =
        MessageOf([this] { Post([](TBullhornAPIConnector& b) { b.SetLastName("Lee"); }); });
    EXPECT_EQ(message, c.message ? c.message : "(nothing raised)") << c.name;
  }
}

TEST_F(BullhornImportTest, TheLogShowsThePasswordAsAsterisksOnly) {
  ostest::TempDir home;
  // XDG_DATA_HOME points at a temporary folder, so the log file is created under it and read back
  // from there.
  ostest::ScopedEnv data("XDG_DATA_HOME", home.path());
  // Logging is switched on by editing the settings the fixture already installed, before the
  // connector is created in Post.
  settings->Values["Bullhorn.Debug.Logging"] = "1";
  // ForgetBullhornLog is called before posting and again after reading the file, bracketing the
  // one logged request.
  ForgetBullhornLog();
  // A user name that reads like the password's part must not move the mask.
  config->U->Value = "name=\"password\"";
  config->P->Password = "Pa55word";
  Post([](TBullhornAPIConnector& b) { b.SetLastName("Lee"); });
  const std::string log = ostest::ReadFile(home / "Velmora Technologies/XELT_Bullhorn.log");
  ForgetBullhornLog();
  EXPECT_EQ(log.find("Pa55word"), std::string::npos);
  // The URL is logged with http because the fixture turned SSL off.
  EXPECT_NE(log.find("URL: http://" + BullhornServiceHost() + kBullhornProfileImportPath), std::string::npos);
  EXPECT_NE(log.find("** Begin Header **"), std::string::npos);
  // The password line shows exactly eight asterisks. The next check shows that the user-name text
  // matching the password part's name still appears in full.
  EXPECT_NE(log.find("\t********\r\n"), std::string::npos);
  EXPECT_NE(log.find("\tname=\"password\"\r\n"), std::string::npos);
  EXPECT_NE(log.find("** Begin Response **"), std::string::npos);
  EXPECT_NE(log.find("<STATUS>SUCCESS</STATUS>"), std::string::npos);
  EXPECT_NE(log.find("** End Response **"), std::string::npos);
}

TEST(BullhornImportTls, TheSecureFlagPostsOverHttpsToTheOverrideHost) {
  // Proxy variables are cleared so the https request goes straight to standIn. The test CA bundle
  // lets the client accept the certificate that Start(true, ...) serves.
  ostest::ScopedEnv http("http_proxy", nullptr);
  ostest::ScopedEnv https("https_proxy", nullptr);
  ostest::ScopedEnv all("all_proxy", nullptr);
  ostest::TempDir dir;
  const auto certs = testsupport::WriteTestCertificates(dir.path());
  http::SetCaBundle(certs.CaFile);
  TBullhornStandIn standIn;
  const std::string host = standIn.Start(true, certs.CertFile, certs.KeyFile);
  testsupport::TAdvancedSettings settings(
      std::map<std::string, std::string>{{"Bullhorn.Overrides.BaseURL", host}, {"Bullhorn.UseSSL", "1"}});
  auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
  config->U->Value = "jdoe";
  config->P->Password = "pw";
  std::string message;
  {
    TBullhornAPIConnector connector;
    connector.SetConfiguration(config.get());
    connector.NewRecord();
    connector.SetLastName("Lee");
    message = MessageOf([&] { connector.SaveRecord(); });
  }
  // The CA bundle is reset once the connector is gone, so later tests do not keep the test CA.
  http::SetCaBundle("");
  EXPECT_EQ(message, "(nothing raised)");
  const auto recorded = standIn.Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  // Tls being true shows the request arrived over https.
  EXPECT_TRUE(recorded[0].Tls);
  EXPECT_EQ(recorded[0].Path, kBullhornProfileImportPath);
}

TEST(BullhornImportHost, WithoutAHostThePostNamesTheKeyToSet) {
  // Settings with no values give neither a host nor an override, so SaveRecord throws, and its
  // message must contain kBullhornServiceHostKey.
  testsupport::TAdvancedSettings settings;
  auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
  TBullhornAPIConnector connector;
  connector.SetConfiguration(config.get());
  connector.NewRecord();
  connector.SetLastName("Lee");
  EXPECT_NE(MessageOf([&] { connector.SaveRecord(); }).find(kBullhornServiceHostKey), std::string::npos);
}

// Both the API connector and the CSV connector reject a configuration of another class in
// SetConfiguration, each with the same message.
TEST(BullhornConnectors, AnotherConfigurationClassIsRefused) {
  TSimplePathConfiguration other;
  TBullhornAPIConnector api;
  TBullhornCSVConnector csv;
  EXPECT_EQ(MessageOf([&] { api.SetConfiguration(&other); }), "Tova connector: Invalid settings type");
  EXPECT_EQ(MessageOf([&] { csv.SetConfiguration(&other); }), "Tova connector: Invalid settings type");
}

}  // namespace
