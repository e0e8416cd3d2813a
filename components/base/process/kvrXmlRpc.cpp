/*
 * Builds XML-RPC call text from TRpcValue trees and reads methodResponse answers back into them.
 * Values come from the static factories and Add, and AppendXML walks the tree recursively, writing
 * one "<value>" element per node. BuildRpcCall puts the parameters between the call's head and
 * end, and PostRpcCall sends that text and returns the body of the answer. ParseRpcResponse parses
 * the body, reads either the fault struct or the params;param;value path through ReadRpcValue, and
 * turns every parse or format exception into a TRpcResult error, telling apart answers that were
 * no XML-RPC at all from ones that went wrong.
 */
#include "components/base/process/kvrXmlRpc.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/http.h"

namespace {

// ReadTyped's messages begin with this text, and ParseRpcResponse strips exactly this text so that
// it can put its own prefix naming the server and method; both places depend on the same string.
constexpr const char* kMalformed = "Malformed XML-RPC answer: ";

// Every factory and the reader build through this, so the member and item lists of a scalar stay
// empty.
TRpcValue OfKind(TRpcValue::TKind Kind, std::string Text = {}) {
  TRpcValue v;
  v.Kind = Kind;
  v.Text = std::move(Text);
  return v;
}

// Only Text is escaped; Type must be a literal element name. For example, Int(7) gives
// "<value><int>7</int></value>".
void AppendTyped(std::string& Out, const char* Type, std::string_view Text) {
  Out += "<value><";
  Out += Type;
  Out += '>';
  Out += EncodeXMLText(Text);
  Out += "</";
  Out += Type;
  Out += "></value>";
}

}  // namespace

// ---- values ---------------------------------------------------------------------------------

TRpcValue TRpcValue::String(std::string_view Text) { return OfKind(vkString, std::string(Text)); }
TRpcValue TRpcValue::Int(int32_t Value) { return OfKind(vkInt, std::to_string(Value)); }
TRpcValue TRpcValue::Boolean(bool Value) { return OfKind(vkBoolean, Value ? "1" : "0"); }

TRpcValue TRpcValue::Double(double Value) {
  // XML-RPC's double has digits and a point only: no exponent, no infinity, no NaN.
  if (!std::isfinite(Value)) throw ERpcFormat("An XML-RPC double must be a finite number");
  // Fixed notation with no precision writes the shortest digits that read back to the same double.
  // The widest cases are about 1.8e308, with 309 integer digits, and the smallest subnormals,
  // about 326 characters. Both fit in 400, so end.ptr always marks the written text.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed);
  return OfKind(vkDouble, std::string(buffer, end.ptr));
}

TRpcValue TRpcValue::DateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
  return OfKind(vkDateTime, buffer);
}

TRpcValue TRpcValue::Base64(std::string_view Bytes) { return OfKind(vkBase64, std::string(Bytes)); }
TRpcValue TRpcValue::Struct() { return OfKind(vkStruct); }
TRpcValue TRpcValue::Array() { return OfKind(vkArray); }

// The two lists are appended together, so they stay parallel. Duplicate names are kept, but Member
// finds only the first one.
TRpcValue& TRpcValue::Add(std::string_view Name, TRpcValue Value) {
  MemberNames.emplace_back(Name);
  MemberValues.push_back(std::move(Value));
  return *this;
}

TRpcValue& TRpcValue::Add(TRpcValue Item) {
  Items.push_back(std::move(Item));
  return *this;
}

const TRpcValue* TRpcValue::Member(std::string_view Name) const {
  for (size_t i = 0; i < MemberNames.size(); ++i)
    if (MemberNames[i] == Name) return &MemberValues[i];
  return nullptr;
}

// Limiting the text to 18 characters, sign included, keeps v below 10^18, so the loop cannot
// overflow int64. For example, " -42 " trims to "-42", the digits give 42, and the result is -42.
// "+", "1.5" and any 19-digit text give 0.
int64_t TRpcValue::AsInteger() const {
  const std::string t = Trim(Text);
  if (t.empty() || t.size() > 18) return 0;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return 0;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
  }
  return t[0] == '-' ? -v : v;
}

bool TRpcValue::AsBoolean() const {
  const std::string t = Trim(Text);
  return t == "1" || SameText(t, "true");
}

// from_chars rejects a leading "+", so it is stepped over. The whole text must be consumed: "1.5x"
// and an empty text give 0, while "1e3" reads as 1000.
double TRpcValue::AsDouble() const {
  const std::string t = Trim(Text);
  double v = 0;
  const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  const auto end = std::from_chars(first, t.data() + t.size(), v);
  if (end.ec != std::errc() || end.ptr != t.data() + t.size()) return 0;
  return v;
}

