#pragma once
// The Bond Adapt integration web service: its one port type, IBOExecutor, and the executor that
// serves the two operations the target calls, getVersion and executeBOMessage. Each call is an
// envelope written here as text in one of the service's two dialects ("11" and "11.6.4"),
// posted on the SOAP client's transport to the endpoint, and read back with names upper-cased
// and namespace prefixes dropped, so the reply's case and prefixes do not matter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TElement;
class TkvrHTTPRIO;

// The service's data-format record of executeBOXML; the target never fills one.
struct BOExecDataFormatBean {};

// The service's namespaces: the service's own (ending in "/") and its types namespace.
inline constexpr const char* BondAdaptServiceNamespace = "http://bowebservice.adapt.bond.example/";
inline constexpr const char* BondAdaptTypesNamespace = "http://bowebservice.adapt.bond.example/types";

class IBOExecutor {
public:
  virtual ~IBOExecutor() = default;
  virtual std::string executeBO(const std::string& String_1, int64_t Long_2, const std::string& String_3,
                                const std::vector<std::string>& arrayOfString_4) = 0;
  virtual std::string executeBOMessage(const std::string& String_1, const std::string& String_2,
                                       const std::string& String_3) = 0;
  virtual std::string executeBOXML(const std::string& String_1, const std::string& String_2,
                                   const std::string& String_3, const BOExecDataFormatBean* BOExecDataFormatBean_4) = 0;
  virtual std::string getVersion() = 0;
};

// Dialect "11".
class TBondAdaptExecutor : public IBOExecutor {
public:
  // Client is not owned and must outlive the executor.
  TBondAdaptExecutor(TkvrHTTPRIO* Client, std::string URL) : Client(Client), URL(std::move(URL)) {}

  // Not provided: they raise "executeBO not implemented" and "executeBOXML not implemented".
  std::string executeBO(const std::string& String_1, int64_t Long_2, const std::string& String_3,
                        const std::vector<std::string>& arrayOfString_4) override;
  std::string executeBOMessage(const std::string& String_1, const std::string& String_2,
                               const std::string& String_3) override;
  std::string executeBOXML(const std::string& String_1, const std::string& String_2, const std::string& String_3,
                           const BOExecDataFormatBean* BOExecDataFormatBean_4) override;
  std::string getVersion() override;

  virtual std::string BuildGetVersionEnvelope();
  virtual std::string BuildExecuteBOMessageEnvelope(const std::string& String_1, const std::string& String_2,
                                                    const std::string& String_3);
  // The text of BODY / <operation>RESPONSE / RESULT; ETovaConnector "Invalid response from call
  // to " + the operation when the reply has none.
  virtual std::string ReadGetVersionResult(TElement& Reply);
  virtual std::string ReadExecuteBOMessageResult(TElement& Reply);

  TkvrHTTPRIO* Client;  // not owned
  std::string URL;
};

// Dialect "11.6.4": RPC-encoded elements with typed arguments.
class TBondAdaptExecutor1164 : public TBondAdaptExecutor {
public:
  using TBondAdaptExecutor::TBondAdaptExecutor;
  std::string BuildGetVersionEnvelope() override;
  std::string BuildExecuteBOMessageEnvelope(const std::string& String_1, const std::string& String_2,
                                            const std::string& String_3) override;
};

// The executor of the dialect; a URL that is not empty also becomes the client's URL.
std::shared_ptr<IBOExecutor> CreateBondAdaptExecutor(bool Is1164, const std::string& URL, TkvrHTTPRIO* Client);

// Posts the envelope to the client's URL on its transport (its proxy, sign-in, cookies and
// time-out) and answers the parsed reply. ETovaConnector "Invalid response from server." for an
// envelope without BODY, the fault string (or "Unknown Error") for a Fault; a failed transport
// raises ESOAPHTTPException, as do an error status whose reply is no envelope with a Fault
// ("HTTP status 500 (Internal Server Error)") and a 2xx reply that is no SOAP envelope (its
// status and the start of its text).
std::unique_ptr<TElement> SendBondAdaptEnvelope(TkvrHTTPRIO& Client, const std::string& Envelope);
