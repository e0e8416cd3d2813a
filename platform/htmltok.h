#pragma once
// An HTML tokenizer: it walks an HTML text one piece at a time (text, start, end and
// empty-element tags, comments, declarations, processing instructions, CDATA sections, and the
// contents of script and style elements). Each kind of piece is either shown, that is handed to
// the caller, or read over; a piece that is read over counts into the next piece that is shown,
// so the position before a shown tag is the position after the previous shown piece.
//
// The HTML is read byte by byte: every byte is one character, and offsets are 0-based byte
// offsets into the source. Text and attribute values come out as Windows-1252 text: the
// source's bytes as they stand, with character and entity references resolved (the 252
// entities of HTML 4) and the characters they name turned into Windows-1252 ("?" for those the
// code page cannot hold).
//
// It is not a validating parser and builds no tree: malformed markup is read the way browsers
// read it, and what cannot be markup is text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/stream.h"

// A source of 2 GiB or more: offsets are 32-bit.
VELMORA_EXCEPTION(EHtmlTokenizerError, Exception);

// The tags the tokenizer knows by name: those of HTML 4 and a few that pages commonly use.
// Every other tag name is tagUnknown; its piece still carries the name.
#define VELMORA_HTML_TAGS(X)                                                                   \
  X(tagA, "a") X(tagAbbr, "abbr") X(tagAcronym, "acronym") X(tagAddress, "address")            \
  X(tagApplet, "applet") X(tagArea, "area") X(tagB, "b") X(tagBase, "base")                    \
  X(tagBaseFont, "basefont") X(tagBdo, "bdo") X(tagBgSound, "bgsound") X(tagBig, "big")        \
  X(tagBlockQuote, "blockquote") X(tagBody, "body") X(tagBr, "br") X(tagButton, "button")      \
  X(tagCaption, "caption") X(tagCenter, "center") X(tagCite, "cite") X(tagCode, "code")        \
  X(tagCol, "col") X(tagColGroup, "colgroup") X(tagDd, "dd") X(tagDel, "del")                  \
  X(tagDfn, "dfn") X(tagDir, "dir") X(tagDiv, "div") X(tagDl, "dl") X(tagDt, "dt")             \
  X(tagEm, "em") X(tagEmbed, "embed") X(tagFieldSet, "fieldset") X(tagFont, "font")            \
  X(tagForm, "form") X(tagFrame, "frame") X(tagFrameSet, "frameset") X(tagH1, "h1")            \
  X(tagH2, "h2") X(tagH3, "h3") X(tagH4, "h4") X(tagH5, "h5") X(tagH6, "h6")                   \
  X(tagHead, "head") X(tagHr, "hr") X(tagHtml, "html") X(tagI, "i") X(tagIFrame, "iframe")     \
  X(tagImage, "image") X(tagImg, "img") X(tagInput, "input") X(tagIns, "ins")                  \
  X(tagIsIndex, "isindex") X(tagKbd, "kbd") X(tagLabel, "label") X(tagLegend, "legend")        \
  X(tagLi, "li") X(tagLink, "link") X(tagMap, "map") X(tagMenu, "menu") X(tagMeta, "meta")     \
  X(tagNoBr, "nobr") X(tagNoEmbed, "noembed") X(tagNoFrames, "noframes")                       \
  X(tagNoScript, "noscript") X(tagObject, "object") X(tagOl, "ol") X(tagOptGroup, "optgroup")  \
  X(tagOption, "option") X(tagP, "p") X(tagParam, "param") X(tagPre, "pre") X(tagQ, "q")       \
  X(tagS, "s") X(tagSamp, "samp") X(tagScript, "script") X(tagSelect, "select")                \
  X(tagSmall, "small") X(tagSpan, "span") X(tagStrike, "strike") X(tagStrong, "strong")        \
  X(tagStyle, "style") X(tagSub, "sub") X(tagSup, "sup") X(tagTable, "table")                  \
  X(tagTBody, "tbody") X(tagTd, "td") X(tagTextArea, "textarea") X(tagTFoot, "tfoot")          \
  X(tagTh, "th") X(tagTHead, "thead") X(tagTitle, "title") X(tagTr, "tr") X(tagTt, "tt")       \
  X(tagU, "u") X(tagUl, "ul") X(tagVar, "var")

