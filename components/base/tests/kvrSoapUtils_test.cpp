/*
 * Tests the SOAP client TkvrHTTPRIO and its reply helpers, mostly against a loopback HTTP server.
 * Execute first runs DoBeforeExecute, where OnRequestStream may rewrite the generated envelope and
 * OnBeforeExecute then sees it. It then posts the result with a quoted SOAPAction header made from
 * SoapActionPrefix and the method name. The raw reply goes to OnAfterExecute and is returned.
 * ReadSoapReply parses a reply into a TElement tree with upper-case element names, SoapReplyBody
 * finds its Body, and RaiseSoapFault turns a Fault into ERemotableException. Replies that are not
 * envelopes, and transport failures, become ESOAPHTTPException carrying the HTTP status.
 */
#include "components/base/process/kvrSoapUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "components/base/settings/zanSimpleXML.h"
#include "platform/http.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/soapmock.h"

namespace {

// The request arrives positioned at its end, yet both handlers see position 0 and it is back at 0
// afterwards. The hook runs before the event, and the hook's replacement text is what remains.
TEST(SoapUtils, TheHookRewritesTheRequestFromItsStart) {
  TkvrHTTPRIO rio;
  std::vector<std::string> seen;
  rio.OnRequestStream = [&seen](const std::string& method, TStream& request) {
    EXPECT_EQ(request.Position(), 0);
    seen.push_back(method);
    request.SetSize(0);
    const std::string envelope = "<Envelope>mine</Envelope>";
    request.WriteBuffer(envelope.data(), static_cast<int64_t>(envelope.size()));
  };
  rio.OnBeforeExecute = [&seen](const std::string& method, TStream& request) {
    EXPECT_EQ(request.Position(), 0);
    seen.push_back("event " + method);
  };
  TStringStream request("<Envelope>generated</Envelope>");
  request.SetPosition(request.Size());
  rio.DoBeforeExecute("Login", request);
  EXPECT_EQ(request.DataString(), "<Envelope>mine</Envelope>");
  EXPECT_EQ(request.Position(), 0);
  EXPECT_EQ(seen, std::vector<std::string>({"Login", "event Login"}));
}

// With no handlers set, neither content nor position changes, so position 3 shows nothing was
// rewound.
TEST(SoapUtils, WithoutAHookTheRequestIsLeftAlone) {
  TkvrHTTPRIO rio;
  TStringStream request("<Envelope/>");
  request.SetPosition(3);
  rio.DoBeforeExecute("Login", request);
  EXPECT_EQ(request.DataString(), "<Envelope/>");
  EXPECT_EQ(request.Position(), 3);
}

// A service that answers each path with a fixed status and body; "/silent" challenges for a
// Digest sign-in and then says nothing until the service goes.
struct SoapService {
  // lock, released and release let the /silent handler wait until the destructor sets release, so
  // its request ends with the service rather than after 60 seconds.
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  testsupport::TLoopbackHttpServer server;
  // release is set and waiters are woken before Stop, so a handler blocked in wait_for returns
  // before the server is stopped.
  ~SoapService() {
    {
      std::lock_guard<std::mutex> guard(lock);
      release = true;
    }
    released.notify_all();
    server.Stop();
  }
  SoapService() {
    // The reply id is "S-" plus the byte length of the request's Body element, so a test can tell
    // which body arrived. The 40-byte element the hook writes gives "S-40".
    server.Post("/soap", [](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
      res.ContentType = "text/xml; charset=utf-8";
      res.Body = testsupport::SoapResultEnvelope("<LoginResponse><id>S-" +
                                                 std::to_string(testsupport::SoapBodyElement(req.Body).size()) +
                                                 "</id></LoginResponse>");
    });
    // A real SOAP fault with status 500 whose detail is a small XML element.
    server.Post("/fault", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 500;
      res.ContentType = "text/xml";
      res.Body = testsupport::SoapFaultEnvelope("soap:Server", "Invalid login",
                                                "<error xmlns=\"urn:x\"><code>0x8004</code><text>bad</text></error>");
    });
    // A detail whose attribute name has a byte above 0x7F: the reader takes it, the writer
    // could not write it again.
    server.Post("/oddfault", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 500;
      res.ContentType = "text/xml; charset=utf-8";
      res.Body = testsupport::SoapFaultEnvelope("soap:Client", "Duplicate record", "<err n\xC3\xBCm=\"1\">dup</err>");
    });
    // Status 200 with plain text that is no XML.
    server.Post("/garbage", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.ContentType = "text/html";
      res.Body = "Service down for maintenance";
    });
    server.Post("/missing", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 404;
      res.Body = "<html>not here</html>";
    });
    // RequireSignIn puts a Digest sign-in in front of this path, so with a wrong password the body
    // is never served and the client sees 401.
    server.Post("/private", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Body = "never";
    });
    server.RequireSignIn("/private", "ann", "pa55", testsupport::kDigestSignIn);
    // After a correct sign-in this handler holds the request until release or 60 seconds, which
    // makes the client's idle timeout fire.
    server.Post("/silent", [this](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      std::unique_lock<std::mutex> guard(lock);
      released.wait_for(guard, std::chrono::seconds(60), [this] { return release; });
      res.Body = "too late";
    });
    server.RequireSignIn("/silent", "ann", "pa55", testsupport::kDigestSignIn);
    // CutAfter 12 ends the answer early. The transport test expects "transfer closed" with status
    // 0 for it, not the 500.
    server.Post("/broken", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 500;
      res.ContentType = "text/html";
      res.Body = "<HTML><BODY>Internal error</BODY></HTML>";
      res.CutAfter = 12;
    });
    server.Post("/error", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 500;
      res.ContentType = "text/html";
      res.Body = "<HTML><BODY>Internal error</BODY></HTML>";
    });
    // Answers GET on the same path that takes the POSTs, for the Fetch test.
    server.Serve("/soap", "<definitions/>", "text/xml");
    server.Start();
  }
};

