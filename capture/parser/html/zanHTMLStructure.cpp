/*
 * Builds a tree of typed HTML elements, each with its source spans, from the tokenizer's pieces,
 * and defines the class descriptors that drive the build. Each class's static descriptor holds its
 * parent class, an end-tag rule and a scope class, and the rule and scope are inherited along the
 * parent chain. Build turns each classified tag into a node, creating an element with attributes
 * for each start tag. ResolveNesting then replays the nodes against a stack of open elements to
 * set parents and lengths, and LinkChildren fills Children and Roots from those links.
 */
#include "capture/parser/html/zanHTMLStructure.h"

#include <initializer_list>

#include "capture/parser/html/zanDataStructs.h"
#include "components/base/text/kvrStrUtils.h"

// ---- the classes as classes ----------------------------------------------------------------

int THTMLElementClass::EndTagRule() const {
  // Walks up to the first class with a rule of its own, skipping kAsParent (-1). THTMLTableCell
  // and THTMLTableData have none of their own, so THTMLAlignableTableElement's 1 applies.
  for (const THTMLElementClass* c = this; c; c = c->Parent)
    if (c->OwnEndTagRule >= 0) return c->OwnEndTagRule;
  return 0;
}

// Returns the first scope found going up the parent classes, or null when none in the chain names
// one, as for THTMLDiv.
const THTMLElementClass* THTMLElementClass::Scope() const {
  for (const THTMLElementClass* c = this; c; c = c->Parent)
    if (c->OwnScope) return c->OwnScope;
  return nullptr;
}

// True for the class itself and for each of its parent classes, compared by descriptor address.
bool THTMLElementClass::InheritsFrom(const THTMLElementClass& Other) const {
  for (const THTMLElementClass* c = this; c; c = c->Parent)
    if (c == &Other) return true;
  return false;
}

// Decides whether an open element of OpenClass stops a search made for this class. The chain goes
// from this class's scope to that scope's own scope, and so on, and any open class that is or
// derives from a link matches. For THTMLTableCell the chain is row, section, table, form, so an
// open THTMLTableBody bounds it but another cell does not.
bool THTMLElementClass::IsScopedBy(const THTMLElementClass& OpenClass) const {
  // The chain runs from class to scope class until a class without one; it has no cycles.
  for (const THTMLElementClass* s = Scope(); s; s = s->Scope())
    if (OpenClass.InheritsFrom(*s)) return true;
  return false;
}

