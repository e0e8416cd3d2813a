#pragma once
// The small XML element tree both programs use for the documents they build or read by
// themselves: an owning tree of elements (name, text, ordered children, flat attribute list),
// a writer (compact, indented, or as a list of lines) and a scanner that builds a tree from XML
// text on top of the pull scanner. No comments, processing instructions, namespaces or mixed
// content survive a load.
//
// Output is always well-formed XML 1.0 in ASCII: markup characters are escaped in text and in
// attribute values, control bytes that XML cannot carry become blanks, and bytes 0x80-0xFF are
// written as references to their Windows-1252 characters, which the scanner maps back. Names
// cannot be escaped: an element or attribute name that is no XML name in ASCII (empty, with a
// leading digit, a blank, a control byte, '&', a byte above 0x7F ...), or an attribute name
// written twice, makes the writers raise EXML instead of writing a broken document.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/stream.h"
#include "platform/xmlparser.h"

// Errors of the scanner; the message is one of its fixed texts.
VELMORA_EXCEPTION(EXML, Exception);

class TElement;
using TElementList = std::vector<std::unique_ptr<TElement>>;

// Deepest nesting of elements the scanner accepts ("Elements nested too deeply" beyond).
constexpr int kMaxXMLDepth = 1000;

// Flag of the child searches: compare names with ASCII letters upper-cased.
constexpr int xfIgnoreCase = 1;

// Scanner options, bits of one byte.
enum : uint8_t {
  xoUpperCaseNames = 1,  // element names upper-cased (ASCII letters)
  xoDropNamespace = 2,   // element names lose everything up to their first ":"
  xoCRIsNotSpace = 4,    // CR stays in the text when content is trimmed and collapsed
  xoKeepContent = 8,     // content exactly as written, whitespace-only parts included
};

class TElementRenderSettings {
public:
  explicit TElementRenderSettings(bool pretty) : Pretty(pretty) {}
  virtual ~TElementRenderSettings() = default;

  bool Pretty;
  std::string IndentUnit = "\t";

  // IndentUnit repeated depth times; the text is cached for eight levels more than asked.
  std::string_view GetIndent(int depth);

private:
  std::string FIndent;
  std::string FIndentUnit;  // the unit FIndent was built from
  int FLevels = 0;
};

class TElement {
public:
  explicit TElement(std::string_view name = {}, std::string_view text = {});
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  // The text the writers write for Text (before escaping); a subclass may present it otherwise.
  virtual std::string FormatText(const std::string& text) const;
  virtual ~TElement();

  std::string Name;
  // Character content; written only for an element without children.
  std::string Text;
  // The element whose child list holds this one; nullptr for a root.
  TElement* Parent = nullptr;
  // One "name=value" line per attribute, names compared without regard to case. Stored
  // through SetValues, so a name is kept once and an empty value removes its line.
  TStringList Attributes;

  // Appends the element as last child and sets its Parent. An element that sits in another
  // element's list must be taken out first (Detach, ExtractChild).
  TElement* AppendChild(std::unique_ptr<TElement> element);
  TElement* AddElement(std::string_view name, std::string_view text = {});
  // Takes the child at a 0-based index out of the list; the caller owns it.
  std::unique_ptr<TElement> ExtractChild(int index);
  // Takes this element out of its parent's list and hands it to the caller (nullptr when the
  // parent does not hold it); Parent becomes nullptr either way.
  std::unique_ptr<TElement> Detach();

  bool HasChild(std::string_view name, int flags = 0) const;
  std::string GetChildText(std::string_view name, int flags = 0) const;
  bool TryGetChildText(std::string_view name, std::string& text, int flags = 0) const;
  TElement* FindFirst(std::string_view name, int flags = 0);
  TElement* FindNext();
  // Child names separated by ";"; an empty piece steps to the first child.
  TElement* FindPath(std::string_view path, int flags = 0);

  // The child list, created on first use.
  TElementList& GetChildren();
  // Raises EListError for an index outside the list.
  TElement* GetChild(int index) const;
  int ChildCount() const;
  // No children and no text; attributes do not count.
  bool IsEmpty() const;
  void Clear();
  void RemoveEmptyChildren();