// A boolean is rewritten through AsBoolean, so a "true" read from a server goes out as "1". A
// base64 value holds raw bytes and is encoded only here.
void TRpcValue::AppendXML(std::string& Out) const {
  switch (Kind) {
    case vkString: AppendTyped(Out, "string", Text); break;
    case vkInt: AppendTyped(Out, "int", Text); break;
    case vkBoolean: AppendTyped(Out, "boolean", AsBoolean() ? "1" : "0"); break;
    case vkDouble: AppendTyped(Out, "double", Text); break;
    case vkDateTime: AppendTyped(Out, "dateTime.iso8601", Text); break;
    case vkBase64: AppendTyped(Out, "base64", Base64EncodeString(Text)); break;
    case vkStruct:
      Out += "<value><struct>";
      for (size_t i = 0; i < MemberNames.size(); ++i) {
        Out += "<member><name>";
        Out += EncodeXMLText(MemberNames[i]);
        Out += "</name>";
        MemberValues[i].AppendXML(Out);
        Out += "</member>";
      }
      Out += "</struct></value>";
      break;
    case vkArray:
      Out += "<value><array><data>";
      for (const TRpcValue& item : Items) item.AppendXML(Out);
      Out += "</data></array></value>";
      break;
    case vkOther:
      // A type of no standard is never written: what it held goes as a string.
      AppendTyped(Out, "string", Text);
      break;
  }
}

std::string TRpcValue::GetXML() const {
  std::string out;
  AppendXML(out);
  return out;
}

// ---- reading ----------------------------------------------------------------------------------

namespace {

// The element name picks the kind. A string keeps its text as it is, while numbers, booleans and
// dateTimes are trimmed. i4 and i8 both become vkInt, keeping their digits as text.
TRpcValue ReadTyped(const TElement& Typed) {
  const std::string& type = Typed.Name;
  if (type == "string") return OfKind(TRpcValue::vkString, Typed.Text);
  if (type == "int" || type == "i4" || type == "i8") return OfKind(TRpcValue::vkInt, Trim(Typed.Text));
  if (type == "boolean") return OfKind(TRpcValue::vkBoolean, Trim(Typed.Text));
  if (type == "double") return OfKind(TRpcValue::vkDouble, Trim(Typed.Text));
  if (type == "dateTime.iso8601") return OfKind(TRpcValue::vkDateTime, Trim(Typed.Text));
  if (type == "base64") {
    std::string bytes;
    if (!Base64DecodeString(Typed.Text, bytes)) throw ERpcFormat(std::string(kMalformed) + "a base64 value is no Base64");
    return OfKind(TRpcValue::vkBase64, std::move(bytes));
  }
  if (type == "struct") {
    TRpcValue v = TRpcValue::Struct();
    // Children other than "member" are skipped. A member with no value raises, which aborts the
    // whole read.
    for (int i = 0; i < Typed.ChildCount(); ++i) {
      TElement* member = Typed.GetChild(i);
      if (member->Name != "member") continue;
      TElement* value = member->FindFirst("value");
      if (!value) throw ERpcFormat(std::string(kMalformed) + "a struct member has no value");
      v.Add(member->GetChildText("name"), ReadRpcValue(*value));
    }
    return v;
  }
  // Only the first "data" element is read, and among its children only "value" elements become
  // items.
  if (type == "array") {
    TRpcValue v = TRpcValue::Array();
    for (int i = 0; i < Typed.ChildCount(); ++i) {
      TElement* data = Typed.GetChild(i);
      if (data->Name != "data") continue;
      for (int j = 0; j < data->ChildCount(); ++j)
        if (data->GetChild(j)->Name == "value") v.Add(ReadRpcValue(*data->GetChild(j)));
      break;
    }
    return v;
  }
  // An unknown type such as "nil" keeps its text as vkOther. AppendXML later writes it as a
  // string.
  return OfKind(TRpcValue::vkOther, Typed.Text);
}

}  // namespace

// Only the first child decides the type. For example, "<value>abc</value>" has no child element
// and reads as the string "abc".
TRpcValue ReadRpcValue(const TElement& Value) {
  // A value without a type element is a string: its own text.
  if (Value.ChildCount() == 0) return OfKind(TRpcValue::vkString, Value.Text);
  return ReadTyped(*Value.GetChild(0));
}

// The no-answer flag and any earlier value are cleared, so a reused result keeps nothing from
// before. SetNoAnswer therefore sets its flag after calling this.
void TRpcResult::SetError(std::string Text, int64_t Code) {
  FError = true;
  FNoAnswer = false;
  FErrorText = std::move(Text);
  FErrorCode = Code;
  FValue = TRpcValue();
}