// The server must receive exactly the hook's bytes by POST, with the SOAPAction header quoted as
// prefix plus method, a UTF-8 XML content type and an XML declaration at the very start.
// OnAfterExecute sees the reply at position 0, and its text equals what Execute returns.
TEST(SoapClient, SendsWhatTheHookLeftWithTheActionAndCapturesTheRawAnswer) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/soap");
  rio.SoapActionPrefix = "urn:velmora/";
  const std::string mine = SoapEnvelope("<Login><user>ann &amp; co</user></Login>");
  rio.OnRequestStream = [&](const std::string&, TStream& request) {
    request.SetSize(0);
    request.WriteBuffer(mine.data(), static_cast<int64_t>(mine.size()));
  };
  std::string captured, capturedMethod;
  rio.OnAfterExecute = [&](const std::string& method, TStream& reply) {
    EXPECT_EQ(reply.Position(), 0);
    capturedMethod = method;
    captured = static_cast<TStringStream&>(reply).DataString();
  };
  std::string answer = rio.Execute("Login", SoapEnvelope("<Login>generated</Login>"));
  auto seen = service.server.Recorded();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "POST");
  EXPECT_EQ(seen[0].Body, mine);
  EXPECT_EQ(testsupport::SoapBodyElement(seen[0].Body), "<Login><user>ann &amp; co</user></Login>");
  EXPECT_EQ(seen[0].Header("SOAPAction"), "\"urn:velmora/Login\"");
  EXPECT_EQ(seen[0].Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(seen[0].Body.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  EXPECT_EQ(capturedMethod, "Login");
  EXPECT_EQ(captured, answer);
  std::unique_ptr<TElement> root = ReadSoapReply(answer);
  TElement* body = SoapReplyBody(*root);
  ASSERT_NE(body, nullptr);
  // FindPath takes upper-case names joined by ';'.
  EXPECT_EQ(body->FindPath("LOGINRESPONSE;ID")->Text, "S-40");

  // No prefix: an empty action.
  rio.SoapActionPrefix.clear();
  // Without the hook the generated envelope is sent unchanged.
  rio.OnRequestStream = nullptr;
  rio.Execute("Ping", SoapEnvelope("<Ping/>"));
  EXPECT_EQ(service.server.Recorded().back().Header("SOAPAction"), "\"\"");
  EXPECT_EQ(service.server.Recorded().back().Body, SoapEnvelope("<Ping/>"));
}

// Message repeats FaultString. Detail is the detail element written back with upper-case element
// names, while its attribute and text are kept. The faulting reply still reaches OnAfterExecute.
TEST(SoapClient, AFaultKeepsItsCodeStringAndDetail) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/fault");
  std::string captured;
  rio.OnAfterExecute = [&](const std::string&, TStream& reply) { captured = static_cast<TStringStream&>(reply).DataString(); };
  try {
    rio.Execute("Login", SoapEnvelope("<Login/>"));
    FAIL() << "no fault raised";
  } catch (const ERemotableException& e) {
    EXPECT_EQ(e.FaultCode, "soap:Server");
    EXPECT_EQ(e.FaultString, "Invalid login");
    EXPECT_EQ(e.Message, "Invalid login");
    EXPECT_EQ(e.Detail, "<ERROR xmlns=\"urn:x\"><CODE>0x8004</CODE><TEXT>bad</TEXT></ERROR>");
    EXPECT_STREQ(e.ClassName(), "ERemotableException");
  }
  EXPECT_NE(captured.find("<faultstring>Invalid login</faultstring>"), std::string::npos);
}