namespace zan_html_classes {

// The factory each descriptor stores; it makes a default element of class T.
template <class T>
std::unique_ptr<THTMLElement> CreateElement() {
  return std::make_unique<T>();
}

// Every class's descriptor is declared first, so that a scope may name a class defined later.
#define ZAN_HTML_ALL_CLASSES(X)                                                                \
  X(THTMLElement) X(THTMLI8NElement) X(TCoreHTMLElement) X(TEventHTMLElement) X(THTMLTable)    \
  X(THTMLAlignableTableElement) X(THTMLTableRow) X(THTMLTableColBase) X(THTMLCol)              \
  X(THTMLColGroup) X(THTMLTableData) X(THTMLTableHeaderCell) X(THTMLTableCell)                 \
  X(THTMLTableSectionElement) X(THTMLTableHead) X(THTMLTableBody) X(THTMLTableFoot)            \
  X(THTMLHeading) X(THTMLHeading1) X(THTMLHeading2) X(THTMLHeading3) X(THTMLHeading4)          \
  X(THTMLHeading5) X(THTMLHeading6) X(THTMLAnchorBaseElement) X(THTMLAnchor) X(THTMLArea)      \
  X(THTMLTextStyleElement) X(THTMLPhraseElement) X(THTMLEmphasize) X(THTMLStrong)              \
  X(THTMLCite) X(THTMLDFN) X(THTMLCode) X(THTMLSample) X(THTMLKeyboard) X(THTMLVar)            \
  X(THTMLAbbr) X(THTMLAcronym) X(THTMLSup) X(THTMLSub) X(THTMLFontStyleElement)                \
  X(THTMLTeleType) X(THTMLItalics) X(THTMLBold) X(THTMLBig) X(THTMLSmall) X(THTMLStrike)       \
  X(THTMLUnderline) X(THTMLAddress) X(THTMLQuoteElement) X(THTMLQuote) X(THTMLBlockQuote)      \
  X(THTMLParagraph) X(THTMLPreFormatted) X(THTMLDocumentChangeElement) X(THTMLInsert)          \
  X(THTMLDelete) X(THTMLListElement) X(THTMLUnorderedList) X(THTMLOrderedList)                 \
  X(THTMLDefinitionList) X(THTMLListItem) X(THTMLDefinitionListItemElement)                    \
  X(THTMLDefinitionTitle) X(THTMLDefinitionData) X(THTMLCaption) X(THTMLMap) X(THTMLDiv)       \
  X(THTMLSpan) X(THTMLNoFrames) X(THTMLNoScript) X(THTMLForm) X(THTMLBody) X(THTMLHR)          \
  X(THTMLNamedObject) X(THTMLObjectBase) X(THTMLObject) X(THTMLApplet) X(THTMLImage)           \
  X(THTMLFormControl) X(THTMLFocusableFormControl) X(THTMLFocusableAccessKeyFormControl)       \
  X(THTMLButton) X(THTMLInputBase) X(THTMLInput) X(THTMLTextArea) X(THTMLLabel)                \
  X(THTMLSelect) X(THTMLOptionBase) X(THTMLOption) X(THTMLOptionGroup) X(THTMLLineBreak)       \
  X(THTMLFrameElement) X(THTMLFrame) X(THTMLIFrame) X(THTMLFrameSet) X(THTMLIsIndex)           \
  X(THTMLHead) X(THTMLHTML) X(THTMLTitle) X(THTMLMeta) X(THTMLStyle) X(THTMLBase)              \
  X(THTMLFontElementBase) X(THTMLBaseFont) X(THTMLFont) X(THTMLScript)

// Declares an extern Name_Class for each listed class. The same list later defines every
// StaticClass.
#define ZAN_HTML_DECLARE(Name) extern const THTMLElementClass Name##_Class;
ZAN_HTML_ALL_CLASSES(ZAN_HTML_DECLARE)
#undef ZAN_HTML_DECLARE

constexpr int8_t kAsParent = -1;
// With rule 0 the element stays open until its own end tag, an enclosing end tag, or the document
// end.
constexpr int8_t kEndRequired = 0;
// With rule 1 a later start tag of the same class also closes it, unless a bounding element stands
// between them, as with <p> and <li>.
constexpr int8_t kEndOptional = 1;
// With rule 2 the element is complete at its start tag, is never pushed and never holds children.
constexpr int8_t kNoEndTag = 2;

// Name, parent class, end-tag rule, scope class (null: as the parent class).
#define ZAN_HTML_DEFINE(Name, ParentName, Rule, ScopeClass) \
  const THTMLElementClass Name##_Class = {#Name, &ParentName##_Class, Rule, ScopeClass, &CreateElement<Name>};

// The root is written out because it has no parent descriptor for the macro to name. Its rule 0 is
// where every kAsParent chain ends, and its null scope leaves classes that name no scope
// unbounded.
const THTMLElementClass THTMLElement_Class = {"THTMLElement", nullptr, kEndRequired, nullptr,
                                              &CreateElement<THTMLElement>};
// The three base layers, THTMLI8NElement, TCoreHTMLElement and TEventHTMLElement, take their
// parent's rule and name no scope; they add attributes only.
ZAN_HTML_DEFINE(THTMLI8NElement, THTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(TCoreHTMLElement, THTMLI8NElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(TEventHTMLElement, TCoreHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTable, TEventHTMLElement, kAsParent, &THTMLForm_Class)
ZAN_HTML_DEFINE(THTMLAlignableTableElement, TEventHTMLElement, kEndOptional, nullptr)
ZAN_HTML_DEFINE(THTMLTableRow, THTMLAlignableTableElement, kAsParent, &THTMLTableSectionElement_Class)
ZAN_HTML_DEFINE(THTMLTableColBase, THTMLAlignableTableElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLCol, THTMLTableColBase, kNoEndTag, &THTMLColGroup_Class)
ZAN_HTML_DEFINE(THTMLColGroup, THTMLTableColBase, kEndOptional, &THTMLTable_Class)
ZAN_HTML_DEFINE(THTMLTableData, THTMLAlignableTableElement, kAsParent, &THTMLTableRow_Class)
ZAN_HTML_DEFINE(THTMLTableHeaderCell, THTMLTableData, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTableCell, THTMLTableData, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTableSectionElement, THTMLAlignableTableElement, kAsParent, &THTMLTable_Class)
ZAN_HTML_DEFINE(THTMLTableHead, THTMLTableSectionElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTableBody, THTMLTableSectionElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTableFoot, THTMLTableSectionElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading, TEventHTMLElement, kAsParent, &THTMLTableData_Class)
ZAN_HTML_DEFINE(THTMLHeading1, THTMLHeading, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading2, THTMLHeading, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading3, THTMLHeading, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading4, THTMLHeading, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading5, THTMLHeading, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLHeading6, THTMLHeading, kAsParent, nullptr)
// Links and fonts are bounded as table cells are, by a row and what bounds a row.
ZAN_HTML_DEFINE(THTMLAnchorBaseElement, TEventHTMLElement, kAsParent, &THTMLTableRow_Class)
ZAN_HTML_DEFINE(THTMLAnchor, THTMLAnchorBaseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLArea, THTMLAnchorBaseElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLTextStyleElement, TEventHTMLElement, kAsParent, &THTMLTableData_Class)
ZAN_HTML_DEFINE(THTMLPhraseElement, THTMLTextStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLEmphasize, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLStrong, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLCite, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDFN, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLCode, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSample, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLKeyboard, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLVar, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLAbbr, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLAcronym, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSup, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSub, THTMLPhraseElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLFontStyleElement, THTMLTextStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLTeleType, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLItalics, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLBold, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLBig, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSmall, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLStrike, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLUnderline, THTMLFontStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLAddress, THTMLTextStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLQuoteElement, THTMLTextStyleElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLQuote, THTMLQuoteElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLBlockQuote, THTMLQuoteElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLParagraph, TEventHTMLElement, kEndOptional, &THTMLTableData_Class)
ZAN_HTML_DEFINE(THTMLPreFormatted, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDocumentChangeElement, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLInsert, THTMLDocumentChangeElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDelete, THTMLDocumentChangeElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLListElement, TEventHTMLElement, kAsParent, &THTMLTableData_Class)
ZAN_HTML_DEFINE(THTMLUnorderedList, THTMLListElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLOrderedList, THTMLListElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDefinitionList, THTMLListElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLListItem, TEventHTMLElement, kEndOptional, &THTMLListElement_Class)
ZAN_HTML_DEFINE(THTMLDefinitionListItemElement, TEventHTMLElement, kEndOptional, &THTMLDefinitionList_Class)
ZAN_HTML_DEFINE(THTMLDefinitionTitle, THTMLDefinitionListItemElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDefinitionData, THTMLDefinitionListItemElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLCaption, TEventHTMLElement, kAsParent, &THTMLTable_Class)
ZAN_HTML_DEFINE(THTMLMap, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLDiv, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSpan, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLNoFrames, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLNoScript, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLForm, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLBody, TEventHTMLElement, kEndOptional, nullptr)
ZAN_HTML_DEFINE(THTMLHR, TEventHTMLElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLNamedObject, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLObjectBase, THTMLNamedObject, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLObject, THTMLObjectBase, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLApplet, THTMLObjectBase, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLImage, THTMLNamedObject, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLFormControl, TEventHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLFocusableFormControl, THTMLFormControl, kAsParent, &THTMLForm_Class)
ZAN_HTML_DEFINE(THTMLFocusableAccessKeyFormControl, THTMLFocusableFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLButton, THTMLFocusableAccessKeyFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLInputBase, THTMLFocusableAccessKeyFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLInput, THTMLInputBase, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLTextArea, THTMLInputBase, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLLabel, THTMLFocusableAccessKeyFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLSelect, THTMLFocusableFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLOptionBase, THTMLFormControl, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLOption, THTMLOptionBase, kEndOptional, &THTMLOptionGroup_Class)
ZAN_HTML_DEFINE(THTMLOptionGroup, THTMLOptionBase, kAsParent, &THTMLSelect_Class)
ZAN_HTML_DEFINE(THTMLLineBreak, TCoreHTMLElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLFrameElement, TCoreHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLFrame, THTMLFrameElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLIFrame, THTMLFrameElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLFrameSet, TCoreHTMLElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLIsIndex, TCoreHTMLElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLHead, THTMLI8NElement, kEndOptional, nullptr)
ZAN_HTML_DEFINE(THTMLHTML, THTMLI8NElement, kEndOptional, nullptr)
ZAN_HTML_DEFINE(THTMLTitle, THTMLI8NElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLMeta, THTMLI8NElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLStyle, THTMLI8NElement, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLBase, THTMLElement, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLFontElementBase, THTMLElement, kAsParent, &THTMLTableRow_Class)
ZAN_HTML_DEFINE(THTMLBaseFont, THTMLFontElementBase, kNoEndTag, nullptr)
ZAN_HTML_DEFINE(THTMLFont, THTMLFontElementBase, kAsParent, nullptr)
ZAN_HTML_DEFINE(THTMLScript, THTMLElement, kAsParent, nullptr)
#undef ZAN_HTML_DEFINE

}  // namespace zan_html_classes

#define ZAN_HTML_STATIC_CLASS(Name) \
  const THTMLElementClass& Name::StaticClass() { return zan_html_classes::Name##_Class; }
// Each StaticClass returns its descriptor, so class identity can be tested by address, as
// ResolveNesting does.
ZAN_HTML_ALL_CLASSES(ZAN_HTML_STATIC_CLASS)
#undef ZAN_HTML_STATIC_CLASS

const THTMLElementClass* TagIdToElementClass(THtmlTag Tag) {
  using namespace zan_html_classes;
  // Tags mapped to null produce no element and no node in Build, although their bytes still count
  // in every position.
  switch (Tag) {
    case tagTable: return &THTMLTable_Class;
    case tagTr: return &THTMLTableRow_Class;
    case tagCol: return &THTMLCol_Class;
    case tagColGroup: return &THTMLColGroup_Class;
    case tagTh: return &THTMLTableHeaderCell_Class;
    case tagTd: return &THTMLTableCell_Class;
    case tagTHead: return &THTMLTableHead_Class;
    case tagTBody: return &THTMLTableBody_Class;
    case tagTFoot: return &THTMLTableFoot_Class;
    case tagH1: return &THTMLHeading1_Class;
    case tagH2: return &THTMLHeading2_Class;
    case tagH3: return &THTMLHeading3_Class;
    case tagH4: return &THTMLHeading4_Class;
    case tagH5: return &THTMLHeading5_Class;
    case tagH6: return &THTMLHeading6_Class;
    case tagA: return &THTMLAnchor_Class;
    case tagArea: return &THTMLArea_Class;
    case tagEm: return &THTMLEmphasize_Class;
    case tagStrong: return &THTMLStrong_Class;
    case tagCite: return &THTMLCite_Class;
    case tagDfn: return &THTMLDFN_Class;
    case tagCode: return &THTMLCode_Class;
    case tagSamp: return &THTMLSample_Class;
    case tagKbd: return &THTMLKeyboard_Class;
    case tagVar: return &THTMLVar_Class;
    case tagAbbr: return &THTMLAbbr_Class;
    case tagAcronym: return &THTMLAcronym_Class;
    case tagSup: return &THTMLSup_Class;
    case tagSub: return &THTMLSub_Class;
    case tagTt: return &THTMLTeleType_Class;
    case tagI: return &THTMLItalics_Class;
    case tagB: return &THTMLBold_Class;
    case tagBig: return &THTMLBig_Class;
    case tagSmall: return &THTMLSmall_Class;
    // Both tags share one class, so a </s> closes an open <strike> and the reverse.
    case tagS:
    case tagStrike: return &THTMLStrike_Class;
    case tagU: return &THTMLUnderline_Class;
    case tagAddress: return &THTMLAddress_Class;
    case tagQ: return &THTMLQuote_Class;
    case tagBlockQuote: return &THTMLBlockQuote_Class;
    case tagP: return &THTMLParagraph_Class;
    case tagPre: return &THTMLPreFormatted_Class;
    case tagIns: return &THTMLInsert_Class;
    case tagDel: return &THTMLDelete_Class;
    // ul, dir and menu share one class, so an end tag of any of them closes whichever of them is
    // open.
    case tagUl:
    case tagDir:
    case tagMenu: return &THTMLUnorderedList_Class;
    case tagOl: return &THTMLOrderedList_Class;
    case tagDl: return &THTMLDefinitionList_Class;
    case tagLi: return &THTMLListItem_Class;
    case tagDt: return &THTMLDefinitionTitle_Class;
    case tagDd: return &THTMLDefinitionData_Class;
    case tagCaption: return &THTMLCaption_Class;
    case tagMap: return &THTMLMap_Class;
    case tagDiv: return &THTMLDiv_Class;
    case tagSpan: return &THTMLSpan_Class;
    case tagNoFrames: return &THTMLNoFrames_Class;
    case tagNoScript: return &THTMLNoScript_Class;
    case tagForm: return &THTMLForm_Class;
    case tagBody: return &THTMLBody_Class;
    case tagHr: return &THTMLHR_Class;
    case tagObject: return &THTMLObject_Class;
    case tagApplet: return &THTMLApplet_Class;
    case tagImg: return &THTMLImage_Class;
    case tagButton: return &THTMLButton_Class;
    case tagInput: return &THTMLInput_Class;
    case tagTextArea: return &THTMLTextArea_Class;
    case tagLabel: return &THTMLLabel_Class;
    case tagSelect: return &THTMLSelect_Class;
    case tagOption: return &THTMLOption_Class;
    case tagOptGroup: return &THTMLOptionGroup_Class;
    case tagBr: return &THTMLLineBreak_Class;
    case tagFrame: return &THTMLFrame_Class;
    case tagIFrame: return &THTMLIFrame_Class;
    case tagFrameSet: return &THTMLFrameSet_Class;
    case tagIsIndex: return &THTMLIsIndex_Class;
    case tagHead: return &THTMLHead_Class;
    case tagHtml: return &THTMLHTML_Class;
    case tagTitle: return &THTMLTitle_Class;
    case tagMeta: return &THTMLMeta_Class;
    case tagStyle: return &THTMLStyle_Class;
    case tagBase: return &THTMLBase_Class;
    case tagBaseFont: return &THTMLBaseFont_Class;
    case tagFont: return &THTMLFont_Class;
    case tagScript: return &THTMLScript_Class;
    default: return nullptr;  // bdo, bgsound, center, embed, fieldset, image, legend, link, ...
  }
}

// ---- attribute values ----------------------------------------------------------------------

namespace {

// Codes count from 1 in list order after trimming and lower-casing, and 0 means no match. For
// example, ParseFrame("BORDER") looks up "border", the ninth word, and returns 9.
uint8_t ParseWord(std::string_view value, std::initializer_list<std::string_view> words) {
  const std::string key = LowerCase(TrimView(value));
  uint8_t code = 1;
  for (std::string_view w : words) {
    if (key == w) return code;
    ++code;
  }
  return 0;
}

// Callers pass the fallback themselves: 1 for span, colspan and rowspan, and 0 for everything
// else.
int32_t IntegerValue(const std::string& value, int32_t otherwise) { return StrToIntDef(value, otherwise); }

}  // namespace

// The same nine words serve align and valign, so valign "top" gives 4.
uint8_t ParseAlign(std::string_view Value) {
  return ParseWord(Value, {"left", "center", "right", "top", "bottom", "middle", "justify", "char", "baseline"});
}
uint8_t ParseRules(std::string_view Value) { return ParseWord(Value, {"groups", "rows", "cols", "all"}); }
uint8_t ParseFrame(std::string_view Value) {
  return ParseWord(Value, {"void", "above", "below", "hsides", "lhs", "rhs", "vsides", "box", "border"});
}
uint8_t ParseScope(std::string_view Value) { return ParseWord(Value, {"row", "col", "rowgroup", "colgroup"}); }
uint8_t ParseClear(std::string_view Value) { return ParseWord(Value, {"none", "left", "right", "all"}); }
uint8_t ParseShape(std::string_view Value) { return ParseWord(Value, {"rect", "circle", "poly", "default"}); }
uint8_t ParseDir(std::string_view Value) { return ParseWord(Value, {"ltr", "rtl"}); }
uint8_t ParseMethod(std::string_view Value) { return ParseWord(Value, {"get", "post"}); }
uint8_t ParseScrolling(std::string_view Value) { return ParseWord(Value, {"yes", "no"}); }
// Only button and reset are listed, so any other value, submit included, gives 0.
uint8_t ParseButtonType(std::string_view Value) { return ParseWord(Value, {"button", "reset"}); }
// An unlisted type, text included, gives 0.
uint8_t ParseInputType(std::string_view Value) {
  return ParseWord(Value, {"password", "checkbox", "radio", "submit", "reset", "file", "hidden", "image", "button"});
}

// Splits at each comma and trims every piece. Empty pieces before or between commas are kept, but
// a trailing comma adds nothing because from then equals the length. "," gives one empty entry,
// and "" gives none.
void SplitCommaList(std::string_view Text, TStringList& List) {
  // Callers pass a member list, so a repeated attribute replaces the earlier words instead of
  // adding to them.
  List.Clear();
  size_t from = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != ',') continue;
    List.Add(TrimView(Text.substr(from, i - from)));
    from = i + 1;
  }
  if (from < Text.size()) List.Add(TrimView(Text.substr(from)));
}

// Splits at runs of the space character only, so tabs, newlines and commas stay inside a word:
// "a\tb c" gives "a\tb" and "c". The list is cleared first, as in SplitCommaList.
void SplitSpaceList(std::string_view Text, TStringList& List) {
  List.Clear();
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && Text[i] == ' ') ++i;
    const size_t start = i;
    while (i < Text.size() && Text[i] != ' ') ++i;
    // A run of spaces yields no empty entry, because a word is added only when i has moved past
    // start.
    if (i > start) List.Add(TrimView(Text.substr(start, i - start)));
  }
}

