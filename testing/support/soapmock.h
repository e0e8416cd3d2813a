#pragma once
// What the SOAP stand-ins of the tests need: the body element of an envelope a client sent,
// and the envelopes of a result or of a Fault to answer with.

#include <string>

namespace testsupport {

// The elements inside the Body of an envelope, exactly as sent; empty when it has no Body.
std::string SoapBodyElement(const std::string& envelope);
// An envelope whose Body holds resultXml.
std::string SoapResultEnvelope(const std::string& resultXml);
// An envelope whose Body holds a Fault with its code, string and detail (XML, may be empty).
std::string SoapFaultEnvelope(const std::string& faultCode, const std::string& faultString,
                              const std::string& detailXml = std::string());

}  // namespace testsupport
