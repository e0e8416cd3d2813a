// The erecruit services and login against the stand-in: the Base URL rules, the login over the
// id list, the reply checks and the cookies a login carries to its later calls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "components/base/codecs/zanHash.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "exporter/targets/web/tests/ErecruitStandIn.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace {

using erecruittest::TErecruitStandIn;

// Sets the vendor address setting to a fixed https address for the fixture's lifetime, so the
// login's Referer is built from that address rather than from the test server's own URL.
class VendorAddress : public testsupport::TAdvancedSettings {
public:
  VendorAddress()
      : TAdvancedSettings(std::map<std::string, std::string>{{kErecruitVendorAddressKey, "https://vendor.example/"}}) {}
};

// Each test gets a fresh TErecruitStandIn and its own settings; tests that call standIn.Start()
// talk to that server.
class ErecruitTest : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  VendorAddress vendor_;
  TErecruitStandIn standIn;
};

// Returns the Message of the Exception that body raises, or "(nothing raised)" when it returns
// normally, so a missing raise still fails the equality check with a readable value; other
// exception types are not caught.
std::string MessageOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "(nothing raised)";
}

TEST(ErecruitServices, BaseURLRules) {
  struct Case {
    const char* url;
    const char* base;  // null: raises message
    const char* message;
  } cases[] = {
      {"  https://crm.example/app/VelmoraRESTServices/ ", "https://crm.example/app/", nullptr},
      {"http://crm.example/app/VelmoraRESTServices", "http://crm.example/app/", nullptr},
      {"http://crm.example", "http://crm.example/", nullptr},
      {"HTTPS://crm.example", nullptr, "Invalid URL.  URL must begin with http:// or https://"},
      {"crm.example", nullptr, "Invalid URL.  URL must begin with http:// or https://"},
      {"https://", nullptr, "URL is invalid"},
      {"http://--/", nullptr, "URL is invalid"},
      {"   ", nullptr, "Base URL is blank"},
  };
  for (const Case& c : cases) {
    // A null base means the constructor must raise, and only its message is compared.
    if (c.base) {
      TerecruitServices s(c.url);
      EXPECT_EQ(s.BaseURL, c.base) << c.url;
      EXPECT_EQ(s.ServicesRoot, std::string(c.base) + "VelmoraRESTServices/");
      EXPECT_EQ(s.ImportURL, std::string(c.base) + "VelmoraRESTServices/velmora/do/import/");
      EXPECT_EQ(s.InternalEntityIDsURL, std::string(c.base) + "VelmoraRESTServices/Lookup/InternalEntityIDs");
      // UsesTls is expected to be true exactly when the base starts with lowercase "https".
      EXPECT_EQ(s.UsesTls, std::string(c.base).rfind("https", 0) == 0);
    } else {
      EXPECT_EQ(MessageOf([&] { TerecruitServices s(c.url); }), c.message) << c.url;
    }
  }
}

// Codes 10 to 30 expand the detail into a sentence, 1000 prefixes "Server error: ", and an empty
// or unknown code returns the detail unchanged.
TEST(ErecruitServices, ErrorCodesBecomeTheirTexts) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"10", "UserName"}, "The UserName parameter is missing."},
      {{"11", "EntityID"}, "The EntityID parameter is invalid."},
      {{"20", "User"}, "User was not found."},
      {{"30", "Import"}, "Import is not supported."},
      {{"1000", "boom"}, "Server error: boom"},
      {{"", "as is"}, "as is"},
      {{"99", "other"}, "other"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormatErecruitError(in.first, in.second), out);
}