// ---- elements ------------------------------------------------------------------------------

void THTMLElement::SetAttribute(THtmlAttrib, const std::string&) {}

// Ends are absolute positions, and each length is the end minus the matching start. Only the first
// call counts, so the first end that reaches an element is the one kept.
void THTMLElement::Close(int32_t OuterEnd, int32_t InnerEnd) {
  if (Closed) return;
  InnerLength = InnerEnd - InnerStart;
  OuterLength = OuterEnd - OuterStart;
  Closed = true;
}

// Walks Parent links starting at the element itself, so an element is its own descendant, and a
// null E never matches.
bool THTMLElement::IsDescendantOf(const THTMLElement* E) const {
  for (const THTMLElement* p = this; p; p = p->Parent)
    if (p == E) return true;
  return false;
}

// Compares whole class words from the class attribute, either byte for byte or with SameText.
bool TCoreHTMLElement::HasClass(std::string_view Word, bool CaseSensitive) const {
  for (int i = 0; i < Classes.Count(); ++i) {
    const std::string& c = Classes.Strings(i);
    if (CaseSensitive ? c == Word : SameText(c, Word)) return true;
  }
  return false;
}

// Each class takes its own attributes and hands the others to its parent class.
#define ZAN_HTML_SET(Name, ParentName)                                        \
  void Name::SetAttribute(THtmlAttrib Attribute, const std::string& Value) { \
    switch (Attribute) {
// Anything a class does not take goes to its parent's setter by a qualified call, and so on up to
// THTMLElement, which ignores it.
#define ZAN_HTML_SET_END(ParentName)              \
      default: ParentName::SetAttribute(Attribute, Value); \
    }                                             \
  }

