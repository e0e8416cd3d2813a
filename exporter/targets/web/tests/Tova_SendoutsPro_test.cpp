#include "exporter/targets/web/Tova_SendoutsPro.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SendoutsStandIn.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"
#include "platform/stream.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace sendouts_connection_test {

using sendoutstest::TSendoutsStandIn;

// Every data file lives under "sendouts/" in the test data, so callers pass only the bare file
// name.
std::string DataFile(const std::string& name) { return webtest::TestDataFile("sendouts/" + name); }

// The golden file named here holds the exact text the envelope builders must produce.
void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(DataFile(name), text);
}

// "\xHH" stands for a byte in the table.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\x" is unescaped only when both hex digits are inside the string: for "a\xHH" (size 5) at
    // i=1, 1+3=4 < 5 holds, while a trailing "\x" followed by one digit stays literal; std::stoi
    // throws on a non-hex pair.
    if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      // Skips the 'x' and the two digits; the loop's ++i then steps past the last of the four
      // characters.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- Settings ---------------------------------------------------------------------------------

TEST(SendoutsSettings, PropertiesAndEnumerationsInTheirOrder) {
  auto config = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
  std::vector<std::string> names;
  // Property order is part of the stored format, so the whole list is compared, not just its
  // members.
  for (int i = 0; i < config->PropertyCount(); ++i) names.push_back(config->Properties(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"ClientID", "U", "P", "RecordType", "BatchDescription",
                                             "RememberBatchDescription", "CODupAction", "CNDupAction",
                                             "HMDupAction", "HMDupChecking", "CNDupChecking", "COTemplateName",
                                             "HMTemplateName", "CNTemplateName"}));
  EXPECT_EQ(seSendoutsFirstName->Text, "FirstName");
  EXPECT_EQ(seSendoutsLastName->Text, "LastName");
  EXPECT_EQ(seSendoutsEmail->Text, "Email");
  EXPECT_EQ(seSendoutsNew->Text, "New");
  EXPECT_EQ(seSendoutsAppend->Text, "Append");
  EXPECT_EQ(seSendoutsSkip->Text, "Skip");
  // A set is stored sorted and comma-joined.
  config->HMDupChecking->Include(seSendoutsLastName);
  config->HMDupChecking->Include(seSendoutsEmail);
  config->HMDupChecking->Include(seSendoutsFirstName);
  EXPECT_EQ(config->HMDupChecking->GetAsString(), "Email,FirstName,LastName");
}

TEST(SendoutsSettings, CompleteWithARememberedLoginAndNoUnrememberedDescription) {
  // Across these rows, completeness needs a remembered password, a non-blank user, a non-empty
  // client id, and a description that is blank (whitespace counts) unless it is remembered.
  const struct {
    bool remember;
    const char* user;
    const char* client;
    bool rememberDescription;
    const char* description;
    bool complete;
  } cases[] = {
      {true, "ann", "Acme", false, "", true},
      {true, "ann", "Acme", false, " \t", true},
      {true, "ann", "Acme", false, "May batch", false},
      {true, "ann", "Acme", true, "May batch", true},
      {true, "ann", "Acme", true, "", true},
      {false, "ann", "Acme", true, "", false},
      {true, " ", "Acme", true, "", false},
      {true, "ann", "", true, "", false},
  };
  for (const auto& c : cases) {
    auto config = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
    config->P->Remember = c.remember;
    config->U->Value = c.user;
    config->ClientID->Value = c.client;
    config->RememberBatchDescription->Value = c.rememberDescription;
    config->BatchDescription->Value = c.description;
    // Unlike SmartSearch, both the strict and the lenient check give the same answer for every
    // row.
    EXPECT_EQ(config->IsComplete(false), c.complete) << c.user << "/" << c.client << "/" << c.description;
    EXPECT_EQ(config->IsComplete(true), c.complete) << c.user << "/" << c.client << "/" << c.description;
  }
}

