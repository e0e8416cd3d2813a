/*
 * Tests the XML-RPC writer and reader together. TRpcValue factories build typed values that GetXML
 * writes, and BuildRpcCall wraps parameters into a methodCall. ParseRpcResponse turns a
 * methodResponse text into a TRpcResult holding either one result value or an error. Strings are
 * single-byte text; bytes above 127 are written as numeric references, as 0xE9 gives &#233; and
 * 0x80 gives &#8364;. Errors never throw: they carry a text, a fault code and a flag that tells an
 * answer of no XML-RPC form from one that went wrong.
 */
#include "components/base/process/kvrXmlRpc.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Wraps one value in the shortest methodResponse envelope, so each case supplies only its <value>
// part.
std::string Answer(const std::string& Value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param>" + Value + "</param></params></methodResponse>";
}

}  // namespace

TEST(XmlRpcValues, EachKindIsWrittenAsAStandardTypedValue) {
  // Each case pairs a value with its exact XML, with no white space between tags. 1e20 must be
  // written in plain digits, and a struct keeps its members in the order Add was called.
  const struct {
    TRpcValue value;
    std::string xml;
  } cases[] = {
      {TRpcValue::String("Caf\xe9 & <Co> \x80"), "<value><string>Caf&#233; &amp; &lt;Co&gt; &#8364;</string></value>"},
      {TRpcValue::String(""), "<value><string></string></value>"},
      {TRpcValue::Int(-42), "<value><int>-42</int></value>"},
      {TRpcValue::Int(2147483647), "<value><int>2147483647</int></value>"},
      {TRpcValue::Boolean(true), "<value><boolean>1</boolean></value>"},
      {TRpcValue::Boolean(false), "<value><boolean>0</boolean></value>"},
      {TRpcValue::Double(-2.5), "<value><double>-2.5</double></value>"},
      {TRpcValue::Double(1e20), "<value><double>100000000000000000000</double></value>"},  // no exponent
      {TRpcValue::DateTime(2009, 7, 3, 8, 5, 9), "<value><dateTime.iso8601>20090703T08:05:09</dateTime.iso8601></value>"},
      {TRpcValue::Base64(std::string("\0\xff", 2)), "<value><base64>AP8=</base64></value>"},
      {TRpcValue::Struct(), "<value><struct></struct></value>"},
      {TRpcValue::Array(), "<value><array><data></data></array></value>"},
      {TRpcValue::Struct().Add("First Name", TRpcValue::String("Ann")).Add("Id", TRpcValue::Int(7)),
       "<value><struct><member><name>First Name</name><value><string>Ann</string></value></member>"
       "<member><name>Id</name><value><int>7</int></value></member></struct></value>"},
      {TRpcValue::Array().Add(TRpcValue::String("Id")).Add(TRpcValue::Array().Add(TRpcValue::Boolean(true))),
       "<value><array><data><value><string>Id</string></value>"
       "<value><array><data><value><boolean>1</boolean></value></data></array></value></data></array></value>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.GetXML(), c.xml);
  // Infinity and NaN have no XML-RPC form, so the Double factory itself raises ERpcFormat, before
  // anything is written.
  EXPECT_THROW(TRpcValue::Double(std::numeric_limits<double>::infinity()), ERpcFormat);
  EXPECT_THROW(TRpcValue::Double(std::numeric_limits<double>::quiet_NaN()), ERpcFormat);
}

TEST(XmlRpcValues, ACallIsItsHeadItsParametersAndItsEndWithoutWhiteSpace) {
  // The head declares UTF-8, and each parameter becomes its own param element.
  EXPECT_EQ(BuildRpcCall("DataService.load", {TRpcValue::String("key"), TRpcValue::Int(12)}),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><methodCall><methodName>DataService.load</methodName><params>"
            "<param><value><string>key</string></value></param>"
            "<param><value><int>12</int></value></param></params></methodCall>");
  // BuildRpcCall equals RpcMethodCallBegin, then the RpcParam pieces, then RpcMethodCallEnd, so a
  // caller can also build a call in parts.
  EXPECT_EQ(BuildRpcCall("x", {}),
            RpcMethodCallBegin("x") + RpcMethodCallEnd());
  EXPECT_EQ(RpcParam(TRpcValue::Int(1)), "<param><value><int>1</int></value></param>");
}

TEST(XmlRpcAnswers, EveryKindOfValueComesBackAsTheResultItem) {
  // Untyped <value> text is a string, and string text keeps its spaces. int, i4 and i8 all give
  // vkInt with surrounding spaces dropped, so 9000000000, beyond 32 bits, still reads. Base64 text
  // is decoded to bytes, and an unknown type such as nil gives vkOther with empty text.
  const struct {
    std::string value;
    TRpcValue::TKind kind;
    std::string text;
  } cases[] = {
      {"<value><string>  two  spaces </string></value>", TRpcValue::vkString, "  two  spaces "},
      {"<value>untyped</value>", TRpcValue::vkString, "untyped"},
      {"<value><string>Caf&#233; &amp; &#8364;</string></value>", TRpcValue::vkString, "Caf\xe9 & \x80"},
      {"<value><int> 17 </int></value>", TRpcValue::vkInt, "17"},
      {"<value><i4>-3</i4></value>", TRpcValue::vkInt, "-3"},
      {"<value><i8>9000000000</i8></value>", TRpcValue::vkInt, "9000000000"},
      {"<value><boolean>1</boolean></value>", TRpcValue::vkBoolean, "1"},
      {"<value><double>-0.25</double></value>", TRpcValue::vkDouble, "-0.25"},
      {"<value><dateTime.iso8601>19980717T14:08:55</dateTime.iso8601></value>", TRpcValue::vkDateTime,
       "19980717T14:08:55"},
      {"<value><base64>eW91IGNhbid0IHJlYWQgdGhpcyE=</base64></value>", TRpcValue::vkBase64, "you can't read this!"},
      {"<value><nil/></value>", TRpcValue::vkOther, ""},
  };
  for (const auto& c : cases) {
    const TRpcResult r = ParseRpcResponse(Answer(c.value));
    ASSERT_FALSE(r.IsError()) << c.value << ": " << r.ErrorText();
    EXPECT_EQ(r.Value().Kind, c.kind) << c.value;
    EXPECT_EQ(r.Value().Text, c.text) << c.value;
  }
  // The typed accessors convert the kept text, so "-17" becomes -17 and "1" becomes true.
  EXPECT_EQ(ParseRpcResponse(Answer("<value><int>-17</int></value>")).Value().AsInteger(), -17);
  EXPECT_TRUE(ParseRpcResponse(Answer("<value><boolean>1</boolean></value>")).Value().AsBoolean());
  EXPECT_DOUBLE_EQ(ParseRpcResponse(Answer("<value><double>2.5</double></value>")).Value().AsDouble(), 2.5);
}

TEST(XmlRpcAnswers, StructsAndArraysNestAndKeepTheirOrder) {
  // Laid out over several lines, as many servers write their answers.
  const TRpcResult r = ParseRpcResponse(
      "<?xml version=\"1.0\"?>\n<methodResponse>\n <params>\n  <param>\n   <value>\n    <array>\n     <data>\n"
      "      <value><struct>\n"
      "        <member><name>Id</name><value><int>5</int></value></member>\n"
      "        <member>\n <name>Name</name>\n <value><string>Acme</string></value>\n </member>\n"
      "      </struct></value>\n"
      "      <value><string>second</string></value>\n"
      "      <value><array><data/></array></value>\n"
      "     </data>\n    </array>\n   </value>\n  </param>\n </params>\n</methodResponse>\n");
  ASSERT_FALSE(r.IsError()) << r.ErrorText();
  const TRpcValue& list = r.Value();
  ASSERT_TRUE(list.IsArray());
  ASSERT_EQ(list.Count(), 3);
  const TRpcValue& first = list.Items[0];
  ASSERT_TRUE(first.IsStruct());
  EXPECT_EQ(first.Count(), 2);
  // MemberNames keeps the members in the order the answer lists them: Id, then Name.
  EXPECT_EQ(first.MemberNames, (std::vector<std::string>{"Id", "Name"}));
  ASSERT_TRUE(first.HasMember("Id"));
  EXPECT_EQ(first.Member("Id")->AsInteger(), 5);
  EXPECT_EQ(first.Member("Name")->AsString(), "Acme");
  EXPECT_EQ(first.Member("name"), nullptr);  // names are case-sensitive
  EXPECT_EQ(list.Items[1].AsString(), "second");
  EXPECT_TRUE(list.Items[2].IsArray());
  // The short form <data/> parses to an array with no items.
  EXPECT_EQ(list.Items[2].Count(), 0);
}

TEST(XmlRpcAnswers, WhatTheCallerWritesTheReaderReadsBack) {
  // The struct sent holds every kind, including a tab, a byte above 127 and zero bytes.
  const TRpcValue sent = TRpcValue::Struct()
                             .Add("s", TRpcValue::String(" a\tb \xe9"))
                             .Add("i", TRpcValue::Int(-9))
                             .Add("b", TRpcValue::Boolean(false))
                             .Add("d", TRpcValue::Double(0.1))
                             .Add("t", TRpcValue::DateTime(2001, 2, 3, 4, 5, 6))
                             .Add("x", TRpcValue::Base64(std::string("\0\1\2\xff", 4)))
                             .Add("a", TRpcValue::Array().Add(TRpcValue::Int(1)).Add(TRpcValue::Struct()));
  const TRpcResult r = ParseRpcResponse(Answer(sent.GetXML()));
  ASSERT_FALSE(r.IsError()) << r.ErrorText();
  // Parsing the written form and writing it again must give identical XML. This means reader and
  // writer agree on escaping, number format and member order.
  EXPECT_EQ(r.Value().GetXML(), sent.GetXML());
}

TEST(XmlRpcAnswers, FaultsAndAnswersOfNoXmlRpcFormAreErrorsThatNeverRaise) {
  // A fault gives its faultCode and faultString. Without faultString the text is "XML-RPC fault",
  // and without faultCode the code is 0. Empty or blank text and a document without methodResponse
  // count as no answer. A methodResponse that lacks a result or holds bad data is an ill-formed
  // answer, not no answer.
  const struct {
    std::string answer;
    std::string error;
    int64_t code;
    bool noAnswer;  // none of XML-RPC at all, rather than a fault or an ill-formed answer
  } cases[] = {
      {"<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
       "<member><name>faultCode</name><value><int>4</int></value></member>"
       "<member><name>faultString</name><value><string>Too many parameters.</string></value></member>"
       "</struct></value></fault></methodResponse>",
       "Too many parameters.", 4, false},
      {"<methodResponse><fault><value><struct><member><name>faultCode</name><value><i4>-1</i4></value></member>"
       "</struct></value></fault></methodResponse>",
       "XML-RPC fault", -1, false},
      {"<methodResponse><fault/></methodResponse>", "XML-RPC fault", 0, false},
      {"", "Malformed XML-RPC answer: the answer is empty", 0, true},
      {" \r\n", "Malformed XML-RPC answer: the answer is empty", 0, true},
      {"<html><body>Hello</body></html>", "Malformed XML-RPC answer: no methodResponse", 0, true},
      {"<methodResponse/>", "Malformed XML-RPC answer: no result value", 0, false},
      {"<methodResponse><params><param/></params></methodResponse>", "Malformed XML-RPC answer: no result value", 0,
       false},
      {Answer("<value><struct><member><name>x</name></member></struct></value>"),
       "Malformed XML-RPC answer: a struct member has no value", 0, false},
      {Answer("<value><base64>not base64!</base64></value>"), "Malformed XML-RPC answer: a base64 value is no Base64",
       0, false},
  };
  for (const auto& c : cases) {
    TRpcResult r;
    // Every case must come back through the result; a throw fails the test at once.
    ASSERT_NO_THROW(r = ParseRpcResponse(c.answer)) << c.answer;
    EXPECT_TRUE(r.IsError()) << c.answer;
    EXPECT_EQ(r.ErrorText(), c.error) << c.answer;
    EXPECT_EQ(r.ErrorCode(), c.code) << c.answer;
    EXPECT_EQ(r.IsNoAnswer(), c.noAnswer) << c.answer;
  }
  // A methodResponse cut short is an answer gone wrong; an HTML page that is no XML is none.
  EXPECT_FALSE(ParseRpcResponse("<methodResponse><params><param><value><int>12").IsNoAnswer());
  EXPECT_TRUE(ParseRpcResponse("<html><body><p>Down<br></body></html>").IsNoAnswer());
  // Text that is no XML at all: the scanner's message after the same prefix.
  const TRpcResult r = ParseRpcResponse("not xml at all <");
  EXPECT_TRUE(r.IsError());
  EXPECT_EQ(r.ErrorText().rfind("Malformed XML-RPC answer: ", 0), 0u) << r.ErrorText();
  // Some scanner text must follow the prefix, so the message is never the bare prefix.
  EXPECT_GT(r.ErrorText().size(), std::string("Malformed XML-RPC answer: ").size());
}

TEST(XmlRpcAnswers, AnAnswerOfNoXmlRpcFormNamesTheServerAndTheMethodWhenGiven) {
  const struct {
    // The server and method go after the prefix as "from <server>" and "to <method>", each left
    // out when empty, followed by a colon and the reason. For "x<a/>" the reason is the scanner's
    // own, with a byte offset of 0.
    std::string answer, server, method, error;
  } cases[] = {
      {"x<a/>", "logs.example.com:8080", "LogExport", "Malformed XML-RPC answer from logs.example.com:8080 to LogExport: "
                                                     "Unexpected content at 0"},
      {"", "logs.example.com", "", "Malformed XML-RPC answer from logs.example.com: the answer is empty"},
      {"<methodResponse/>", "", "LogExport", "Malformed XML-RPC answer to LogExport: no result value"},
      {Answer("<value><base64>not base64!</base64></value>"), "h", "m",
       "Malformed XML-RPC answer from h to m: a base64 value is no Base64"},
      // A fault is the server's own text.
      {"<methodResponse><fault/></methodResponse>", "h", "m", "XML-RPC fault"},
  };
  for (const auto& c : cases) {
    // Both parameters are passed on every case, including the fault, whose text stays unchanged.
    const TRpcResult r = ParseRpcResponse(c.answer, c.server, c.method);
    EXPECT_TRUE(r.IsError()) << c.answer;
    EXPECT_EQ(r.ErrorText(), c.error) << c.answer;
  }
}