// THTMLI8NElement hands unknown attributes straight to THTMLElement, which drops them. THTMLBase,
// THTMLFontElementBase and THTMLScript do the same.
ZAN_HTML_SET(THTMLI8NElement, THTMLElement)
  case attrLang: Lang = Value; break;
  // Dir holds ParseDir's code: 1 for ltr, 2 for rtl, 0 for anything else.
  case attrDir: Dir = ParseDir(Value); break;
ZAN_HTML_SET_END(THTMLElement)

ZAN_HTML_SET(TCoreHTMLElement, THTMLI8NElement)
  case attrId: Id = Value; break;
  case attrStyle: Style = Value; break;
  case attrTitle: Title = Value; break;
  // Only classes below TCoreHTMLElement keep class words. Head, html, title, meta, style, base,
  // font and script elements lose them to THTMLElement.
  case attrClass: SplitSpaceList(Value, Classes); break;
ZAN_HTML_SET_END(THTMLI8NElement)

ZAN_HTML_SET(TEventHTMLElement, TCoreHTMLElement)
  case attrOnDblClick: OnDblClick = Value; break;
  case attrOnKeyDown: OnKeyDown = Value; break;
  case attrOnMouseOver: OnMouseOver = Value; break;
  case attrOnClick: OnClick = Value; break;
  case attrOnKeyUp: OnKeyUp = Value; break;
  case attrOnMouseMove: OnMouseMove = Value; break;
  case attrOnMouseDown: OnMouseDown = Value; break;
  case attrOnMouseUp: OnMouseUp = Value; break;
  case attrOnKeyPress: OnKeyPress = Value; break;
  case attrOnMouseOut: OnMouseOut = Value; break;