TEST(SendoutsSettings, AssignCopiesAllFourteen) {
  auto from = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
  from->ClientID->Value = "Acme";
  from->U->Value = "ann";
  from->P->Password = "pw";
  from->P->Remember = true;
  from->RecordType->Value = "CN";
  from->BatchDescription->Value = "May";
  from->RememberBatchDescription->Value = true;
  from->CODupAction->Value = seSendoutsNew;
  from->CNDupAction->Value = seSendoutsSkip;
  from->HMDupAction->Value = seSendoutsAppend;
  from->HMDupChecking->Include(seSendoutsEmail);
  from->CNDupChecking->Include(seSendoutsFirstName);
  from->COTemplateName->Value = "co";
  from->HMTemplateName->Value = "hm";
  from->CNTemplateName->Value = "cn";
  auto to = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
  to->Assign(from.get());
  // Properties the cast rejects are skipped by this loop; the checks after it cover the password
  // fields, the remembered flag, an action value and a set member directly.
  for (int i = 0; i < from->PropertyCount(); ++i) {
    auto* a = dynamic_cast<TPersistentStringBasedProperty*>(from->Properties(i));
    auto* b = dynamic_cast<TPersistentStringBasedProperty*>(to->Properties(i));
    if (a && b) {
      EXPECT_EQ(a->GetAsString(), b->GetAsString()) << a->Name;
    }
  }
  EXPECT_EQ(to->P->Password, "pw");
  EXPECT_TRUE(to->P->Remember);
  EXPECT_TRUE(to->RememberBatchDescription->Value);
  EXPECT_EQ(to->CODupAction->Value, seSendoutsNew);
  EXPECT_TRUE(to->CNDupChecking->Contains(seSendoutsFirstName));
}

// ---- The hash -----------------------------------------------------------------------------------

// The same table is recomputed by Python's hashlib and base64 (sendouts_hash_check.py).
TEST(SendoutsHash, TheTableAgreesWithHashlib) {
  // Each row that is neither blank nor starting with '#' has four tab-separated cells: client id,
  // user name and password (with "\xHH" escapes), then the expected hash.
  std::istringstream table(ostest::ReadFile(DataFile("hashes.tsv")));
  std::string line;
  int rows = 0;
  std::vector<std::string> hashes;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    size_t start = 0;
    // Splitting on every tab keeps empty cells, so a row with an empty field still yields four
    // cells; a row with no tab gives one cell and fails the assert below.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    ASSERT_EQ(cells.size(), 4u) << line;
    const std::string hash = SendoutsPasswordHash(Unescape(cells[0]), Unescape(cells[1]), Unescape(cells[2]));
    EXPECT_EQ(hash, cells[3]) << line;
    // 28 characters is the padded base64 length of a 20-byte digest.
    EXPECT_EQ(hash.size(), 28u);
    EXPECT_EQ(hash, TSendoutsStandIn::Hash(Unescape(cells[0]), Unescape(cells[1]), Unescape(cells[2])));
    hashes.push_back(hash);
    ++rows;
  }
  // The checks below index hashes[0] to hashes[6], so the table needs at least seven rows in that
  // fixed order.
  ASSERT_GE(rows, 7);
  // Client id and user name ignore case; the password does not.
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], hashes[2]);
  EXPECT_NE(hashes[0], hashes[3]);
  EXPECT_NE(hashes[3], hashes[4]);
  // Only ASCII letters change case.
  EXPECT_EQ(hashes[5], hashes[6]);
  // Two names that differ in a single non-ASCII byte must hash differently, because only ASCII
  // letters are folded.
  EXPECT_NE(SendoutsPasswordHash("Caf\xE9", "x", "p"), SendoutsPasswordHash("Caf\xC9", "x", "p"));
}

// ---- Envelopes ----------------------------------------------------------------------------------

