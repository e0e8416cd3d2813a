#pragma once
// An object model of HTML 4 documents: every element of a page becomes an object of the class
// for its element type, which keeps where the element stands in the source, its parent and
// children, and the attributes HTML 4 defines for it. Missing end tags are supplied by the
// rules of HTML 4 (optional end tags, empty elements); each class knows which open elements
// bound the search for an open element of its own class.
//
// Positions are 0-based byte offsets into the HTML: the offset before a start tag is the one
// after the tokenizer's previous piece (normally the tag's '<'; a comment before the tag
// counts to the tag).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/htmltok.h"
#include "platform/stream.h"

class THTMLElement;

// What an element class answers as a class. The end-tag rule and the scope class are the
// class's own or, when it sets none, its parent class's.
struct THTMLElementClass {
  const char* Name;
  const THTMLElementClass* Parent;
  int8_t OwnEndTagRule;               // -1: as the parent class
  const THTMLElementClass* OwnScope;  // null: as the parent class
  std::unique_ptr<THTMLElement> (*Create)();

  // 0 the end tag is required, 1 it may be left out, 2 the element has no end tag.
  int EndTagRule() const;
  // The class whose open elements bound the search for an open element of this class.
  const THTMLElementClass* Scope() const;
  // This class is Other or descends from it.
  bool InheritsFrom(const THTMLElementClass& Other) const;
  // An open element of OpenClass bounds the search for an open element of this class: OpenClass
  // is the scope class or descends from it, or the scope class is itself bounded by it.
  bool IsScopedBy(const THTMLElementClass& OpenClass) const;
  // A new element of this class.
  std::unique_ptr<THTMLElement> NewElement() const { return Create(); }
};

// The class of a tag the builder makes elements for; null for every other tag.
const THTMLElementClass* TagIdToElementClass(THtmlTag Tag);

// Length attributes are accepted but not read: the object keeps its zeros.
class THTMLMultiSize : public TPersistent {
public:
  int32_t Value = 0;
  int32_t Kind = 0;
};

// The enumeration parsers: the value trimmed and lower-cased, compared with the words of the
// enumeration in order; the code of the first equal word, 0 for none.
uint8_t ParseAlign(std::string_view Value);       // left center right top bottom middle justify char baseline
uint8_t ParseRules(std::string_view Value);       // groups rows cols all
uint8_t ParseFrame(std::string_view Value);       // void above below hsides lhs rhs vsides box border
uint8_t ParseScope(std::string_view Value);       // row col rowgroup colgroup
uint8_t ParseClear(std::string_view Value);       // none left right all
uint8_t ParseShape(std::string_view Value);       // rect circle poly default
uint8_t ParseDir(std::string_view Value);         // ltr rtl
uint8_t ParseMethod(std::string_view Value);      // get post
uint8_t ParseScrolling(std::string_view Value);   // yes no
uint8_t ParseButtonType(std::string_view Value);  // button reset
uint8_t ParseInputType(std::string_view Value);   // password checkbox radio submit reset file hidden image button

// Clears List and fills it with the trimmed items between commas; an empty item counts, and
// nothing follows a trailing comma.
void SplitCommaList(std::string_view Text, TStringList& List);
// Clears List and fills it with the runs of characters other than ' ', each trimmed.
void SplitSpaceList(std::string_view Text, TStringList& List);

#define ZAN_HTML_CLASS(Name)                                                          \
public:                                                                               \
  static const THTMLElementClass& StaticClass();                                      \
  const THTMLElementClass& GetClass() const override { return StaticClass(); }

#define ZAN_HTML_ATTRIBUTES \
public:                     \
  void SetAttribute(THtmlAttrib Attribute, const std::string& Value) override;

class THTMLElement : public TPersistent {
public:
  THTMLElement() = default;
  THTMLElement(const THTMLElement&) = delete;
  THTMLElement& operator=(const THTMLElement&) = delete;

  static const THTMLElementClass& StaticClass();
  virtual const THTMLElementClass& GetClass() const { return StaticClass(); }
  std::string ClassName() const override { return GetClass().Name; }

  // Stores one attribute. Each class takes its own and hands the others to its parent class;
  // what reaches this class is ignored.
  virtual void SetAttribute(THtmlAttrib Attribute, const std::string& Value);

  // Sets the lengths from the two ends; only the first call counts.
  void Close(int32_t OuterEnd, int32_t InnerEnd);
  // E is this element or one of its ancestors.
  bool IsDescendantOf(const THTMLElement* E) const;

