#pragma once
// A small pull scanner for XML documents: it delivers the document one part at a time (tags,
// content, CDATA, and the parts the element tree passes over: declaration, comments, processing
// instructions, document type). It is not a validating parser and knows no DTD: it is just what
// the element tree needs.
//
// Text delivered (attribute values, content, CDATA) has its character and entity references
// replaced. When the document's XML declaration names UTF-8 or no encoding at all, that text is
// converted from UTF-8 to Windows-1252; a document without a declaration, or one that names any
// other encoding, is taken byte for byte. In attribute values TAB, LF and CR become spaces (as
// XML normalises them); a character reference keeps its character.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/stream.h"

// Malformed markup: a tag, comment, CDATA section or declaration that is cut off by the end of
// the document, a tag that is not well formed, or an element or attribute name holding a byte
// that no XML name may hold there. The message ends with the 0-based offset (of the markup, or
// of the byte that cannot stand in the name).
VELMORA_EXCEPTION(EXmlParserError, Exception);

// The bytes an XML name may begin with (ASCII letters, '_' and ':') and those it may hold
// after its first (digits, '-' and '.' as well). Bytes above 0x7F belong to the document's
// encoding and are left to it: the scanner accepts them in names.
bool IsXmlNameStartByte(unsigned char c);
bool IsXmlNameByte(unsigned char c);

// Where the markup declaration (<!DOCTYPE ...> and the like) whose text goes on at from ends:
// the position of its closing '>', the first outside quotes and outside the brackets of an
// internal subset; npos when the text ends first.
size_t FindDeclarationEnd(std::string_view text, size_t from);

enum TPartType {
  ptNone,       // no part: before the scan or after its end
  ptXmlProlog,  // <?xml ...?>
  ptComment,    // <!-- ... -->
  ptPI,         // <?target ...?>
  ptDtdc,       // <!DOCTYPE ...> and other <!...> declarations
  ptStartTag,   // <name ...>
  ptEmptyTag,   // <name .../>
  ptEndTag,     // </name>
  ptContent,    // character data between markup
  ptCData       // <![CDATA[ ... ]]>
};

class TXmlParser {
public:
  TXmlParser() = default;
  virtual ~TXmlParser() = default;
  TXmlParser(const TXmlParser&) = delete;
  TXmlParser& operator=(const TXmlParser&) = delete;

  // On by default: every content part (not CDATA) goes through NormalizeContent, and a part that
  // it turns into an empty text is not delivered.
  bool Normalize = true;

  // The whole document in one buffer. The stream is read from its current position to its end.
  void LoadFromBuffer(std::string_view text);
  void LoadFromStream(TStream& stream);

  // Starts (or restarts) the scan at the start of the buffer.
  void StartScan();
  // Moves to the next part; false at the end of the document. Raises EXmlParserError.
  bool Scan();

  TPartType CurPartType() const { return FPartType; }
  // Tag name, or the target of a processing instruction.
  const std::string& CurName() const { return FName; }
  // Content and CDATA text as delivered; the raw inner text of the other kinds of part.
  const std::string& CurContent() const { return FContent; }
  // 0-based offset in the buffer of the part's first character.
  size_t CurStart() const { return FStart; }

  // Attributes of the current start or empty-element tag, in document order.
  int AttrCount() const { return static_cast<int>(FAttrCount); }
  const std::string& AttrName(int index) const { return FAttrs[static_cast<size_t>(index)].Name; }
  const std::string& AttrValue(int index) const { return FAttrs[static_cast<size_t>(index)].Value; }

  const char* DocBuffer() const { return FBuffer.c_str(); }
  size_t DocSize() const { return FBuffer.size(); }

protected:
  // Hook for content parts; the base leaves the content as it is.
  virtual void NormalizeContent(std::string& content);

private:
  struct TAttr {
    std::string Name;
    std::string Value;
  };

  void ScanMarkup();
  void ScanTag();
  void ScanEndTag();
  void ScanProcessingInstruction();
  void ScanDeclaration();
  size_t ScanName(size_t pos, std::string& name);
  // ScanName for the name of an element or attribute, which must be one XML allows.
  size_t ScanCheckedName(size_t pos, std::string& name);
  void SkipSpaces(size_t& pos) const;
  void DecodeText(std::string_view raw, std::string& out, bool attribute);
  void ReadEncoding(std::string_view declaration);
  [[noreturn]] void Fail(const char* what, size_t offset) const;

  std::string FBuffer;
  size_t FPos = 0;
  bool FUtf8 = false;  // set by the XML declaration
  TPartType FPartType = ptNone;
  std::string FName;
  std::string FContent;
  size_t FStart = 0;
  // Reused from tag to tag; only the first FAttrCount are live. A deque grows without moving
  // the attributes read so far, which a tag with very many of them would feel.
  std::deque<TAttr> FAttrs;
  size_t FAttrCount = 0;
  std::string FScratch;
};