// The attribute names of HTML 4. Every other name is attrUnknown; the piece still carries it.
#define VELMORA_HTML_ATTRIBUTES(X)                                                             \
  X(attrAbbr, "abbr") X(attrAccept, "accept") X(attrAcceptCharset, "accept-charset")           \
  X(attrAccessKey, "accesskey") X(attrAction, "action") X(attrAlign, "align")                  \
  X(attrALink, "alink") X(attrAlt, "alt") X(attrArchive, "archive") X(attrAxis, "axis")        \
  X(attrBackground, "background") X(attrBgColor, "bgcolor") X(attrBorder, "border")            \
  X(attrCellPadding, "cellpadding") X(attrCellSpacing, "cellspacing") X(attrChar, "char")      \
  X(attrCharOff, "charoff") X(attrCharset, "charset") X(attrChecked, "checked")                \
  X(attrCite, "cite") X(attrClass, "class") X(attrClassId, "classid") X(attrClear, "clear")    \
  X(attrCode, "code") X(attrCodeBase, "codebase") X(attrCodeType, "codetype")                  \
  X(attrColor, "color") X(attrCols, "cols") X(attrColSpan, "colspan")                          \
  X(attrCompact, "compact") X(attrContent, "content") X(attrCoords, "coords")                  \
  X(attrData, "data") X(attrDateTime, "datetime") X(attrDeclare, "declare")                    \
  X(attrDefer, "defer") X(attrDir, "dir") X(attrDisabled, "disabled")                          \
  X(attrEncType, "enctype") X(attrFace, "face") X(attrFor, "for") X(attrFrame, "frame")        \
  X(attrFrameBorder, "frameborder") X(attrHeaders, "headers") X(attrHeight, "height")          \
  X(attrHref, "href") X(attrHrefLang, "hreflang") X(attrHSpace, "hspace")                      \
  X(attrHttpEquiv, "http-equiv") X(attrId, "id") X(attrIsMap, "ismap") X(attrLabel, "label")   \
  X(attrLang, "lang") X(attrLanguage, "language") X(attrLink, "link")                          \
  X(attrLongDesc, "longdesc") X(attrMarginHeight, "marginheight")                              \
  X(attrMarginWidth, "marginwidth") X(attrMaxLength, "maxlength") X(attrMedia, "media")        \
  X(attrMethod, "method") X(attrMultiple, "multiple") X(attrName, "name")                      \
  X(attrNoHref, "nohref") X(attrNoResize, "noresize") X(attrNoShade, "noshade")                \
  X(attrNoWrap, "nowrap") X(attrObject, "object") X(attrOnBlur, "onblur")                      \
  X(attrOnChange, "onchange") X(attrOnClick, "onclick") X(attrOnDblClick, "ondblclick")        \
  X(attrOnFocus, "onfocus") X(attrOnKeyDown, "onkeydown") X(attrOnKeyPress, "onkeypress")      \
  X(attrOnKeyUp, "onkeyup") X(attrOnLoad, "onload") X(attrOnMouseDown, "onmousedown")          \
  X(attrOnMouseMove, "onmousemove") X(attrOnMouseOut, "onmouseout")                            \
  X(attrOnMouseOver, "onmouseover") X(attrOnMouseUp, "onmouseup") X(attrOnReset, "onreset")    \
  X(attrOnSelect, "onselect") X(attrOnSubmit, "onsubmit") X(attrOnUnload, "onunload")          \
  X(attrProfile, "profile") X(attrPrompt, "prompt") X(attrReadOnly, "readonly")                \
  X(attrRel, "rel") X(attrRev, "rev") X(attrRows, "rows") X(attrRowSpan, "rowspan")            \
  X(attrRules, "rules") X(attrScheme, "scheme") X(attrScope, "scope")                          \
  X(attrScrolling, "scrolling") X(attrSelected, "selected") X(attrShape, "shape")              \
  X(attrSize, "size") X(attrSpan, "span") X(attrSrc, "src") X(attrStandby, "standby")          \
  X(attrStart, "start") X(attrStyle, "style") X(attrSummary, "summary")                        \
  X(attrTabIndex, "tabindex") X(attrTarget, "target") X(attrText, "text")                      \
  X(attrTitle, "title") X(attrType, "type") X(attrUseMap, "usemap") X(attrVAlign, "valign")    \
  X(attrValue, "value") X(attrValueType, "valuetype") X(attrVersion, "version")                \
  X(attrVLink, "vlink") X(attrVSpace, "vspace") X(attrWidth, "width")

#define VELMORA_HTML_ENUM_ITEM(Id, Name) Id,
enum THtmlTag : uint8_t { tagUnknown, VELMORA_HTML_TAGS(VELMORA_HTML_ENUM_ITEM) HtmlTagCount };
enum THtmlAttrib : uint8_t {
  attrUnknown,
  VELMORA_HTML_ATTRIBUTES(VELMORA_HTML_ENUM_ITEM) HtmlAttribCount
};
#undef VELMORA_HTML_ENUM_ITEM

