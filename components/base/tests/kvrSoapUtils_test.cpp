#include "components/base/process/kvrSoapUtils.h"

#include <gtest/gtest.h>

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

}  // namespace