ZAN_HTML_SET_END(TCoreHTMLElement)

ZAN_HTML_SET(THTMLTable, TEventHTMLElement)
  case attrBorder: Border = IntegerValue(Value, 0); break;
  case attrSummary: Summary = Value; break;
  case attrAlign: Align = ParseAlign(Value); break;
  case attrRules: Rules = ParseRules(Value); break;
  case attrCellSpacing:
  case attrWidth:
  case attrCellPadding: break;  // lengths: accepted, not read
  case attrFrame: Frame = ParseFrame(Value); break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLAlignableTableElement, TEventHTMLElement)
  case attrChar: Char = Value; break;
  case attrAlign: Align = ParseAlign(Value); break;
  case attrCharOff: break;
  case attrVAlign: VAlign = ParseAlign(Value); break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLTableRow, THTMLAlignableTableElement)
  case attrBgColor: BgColor = Value; break;
ZAN_HTML_SET_END(THTMLAlignableTableElement)

ZAN_HTML_SET(THTMLTableColBase, THTMLAlignableTableElement)
  case attrSpan: Span = IntegerValue(Value, 1); break;
  case attrWidth: break;
ZAN_HTML_SET_END(THTMLAlignableTableElement)

ZAN_HTML_SET(THTMLTableData, THTMLAlignableTableElement)
  case attrColSpan: ColSpan = IntegerValue(Value, 1); break;
  case attrRowSpan: RowSpan = IntegerValue(Value, 1); break;
  case attrAbbr: Abbr = Value; break;
  case attrScope: Scope = ParseScope(Value); break;
  // headers is split at spaces, while axis is split at commas and keeps empty categories.
  case attrHeaders: SplitSpaceList(Value, Headers); break;
  case attrAxis: SplitCommaList(Value, Axis); break;
ZAN_HTML_SET_END(THTMLAlignableTableElement)

ZAN_HTML_SET(THTMLAnchorBaseElement, TEventHTMLElement)
  case attrTabIndex: TabIndex = IntegerValue(Value, 0); break;
  case attrOnFocus: OnFocus = Value; break;
  case attrAccessKey: AccessKey = Value; break;
  case attrHref: Href = Value; break;
  case attrOnBlur: OnBlur = Value; break;
  case attrShape: Shape = ParseShape(Value); break;
  // Coordinate pieces are trimmed, so "1, 2,3" gives three entries.
  case attrCoords: SplitCommaList(Value, Coords); break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLAnchor, THTMLAnchorBaseElement)
  case attrHrefLang: HrefLang = Value; break;
  case attrCharset: Charset = Value; break;
  // Here type is split at commas, whereas THTMLObject and THTMLStyle keep it whole and THTMLInput
  // and THTMLButton turn it into a code.
  case attrType: SplitCommaList(Value, Type); break;
  case attrName: Name = Value; break;
  case attrRev: SplitSpaceList(Value, Rev); break;
  case attrRel: SplitSpaceList(Value, Rel); break;