  int32_t InnerStart = 0;   // after the start tag
  int32_t InnerLength = 0;  // to the start of the end tag, or to where the element was closed
  int32_t OuterStart = 0;   // before the start tag
  int32_t OuterLength = 0;  // to the end of the end tag, or to where the element was closed
  THTMLElement* Parent = nullptr;
  std::vector<THTMLElement*> Children;  // in document order; the structure owns them
  bool Closed = false;
};

class THTMLI8NElement : public THTMLElement {
  ZAN_HTML_CLASS(THTMLI8NElement)
  ZAN_HTML_ATTRIBUTES
  std::string Lang;
  uint8_t Dir = 0;
};

class TCoreHTMLElement : public THTMLI8NElement {
  ZAN_HTML_CLASS(TCoreHTMLElement)
  ZAN_HTML_ATTRIBUTES
  // The class list holds Word, compared whole, exactly or with ASCII letter case ignored.
  bool HasClass(std::string_view Word, bool CaseSensitive) const;
  std::string Id;
  std::string Style;
  std::string Title;
  TStringList Classes;  // the class words
};

class TEventHTMLElement : public TCoreHTMLElement {
  ZAN_HTML_CLASS(TEventHTMLElement)
  ZAN_HTML_ATTRIBUTES
  std::string OnDblClick, OnKeyDown, OnMouseOver, OnClick, OnKeyUp, OnMouseMove, OnMouseDown,
      OnMouseUp, OnKeyPress, OnMouseOut;
};

class THTMLTable : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLTable)
  ZAN_HTML_ATTRIBUTES
  int32_t Border = 0;
  std::string Summary;
  uint8_t Align = 0;
  uint8_t Rules = 0;
  THTMLMultiSize CellSpacing, Width, CellPadding;
  uint8_t Frame = 0;
};

class THTMLAlignableTableElement : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLAlignableTableElement)
  ZAN_HTML_ATTRIBUTES
  std::string Char;
  uint8_t Align = 0;
  THTMLMultiSize CharOff;
  uint8_t VAlign = 0;
};

class THTMLTableRow : public THTMLAlignableTableElement {
  ZAN_HTML_CLASS(THTMLTableRow)
  ZAN_HTML_ATTRIBUTES
  std::string BgColor;
};

class THTMLTableColBase : public THTMLAlignableTableElement {
  ZAN_HTML_CLASS(THTMLTableColBase)
  ZAN_HTML_ATTRIBUTES
  int32_t Span = 1;
  THTMLMultiSize Width;
};
class THTMLCol : public THTMLTableColBase { ZAN_HTML_CLASS(THTMLCol) };
class THTMLColGroup : public THTMLTableColBase { ZAN_HTML_CLASS(THTMLColGroup) };

class THTMLTableData : public THTMLAlignableTableElement {
  ZAN_HTML_CLASS(THTMLTableData)
  ZAN_HTML_ATTRIBUTES
  int32_t ColSpan = 1;
  int32_t RowSpan = 1;
  std::string Abbr;
  uint8_t Scope = 0;
  TStringList Headers;
  TStringList Axis;
};
class THTMLTableHeaderCell : public THTMLTableData { ZAN_HTML_CLASS(THTMLTableHeaderCell) };
class THTMLTableCell : public THTMLTableData { ZAN_HTML_CLASS(THTMLTableCell) };

class THTMLTableSectionElement : public THTMLAlignableTableElement {
  ZAN_HTML_CLASS(THTMLTableSectionElement)
};
class THTMLTableHead : public THTMLTableSectionElement { ZAN_HTML_CLASS(THTMLTableHead) };
class THTMLTableBody : public THTMLTableSectionElement { ZAN_HTML_CLASS(THTMLTableBody) };
class THTMLTableFoot : public THTMLTableSectionElement { ZAN_HTML_CLASS(THTMLTableFoot) };

class THTMLHeading : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLHeading) };
class THTMLHeading1 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading1) };
class THTMLHeading2 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading2) };
class THTMLHeading3 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading3) };
class THTMLHeading4 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading4) };
class THTMLHeading5 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading5) };
class THTMLHeading6 : public THTMLHeading { ZAN_HTML_CLASS(THTMLHeading6) };

class THTMLAnchorBaseElement : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLAnchorBaseElement)
  ZAN_HTML_ATTRIBUTES
  int32_t TabIndex = 0;
  std::string OnFocus, AccessKey, Href, OnBlur;
  uint8_t Shape = 0;
  TStringList Coords;
};

