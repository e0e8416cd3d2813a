/*
 * Builds a tree of TElement nodes from XML text and writes such trees back as ASCII XML. The
 * scanner's Execute walks the parts its base scanner reports. It creates elements at start and
 * empty tags, closes them at end tags against a stack of open names, and sets element text from
 * content parts. An element-start callback may ask for a subtree to be skipped. Writing escapes
 * text and attribute values, refuses names that are not ASCII XML names, and either appends to one
 * string or adds one line per element. The load and format functions at the end connect a scanner
 * to a stream, buffer or file and return the root.
 */
#include "components/base/settings/zanSimpleXML.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace {

// xfIgnoreCase selects SameText instead of exact byte comparison. Every name lookup of TElement
// goes through here.
bool SameName(std::string_view a, std::string_view b, int flags) {
  return (flags & xfIgnoreCase) ? SameText(a, b) : a == b;
}

// A name the writers can put into a document: an XML name in ASCII. A name with bytes above
// 0x7F is refused, because the output is ASCII and would have to declare an encoding to
// carry it, and the writers leave the declaration to their callers.
bool IsWritableXMLName(std::string_view name) {
  // An empty name is refused. The first byte must be a name-start byte, and every byte must be
  // ASCII and a name byte, so "a1" passes while "1a" fails.
  if (name.empty() || !IsXmlNameStartByte(static_cast<unsigned char>(name[0]))) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || !IsXmlNameByte(c)) return false;
  }
  return true;
}