// A whole answer with an error status is told by its status; a time-out (also after a sign-in
// challenge), a refused connection or a cut answer is told as such, with no status.
TEST(SoapClient, AFaultWithADetailTheWriterRefusesKeepsItsFaultstring) {
  // The detail's attribute name holds bytes the writer rejects, so Detail falls back to the
  // element's text "dup" while the fault code and string are kept.
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/oddfault");
  try {
    rio.Execute("Create", SoapEnvelope("<Create/>"));
    FAIL() << "no fault raised";
  } catch (const ERemotableException& e) {
    EXPECT_EQ(e.Message, "Duplicate record");
    EXPECT_EQ(e.FaultCode, "soap:Client");
    EXPECT_EQ(e.Detail, "dup");
  }
}

// A 200 answer that is no XML raises ESOAPHTTPException whose message carries the status text and
// the body.
TEST(SoapClient, AnAnswerThatIsNoXmlSaysWhatCame) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/garbage");
  try {
    rio.Execute("get_entry_list", SoapEnvelope("<get_entry_list/>"));
    FAIL() << "no error raised";
  } catch (const ESOAPHTTPException& e) {
    // Not the reader's bare complaint ("Unexpected content at 0"): the status and what came.
    EXPECT_EQ(e.Message, "Unexpected response from the server (HTTP status 200 (OK)): Service down for maintenance");
  }
}

TEST(SoapClient, ADetailThatCannotBeRebuiltIsKeptAsItsText) {
  // A detail that can be written back comes out with upper-case element names. Otherwise Detail is
  // the detail's text, with the texts of separate elements joined by single spaces ("a 5 dup"),
  // and an empty element gives "". These cases call RaiseSoapFault directly, with no server.
  struct Case { const char* detail; const char* expected; } cases[] = {
      {"<err code=\"1\"><a>x</a></err>", "<ERR code=\"1\"><A>x</A></ERR>"},
      {"why", "why"},
      {"<err n\xC3\xBCm=\"1\">dup</err>", "dup"},
      {"<\xC3\xA9rr>x</\xC3\xA9rr>", "x"},
      {"<ok>a</ok><err n\xC3\xBCm=\"1\"><code>5</code><msg>dup</msg></err>", "a 5 dup"},
      {"<err n\xC3\xBCm=\"1\"/>", ""},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TElement> root =
        ReadSoapReply(testsupport::SoapFaultEnvelope("soap:Server", "Duplicate record", c.detail));
    try {
      RaiseSoapFault(*root);
      ADD_FAILURE() << c.detail << ": no fault raised";
    } catch (const ERemotableException& e) {
      EXPECT_EQ(e.Message, "Duplicate record") << c.detail;
      EXPECT_EQ(e.Detail, c.expected) << c.detail;
    }
  }
}