class THTMLAnchor : public THTMLAnchorBaseElement {
  ZAN_HTML_CLASS(THTMLAnchor)
  ZAN_HTML_ATTRIBUTES
  std::string HrefLang, Charset;
  TStringList Type;
  std::string Name;
  TStringList Rev, Rel;
};

class THTMLArea : public THTMLAnchorBaseElement {
  ZAN_HTML_CLASS(THTMLArea)
  ZAN_HTML_ATTRIBUTES
  std::string NoHref, Alt;
};

class THTMLTextStyleElement : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLTextStyleElement) };
class THTMLPhraseElement : public THTMLTextStyleElement { ZAN_HTML_CLASS(THTMLPhraseElement) };
class THTMLEmphasize : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLEmphasize) };
class THTMLStrong : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLStrong) };
class THTMLCite : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLCite) };
class THTMLDFN : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLDFN) };
class THTMLCode : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLCode) };
class THTMLSample : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLSample) };
class THTMLKeyboard : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLKeyboard) };
class THTMLVar : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLVar) };
class THTMLAbbr : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLAbbr) };
class THTMLAcronym : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLAcronym) };
class THTMLSup : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLSup) };
class THTMLSub : public THTMLPhraseElement { ZAN_HTML_CLASS(THTMLSub) };
class THTMLFontStyleElement : public THTMLTextStyleElement { ZAN_HTML_CLASS(THTMLFontStyleElement) };
class THTMLTeleType : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLTeleType) };
class THTMLItalics : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLItalics) };
class THTMLBold : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLBold) };
class THTMLBig : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLBig) };
class THTMLSmall : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLSmall) };
class THTMLStrike : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLStrike) };
class THTMLUnderline : public THTMLFontStyleElement { ZAN_HTML_CLASS(THTMLUnderline) };
class THTMLAddress : public THTMLTextStyleElement { ZAN_HTML_CLASS(THTMLAddress) };

class THTMLQuoteElement : public THTMLTextStyleElement {
  ZAN_HTML_CLASS(THTMLQuoteElement)
  ZAN_HTML_ATTRIBUTES
  std::string Cite;
};
class THTMLQuote : public THTMLQuoteElement { ZAN_HTML_CLASS(THTMLQuote) };
class THTMLBlockQuote : public THTMLQuoteElement { ZAN_HTML_CLASS(THTMLBlockQuote) };

class THTMLParagraph : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLParagraph) };
class THTMLPreFormatted : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLPreFormatted) };

class THTMLDocumentChangeElement : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLDocumentChangeElement)
  ZAN_HTML_ATTRIBUTES
  std::string Cite, DateTime;
};
class THTMLInsert : public THTMLDocumentChangeElement { ZAN_HTML_CLASS(THTMLInsert) };
class THTMLDelete : public THTMLDocumentChangeElement { ZAN_HTML_CLASS(THTMLDelete) };

class THTMLListElement : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLListElement) };
class THTMLUnorderedList : public THTMLListElement { ZAN_HTML_CLASS(THTMLUnorderedList) };
class THTMLOrderedList : public THTMLListElement { ZAN_HTML_CLASS(THTMLOrderedList) };
class THTMLDefinitionList : public THTMLListElement { ZAN_HTML_CLASS(THTMLDefinitionList) };
class THTMLListItem : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLListItem) };
class THTMLDefinitionListItemElement : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLDefinitionListItemElement)
};
class THTMLDefinitionTitle : public THTMLDefinitionListItemElement { ZAN_HTML_CLASS(THTMLDefinitionTitle) };
class THTMLDefinitionData : public THTMLDefinitionListItemElement { ZAN_HTML_CLASS(THTMLDefinitionData) };

class THTMLCaption : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLCaption)
  ZAN_HTML_ATTRIBUTES
  uint8_t Align = 0;
};

class THTMLMap : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLMap)
  ZAN_HTML_ATTRIBUTES
  std::string Name;
};

class THTMLDiv : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLDiv) };
class THTMLSpan : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLSpan) };
class THTMLNoFrames : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLNoFrames) };
class THTMLNoScript : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLNoScript) };

class THTMLForm : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLForm)
  ZAN_HTML_ATTRIBUTES
  std::string OnReset, EncType, Action, OnSubmit, Name;
  uint8_t Method = 0;
  TStringList Accept;
  TStringList AcceptCharset;
};

class THTMLBody : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLBody)
  ZAN_HTML_ATTRIBUTES
  std::string Background, VLink, Link, OnUnload, ALink, Text, OnLoad;
};

class THTMLHR : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLHR) };

class THTMLNamedObject : public TEventHTMLElement {
  ZAN_HTML_CLASS(THTMLNamedObject)
  ZAN_HTML_ATTRIBUTES
  std::string Name;
  THTMLMultiSize Height, Width;
};