TEST(SendoutsEnvelopes, TheTwoGoldenTexts) {
  ExpectGolden("credentials.expected",
               SendoutsCredentialsEnvelope(sendoutstest::kNamespace, "Acme Staffing", "ann",
                                           "kJaGv25l4pXGf96jwu3SvJx2wrA="));
  // The document holds CR LF pairs, an entity and quotes, so the golden text fixes how each is
  // escaped inside the envelope.
  ExpectGolden("import.expected",
               SendoutsImportEnvelope(sendoutstest::kNamespace,
                                      "<?xml version=\"1.0\" ?>\r\n<Content>\r\n<A>R&amp;D \"x\"</A>\r\n</Content>\r\n"));
}

TEST(SendoutsEnvelopes, ValuesAreEscapedInTheirElements) {
  // Each value carries markup characters so that escaping in all three elements is visible.
  const std::string envelope = SendoutsCredentialsEnvelope("urn:x", "A&B<C", "u<&>", "h&<");
  EXPECT_NE(envelope.find("<ClientName>A&amp;B&lt;C</ClientName>"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find("<UserName>u&lt;&amp;&gt;</UserName>"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find("<PasswordHash>h&amp;&lt;</PasswordHash>"), std::string::npos) << envelope;
  // Parsing the envelope back must return the original values; the test looks up the elements by
  // upper-case names and expects them to be found.
  std::unique_ptr<TElement> root = ReadSoapReply(envelope);
  TElement* op = SoapReplyBody(*root)->FindFirst("CHECKCREDENTIALSHASH");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetChildText("CLIENTNAME"), "A&B<C");
  EXPECT_EQ(op->GetChildText("USERNAME"), "u<&>");
  EXPECT_EQ(op->GetChildText("PASSWORDHASH"), "h&<");
  // Every byte of the envelope must be plain ASCII.
  for (char c : envelope) EXPECT_LT(static_cast<unsigned char>(c), 128u);
}

// ---- The connection against the stand-in ------------------------------------------------------

class SendoutsConnection : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  testsupport::TAdvancedSettings keys;
  TSendoutsStandIn s;

  void SetUp() override {
    s.Start();
    keys.Values[SendoutsServiceURLKey] = s.BaseUrl();
    keys.Values[SendoutsServiceNamespaceKey] = sendoutstest::kNamespace;
  }
  // Resets the default HTTP timeouts so a test that shortens them does not affect the next test.
  void TearDown() override { http::SetDefaultTimeouts(0, 0); }
};

TEST_F(SendoutsConnection, TheLoginSendsTheHashWithItsSoapAction) {
  EXPECT_EQ(webtest::RaisedText([&] { CheckSendoutsLogin("ACME staffing", "Ann", "Secret"); }), "(no error)");
  EXPECT_EQ(webtest::RaisedText([&] { CheckSendoutsLogin("Acme Staffing", "ann", "secret"); }),
            "Error logging into Sendouts.\rPlease check to make sure your Client ID, Username, and Password are "
            "correct.");
  const std::vector<sendoutstest::Call> calls = s.Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.Operation, "CheckCredentialsHash");
    // The SOAPAction header is the namespace followed by the operation name, wrapped in double
    // quotes.
    EXPECT_EQ(call.SoapAction, std::string("\"") + sendoutstest::kNamespace + "CheckCredentialsHash\"");
    // The hash, never the password.
    EXPECT_EQ(call.Envelope.find("Secret"), std::string::npos);
    EXPECT_EQ(call.Envelope.find("secret"), std::string::npos);
  }
  // The envelope is the one built, exactly, behind the declaration the SOAP layer gives it.
  EXPECT_EQ(calls[1].Envelope, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + GetSendoutsConnection().CredentialsRequest);
  EXPECT_TRUE(GetSendoutsConnection().UseHash);
}

TEST_F(SendoutsConnection, EscapedValuesArriveAsTheyWere) {
  s.ClientID = "A&B<C";
  s.UserName = "u<&>";
  s.Password = "pw&<";
  EXPECT_TRUE(GetSendoutsConnection().CheckLogin("A&B<C", "u<&>", "pw&<"));
  EXPECT_NE(s.Calls().at(0).Envelope.find("<ClientName>A&amp;B&lt;C</ClientName>"), std::string::npos);
}