TEST(SoapClient, OtherFailuresAreTransportErrorsWithTheirStatus) {
  SoapService service;
  // A 1-second idle timeout makes /silent fail quickly; it is set back to 0 at the end of the
  // test.
  http::SetDefaultIdleTimeout(1);
  // Failures without an HTTP answer report status 0. For the refused connection on an unused port,
  // the message must name the host. /silent is the only case with the right password, so it gets
  // past the sign-in and then times out.
  struct Case { std::string url, password; long status; std::string message; } cases[] = {
      {service.server.Url("/missing"), "wrong", 404, "HTTP status 404 (Not Found)"},
      {service.server.Url("/private"), "wrong", 401, "HTTP status 401 (Unauthorized)"},
      {service.server.Url("/error"), "wrong", 500, "HTTP status 500 (Internal Server Error)"},
      {"http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/soap", "wrong", 0, "127.0.0.1"},
      {service.server.Url("/silent"), "pa55", 0, "Nothing came from the server for 1 seconds: the request timed out"},
      {service.server.Url("/broken"), "wrong", 0, "transfer closed"},
  };
  for (const auto& c : cases) {
    TkvrHTTPRIO rio;
    rio.URL = c.url;
    rio.UserName = "ann";
    rio.Password = c.password;
    try {
      rio.Execute("Login", SoapEnvelope("<Login/>"));
      ADD_FAILURE() << c.url << ": no error";
    } catch (const ESOAPHTTPException& e) {
      EXPECT_EQ(e.StatusCode, c.status) << c.url;
      EXPECT_NE(e.Message.find(c.message), std::string::npos) << c.url << ": " << e.Message;
      // The password never appears in the message, whether it was right or wrong.
      EXPECT_EQ(e.Message.find(c.password), std::string::npos) << e.Message;
    }
  }
  http::SetDefaultIdleTimeout(0);
}

// Only an envelope is the service's answer: an error status with anything else is reported by
// its status, and a 2xx answer that is no envelope by its status and the start of its text.
TEST(SoapClient, AnswersThatAreNoEnvelopeAreReportedByTheirStatus) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string message;
  } cases[] = {
      {"an HTML page with 200", 200,
       "<html><head><title>Maintenance</title></head><body><p>Back at 6 &amp; later</p></body></html>",
       "Unexpected response from the server (HTTP status 200 (OK)): Maintenance"},
      {"an HTML page with 500 whose BODY holds a FAULT", 500,
       "<HTML><BODY><FAULT><FAULTSTRING>not a SOAP Fault</FAULTSTRING></FAULT></BODY></HTML>",
       "HTTP status 500 (Internal Server Error)"},
      {"an envelope of another namespace", 200,
       "<s:Envelope xmlns:s=\"urn:other\"><s:Body><LoginResponse/></s:Body></s:Envelope>",
       "Unexpected response from the server (HTTP status 200 (OK))"},
      {"an envelope in capitals", 200,
       "<S:ENVELOPE xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:BODY/></S:ENVELOPE>",
       "Unexpected response from the server (HTTP status 200 (OK))"},
      {"an empty answer", 200, "", "Unexpected response from the server (HTTP status 200 (OK))"},
      {"an envelope cut short", 200,
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>",
       "Unexpected response from the server (HTTP status 200 (OK)): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TLoopbackHttpServer server;
    server.Post("/soap", [&](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = c.status;
      res.ContentType = "text/html";
      res.Body = c.body;
    });
    server.Start();
    TkvrHTTPRIO rio;
    rio.URL = server.Url("/soap");
    try {
      rio.Execute("Login", SoapEnvelope("<Login/>"));
      ADD_FAILURE() << "no error";
    } catch (const ESOAPHTTPException& e) {
      // A cut envelope shows no text: the scanner's word on it follows the ": ".
      const bool detail = c.message.back() == ' ';
      // An expected message ending in a blank fixes only the prefix, and something must follow it.
      // All other messages must match whole.
      EXPECT_EQ(detail ? e.Message.substr(0, c.message.size()) : e.Message, c.message);
      if (detail) {
        EXPECT_GT(e.Message.size(), c.message.size()) << e.Message;
      }
      EXPECT_EQ(e.StatusCode, c.status);
    }
    // LastStatus keeps the HTTP status even after Execute has raised.
    EXPECT_EQ(rio.LastStatus, c.status);
  }
  // A SOAP 1.2 envelope is an answer too.
  testsupport::TLoopbackHttpServer server;
  // An envelope in the SOAP 1.2 namespace passes as a reply. LastStatusLine holds the raw status
  // line.
  server.Post("/soap", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
    res.ContentType = "application/soap+xml";
    res.Body = "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><R/></e:Body></e:Envelope>";
  });
  server.Start();
  TkvrHTTPRIO rio;
  rio.URL = server.Url("/soap");
  EXPECT_NO_THROW(rio.Execute("Login", SoapEnvelope("<Login/>")));
  EXPECT_EQ(rio.LastStatus, 200);
  EXPECT_EQ(rio.LastStatusLine.rfind("HTTP/1.1 200", 0), 0u) << rio.LastStatusLine;
}

