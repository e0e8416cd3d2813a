#pragma once
// XML-RPC: the values a call carries and an answer returns (int, boolean, string, double,
// dateTime, base64, struct, array), the text of a method call, the POST that carries it, and
// the reader of a methodResponse into a result item.
//
// Calls are written without white space between elements, every text through EncodeXMLText,
// so a call is pure ASCII whatever its strings hold. The reader never raises for what the
// server answered: a fault, an empty answer or one that is no XML-RPC answer gives a result
// item with the error flag and a text; the caller tests the flag before it reads the value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

class TElement;

namespace http {
struct Request;
struct Response;
}

class TRpcValue {
public:
  // vkOther: a type of no standard (an extension such as "nil"), its text kept.
  enum TKind { vkString, vkInt, vkBoolean, vkDouble, vkDateTime, vkBase64, vkStruct, vkArray, vkOther };

  TKind Kind = vkString;
  // The value as text: a string's characters, a number's digits as written, "1"/"0" of a
  // boolean, the ISO 8601 text of a dateTime, the decoded bytes of a base64 value, the type
  // name's text of vkOther.
  std::string Text;
  // A struct's members as two parallel lists, in the order received or added.
  std::vector<std::string> MemberNames;
  std::vector<TRpcValue> MemberValues;
  // An array's items.
  std::vector<TRpcValue> Items;

  static TRpcValue String(std::string_view Text);
  static TRpcValue Int(int32_t Value);
  static TRpcValue Boolean(bool Value);
  static TRpcValue Double(double Value);
  // "YYYYMMDDTHH:MM:SS", the form XML-RPC gives a dateTime.
  static TRpcValue DateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
  // Bytes, written in Base64.
  static TRpcValue Base64(std::string_view Bytes);
  static TRpcValue Struct();
  static TRpcValue Array();

  bool IsString() const { return Kind == vkString; }
  bool IsInteger() const { return Kind == vkInt; }
  bool IsStruct() const { return Kind == vkStruct; }
  bool IsArray() const { return Kind == vkArray; }

  // Appends a member (struct) or an item (array) and answers this value, so that a caller
  // chains them.
  TRpcValue& Add(std::string_view Name, TRpcValue Value);
  TRpcValue& Add(TRpcValue Item);

  // The first member of that name (case-sensitive, as XML-RPC names are), null when none.
  const TRpcValue* Member(std::string_view Name) const;
  bool HasMember(std::string_view Name) const { return Member(Name) != nullptr; }
  int Count() const { return static_cast<int>(IsStruct() ? MemberValues.size() : Items.size()); }

  // The text as a whole number (optional sign, decimal digits, trimmed); 0 for any other text.
  int64_t AsInteger() const;
  // "1" or "true" (ASCII case ignored) is true.
  bool AsBoolean() const;
  // 0 for a text that is no number.
  double AsDouble() const;
  const std::string& AsString() const { return Text; }

  // The value as "<value>...</value>".
  std::string GetXML() const;
  void AppendXML(std::string& Out) const;
};

// Reads a <value> element of a parsed tree (element names as written). Raises ERpcFormat
// when the value is not well formed (a member without value, a number of no number's form).
TRpcValue ReadRpcValue(const TElement& Value);

VELMORA_EXCEPTION(ERpcFormat, Exception);

// The result item of one answer.
class TRpcResult {
public:
  // The answer was a fault, or no XML-RPC answer at all.
  bool IsError() const { return FError; }
  // The fault's faultString, or what was wrong with the answer.
  const std::string& ErrorText() const { return FErrorText; }
  // The fault's faultCode; 0 when the answer was no fault.
  int64_t ErrorCode() const { return FErrorCode; }
  // The answer's one value (a string without text after an error).
  const TRpcValue& Value() const { return FValue; }
  // The error is that the answer was none of XML-RPC (empty, an HTML page, another document),
  // not a fault or a methodResponse cut short or ill-formed.
  bool IsNoAnswer() const { return FNoAnswer; }

  void SetError(std::string Text, int64_t Code = 0);
  // An error of an answer that was none of XML-RPC.
  void SetNoAnswer(std::string Text);
  void SetValue(TRpcValue Value);

private:
  bool FError = false;
  bool FNoAnswer = false;
  std::string FErrorText;
  int64_t FErrorCode = 0;
  TRpcValue FValue;
};

// A methodResponse text into a result item; never raises. The text of an answer that is no
// XML-RPC answer names the server and the method when they are given.
TRpcResult ParseRpcResponse(std::string_view Answer, std::string_view Server = {}, std::string_view Method = {});

// The parts of a method call: head, one per parameter, end; BuildRpcCall joins them.
std::string RpcMethodCallBegin(std::string_view MethodName);
std::string RpcParam(const TRpcValue& Value);
std::string RpcMethodCallEnd();
std::string BuildRpcCall(std::string_view MethodName, const std::vector<TRpcValue>& Params);

// The HTTP layer's failure under an XML-RPC call: no whole answer (a time-out, a refused
// connection, a cut answer: StatusCode 0), or a whole answer whose status is outside 2xx
// (StatusCode holds it). The message is the layer's error text.
class ERpcTransport : public Exception {
public:
  ERpcTransport(std::string Message, long Status) : Exception(std::move(Message)), StatusCode(Status) {}
  const char* ClassName() const override { return "ERpcTransport"; }
  long StatusCode = 0;
};

// POSTs the call as "text/xml; charset=utf-8" (the call is ASCII, declared UTF-8) and answers
// the body of a 2xx answer; raises ERpcTransport. Reply, when given, receives the answer's
// outcome, status and status line (not its body).
std::string PostRpcCall(const http::Request& Request, const std::string& Call, http::Response* Reply = nullptr);