ZAN_HTML_SET_END(THTMLAnchorBaseElement)

ZAN_HTML_SET(THTMLArea, THTMLAnchorBaseElement)
  case attrNoHref: NoHref = Value; break;
  case attrAlt: Alt = Value; break;
ZAN_HTML_SET_END(THTMLAnchorBaseElement)

ZAN_HTML_SET(THTMLQuoteElement, THTMLTextStyleElement)
  case attrCite: Cite = Value; break;
ZAN_HTML_SET_END(THTMLTextStyleElement)

ZAN_HTML_SET(THTMLDocumentChangeElement, TEventHTMLElement)
  case attrCite: Cite = Value; break;
  case attrDateTime: DateTime = Value; break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLCaption, TEventHTMLElement)
  case attrAlign: Align = ParseAlign(Value); break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLMap, TEventHTMLElement)
  case attrName: Name = Value; break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLForm, TEventHTMLElement)
  case attrOnReset: OnReset = Value; break;
  case attrEncType: EncType = Value; break;
  case attrAction: Action = Value; break;
  case attrOnSubmit: OnSubmit = Value; break;
  case attrName: Name = Value; break;
  case attrMethod: Method = ParseMethod(Value); break;
  case attrAccept: SplitCommaList(Value, Accept); break;
  case attrAcceptCharset: SplitSpaceList(Value, AcceptCharset); break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLBody, TEventHTMLElement)
  case attrBackground: Background = Value; break;
  case attrVLink: VLink = Value; break;
  case attrLink: Link = Value; break;
  case attrOnUnload: OnUnload = Value; break;
  case attrALink: ALink = Value; break;
  case attrText: Text = Value; break;
  case attrOnLoad: OnLoad = Value; break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLNamedObject, TEventHTMLElement)
  case attrName: Name = Value; break;
  case attrHeight:
  case attrWidth: break;
ZAN_HTML_SET_END(TEventHTMLElement)

ZAN_HTML_SET(THTMLObjectBase, THTMLNamedObject)
  case attrCodeBase: CodeBase = Value; break;
  case attrArchive: Archive = Value; break;
ZAN_HTML_SET_END(THTMLNamedObject)

ZAN_HTML_SET(THTMLObject, THTMLObjectBase)
  case attrDeclare: Declare = true; break;
  case attrTabIndex: TabIndex = IntegerValue(Value, 0); break;
  case attrClassId: ClassId = Value; break;
  case attrCodeType: CodeType = Value; break;
  case attrData: Data = Value; break;
  case attrUseMap: UseMap = Value; break;
  case attrStandby: Standby = Value; break;
  case attrType: Type = Value; break;
ZAN_HTML_SET_END(THTMLObjectBase)

ZAN_HTML_SET(THTMLApplet, THTMLObjectBase)
  case attrObject: Object = Value; break;
  case attrCode: Code = Value; break;
ZAN_HTML_SET_END(THTMLObjectBase)

ZAN_HTML_SET(THTMLImage, THTMLNamedObject)
  case attrIsMap: IsMap = true; break;
  case attrUseMap: UseMap = Value; break;
  case attrLongDesc: LongDesc = Value; break;
  case attrSrc: Src = Value; break;
  case attrAlt: Alt = Value; break;
ZAN_HTML_SET_END(THTMLNamedObject)

ZAN_HTML_SET(THTMLFocusableFormControl, THTMLFormControl)
  case attrTabIndex: TabIndex = IntegerValue(Value, 0); break;
  case attrOnFocus: OnFocus = Value; break;
  case attrOnBlur: OnBlur = Value; break;
  case attrName: Name = Value; break;
ZAN_HTML_SET_END(THTMLFormControl)

ZAN_HTML_SET(THTMLFocusableAccessKeyFormControl, THTMLFocusableFormControl)
  case attrAccessKey: AccessKey = Value; break;
ZAN_HTML_SET_END(THTMLFocusableFormControl)

ZAN_HTML_SET(THTMLButton, THTMLFocusableAccessKeyFormControl)
  case attrValue: this->Value = Value; break;
  case attrType: Type = ParseButtonType(Value); break;
ZAN_HTML_SET_END(THTMLFocusableAccessKeyFormControl)

ZAN_HTML_SET(THTMLInputBase, THTMLFocusableAccessKeyFormControl)
  case attrReadOnly: ReadOnly = true; break;
  case attrOnChange: OnChange = Value; break;
ZAN_HTML_SET_END(THTMLFocusableAccessKeyFormControl)

ZAN_HTML_SET(THTMLInput, THTMLInputBase)
  case attrChecked: Checked = true; break;
  case attrIsMap: IsMap = true; break;
  case attrMaxLength: MaxLength = IntegerValue(Value, 0); break;
  case attrSrc: Src = Value; break;
  // size is read as an integer with fallback 0 here; font elements take it in THTMLFontElementBase
  // and keep nothing.
  case attrSize: Size = IntegerValue(Value, 0); break;
  case attrUseMap: UseMap = Value; break;
  case attrAlt: Alt = Value; break;
  case attrValue: this->Value = Value; break;
  case attrAccept: SplitCommaList(Value, Accept); break;
  case attrType: Type = ParseInputType(Value); break;
ZAN_HTML_SET_END(THTMLInputBase)

ZAN_HTML_SET(THTMLTextArea, THTMLInputBase)
  case attrRows: Rows = IntegerValue(Value, 0); break;
  case attrCols: Cols = IntegerValue(Value, 0); break;
ZAN_HTML_SET_END(THTMLInputBase)

ZAN_HTML_SET(THTMLLabel, THTMLFocusableAccessKeyFormControl)
  case attrFor: For = Value; break;