class THTMLObjectBase : public THTMLNamedObject {
  ZAN_HTML_CLASS(THTMLObjectBase)
  ZAN_HTML_ATTRIBUTES
  std::string CodeBase, Archive;
};

class THTMLObject : public THTMLObjectBase {
  ZAN_HTML_CLASS(THTMLObject)
  ZAN_HTML_ATTRIBUTES
  bool Declare = false;
  int32_t TabIndex = 0;
  std::string ClassId, CodeType, Data, UseMap, Standby, Type;
};

class THTMLApplet : public THTMLObjectBase {
  ZAN_HTML_CLASS(THTMLApplet)
  ZAN_HTML_ATTRIBUTES
  std::string Object, Code;
};

class THTMLImage : public THTMLNamedObject {
  ZAN_HTML_CLASS(THTMLImage)
  ZAN_HTML_ATTRIBUTES
  bool IsMap = false;
  std::string UseMap, LongDesc, Src, Alt;
};

class THTMLFormControl : public TEventHTMLElement { ZAN_HTML_CLASS(THTMLFormControl) };

class THTMLFocusableFormControl : public THTMLFormControl {
  ZAN_HTML_CLASS(THTMLFocusableFormControl)
  ZAN_HTML_ATTRIBUTES
  int32_t TabIndex = 0;
  std::string OnFocus, OnBlur, Name;
};

class THTMLFocusableAccessKeyFormControl : public THTMLFocusableFormControl {
  ZAN_HTML_CLASS(THTMLFocusableAccessKeyFormControl)
  ZAN_HTML_ATTRIBUTES
  std::string AccessKey;
};

class THTMLButton : public THTMLFocusableAccessKeyFormControl {
  ZAN_HTML_CLASS(THTMLButton)
  ZAN_HTML_ATTRIBUTES
  std::string Value;
  uint8_t Type = 0;
};

class THTMLInputBase : public THTMLFocusableAccessKeyFormControl {
  ZAN_HTML_CLASS(THTMLInputBase)
  ZAN_HTML_ATTRIBUTES
  bool ReadOnly = false;
  std::string OnChange;
};

class THTMLInput : public THTMLInputBase {
  ZAN_HTML_CLASS(THTMLInput)
  ZAN_HTML_ATTRIBUTES
  bool Checked = false;
  bool IsMap = false;
  int32_t MaxLength = 0;
  std::string Src;
  int32_t Size = 0;
  std::string UseMap, Alt, Value;
  TStringList Accept;
  uint8_t Type = 0;
};

class THTMLTextArea : public THTMLInputBase {
  ZAN_HTML_CLASS(THTMLTextArea)
  ZAN_HTML_ATTRIBUTES
  int32_t Rows = 0;
  int32_t Cols = 0;
};

class THTMLLabel : public THTMLFocusableAccessKeyFormControl {
  ZAN_HTML_CLASS(THTMLLabel)
  ZAN_HTML_ATTRIBUTES
  std::string For;
};

class THTMLSelect : public THTMLFocusableFormControl {
  ZAN_HTML_CLASS(THTMLSelect)
  ZAN_HTML_ATTRIBUTES
  bool Multiple = false;
  int32_t Size = 0;
  std::string OnChange;
};

class THTMLOptionBase : public THTMLFormControl {
  ZAN_HTML_CLASS(THTMLOptionBase)
  ZAN_HTML_ATTRIBUTES
  std::string Label;
};

class THTMLOption : public THTMLOptionBase {
  ZAN_HTML_CLASS(THTMLOption)
  ZAN_HTML_ATTRIBUTES
  bool Selected = false;
  std::string Value;
};

class THTMLOptionGroup : public THTMLOptionBase { ZAN_HTML_CLASS(THTMLOptionGroup) };

class THTMLLineBreak : public TCoreHTMLElement {
  ZAN_HTML_CLASS(THTMLLineBreak)
  ZAN_HTML_ATTRIBUTES
  uint8_t Clear = 0;
};

class THTMLFrameElement : public TCoreHTMLElement {
  ZAN_HTML_CLASS(THTMLFrameElement)
  ZAN_HTML_ATTRIBUTES
  bool NoResize = false;
  bool FrameBorder = false;
  int32_t MarginHeight = 0;
  int32_t MarginWidth = 0;
  std::string Src, Name, LongDesc;
  uint8_t Scrolling = 0;
};
class THTMLFrame : public THTMLFrameElement { ZAN_HTML_CLASS(THTMLFrame) };