// The name as an error message can show it: bytes outside printable ASCII as \xHH.
std::string ShownName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // The backslash is escaped as well, so a shown \x sequence cannot be mistaken for a literal
    // one. Example: a byte 0x01 in a name shows as \x01.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += ch;
    } else {
      // Five bytes hold the backslash, the x, two hex digits and the terminator.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}

void CheckElementName(std::string_view name) {
  // Every render path calls this first, so one bad name anywhere throws EXML before that element's
  // tag is written.
  if (!IsWritableXMLName(name)) throw EXML("Invalid element name: " + ShownName(name));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Escaping

std::string EscapeXMLText(std::string_view text) {
  // A first pass looks for the first byte that needs escaping. A text without one is returned as a
  // plain copy, with no buffer work.
  size_t i = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c >= 128 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') break;
  }
  if (i == text.size()) return std::string(text);

  // The longest replacement is seven bytes ("&#8364;" for 0x80 and its neighbours).
  std::string out;
  // The buffer is sized for the worst case, where every remaining byte grows to seven, and is then
  // cut to the bytes actually written.
  out.resize(i + (text.size() - i) * 7);
  std::memcpy(out.data(), text.data(), i);
  char* p = out.data() + i;
  auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': put("&amp;"); break;
      case '<': put("&lt;"); break;
      case '>': put("&gt;"); break;
      case '"': put("&quot;"); break;
      case '\'': put("&apos;"); break;
      default:
        if (c >= 32 && c < 128) {
          *p++ = static_cast<char>(c);
        } else if (c < 32 && c != '\t' && c != '\n' && c != '\r') {
          // XML 1.0 has no way to carry these, not even as a reference: a blank stands in, so
          // the words on either side stay apart.
          *p++ = ' ';
        } else {
          // Tab, LF and CR also land here and become numeric references, so a tab is written as
          // "&#9;". Bytes above 127 are first mapped through code page 1252 to their Unicode code
          // point.
          uint32_t cp = c < 128 ? c : static_cast<uint32_t>(codepage::Cp1252ToUnicode(c));
          char digits[12];
          int n = 0;
          // Digits come out lowest first and are written back in reverse. Example: 13 is collected
          // as "31" and written as "13".
          do {
            digits[n++] = static_cast<char>('0' + cp % 10);
            cp /= 10;
          } while (cp);
          *p++ = '&';
          *p++ = '#';
          while (n) *p++ = digits[--n];
          *p++ = ';';
        }
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return out;
}

// Another name for EscapeXMLText, with the same output.
std::string EncodeXMLText(std::string_view text) { return EscapeXMLText(text); }

std::string FormatXMLAttributes(const TStringList& attributes) {
  std::string out;
  // The names written so far, to refuse a repeated one (a document may hold a name once).
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> nameSet;
  for (int i = 0; i < attributes.Count(); ++i) {
    const std::string& line = attributes.Strings(i);
    size_t eq = line.find('=');
    // A line without "=" is passed over, not refused.
    if (eq == std::string::npos) continue;
    std::string_view lv(line);
    // The name views point into the attribute lines, which stay unchanged for the whole call.
    const std::string_view name = TrimView(lv.substr(0, eq));
    if (!IsWritableXMLName(name)) throw EXML("Invalid attribute name: " + ShownName(name));
    bool repeated;
    // Up to eight names are checked by a linear scan. When the eighth is stored, the set is filled
    // with all eight and takes over, so longer lists avoid comparing every name with every other.
    if (names.size() < 8) {
      repeated = std::find(names.begin(), names.end(), name) != names.end();
      names.push_back(name);
      if (names.size() == 8) nameSet.insert(names.begin(), names.end());
    } else {
      repeated = !nameSet.insert(name).second;
    }
    if (repeated) throw EXML("Duplicate attribute name: " + ShownName(name));
    if (!out.empty()) out += ' ';
    out += name;
    out += "=\"";
    // Example: the line " id = a<b " writes id="a&lt;b", because the value is trimmed before it is
    // escaped.
    out += EscapeXMLText(TrimView(lv.substr(eq + 1)));
    out += '"';
  }
  return out;
}

bool IsXMLSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// Used when xoCRIsNotSpace is set, so that a CR then counts as content.
bool IsXMLSpaceNoCR(char c) { return c == '\t' || c == '\n' || c == ' '; }

bool ContainsNonWhitespace(std::string_view text) {
  for (char c : text)
    if (!IsXMLSpace(c)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Render settings

std::string_view TElementRenderSettings::GetIndent(int depth) {
  // Depth 0 or below has no indent.
  if (depth <= 0) return {};
  // The cache holds eight levels beyond the depth asked for. It is rebuilt when a deeper level is
  // needed or when IndentUnit has changed. Example: depth 3 with a tab unit builds eleven tabs and
  // returns the first three.
  if (depth > FLevels || FIndentUnit != IndentUnit) {
    FIndentUnit = IndentUnit;
    FLevels = depth + 8;
    FIndent.clear();
    FIndent.reserve(IndentUnit.size() * static_cast<size_t>(FLevels));
    for (int i = 0; i < FLevels; ++i) FIndent += IndentUnit;
  }
  // The view points into FIndent, so it becomes invalid when a later call rebuilds the cache.
  return std::string_view(FIndent).substr(0, static_cast<size_t>(depth) * IndentUnit.size());
}

// ---------------------------------------------------------------------------------------------
// Element

TElement::TElement(std::string_view name, std::string_view text) : Name(name), Text(text) {}

TElement::~TElement() = default;

// The renderers pass Text through this before escaping; here the text comes back unchanged.
std::string TElement::FormatText(const std::string& text) const { return text; }

TElementList& TElement::GetChildren() {
  // The child list is made only on first use, so leaves carry no list. ChildCount and the searches
  // treat a missing list as empty.
  if (!FChildren) FChildren = std::make_unique<TElementList>();
  return *FChildren;
}

TElement* TElement::AppendChild(std::unique_ptr<TElement> element) {
  TElement* e = element.get();
  // The parent link is set before the move. The raw pointer returned stays valid while the tree
  // owns the element.
  e->Parent = this;
  GetChildren().push_back(std::move(element));
  return e;
}

TElement* TElement::AddElement(std::string_view name, std::string_view text) {
  return AppendChild(std::make_unique<TElement>(name, text));
}

int TElement::ChildCount() const { return FChildren ? static_cast<int>(FChildren->size()) : 0; }

TElement* TElement::GetChild(int index) const {
  if (index < 0 || index >= ChildCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return (*FChildren)[static_cast<size_t>(index)].get();
}

// Ownership passes to the caller and the parent link is cleared, so the child can be appended
// elsewhere.
std::unique_ptr<TElement> TElement::ExtractChild(int index) {
  if (index < 0 || index >= ChildCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  auto it = FChildren->begin() + index;
  std::unique_ptr<TElement> child = std::move(*it);
  FChildren->erase(it);
  child->Parent = nullptr;
  return child;
}

// Only an element found in its parent's list is returned. A root, or an element not in the list,
// gives null and keeps its current owner, but its Parent is cleared either way.
std::unique_ptr<TElement> TElement::Detach() {
  std::unique_ptr<TElement> self;
  if (Parent && Parent->FChildren) {
    TElementList& list = *Parent->FChildren;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
  }
  Parent = nullptr;
  return self;
}

bool TElement::HasChild(std::string_view name, int flags) const {
  if (!FChildren) return false;
  for (const auto& c : *FChildren)
    if (SameName(c->Name, name, flags)) return true;
  return false;
}

// Only the first matching child counts. The output text is cleared first, so a miss leaves it
// empty.
bool TElement::TryGetChildText(std::string_view name, std::string& text, int flags) const {
  text.clear();
  if (!FChildren) return false;
  for (const auto& c : *FChildren)
    if (SameName(c->Name, name, flags)) {
      text = c->Text;
      return true;
    }
  return false;
}

// An absent child and a child with empty text both give an empty result; TryGetChildText tells the
// two apart.
std::string TElement::GetChildText(std::string_view name, int flags) const {
  std::string text;
  TryGetChildText(name, text, flags);
  return text;
}

// The search state lives in this element, so starting a search here restarts any search already in
// progress on it.
TElement* TElement::FindFirst(std::string_view name, int flags) {
  FFindName = (flags & xfIgnoreCase) ? UpperCase(name) : std::string(name);
  FFindFlags = flags;
  FFindIndex = -1;
  return FindNext();
}

TElement* TElement::FindNext() {
  int count = ChildCount();
  while (++FFindIndex < count) {
    TElement* c = (*FChildren)[static_cast<size_t>(FFindIndex)].get();
    if (SameName(c->Name, FFindName, FFindFlags)) return c;
  }
  // The index is parked at the end, so further FindNext calls keep returning null until FindFirst
  // is called again.
  FFindIndex = count;
  return nullptr;
}

TElement* TElement::FindPath(std::string_view path, int flags) {
  // The path is split on ";" with empty pieces kept. An empty piece steps to the first child, and
  // a named piece steps to the first child of that name. Example: "a;;b" goes to child a, then its
  // first child, then that child's child b. An empty path gives the first child.
  std::vector<std::string> pieces = SplitToList(path, ';', sfKeepEmpty);
  if (pieces.empty()) pieces.emplace_back();
  TElement* e = this;
  for (const std::string& piece : pieces) {
    if (piece.empty()) e = e->ChildCount() > 0 ? (*e->FChildren)[0].get() : nullptr;
    else e = e->FindFirst(piece, flags);
    if (!e) return nullptr;
  }
  return e;
}

// Attributes are not considered, so an element with attributes but no text and no children counts
// as empty.
bool TElement::IsEmpty() const { return ChildCount() == 0 && Text.empty(); }

void TElement::Clear() {
  // The name is cleared too, so rendering this element throws until a new name is set.
  FChildren.reset();
  Name.clear();
  Text.clear();
  Attributes.Clear();
}

void TElement::RemoveEmptyChildren() {
  if (!FChildren) return;
  // Children are cleaned first, so an element left with no children and no text is itself removed.
  // Example: in <r><a><b/></a></r>, both b and a are removed.
  for (auto& c : *FChildren) c->RemoveEmptyChildren();
  std::erase_if(*FChildren, [](const std::unique_ptr<TElement>& c) { return c->IsEmpty(); });
}

std::string TElement::GetAttributesText() const { return FormatXMLAttributes(Attributes); }

int64_t TElement::EstimateXMLSize() const {
  // The estimate is twice the name, the text and each attribute line, plus five for the brackets.
  // Example: name "a" with text "xy" estimates 11 for the 9 bytes of <a>xy</a>. GetXML reserves
  // this much.
  int64_t size = 2 * static_cast<int64_t>(Name.size()) + 5 + 2 * static_cast<int64_t>(Text.size());
  for (int i = 0; i < Attributes.Count(); ++i) size += 2 * static_cast<int64_t>(Attributes.Strings(i).size());
  if (FChildren)
    for (const auto& c : *FChildren) size += c->EstimateXMLSize();
  return size;
}

void TElement::RenderTo(std::string& out, TElementRenderSettings* settings, int depth) const {
  CheckElementName(Name);
  // Null settings, or Pretty off, give compact output with no indent and no line breaks.
  const bool pretty = settings && settings->Pretty;
  const bool hasChildren = ChildCount() > 0;
  std::string_view indent = pretty ? settings->GetIndent(depth) : std::string_view();
  // Attributes are formatted before any output, so a bad attribute name throws before this
  // element's tag is written.
  std::string attrs = GetAttributesText();

  out += indent;
  out += '<';
  out += Name;
  if (!attrs.empty()) {
    out += ' ';
    out += attrs;
  }
  // A leaf without text closes itself; a leaf with text is written inline between its tags.
  if (!hasChildren) {
    if (Text.empty()) {
      out += "/>";
    } else {
      out += '>';
      out += EscapeXMLText(FormatText(Text));
      out += "</";
      out += Name;
      out += '>';
    }
    if (pretty) out += "\r\n";
    return;
  }
  out += '>';
  if (pretty) out += "\r\n";
  for (const auto& c : *FChildren) c->RenderTo(out, settings, depth + 1);
  // The child's rendering may have rebuilt the cached indent.
  if (pretty) out += settings->GetIndent(depth);
  out += "</";
  out += Name;
  out += '>';
  if (pretty) out += "\r\n";
}

void TElement::RenderToStream(TStream& stream, TElementRenderSettings* settings, int depth) const {
  std::string out;
  RenderTo(out, settings, depth);
  // The whole subtree is built in memory and written in one WriteBuffer call.
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TElement::SaveToStream(TStream& stream, bool pretty, int depth) const {
  if (pretty) {
    // Pretty output uses settings made with Pretty on and the default indent unit of
    // TElementRenderSettings.
    TElementRenderSettings settings(true);
    RenderToStream(stream, &settings, depth);
  } else {
    RenderToStream(stream, nullptr, depth);
  }
}

void TElement::WriteToStream(TStream& stream) const { SaveToStream(stream, false, 0); }

std::string TElement::GetXML(bool pretty) const {
  std::string out;
  out.reserve(static_cast<size_t>(EstimateXMLSize()));
  if (pretty) {
    TElementRenderSettings settings(true);
    RenderTo(out, &settings, 0);
  } else {
    RenderTo(out, nullptr, 0);
  }
  return out;
}

std::string TElement::GetXMLWithSettings(TElementRenderSettings* settings) const {
  std::string out;
  // No buffer is reserved here. Null settings give the compact form.
  RenderTo(out, settings, 0);
  return out;
}

void TElement::RenderToStrings(TStringList& lines, int depth) const {
  CheckElementName(Name);
  // Each depth level adds one tab and a negative depth adds none. The render settings and their
  // indent unit play no part here.
  std::string start(static_cast<size_t>(std::max(depth, 0)), '\t');
  start += '<';
  start += Name;
  std::string attrs = GetAttributesText();
  if (!attrs.empty()) {
    start += ' ';
    start += attrs;
  }
  start += '>';
  // A leaf always gets an opening and a closing tag on one line, never the self-closing form, even
  // when its text is empty.
  if (ChildCount() == 0) {
    start += EscapeXMLText(FormatText(Text));
    start += "</";
    start += Name;
    start += '>';
    lines.Add(start);
    return;
  }
  lines.Add(start);
  for (const auto& c : *FChildren) c->RenderToStrings(lines, depth + 1);
  lines.Add(std::string(static_cast<size_t>(std::max(depth, 0)), '\t') + "</" + Name + ">");
}

// ---------------------------------------------------------------------------------------------
// Scanner

void TSimpleXMLScanner::Error(const std::string& message) { throw EXML(message); }

void TSimpleXMLScanner::ParseStream(TStream& stream) {
  // The document must be loaded before Execute scans it.
  LoadFromStream(stream);
  Execute();
}

void TSimpleXMLScanner::DoProgress(int percent) {
  if (OnProgress) OnProgress(*this, percent);
}

bool TSimpleXMLScanner::DoElementStart(TElement* element, int depth) {
  bool skip = false;
  // skip starts false, so without a handler nothing is skipped.
  if (OnElementStart) OnElementStart(*this, element, depth, skip);
  return skip;
}

void TSimpleXMLScanner::Execute() {
  // Every run starts from a clean state, so a scanner can be run again. FDepth starts at -1 so
  // that the root gets depth 0.
  FRoot.reset();
  FCurrent = nullptr;
  FDepth = -1;
  FRootClosed = false;
  FSkipDepth = 0;
  FOpenNames.clear();
  // With xoCRIsNotSpace, a CR counts as content when trimming and collapsing.
  FIsSpace = (Options & xoCRIsNotSpace) ? IsXMLSpaceNoCR : IsXMLSpace;
  int lastPercent = -1;
  try {
    StartScan();
    while (Scan()) {
      switch (CurPartType()) {
        case ptStartTag: HandleStartTag(); break;
        case ptEmptyTag: HandleEmptyTag(); break;
        case ptEndTag: HandleEndTag(); break;
        case ptContent:
        case ptCData: HandleContent(); break;
        default: break;
      }
      if (DocSize() > 0) {
        // Progress is the start of the current part as a percentage of the document size, reported
        // only when it changes. Example: a part at byte 512 of 2048 reports 25. The 64-bit product
        // keeps large documents from overflowing.
        int percent = static_cast<int>(static_cast<uint64_t>(CurStart()) * 100 / DocSize());
        if (percent >= 0 && percent <= 100 && percent != lastPercent) {
          DoProgress(percent);
          lastPercent = percent;
        }
      }
    }
    // A document that ends with its root still open, or inside a skipped subtree, is refused even
    // when every tag read so far matched.
    if (!FRootClosed || FSkipDepth > 0) Error("Unexpected end of file");
  } catch (const EXmlParserError& e) {
    // A parser error drops the partial tree and is raised again as EXML with the parser's message.
    // Any other exception also drops the tree and passes through unchanged.
    FRoot.reset();
    FCurrent = nullptr;
    Error(e.Message);
  } catch (...) {
    FRoot.reset();
    FCurrent = nullptr;
    throw;
  }
}

std::string TSimpleXMLScanner::GetElementName() const {
  std::string_view name = TrimView(CurName());
  // Example: with xoDropNamespace and xoUpperCaseNames, "ns:Item" gives "ITEM". End tags go
  // through the same rules, so with upper-casing <a></A> matches.
  if (Options & xoDropNamespace) {
    size_t colon = name.find(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
  }
  return (Options & xoUpperCaseNames) ? UpperCase(name) : std::string(name);
}

void TSimpleXMLScanner::CopyAttributes(TElement* element) {
  TStringList& list = element->Attributes;
  const int count = AttrCount();
  // Small attribute sets, lists that already hold lines, and sorted or case-sensitive lists use
  // SetValues directly. Only the remaining case takes the indexed path, whose result must match
  // what SetValues would give.
  if (count <= 8 || list.Count() > 0 || list.Sorted() || list.CaseSensitive()) {
    for (int i = 0; i < count; ++i) list.SetValues(AttrName(i), AttrValue(i));
    return;
  }
  // The lines SetValues would leave, one by one, in the same order (a repeated name keeps the
  // place it was first stored at, with its last spelling and value; an empty value removes the
  // name), but found through an index of the names instead of a walk of the list each time.
  std::vector<int> lineAttr;  // per line, the attribute that gives it; -1 once removed
  std::unordered_map<std::string, size_t> lineOf;  // by the name with ASCII letters lower-cased
  lineOf.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string key = AsciiLowerCase(AttrName(i));
    auto it = lineOf.find(key);
    // Example: attributes A=1, b=2, a=3 give the lines "a=3" and "b=2". If a has an empty value
    // instead, the line from A is dropped, and a later a=4 would come back as a new last line.
    if (AttrValue(i).empty()) {
      if (it != lineOf.end()) {
        lineAttr[it->second] = -1;
        lineOf.erase(it);
      }
    } else if (it != lineOf.end()) {
      lineAttr[it->second] = i;
    } else {
      lineOf.emplace(std::move(key), lineAttr.size());
      lineAttr.push_back(i);
    }
  }
  // The capacity also counts removed slots, so it may exceed the number of lines added.
  list.SetCapacity(static_cast<int>(lineAttr.size()));
  std::string line;
  for (int i : lineAttr) {
    if (i < 0) continue;
    line.assign(AttrName(i)).append(1, '=').append(AttrValue(i));
    list.Add(line);
  }
}

void TSimpleXMLScanner::HandleStartTag() {
  std::string name = GetElementName();
  // Inside a skipped subtree only the names are kept, so end tags can still be matched. The depth
  // limit is checked against the stack of open names.
  if (FSkipDepth > 0) {
    if (FOpenNames.size() >= static_cast<size_t>(kMaxXMLDepth)) Error("Elements nested too deeply");
    ++FSkipDepth;
    FOpenNames.push_back(std::move(name));
    return;
  }
  TElement* element;
  if (FCurrent) {
    element = FCurrent->AddElement(name);
  } else {
    // A second top-level start tag after the root has closed is refused.
    if (FRootClosed) Error("Document contains more than one root node");
    FRoot = std::make_unique<TElement>(name);
    element = FRoot.get();
  }
  FCurrent = element;
  FOpenNames.push_back(std::move(name));
  // The tree is freed and written recursively; no document of ours comes near this depth.
  if (FDepth + 1 >= kMaxXMLDepth) Error("Elements nested too deeply");
  // Attributes are copied before the start callback, so the handler sees them.
  CopyAttributes(element);
  ++FDepth;
  // When the handler asks to skip, the element stays in the tree but its text and children are
  // ignored. FSkipDepth 1 stands for the skipped element itself, which is still FCurrent.
  if (DoElementStart(element, FDepth)) FSkipDepth = 1;
}

void TSimpleXMLScanner::HandleEmptyTag() {
  // An empty tag inside a skipped subtree is dropped and needs no matching end tag.
  if (FSkipDepth > 0) return;
  TElement* element;
  if (FCurrent) {
    element = FCurrent->AddElement(GetElementName());
  } else {
    if (FRootClosed) Error("Document contains more than one root node");
    FRoot = std::make_unique<TElement>(GetElementName());
    element = FRoot.get();
    // An empty tag at top level is a whole root, so the root is closed at once.
    FRootClosed = true;
  }
  CopyAttributes(element);
}

void TSimpleXMLScanner::HandleEndTag() {
  std::string name = GetElementName();
  // An end tag must close the innermost open tag, inside a skipped subtree too.
  if (FOpenNames.empty() || FOpenNames.back() != name) Error("Unexpected end tag: " + name);
  FOpenNames.pop_back();
  // Closing the skipped element brings FSkipDepth to 0, and the close then runs as a normal one,
  // moving FCurrent to its parent.
  if (FSkipDepth > 0) {
    --FSkipDepth;
    if (FSkipDepth > 0) return;
  }
  FCurrent = FCurrent->Parent;
  // Leaving the root sets FRootClosed, which later start tags and the end-of-file check read.
  if (!FCurrent) FRootClosed = true;
  --FDepth;
}

void TSimpleXMLScanner::HandleContent() {
  if (FSkipDepth > 0) return;
  const std::string& content = CurContent();
  if (FCurrent) {
    // Each content part replaces Text. When there are several parts between child tags, the
    // element keeps the last one.
    FCurrent->Text = content;
    return;
  }
  // Outside any element, whitespace is ignored.
  if (!ContainsNonWhitespace(content)) return;
  if (CurStart() == 0) {
    // A byte-order mark, with the line break that may follow it when content is kept.
    std::string_view mark = std::string_view(content).substr(0, content.starts_with("\xEF") ? 3 : 2);
    if (IsByteOrderMark(mark) && !ContainsNonWhitespace(std::string_view(content).substr(mark.size())))
      return;
  }
  // Example: text after the root has closed, such as "x" at offset 40, raises "Unexpected content
  // at 40".
  Error("Unexpected content at " + std::to_string(CurStart()));
}

void TSimpleXMLScanner::TrimSpaces(std::string& text) const {
  size_t e = text.size();
  while (e > 0 && FIsSpace(text[e - 1])) --e;
  size_t b = 0;
  while (b < e && FIsSpace(text[b])) ++b;
  text.erase(e);
  text.erase(0, b);
}

void TSimpleXMLScanner::CollapseSpaces(std::string& text, bool collapse) const {
  // Forwards, in place: the same result as dropping each space that follows another.
  size_t w = 0;
  bool prevSpace = false;
  // Example: "a\t\n b" gives "a b" with collapse, and "a" followed by three blanks and "b" without
  // it, because every space character still becomes a blank.
  for (size_t r = 0; r < text.size(); ++r) {
    char c = text[r];
    if (FIsSpace(c)) {
      if (collapse && prevSpace) continue;
      text[w++] = ' ';
      prevSpace = true;
    } else {
      text[w++] = c;
      prevSpace = false;
    }
  }
  text.resize(w);
}

void TSimpleXMLScanner::NormalizeContent(std::string& content) {
  // xoKeepContent leaves content byte for byte. Otherwise the content is trimmed and each run of
  // spaces becomes one blank.
  if (Options & xoKeepContent) return;
  TrimSpaces(content);
  CollapseSpaces(content, true);
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

namespace {

std::unique_ptr<TElement> RunScanner(TSimpleXMLScanner& scanner, uint8_t options,
                                     TXMLProgressEvent& progress,
                                     TXMLElementStartEvent& elementStart) {
  scanner.Options = options;
  // The callbacks are moved into the scanner, so the caller's copies are left empty.
  scanner.OnProgress = std::move(progress);
  scanner.OnElementStart = std::move(elementStart);
  scanner.Execute();
  return scanner.ExtractRoot();
}

}  // namespace

std::unique_ptr<TElement> LoadXMLStream(TStream& stream, uint8_t options,
                                        TXMLProgressEvent progress,
                                        TXMLElementStartEvent elementStart) {
  TSimpleXMLScanner scanner;
  scanner.LoadFromStream(stream);
  return RunScanner(scanner, options, progress, elementStart);
}

std::unique_ptr<TElement> ParseXMLString(std::string_view text, uint8_t options,
                                         TXMLProgressEvent progress,
                                         TXMLElementStartEvent elementStart) {
  TSimpleXMLScanner scanner;
  scanner.LoadFromBuffer(text);
  return RunScanner(scanner, options, progress, elementStart);
}

std::unique_ptr<TElement> LoadXMLFile(const std::string& fileName, uint8_t options,
                                      TXMLProgressEvent progress,
                                      TXMLElementStartEvent elementStart) {
  // The file is opened for reading only, and the stream exists only for this call.
  TFileStream file(fileName, fmOpenRead);
  return LoadXMLStream(file, options, std::move(progress), std::move(elementStart));
}

void SaveXMLFile(const TElement& root, const std::string& fileName, bool pretty) {
  // The whole document is rendered in memory before the file is written.
  WriteStringToFile(fileName, root.GetXML(pretty));
}

std::string FormatXMLStringIndent(std::string_view text, std::string_view indentUnit) {
  // The text is parsed with no options set.
  std::unique_ptr<TElement> root = ParseXMLString(text, 0);
  TElementRenderSettings settings(true);
  // An empty indent unit falls back to one tab.
  settings.IndentUnit = indentUnit.empty() ? std::string("\t") : std::string(indentUnit);
  return root->GetXMLWithSettings(&settings);
}

std::string FormatXMLString(std::string_view text) { return FormatXMLStringIndent(text, "\t"); }