ZAN_HTML_SET_END(THTMLFocusableAccessKeyFormControl)

ZAN_HTML_SET(THTMLSelect, THTMLFocusableFormControl)
  case attrMultiple: Multiple = true; break;
  case attrSize: Size = IntegerValue(Value, 0); break;
  case attrOnChange: OnChange = Value; break;
ZAN_HTML_SET_END(THTMLFocusableFormControl)

ZAN_HTML_SET(THTMLOptionBase, THTMLFormControl)
  case attrLabel: Label = Value; break;
ZAN_HTML_SET_END(THTMLFormControl)

ZAN_HTML_SET(THTMLOption, THTMLOptionBase)
  case attrSelected: Selected = true; break;
  case attrValue: this->Value = Value; break;
ZAN_HTML_SET_END(THTMLOptionBase)

ZAN_HTML_SET(THTMLLineBreak, TCoreHTMLElement)
  case attrClear: Clear = ParseClear(Value); break;
ZAN_HTML_SET_END(TCoreHTMLElement)

ZAN_HTML_SET(THTMLFrameElement, TCoreHTMLElement)
  case attrNoResize: NoResize = true; break;
  case attrFrameBorder: FrameBorder = true; break;
  case attrMarginHeight: MarginHeight = IntegerValue(Value, 0); break;
  case attrMarginWidth: MarginWidth = IntegerValue(Value, 0); break;
  case attrSrc: Src = Value; break;
  case attrName: Name = Value; break;
  case attrLongDesc: LongDesc = Value; break;
  case attrScrolling: Scrolling = ParseScrolling(Value); break;
ZAN_HTML_SET_END(TCoreHTMLElement)

ZAN_HTML_SET(THTMLIFrame, THTMLFrameElement)
  case attrAlign: Align = ParseAlign(Value); break;
  case attrWidth:
  case attrHeight: break;
ZAN_HTML_SET_END(THTMLFrameElement)

ZAN_HTML_SET(THTMLFrameSet, TCoreHTMLElement)
  case attrOnLoad: OnLoad = Value; break;
  case attrOnUnload: OnUnload = Value; break;
  case attrRows:
  case attrCols: break;
ZAN_HTML_SET_END(TCoreHTMLElement)

ZAN_HTML_SET(THTMLIsIndex, TCoreHTMLElement)
  case attrPrompt: Prompt = Value; break;
ZAN_HTML_SET_END(TCoreHTMLElement)

ZAN_HTML_SET(THTMLHead, THTMLI8NElement)
  case attrProfile: Profile = Value; break;
ZAN_HTML_SET_END(THTMLI8NElement)

ZAN_HTML_SET(THTMLHTML, THTMLI8NElement)
  case attrVersion: Version = Value; break;
ZAN_HTML_SET_END(THTMLI8NElement)

ZAN_HTML_SET(THTMLMeta, THTMLI8NElement)
  case attrHttpEquiv: HttpEquiv = Value; break;
  case attrContent: Content = Value; break;
  case attrName: Name = Value; break;
  case attrScheme: Scheme = Value; break;
ZAN_HTML_SET_END(THTMLI8NElement)

ZAN_HTML_SET(THTMLStyle, THTMLI8NElement)
  case attrTitle: Title = Value; break;
  case attrType: Type = Value; break;
  case attrMedia: SplitCommaList(Value, Media); break;
ZAN_HTML_SET_END(THTMLI8NElement)

ZAN_HTML_SET(THTMLBase, THTMLElement)
  case attrHref: Href = Value; break;
ZAN_HTML_SET_END(THTMLElement)

ZAN_HTML_SET(THTMLFontElementBase, THTMLElement)
  case attrSize: break;
ZAN_HTML_SET_END(THTMLElement)

ZAN_HTML_SET(THTMLFont, THTMLFontElementBase)
  case attrColor: Color = Value; break;
  // The face list is split at commas and trimmed, so "Arial, Helvetica" gives "Arial" and
  // "Helvetica".
  case attrFace: SplitCommaList(Value, Face); break;
ZAN_HTML_SET_END(THTMLFontElementBase)

ZAN_HTML_SET(THTMLScript, THTMLElement)
  case attrDefer: Defer = true; break;
  case attrSrc: Src = Value; break;
  case attrType: Type = Value; break;
  case attrCharset: Charset = Value; break;
ZAN_HTML_SET_END(THTMLElement)

#undef ZAN_HTML_SET
#undef ZAN_HTML_SET_END

// ---- the structure -------------------------------------------------------------------------

THTMLElement* THTMLStructure::GetElement(int Index) const {
  // An index outside 0..count-1 raises through RaiseListIndexError instead of reaching the vector.
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  return Elements[static_cast<size_t>(Index)].get();
}

// Elements are in start-tag order, so each Children list and Roots come out in document order.
// This runs after ResolveNesting has fixed every Parent; a second call would append every element
// again.
void THTMLStructure::LinkChildren() {
  for (const auto& e : Elements) {
    if (e->Parent)
      e->Parent->Children.push_back(e.get());
    else
      Roots.push_back(e.get());
  }
}

THTMLStructureParser::THTMLStructureParser() {
  // Text is shown too, so that the position before a tag is the tag's own.
  ShowText = true;
  // Start tags create elements and end tags close them, so both are needed.
  ShowStartTags = true;
  ShowEndTags = true;
}