// The identity of a tag or attribute name (letter case ignored); tagUnknown / attrUnknown for
// names outside the lists.
THtmlTag HtmlTagFromName(std::string_view Name);
THtmlAttrib HtmlAttribFromName(std::string_view Name);
// The lower-case name of an identity; empty for the unknown one.
std::string_view HtmlTagName(THtmlTag Tag);
std::string_view HtmlAttribName(THtmlAttrib Attrib);
// The code point of an HTML 4 entity name (letter case counts: "Eacute" is not "eacute"), 0
// for a name that is none.
char32_t HtmlEntityCodePoint(std::string_view Name);

enum THtmlPieceKind : uint8_t {
  pkNone,                   // before the first piece and after the last
  pkText,                   // character data
  pkTag,                    // <name ...>, </name>, <name .../>
  pkComment,                // <!-- ... -->
  pkDeclaration,            // <!DOCTYPE ...> and every other <! ...>
  pkProcessingInstruction,  // <? ... >
  pkCData,                  // <![CDATA[ ... ]]>
  pkScript,                 // what a script or style element holds, up to its end tag
};

enum THtmlTagKind : uint8_t { tkStart, tkEnd, tkEmptyElement };

struct THtmlAttribute {
  THtmlAttrib Id = attrUnknown;
  std::string Name;   // lower case
  std::string Value;  // references resolved; empty for an attribute without a value
};

class THtmlTokenizer {
public:
  THtmlTokenizer() = default;
  virtual ~THtmlTokenizer() = default;
  THtmlTokenizer(const THtmlTokenizer&) = delete;
  THtmlTokenizer& operator=(const THtmlTokenizer&) = delete;

  // Which pieces are shown. Start tags covers empty-element tags too. Nothing is shown unless
  // asked for.
  bool ShowText = false;
  bool ShowStartTags = false;
  bool ShowEndTags = false;
  bool ShowComments = false;
  bool ShowDeclarations = false;
  bool ShowProcessingInstructions = false;
  bool ShowCData = false;
  bool ShowScripts = false;

  // The whole source; the walk starts at its first byte. The stream form reads from the
  // stream's position to its end. Raise EHtmlTokenizerError for 2 GiB or more.
  void SetSource(std::string_view Html);
  void SetSourceStream(TStream& Stream);

  // Moves to the next shown piece; false (and pkNone) when the source is used up.
  bool ParseNextPiece();

  // Offset of the first byte not yet read: before a call of ParseNextPiece, the position after
  // the previous shown piece; after it, the position after the piece it found.
  int32_t SourcePosition() const { return FPos; }
  int32_t SourceSize() const { return static_cast<int32_t>(FSource.size()); }

  THtmlPieceKind PieceKind() const { return FKind; }

  // Of a tag piece.
  THtmlTag TagId() const { return FTagId; }
  const std::string& TagName() const { return FTagName; }  // lower case
  THtmlTagKind TagKind() const { return FTagKind; }
  bool IsStartTag() const { return FTagKind == tkStart; }
  bool IsEndTag() const { return FTagKind == tkEnd; }
  bool IsEmptyElementTag() const { return FTagKind == tkEmptyElement; }
  // In source order; an end tag has none.
  int AttributeCount() const { return static_cast<int>(FAttrCount); }
  const THtmlAttribute& Attribute(int Index) const { return FAttrs[static_cast<size_t>(Index)]; }
  // Index of the first attribute with the identity, -1 when the tag has none.
  int FindAttribute(THtmlAttrib Id) const;

  // Of a text piece: its characters, references resolved. Of the other kinds: what stands
  // between their delimiters, as it stands (a script piece: all of it).
  const std::string& Text() const { return FText; }

private:
  bool ReadPiece();
  void ReadText();
  bool ReadTag();
  void ReadDelimited(THtmlPieceKind Kind, size_t ContentStart, std::string_view Close);
  void ReadRawText();
  void DecodeReferences(std::string_view Raw, std::string& Out, bool InAttribute) const;
  bool StartsMarkup(size_t At) const;

  std::string FSource;
  int32_t FPos = 0;
  THtmlPieceKind FKind = pkNone;
  THtmlTag FTagId = tagUnknown;
  std::string FTagName;
  THtmlTagKind FTagKind = tkStart;
  std::vector<THtmlAttribute> FAttrs;  // reused from tag to tag; the first FAttrCount are live
  size_t FAttrCount = 0;
  std::string FText;
  // Set after the start tag of a script or style element: its contents come next.
  THtmlTag FRawTextTag = tagUnknown;
};