void TRpcResult::SetNoAnswer(std::string Text) {
  SetError(std::move(Text));
  FNoAnswer = true;
}

void TRpcResult::SetValue(TRpcValue Value) {
  FError = false;
  FErrorText.clear();
  FErrorCode = 0;
  FValue = std::move(Value);
}

// For example, Server "host" and Method "m" give "Malformed XML-RPC answer from host to m: ", and
// with neither given the prefix is kMalformed itself.
TRpcResult ParseRpcResponse(std::string_view Answer, std::string_view Server, std::string_view Method) {
  TRpcResult result;
  // "Malformed XML-RPC answer: ", or with the server and the call named when they are known.
  std::string malformed = kMalformed;
  if (!Server.empty() || !Method.empty()) {
    malformed = "Malformed XML-RPC answer";
    if (!Server.empty()) malformed.append(" from ").append(Server);
    if (!Method.empty()) malformed.append(" to ").append(Method);
    malformed += ": ";
  }
  try {
    // An answer of white space only counts as no answer, the same as an empty one.
    if (TrimView(Answer).empty()) {
      result.SetNoAnswer(malformed + "the answer is empty");
      return result;
    }
    // Strings keep their spaces; the spaces between elements of a laid-out answer are ignored.
    std::unique_ptr<TElement> root = ParseXMLString(Answer, xoKeepContent);
    if (!root || root->Name != "methodResponse") {
      result.SetNoAnswer(malformed + "no methodResponse");
      return result;
    }
    // A fault is tested before params. A fault without a value or without a faultString still
    // gives an error, with the text "XML-RPC fault" and code 0.
    if (TElement* fault = root->FindFirst("fault")) {
      std::string text;
      int64_t code = 0;
      if (TElement* value = fault->FindFirst("value")) {
        const TRpcValue v = ReadRpcValue(*value);
        if (const TRpcValue* s = v.Member("faultString")) text = s->Text;
        if (const TRpcValue* c = v.Member("faultCode")) code = c->AsInteger();
      }
      result.SetError(text.empty() ? "XML-RPC fault" : text, code);
      return result;
    }
    // A methodResponse that lacks the path is an ordinary error, not a no-answer, because the
    // document was XML-RPC.
    TElement* value = root->FindPath("params;param;value");
    if (!value) {
      result.SetError(malformed + "no result value");
      return result;
    }
    result.SetValue(ReadRpcValue(*value));
  } catch (const EXML& e) {
    // A methodResponse cut short is an answer gone wrong; any other text is none at all.
    if (Answer.find("<methodResponse") != std::string_view::npos)
      result.SetError(malformed + e.Message);
    else
      result.SetNoAnswer(malformed + e.Message);
  } catch (const ERpcFormat& e) {
    // The value reader's texts begin with the anonymous prefix.
    std::string_view what(e.Message);
    // Without this strip, the anonymous prefix would follow the named one and the message would
    // say "Malformed" twice.
    if (what.starts_with(kMalformed)) what.remove_prefix(std::string_view(kMalformed).size());
    result.SetError(malformed + std::string(what));
  }
  return result;
}

// ---- calls ------------------------------------------------------------------------------------

std::string RpcMethodCallBegin(std::string_view MethodName) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><methodCall><methodName>" + EncodeXMLText(MethodName) +
         "</methodName><params>";
}

std::string RpcParam(const TRpcValue& Value) {
  std::string out = "<param>";
  Value.AppendXML(out);
  out += "</param>";
  return out;
}

std::string RpcMethodCallEnd() { return "</params></methodCall>"; }

std::string BuildRpcCall(std::string_view MethodName, const std::vector<TRpcValue>& Params) {
  std::string call = RpcMethodCallBegin(MethodName);
  for (const TRpcValue& p : Params) call += RpcParam(p);
  call += RpcMethodCallEnd();
  return call;
}

// Only the outcome, status and status line are copied to Reply. A status is passed to
// ERpcTransport only when a whole answer arrived: a 500 answer gives StatusCode 500, and a
// time-out gives 0.
std::string PostRpcCall(const http::Request& Request, const std::string& Call, http::Response* Reply) {
  http::Response response = http::PostXml(Request, Call, "text/xml");
  if (Reply) {
    Reply->Code = response.Code;
    Reply->Status = response.Status;
    Reply->StatusLine = response.StatusLine;
  }
  // Only a whole answer's status is the server's word (see ERpcTransport).
  if (!response.Ok())
    throw ERpcTransport(response.ErrorText, response.Code == http::Error::HttpStatus ? response.Status : 0);
  return std::move(response.Body);
}