std::unique_ptr<THTMLStructure> THTMLStructureParser::Build() {
  // Each build makes a new structure, and on return the parser gives it up to the caller.
  Structure = std::make_unique<THTMLStructure>();
  // Nodes holds the tags of one build only; clearing it before and after keeps a reused parser
  // from replaying old nodes.
  Nodes.clear();
  int32_t before = 0;
  for (;;) {
    // before is read ahead of each call, so a piece's start includes whatever the tokenizer passes
    // over on the way to it. When the call fails, before is the end of the last piece handed over.
    before = SourcePosition();
    if (!ParseNextPiece()) break;
    const int32_t after = SourcePosition();
    // Text and other pieces only move the positions.
    if (PieceKind() != pkTag) continue;
    const THTMLElementClass* cls = TagIdToElementClass(TagId());
    // Tags without a class give neither an element nor a node, so they neither open nor close
    // anything.
    if (!cls) continue;
    // An end tag's node keeps only its class and its span, and its Element stays null.
    TTagNode node{tnEnd, before, after, nullptr, cls};
    if (!IsEndTag()) {
      Structure->Elements.push_back(cls->NewElement());
      THTMLElement* e = Structure->Elements.back().get();
      // A self-closing tag such as <div/>, or a class with rule 2, becomes a full node: it closes
      // where its tag ends and never holds what follows.
      node.Kind = IsEmptyElementTag() || cls->EndTagRule() == 2 ? tnFull : tnStart;
      node.Element = e;
      // The outer span starts at the tag's first byte and the inner span right after the tag.
      e->OuterStart = before;
      e->InnerStart = after;
      // Attributes go through the element's setter chain in the tag's order, so a repeated
      // attribute overwrites the earlier value.
      for (int i = 0; i < AttributeCount(); ++i) e->SetAttribute(Attribute(i).Id, Attribute(i).Value);
    }
    Nodes.push_back(node);
  }
  // Elements still open are closed at before, the end of the last piece.
  ResolveNesting(before);
  Nodes.clear();
  Structure->LinkChildren();
  return std::move(Structure);
}

// Replays the nodes in order against a stack of open elements. Start nodes push or replace, end
// nodes pop down to their match, and full nodes only take the top as their parent. Anything still
// open at the end is closed at DocumentEnd.
void THTMLStructureParser::ResolveNesting(int32_t DocumentEnd) {
  TStack stack;
  // The null bottom lets Peek give a root a null Parent. Searches stop at index 1, so it is never
  // compared.
  stack.Push(nullptr);  // the bottom, never popped
  auto at = [&stack](int k) { return static_cast<THTMLElement*>(stack.Items(k)); };
  for (const TTagNode& node : Nodes) {
    switch (node.Kind) {
      case tnStart: {
        THTMLElement* x = node.Element;
        const THTMLElementClass& c = x->GetClass();
        bool replaced = false;
        if (c.EndTagRule() == 1) {
          // A start tag whose end tag may be left out closes the open element of its class,
          // unless an element that bounds its class stands in between.
          for (int k = stack.TopIndex(); k >= 1; --k) {
            THTMLElement* o = at(k);
            // Classes match by descriptor address, not by inheritance, so a <th> does not close an
            // open <td>.
            if (&o->GetClass() == &c) {
              // The old element ends where the new start tag begins, for both spans. In "<p>a<p>b"
              // the first p, with outer start 0 and inner start 3, gets lengths 4 and 1.
              o->Close(node.Start, node.Start);
              x->Parent = o->Parent;
              // The new element takes the old one's slot and parent, so it becomes a sibling
              // rather than a child.
              stack.SetItem(k, x);
              replaced = true;
              break;
            }
            // A bounding element hides any same-class element below it: an li inside a td does not
            // close an li outside the table.
            if (c.IsScopedBy(o->GetClass())) break;
          }
        }
        if (!replaced) {
          // With no replacement the element becomes a child of the current top, or a root when the
          // top is the null bottom.
          x->Parent = static_cast<THTMLElement*>(stack.Peek());
          stack.Push(x);
        }
        break;
      }
      case tnEnd: {
        const THTMLElementClass& c = *node.Class;
        // 0 means not found, since index 0 is the bottom.
        int found = 0;
        for (int k = stack.TopIndex(); k >= 1; --k) {
          THTMLElement* o = at(k);
          // An end tag matches only an open element of exactly its class.
          if (&o->GetClass() == &c) {
            found = k;
            break;
          }
          // A bounding element stops the search, so a </td> inside a nested row is not matched to
          // an outer cell.
          if (c.IsScopedBy(o->GetClass())) break;
        }
        // Nothing is popped or closed for it.
        if (found == 0) break;  // a stray end tag
        while (stack.TopIndex() > found) static_cast<THTMLElement*>(stack.Pop())->Close(node.Start, node.Start);
        // Elements above the match end where this end tag starts. The match's outer span ends
        // after the end tag and its inner span before it. For "<div><b>x</div>" the b gets 5+4 and
        // the div gets 0+15 with inner 5+4.
        static_cast<THTMLElement*>(stack.Pop())->Close(node.End, node.Start);
        break;
      }
      case tnFull:
        // Both ends are the tag's end, which is also InnerStart, so the inner length is 0.
        node.Element->Close(node.End, node.End);
        // Full elements are never pushed, so nothing can take them as a parent.
        node.Element->Parent = static_cast<THTMLElement*>(stack.Peek());
        break;
    }
  }
  // Every element still open, the bottom excepted, runs to DocumentEnd for both spans.
  for (int k = stack.TopIndex(); k >= 1; --k) at(k)->Close(DocumentEnd, DocumentEnd);
}

std::unique_ptr<THTMLStructure> BuildHTMLStructureFromString(std::string_view Html) {
  // The text is copied into a stream that lives for this call, and positions count from its start.
  TStringStream stream{std::string(Html)};
  return BuildHTMLStructure(&stream);
}

std::unique_ptr<THTMLStructure> BuildHTMLStructure(TStream* Stream) {
  THTMLStructureParser parser;
  // Without a stream the parser has no source and Build returns an empty structure. With one,
  // positions count from the stream's current position.
  if (Stream) parser.SetSourceStream(*Stream);
  return parser.Build();
}
