#pragma once
// What the SOAP stand-ins of the tests need: the body element of an envelope a client sent,
// and the envelopes of a result or of a Fault to answer with.

#include <memory>
#include <string>

#include "components/base/settings/zanSimpleXML.h"
#include "testing/support/loopbackhttp.h"

namespace testsupport {

// The elements inside the Body of an envelope, exactly as sent; empty when it has no Body.
std::string SoapBodyElement(const std::string& envelope);
// An envelope whose Body holds resultXml.
std::string SoapResultEnvelope(const std::string& resultXml);
// An envelope whose Body holds a Fault with its code, string and detail (XML, may be empty).
std::string SoapFaultEnvelope(const std::string& faultCode, const std::string& faultString,
                              const std::string& detailXml = std::string());

// A request as a stand-in reads it: the SOAPAction header without its quotes, and the first
// element in the Body (namespace prefixes dropped, its text kept).
struct SoapRequest {
  std::string SoapAction;
  std::unique_ptr<TElement> Operation;
};
// Without an operation element (no Body, or no XML) Operation is null and response becomes the
// client Fault "Malformed request", status 500.
SoapRequest ReadSoapRequest(const HttpTestRequest& request, HttpTestResponse& response);

}  // namespace testsupport