  std::string GetAttributesText() const;
  void RenderToStream(TStream& stream, TElementRenderSettings* settings, int depth) const;
  void SaveToStream(TStream& stream, bool pretty, int depth) const;
  void WriteToStream(TStream& stream) const;
  std::string GetXML(bool pretty) const;
  std::string GetXMLWithSettings(TElementRenderSettings* settings) const;
  // Appends the element as lines, one TAB per level in front.
  void RenderToStrings(TStringList& lines, int depth) const;
  int64_t EstimateXMLSize() const;

private:
  void RenderTo(std::string& out, TElementRenderSettings* settings, int depth) const;

  std::unique_ptr<TElementList> FChildren;
  std::string FFindName;
  int FFindFlags = 0;
  int FFindIndex = -1;
};

class TSimpleXMLScanner;
using TXMLProgressEvent = std::function<void(TSimpleXMLScanner& scanner, int percent)>;
using TXMLElementStartEvent =
    std::function<void(TSimpleXMLScanner& scanner, TElement* element, int depth, bool& skip)>;

// One scan of one document into a tree.
class TSimpleXMLScanner : public TXmlParser {
public:
  uint8_t Options = 0;
  TXMLProgressEvent OnProgress;
  // Called for each start tag (not for empty-element tags); skip = true keeps the element with
  // its attributes but adds no content or descendants to it.
  TXMLElementStartEvent OnElementStart;

  // Reads the whole stream and scans it.
  void ParseStream(TStream& stream);
  // Scans the loaded buffer. On any error the tree built so far is freed and the error raised.
  void Execute();
  // The tree of the last scan; the caller owns it.
  std::unique_ptr<TElement> ExtractRoot() { return std::move(FRoot); }

  [[noreturn]] void Error(const std::string& message);

  void TrimSpaces(std::string& text) const;
  void CollapseSpaces(std::string& text, bool collapse) const;

protected:
  void NormalizeContent(std::string& content) override;

  std::string GetElementName() const;
  void CopyAttributes(TElement* element);
  void HandleStartTag();
  void HandleEmptyTag();
  void HandleEndTag();
  void HandleContent();
  void DoProgress(int percent);
  bool DoElementStart(TElement* element, int depth);

private:
  std::unique_ptr<TElement> FRoot;
  TElement* FCurrent = nullptr;
  int FDepth = -1;
  bool FRootClosed = false;
  int FSkipDepth = 0;
  // Names of the open tags, skipped ones included, so that each end tag is checked.
  std::vector<std::string> FOpenNames;
  bool (*FIsSpace)(char) = nullptr;
};

std::string EncodeXMLText(std::string_view text);
std::string EscapeXMLText(std::string_view text);
// name="value" pairs of the lines that hold "=", separated by single spaces.
std::string FormatXMLAttributes(const TStringList& attributes);

// Raises EFOpenError when the file cannot be opened, EXML when it is not a document.
std::unique_ptr<TElement> LoadXMLFile(const std::string& fileName, uint8_t options,
                                      TXMLProgressEvent progress = {},
                                      TXMLElementStartEvent elementStart = {});
std::unique_ptr<TElement> LoadXMLStream(TStream& stream, uint8_t options,
                                        TXMLProgressEvent progress = {},
                                        TXMLElementStartEvent elementStart = {});
std::unique_ptr<TElement> ParseXMLString(std::string_view text, uint8_t options,
                                         TXMLProgressEvent progress = {},
                                         TXMLElementStartEvent elementStart = {});
// Writes the tree through a temporary file beside the target and renames it into place, so an
// interrupted save leaves the old file as it was. Raises EFCreateError.
void SaveXMLFile(const TElement& root, const std::string& fileName, bool pretty);

std::string FormatXMLString(std::string_view text);
std::string FormatXMLStringIndent(std::string_view text, std::string_view indentUnit);

bool IsXMLSpace(char c);
bool IsXMLSpaceNoCR(char c);
bool ContainsNonWhitespace(std::string_view text);