TEST_F(SendoutsConnection, ADocumentWithLineBreaksArrivesWithNumericReferences) {
  const std::string document = "<?xml version=\"1.0\" ?>\r\n<Content>\r\n<Records></Records>\r\n</Content>\r\n";
  // Starting from a non-empty value shows that ImportXml clears the error on success.
  std::string error = "stale";
  EXPECT_TRUE(GetSendoutsConnection().ImportXml(document, error));
  EXPECT_EQ(error, "");
  const sendoutstest::Call call = s.Calls().at(0);
  EXPECT_EQ(call.Operation, "ImportXml");
  EXPECT_EQ(call.SoapAction, std::string("\"") + sendoutstest::kNamespace + "ImportXml\"");
  EXPECT_NE(call.Envelope.find("<sXML>&lt;?xml version=&quot;1.0&quot; ?&gt;&#13;&#10;&lt;Content&gt;&#13;&#10;"),
            std::string::npos)
      << call.Envelope;
  ASSERT_EQ(s.Batches().size(), 1u);
  EXPECT_EQ(s.Batches()[0].Document, document);
}

TEST_F(SendoutsConnection, ARefusalHandsBackTheServiceText) {
  s.RefuseBatch[1] = "Invalid <template>";
  std::string error;
  EXPECT_FALSE(GetSendoutsConnection().ImportXml("<?xml version=\"1.0\" ?>\r\n<Content></Content>\r\n", error));
  // The refusal text is handed back unescaped, exactly as the service sent it.
  EXPECT_EQ(error, "Invalid <template>");
}

TEST_F(SendoutsConnection, FaultsAndMissingKeysReachTheCaller) {
  // A SOAP Fault surfaces as ERemotableException carrying the fault string.
  s.FaultOn["CheckCredentialsHash"] = "Server was unable to process request.";
  try {
    CheckSendoutsLogin("Acme Staffing", "ann", "Secret");
    ADD_FAILURE() << "no error";
  } catch (const ERemotableException& e) {
    EXPECT_EQ(e.FaultString, "Server was unable to process request.");
  }
  // With only the namespace key removed, the error names that key.
  keys.Values.erase(SendoutsServiceNamespaceKey);
  EXPECT_EQ(webtest::RaisedText([&] { CheckSendoutsLogin("Acme Staffing", "ann", "Secret"); }),
            "The address of the service is not set: enter it in the advanced setting \"Sendouts.Service.Namespace\".");
  // With both keys missing the URL key is reported, so it is checked first.
  keys.Values.erase(SendoutsServiceURLKey);
  EXPECT_EQ(webtest::RaisedText([&] { CheckSendoutsLogin("Acme Staffing", "ann", "Secret"); }),
            "The address of the service is not set: enter it in the advanced setting \"Sendouts.Service.URL\".");
  EXPECT_EQ(s.Calls().size(), 1u);
}

TEST_F(SendoutsConnection, TheHookReplacesOnlyItsOperations) {
  TSendoutsSoapConnection& connection = GetSendoutsConnection();
  // Replacement bodies the hook puts in place of the SOAP client's own request.
  connection.CredentialsRequest = "<credentials/>";
  connection.ImportRequest = "<import/>";
  const struct {
    const char* method;
    const char* sent;
  } cases[] = {{"ImportXml", "<import/>"},
               {"IMPORTXML", "<import/>"},
               {"CheckCredentials", "<credentials/>"},
               {"checkcredentialshash", "<credentials/>"},
               {"Other", "the client's own request"}};
  // Operation names are matched ignoring case; both credential operations get the credentials
  // body, and any other operation keeps its request unchanged.
  for (const auto& c : cases) {
    TStringStream request("the client's own request");
    // DoBeforeExecute may overwrite the request stream in place before it is sent.
    connection.Client().DoBeforeExecute(c.method, request);
    EXPECT_EQ(request.DataString(), c.sent) << c.method;
  }
}

}  // namespace sendouts_connection_test