// Accepted: the SOAP 1.1 or 1.2 namespace bound to the prefix the root actually uses, with
// Envelope spelled exactly. Rejected: no namespace, another namespace, a lower-case name, the
// namespace bound to a different prefix, HTML, and empty text.
TEST(SoapEnvelope, TheRootMustBeTheEnvelopeOfSoapsNamespace) {
  const struct {
    const char* text;
    bool envelope;
  } cases[] = {
      {"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>", true},
      {"<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body/></Envelope>", true},
      {"<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"/>", true},
      {"<Envelope><Body/></Envelope>", false},
      {"<soap:Envelope xmlns:soap=\"urn:x\"><soap:Body/></soap:Envelope>", false},
      {"<soap:envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", false},
      {"<soap:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", false},
      {"<html><body>Envelope</body></html>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSoapEnvelope(c.text), c.envelope) << c.text;
  // For a service that writes its names in any case only the namespace decides.
  EXPECT_TRUE(IsSoapEnvelope("<ns2:envelope xmlns:ns2=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", nullptr, true));
  EXPECT_FALSE(IsSoapEnvelope("<ENVELOPE><BODY/></ENVELOPE>", nullptr, true));
  EXPECT_FALSE(IsSoapEnvelope("<HTML><BODY/></HTML>", nullptr, true));
  // The optional string pointer receives a parse error for text that is not well-formed.
  std::string error;
  EXPECT_FALSE(IsSoapEnvelope("<a><b></a>", &error));
  EXPECT_FALSE(error.empty());
}

// Fetch sends a GET to URL on the same client. A path the server does not know raises
// ESOAPHTTPException.
TEST(SoapClient, FetchGetsTheAddressOnTheSameSettings) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/soap");
  EXPECT_EQ(rio.Fetch(), "<definitions/>");
  EXPECT_EQ(service.server.Recorded().back().Method, "GET");
  rio.URL = service.server.Url("/nothing");
  EXPECT_THROW(rio.Fetch(), ESOAPHTTPException);
}

// SoapEnvelope writes the body and optional header without any newline. A reply with no Fault
// passes RaiseSoapFault, and unclosed tags make ReadSoapReply raise EXML. A SOAP 1.2 fault's
// Code/Value, Reason/Text and Detail fill FaultCode, FaultString and Detail.
TEST(SoapClient, EnvelopeAndReplyReader) {
  const std::string envelope = SoapEnvelope("<a:Call xmlns:a=\"urn:a\"><a:n>1</a:n></a:Call>", "<Session>7</Session>");
  EXPECT_EQ(envelope.find('\n'), std::string::npos);
  EXPECT_EQ(testsupport::SoapBodyElement(envelope), "<a:Call xmlns:a=\"urn:a\"><a:n>1</a:n></a:Call>");
  std::unique_ptr<TElement> root = ReadSoapReply(envelope);
  EXPECT_EQ(root->Name, "ENVELOPE");
  EXPECT_EQ(root->FindPath("HEADER;SESSION")->Text, "7");
  EXPECT_EQ(SoapReplyBody(*root)->FindPath("CALL;N")->Text, "1");
  EXPECT_NO_THROW(RaiseSoapFault(*root));
  EXPECT_THROW(ReadSoapReply("<soap:Envelope><soap:Body>"), EXML);
  // SOAP 1.2 spells the fault otherwise.
  std::unique_ptr<TElement> twelve = ReadSoapReply(
      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Sender"
      "</e:Value></e:Code><e:Reason><e:Text>Bad input</e:Text></e:Reason><e:Detail>why</e:Detail></e:Fault>"
      "</e:Body></e:Envelope>");
  try {
    RaiseSoapFault(*twelve);
    FAIL() << "no fault raised";
  } catch (const ERemotableException& e) {
    EXPECT_EQ(e.FaultCode, "e:Sender");
    EXPECT_EQ(e.FaultString, "Bad input");
    EXPECT_EQ(e.Detail, "why");
  }
}

}  // namespace

