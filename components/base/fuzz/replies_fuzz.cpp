// Feeds the foundation's readers of server replies what a server might answer. The first byte
// picks the reader:
//   0  the SOAP reply reader alone: the envelope check, the parsed reply, its Fault and detail
//   1  the SOAP client's call, over the loopback server, answered by the input (see
//      testing/fuzz/ReplyFuzzing.h for the form of the answers)
//   2  the XML-RPC reply reader alone, without and with the server and the call named
//   3  the XML-RPC call over the loopback server
// A reader may refuse an answer only the way it says; a Fault's message is always its
// faultstring.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/process/kvrStartup.h"
#include "components/base/process/kvrXmlRpc.h"
#include "components/base/settings/zanSimpleXML.h"
#include "platform/http.h"
#include "testing/fuzz/ReplyFuzzing.h"

namespace {

void CheckFault(const ERemotableException& e) {
  if (e.Message != e.FaultString) std::abort();
}

void ReadSoap(std::string_view text, bool anyCase) {
  std::string xmlError;
  const bool envelope = IsSoapEnvelope(text, &xmlError, anyCase);
  std::unique_ptr<TElement> root;
  try {
    root = ReadSoapReply(std::string(text));
  } catch (const EXML&) {
    // What the envelope check parses, the reply reader parses too.
    if (envelope) std::abort();
    return;
  }
  if (!root) return;
  TElement* body = SoapReplyBody(*root);
  if (TElement* detail = body ? body->FindPath("FAULT;DETAIL") : nullptr) SoapFaultDetail(*detail);
  try {
    RaiseSoapFault(*root);
  } catch (const ERemotableException& e) {
    CheckFault(e);
  }
}

void CallSoap(std::string_view answers, bool fetch) {
  fuzzsupport::TReplyServer& server = fuzzsupport::TReplyServer::Instance();
  server.Queue(fuzzsupport::SplitAnswers(answers));
  TkvrHTTPRIO client;
  client.URL = server.Url("/soap");
  client.SoapActionPrefix = "urn:fuzz/";
  client.OnAfterExecute = [](const std::string&, TStream& response) { response.Size(); };
  try {
    if (fetch)
      client.Fetch();
    else
      client.Execute("Ping", SoapEnvelope("<Ping xmlns=\"urn:fuzz\"/>"));
  } catch (const ERemotableException& e) {
    CheckFault(e);
  } catch (const ESOAPHTTPException&) {
  }
}

void ReadRpc(std::string_view text) {
  for (bool named : {false, true}) {
    const TRpcResult r = named ? ParseRpcResponse(text, "127.0.0.1:8080", "DataService.echo") : ParseRpcResponse(text);
    if (r.IsError() && r.ErrorText().empty()) std::abort();
    if (!r.IsError()) {
      r.Value().GetXML();
      r.Value().AsInteger();
      r.Value().AsDouble();
    }
  }
}

void CallRpc(std::string_view answers) {
  fuzzsupport::TReplyServer& server = fuzzsupport::TReplyServer::Instance();
  server.Queue(fuzzsupport::SplitAnswers(answers));
  http::Request request;
  request.Url = server.Url("/RPC2");
  try {
    const std::string body = PostRpcCall(request, BuildRpcCall("DataService.echo", {TRpcValue::String("x")}));
    ReadRpc(body);
  } catch (const ERpcTransport&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  fuzzsupport::UsePrivateFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      ReadSoap(text, data[0] & 0x10);
      break;
    case 1:
      CallSoap(text, data[0] & 0x10);
      break;
    case 2:
      ReadRpc(text);
      break;
    default:
      CallRpc(text);
      break;
  }
  return 0;
}