TEST_F(ErecruitTest, LoginTriesTheIdsInOrderAndCarriesItsCookieAfterwards) {
  // Makes the authenticate replies gzip-compressed, so the login passes only if the client
  // inflates them.
  standIn.GzipAuthenticate = true;
  const std::string url = standIn.Start();
  TerecruitServices* services = GetErecruitServices(url);
  TerecruitUserAccess* access = services->GetInternalEntityIDList()->GetUserAccess("jo smith", "p&ss w+rd%");
  EXPECT_EQ(access->UserID, "12345");
  const auto auths = standIn.Authentications();
  // One authentication attempt per id in the server's list, sent in list order; the third is the
  // one that yields user id 12345.
  ASSERT_EQ(auths.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(auths[i].EntityID, standIn.IDs[i]);
    EXPECT_EQ(auths[i].UserName, "jo smith");
    EXPECT_EQ(auths[i].Password, "p&ss w+rd%");  // encoded once: decoding once gives it back
  }
  TerecruitUserEntityList* entities = access->GetEntities();
  ASSERT_EQ(entities->Items.size(), 3u);
  EXPECT_EQ(entities->Items[1]->EntityID, "E2");
  EXPECT_EQ(entities->Items[1]->Name, "Second");
  // The entity hash is the SHA1 Base64 digest of its id; the export configuration later finds the
  // entity by this value.
  EXPECT_EQ(entities->Items[1]->Hash, SHA1Base64Digest("E2"));

  const auto seen = standIn.Recorded();
  // Five requests: the id lookup at index 0, the three authentications at 1 to 3, and the entity
  // lookup at 4.
  ASSERT_EQ(seen.size(), 5u);
  const auto& auth = seen[1];
  // Form encoding turns spaces into "+" and "&", "+", "%" into %26, %2B, %25; EntityID=100 is the
  // first id from the list.
  EXPECT_EQ(auth.Body, "UserName=jo+smith&Password=p%26ss+w%2Brd%25&EntityID=100");
  EXPECT_EQ(auth.Header("Referer"), "https://vendor.example/VelmoraRESTServices/authenticate");
  EXPECT_EQ(auth.Header("Pragma"), "no-cache");
  EXPECT_EQ(auth.Header("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(auth.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_NE(auth.Header("User-Agent").find("MSIE 8.0"), std::string::npos);
  // The id lookup goes out before any login, so it carries no cookie; the entity lookup carries
  // the cookie set by the accepted login.
  EXPECT_EQ(seen[0].Header("Cookie"), "");
  EXPECT_EQ(seen[4].Path, "/VelmoraRESTServices/Lookup/InternalEntities/12345");
  EXPECT_EQ(seen[4].Cookie(TErecruitStandIn::kCookie), TErecruitStandIn::kCookieValue);

  // The same login again is the cached one: no request.
  EXPECT_EQ(GetErecruitServices(url)->GetInternalEntityIDList()->GetUserAccess("jo smith", "p&ss w+rd%"), access);
  EXPECT_EQ(access->GetEntities(), entities);
  EXPECT_EQ(standIn.Recorded().size(), 5u);
}

// Each case starts its own server and runs the whole chain to GetEntities, so a failure at any
// step comes out as the message.
TEST_F(ErecruitTest, FailuresOfTheLoginAndTheLookups) {
  struct Case {
    const char* name;
    std::function<void(TErecruitStandIn&)> setUp;
    std::string message;
    // When false, only the start and end of the message are checked, because the middle holds the
    // server's HTTP reply text.
    bool exact;
  };
  const std::vector<Case> cases = {
      {"every id refused", [](TErecruitStandIn& s) { s.AcceptedID = "none"; }, "User was not found.", true},
      {"refusal without a bar",
       [](TErecruitStandIn& s) {
         s.AcceptedID = "none";
         s.RefuseMessage = "Locked out";
       },
       "Locked out", true},
      {"no ids", [](TErecruitStandIn& s) { s.IDs.clear(); }, "No internal entity IDs provided by server", true},
      {"no entities", [](TErecruitStandIn& s) { s.EntitiesBody = erecruittest::ListResponse("<Other/>"); },
       "No entities were returned from the server for this user.", true},
      {"entities refused", [](TErecruitStandIn& s) { s.EntitiesBody = erecruittest::ErrorResponse("1000|down"); },
       "Server error: down", true},
      {"id lookup not XML", [](TErecruitStandIn& s) { s.IDLookupBody = "<<nonsense"; },
       "Could not parse response.\r\n(Element \"ListResponse\" not found)", true},
      {"id lookup refused", [](TErecruitStandIn& s) { s.IDLookupBody = erecruittest::ErrorResponse("20|User"); },
       "Could not parse response.\r\n(Expected element \"ListResponse\", got \"ErrorResponse\")", true},
      {"id lookup HTTP error", [](TErecruitStandIn& s) { s.IDLookupStatus = 500; },
       "\r\n\r\nPlease make sure the Base URL is correct.", false},
  };
  for (const Case& c : cases) {
    TErecruitStandIn s;
    c.setUp(s);
    const std::string url = s.Start();
    std::string got = MessageOf([&] {
      GetErecruitServices(url)->GetInternalEntityIDList()->GetUserAccess("jo", "pw")->GetEntities();
    });
    if (c.exact) {
      EXPECT_EQ(got, c.message) << c.name;
    } else {
      // The message must start with the HTTP status line and end with the Base URL hint.
      EXPECT_EQ(got.rfind("Error: HTTP/1.1 500", 0), 0u) << c.name << ": " << got;
      EXPECT_TRUE(got.size() > c.message.size() && got.substr(got.size() - c.message.size()) == c.message) << got;
    }
  }
}

// An empty EntityHash raises "Entity not specified"; the hash of listed entity E3 selects it; the
// hash of E9, which the server does not list, raises "Entity no longer available".
TEST_F(ErecruitTest, TheExportFindsTheStoredEntityByItsHash) {
  const std::string url = standIn.Start();
  auto config = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  config->BaseURL->Value = url;
  config->U->Value = "jo";
  config->P->Password = "pw";
  EXPECT_EQ(MessageOf([&] { OpenErecruitUserConnection(config.get()); }), "Entity not specified");
  config->EntityHash->Value = SHA1Base64Digest("E3");
  auto session = CreateErecruitExportSession(config.get());
  EXPECT_EQ(session->EntityID(), "E3");
  EXPECT_EQ(session->UserID(), "12345");
  // Opening again with the same configuration returns the session's existing connection.
  EXPECT_EQ(OpenErecruitUserConnection(config.get()), session->Connection);
  config->EntityHash->Value = SHA1Base64Digest("E9");
  EXPECT_EQ(MessageOf([&] { OpenErecruitUserConnection(config.get()); }), "Entity no longer available");
}

TEST_F(ErecruitTest, LogsInAndImportsOverHttps) {
  ostest::TempDir dir;
  auto certs = testsupport::WriteTestCertificates(dir.path());
  // The client must trust the test CA to accept the server's certificate; the bundle is cleared
  // again after the upload.
  http::SetCaBundle(certs.CaFile);
  const std::string url = standIn.Start(true, certs.CertFile, certs.KeyFile);
  ASSERT_EQ(url.rfind("https://", 0), 0u);
  auto config = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  config->BaseURL->Value = url;
  config->U->Value = "jo";
  config->P->Password = "pw";
  config->EntityHash->Value = SHA1Base64Digest("E1");
  auto session = CreateErecruitExportSession(config.get());
  session->UploadBatch("<Batch></Batch>");
  http::SetCaBundle("");
  EXPECT_EQ(standIn.Imports().size(), 1u);
  // Every request, login and import alike, must have gone over TLS.
  for (const auto& r : standIn.Recorded()) EXPECT_TRUE(r.Tls);
}

TEST(ErecruitConfiguration, CompleteWithARememberedPasswordAndCopiesItsFour) {
  auto a = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  // An empty configuration counts as complete only when the argument is true; with all four values
  // set and the password remembered, it is complete either way.
  EXPECT_FALSE(a->IsComplete(false));
  EXPECT_TRUE(a->IsComplete(true));
  a->BaseURL->Value = "http://x";
  a->U->Value = "u";
  a->P->Password = "p";
  a->P->Remember = true;
  a->EntityHash->Value = "h";
  EXPECT_TRUE(a->IsComplete(false));
  auto b = TPersistentConfiguration::Create<TerecruitExportConfiguration>();
  // Assign copies the base URL, user, password with its Remember flag, and entity hash.
  b->Assign(a.get());
  EXPECT_EQ(b->BaseURL->Value, "http://x");
  EXPECT_EQ(b->U->Value, "u");
  EXPECT_EQ(b->P->Password, "p");
  EXPECT_TRUE(b->P->Remember);
  EXPECT_EQ(b->EntityHash->Value, "h");
}

}  // namespace