class THTMLIFrame : public THTMLFrameElement {
  ZAN_HTML_CLASS(THTMLIFrame)
  ZAN_HTML_ATTRIBUTES
  uint8_t Align = 0;
  THTMLMultiSize Width, Height;
};

class THTMLFrameSet : public TCoreHTMLElement {
  ZAN_HTML_CLASS(THTMLFrameSet)
  ZAN_HTML_ATTRIBUTES
  std::string OnLoad, OnUnload;
  TStringList Rows, Cols;  // rows and cols are accepted and not read: the lists stay empty
};

class THTMLIsIndex : public TCoreHTMLElement {
  ZAN_HTML_CLASS(THTMLIsIndex)
  ZAN_HTML_ATTRIBUTES
  std::string Prompt;
};

class THTMLHead : public THTMLI8NElement {
  ZAN_HTML_CLASS(THTMLHead)
  ZAN_HTML_ATTRIBUTES
  std::string Profile;
};

class THTMLHTML : public THTMLI8NElement {
  ZAN_HTML_CLASS(THTMLHTML)
  ZAN_HTML_ATTRIBUTES
  std::string Version;
};

class THTMLTitle : public THTMLI8NElement { ZAN_HTML_CLASS(THTMLTitle) };

class THTMLMeta : public THTMLI8NElement {
  ZAN_HTML_CLASS(THTMLMeta)
  ZAN_HTML_ATTRIBUTES
  std::string HttpEquiv, Content, Name, Scheme;
};

class THTMLStyle : public THTMLI8NElement {
  ZAN_HTML_CLASS(THTMLStyle)
  ZAN_HTML_ATTRIBUTES
  std::string Title, Type;
  TStringList Media;
};

class THTMLBase : public THTMLElement {
  ZAN_HTML_CLASS(THTMLBase)
  ZAN_HTML_ATTRIBUTES
  std::string Href;
};

class THTMLFontElementBase : public THTMLElement {
  ZAN_HTML_CLASS(THTMLFontElementBase)
  ZAN_HTML_ATTRIBUTES
  THTMLMultiSize Size;
};
class THTMLBaseFont : public THTMLFontElementBase { ZAN_HTML_CLASS(THTMLBaseFont) };

class THTMLFont : public THTMLFontElementBase {
  ZAN_HTML_CLASS(THTMLFont)
  ZAN_HTML_ATTRIBUTES
  std::string Color;
  TStringList Face;
};

class THTMLScript : public THTMLElement {
  ZAN_HTML_CLASS(THTMLScript)
  ZAN_HTML_ATTRIBUTES
  bool Defer = false;
  std::string Src, Type, Charset;
};

// The elements of one document. Elements owns every element in document order; Roots lists
// those without a parent.
class THTMLStructure : public TPersistent {
public:
  THTMLStructure() = default;
  THTMLStructure(const THTMLStructure&) = delete;
  THTMLStructure& operator=(const THTMLStructure&) = delete;

  int GetCount() const { return static_cast<int>(Elements.size()); }
  // The element at a 0-based index; EListError outside 0 to GetCount() - 1.
  THTMLElement* GetElement(int Index) const;
  // Appends each element, in order, to its parent's children or to the roots.
  void LinkChildren();

  std::vector<THTMLElement*> Roots;
  std::vector<std::unique_ptr<THTMLElement>> Elements;
};

// One tag met while the source is read; the nodes live only while one structure is built.
enum TTagNodeKind : uint8_t {
  tnStart,  // a start tag that opens Element
  tnEnd,    // an end tag of Class
  tnFull,   // an element that is complete in its tag: an empty element or "<x/>"
};

struct TTagNode {
  TTagNodeKind Kind;
  int32_t Start;  // before the tag
  int32_t End;    // after the tag
  THTMLElement* Element;           // tnStart, tnFull
  const THTMLElementClass* Class;  // tnEnd
};

class THTMLStructureParser : public THtmlTokenizer {
public:
  THTMLStructureParser();
  // Reads the whole source and returns its structure.
  std::unique_ptr<THTMLStructure> Build();

  std::unique_ptr<THTMLStructure> Structure;
  std::vector<TTagNode> Nodes;

private:
  void ResolveNesting(int32_t DocumentEnd);
};

// The structure of an HTML text; the caller owns it.
std::unique_ptr<THTMLStructure> BuildHTMLStructureFromString(std::string_view Html);
// The same from a stream's position to its end; an empty structure for no stream.
std::unique_ptr<THTMLStructure> BuildHTMLStructure(TStream* Stream);
