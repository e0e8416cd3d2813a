#include "components/base/process/kvrSoapUtils.h"

#include <gtest/gtest.h>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/soapmock.h"

namespace {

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

TEST(SoapUtils, WithoutAHookTheRequestIsLeftAlone) {
  TkvrHTTPRIO rio;
  TStringStream request("<Envelope/>");
  request.SetPosition(3);
  rio.DoBeforeExecute("Login", request);
  EXPECT_EQ(request.DataString(), "<Envelope/>");
  EXPECT_EQ(request.Position(), 3);
}

// A service that answers each path with a fixed status and body.
struct SoapService {
  testsupport::TLoopbackHttpServer server;
  SoapService() {
    server.Post("/soap", [](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
      res.ContentType = "text/xml; charset=utf-8";
      res.Body = testsupport::SoapResultEnvelope("<LoginResponse><id>S-" +
                                                 std::to_string(testsupport::SoapBodyElement(req.Body).size()) +
                                                 "</id></LoginResponse>");
    });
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
    server.Post("/garbage", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.ContentType = "text/html";
      res.Body = "Service down for maintenance";
    });
    server.Post("/missing", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = 404;
      res.Body = "<html>not here</html>";
    });
    server.Post("/private", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Body = "never";
    });
    server.RequireSignIn("/private", "ann", "pa55", testsupport::kDigestSignIn);
    server.Serve("/soap", "<definitions/>", "text/xml");
    server.Start();
  }
};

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
  EXPECT_EQ(capturedMethod, "Login");
  EXPECT_EQ(captured, answer);
  std::unique_ptr<TElement> root = ReadSoapReply(answer);
  TElement* body = SoapReplyBody(*root);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->FindPath("LOGINRESPONSE;ID")->Text, "S-40");

  // No prefix: an empty action.
  rio.SoapActionPrefix.clear();
  rio.OnRequestStream = nullptr;
  rio.Execute("Ping", SoapEnvelope("<Ping/>"));
  EXPECT_EQ(service.server.Recorded().back().Header("SOAPAction"), "\"\"");
  EXPECT_EQ(service.server.Recorded().back().Body, SoapEnvelope("<Ping/>"));
}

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

TEST(SoapClient, AFaultWithADetailTheWriterRefusesKeepsItsFaultstring) {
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

TEST(SoapClient, AnAnswerThatIsNoXmlNamesTheServerAndTheCall) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/garbage");
  try {
    rio.Execute("get_entry_list", SoapEnvelope("<get_entry_list/>"));
    FAIL() << "no error raised";
  } catch (const EXML& e) {
    EXPECT_EQ(e.Message, "Unreadable answer from " + ServerOfURL(rio.URL) + " to get_entry_list: Unexpected content at 0");
    EXPECT_NE(e.Message.find("127.0.0.1:"), std::string::npos) << e.Message;
  }
}

TEST(SoapClient, ADetailThatCannotBeRebuiltIsKeptAsItsText) {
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
  struct Case { std::string url; long status; std::string inMessage; } cases[] = {
      {service.server.Url("/missing"), 404, "404"},
      {service.server.Url("/private"), 401, "401"},
      {"http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/soap", 0, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    TkvrHTTPRIO rio;
    rio.URL = c.url;
    rio.UserName = "ann";
    rio.Password = "wrong";
    try {
      rio.Execute("Login", SoapEnvelope("<Login/>"));
      ADD_FAILURE() << c.url << ": no error";
    } catch (const ESOAPHTTPException& e) {
      EXPECT_EQ(e.StatusCode, c.status) << c.url;
      EXPECT_NE(e.Message.find(c.inMessage), std::string::npos) << e.Message;
      EXPECT_EQ(e.Message.find("wrong"), std::string::npos) << e.Message;
    }
  }
}

TEST(SoapClient, FetchGetsTheAddressOnTheSameSettings) {
  SoapService service;
  TkvrHTTPRIO rio;
  rio.URL = service.server.Url("/soap");
  EXPECT_EQ(rio.Fetch(), "<definitions/>");
  EXPECT_EQ(service.server.Recorded().back().Method, "GET");
  rio.URL = service.server.Url("/nothing");
  EXPECT_THROW(rio.Fetch(), ESOAPHTTPException);
}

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

