/*
 * Turns an export-state XML text into contacts in two passes. TTreeBuilder scans the text once,
 * left to right, into a TNode tree: tag names are upper-cased, each element keeps its decoded and
 * space-normalized text, and malformed markup fails. ReadText then checks the CONTENT root and its
 * HEADER. For version 1.0 it moves each NAME into the CONTACT before it, and ReadContact walks
 * every CONTACT, recursing into SUBCONTACTS, into a staging list. Only when the whole document has
 * been read are the contacts handed to ContactList and Source and MinorVersion set, so a failure
 * leaves all three as they were.
 */
#include "exporter/core/XELTXMLReader.h"

#include <memory>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/codepage.h"
#include "platform/stream.h"
#include "platform/xmlparser.h"

using namespace XELT;

namespace {

// Every failure of the reader goes through here, so each one raises ETovaConnector with a fixed
// text.
[[noreturn]] void Fail(const std::string& Message) { throw ETovaConnector(Message); }
[[noreturn]] void InvalidFormat() { Fail("Invalid file format"); }

// An element of the scanned tree. Parent is a non-owning back pointer that EndTag follows to close
// the element. Children own their nodes and keep document order.
struct TNode {
  std::string Name;
  std::string Text;
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;

  // The node lives on the heap behind a unique_ptr, so the returned pointer stays valid when
  // Children grows later.
  TNode* Append(std::string ChildName) {
    auto child = std::make_unique<TNode>();
    child->Name = std::move(ChildName);
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
  }
};

// ---- Scanning --------------------------------------------------------------------------------

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Any byte from 0x80 up counts as a name start, so a name in a multi-byte or 8-bit encoding still
// opens a tag.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Spaces and tabs trimmed at both ends, each inner run of them one space; CR and LF stay.
std::string NormalizeText(std::string_view Text) {
  // pendingSpace is set only once something has been written, so leading blanks vanish, and a run
  // at the very end is never written. For example "  a \t b  " gives "a b". A blank before a CR or
  // LF is kept: " x \n" gives "x \n".
  std::string out;
  out.reserve(Text.size());
  bool pendingSpace = false;
  for (char c : Text) {
    if (c == ' ' || c == '\t') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

void AppendCodePoint(std::string& Out, uint32_t Code) {
  if (Code == 0) return;  // a zero byte never belongs in a value
  // Codes 1 to 255 are written as that single byte, e.g. "&#233;" gives byte 0xE9.
  if (Code <= 0xFF) {
    Out += static_cast<char>(Code);
    return;
  }
  // Above 255: the Windows-1252 character it names, else "?".
  const int b = Code <= 0x10FFFF ? codepage::UnicodeToCp1252(static_cast<char32_t>(Code)) : -1;
  // A code the code page cannot show, or one above 0x10FFFF, becomes "?".
  Out += b >= 0 ? static_cast<char>(b) : '?';
}

// The text with the five predefined entities and character references decoded; anything else
// that starts with "&" stays as it stands.
std::string DecodeText(std::string_view Raw) {
  std::string out;
  out.reserve(Raw.size());
  size_t i = 0;
  while (i < Raw.size()) {
    if (Raw[i] != '&') {
      out += Raw[i++];
      continue;
    }
    // The limit below keeps the longest reference in reach: "&#x10FFFF;" has its ";" 9 bytes after
    // the "&".
    const size_t semi = Raw.find(';', i + 1);
    // A reference is short; a lone "&" far from the next ";" is text.
    if (semi == std::string_view::npos || semi - i > 12) {
      out += Raw[i++];
      continue;
    }
    // name lies between "&" and ";", e.g. "amp" for "&amp;". On success the scan resumes after the
    // ";".
    const std::string_view name = Raw.substr(i + 1, semi - i - 1);
    bool decoded = true;
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
      // "&#x;" and "&#;" leave digits empty, so nothing is decoded and the "&" stays literal.
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t code = 0;
      decoded = !digits.empty();
      for (char c : digits) {
        const int d = hex ? HexDigitValue(static_cast<unsigned char>(c)) : (c >= '0' && c <= '9' ? c - '0' : -1);
        // Checking the limit before each multiply keeps code inside uint32_t. The last digit can
        // still lift it past 0x10FFFF, and AppendCodePoint then writes "?".
        if (d < 0 || code > 0x10FFFF) {
          decoded = false;
          break;
        }
        code = code * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
      }
      if (decoded) AppendCodePoint(out, code);
    } else {
      decoded = false;
    }
    // Only the "&" is copied and the scan moves on one byte, so the rest of a failed reference is
    // copied as ordinary text.
    if (!decoded) {
      out += Raw[i++];
      continue;
    }
    i = semi + 1;
  }
  return out;
}

// Builds the element tree of the text by the reader's rules: tag names trimmed and upper-cased,
// an end tag closes the open element whatever its name, the last text part of an element is its
// text, attributes, comments, declarations, processing instructions and CDATA carry nothing.
class TTreeBuilder {
public:
  // FText is only a view, so the caller's text must outlive Build.
  explicit TTreeBuilder(std::string_view Text) : FText(Text) {}

  // Markup and text runs alternate. A "<" that is not followed by a markup start, as in "a < 3",
  // is kept as text.
  std::unique_ptr<TNode> Build() {
    size_t pos = 0;
    while (pos < FText.size()) {
      if (FText[pos] == '<' && pos + 1 < FText.size() && StartsMarkup(FText[pos + 1])) {
        pos = ScanMarkup(pos);
        continue;
      }
      // end starts one past pos, so a "<" that opens no markup is taken into the text and the loop
      // always advances.
      size_t end = pos + 1;
      while (end < FText.size() && !(FText[end] == '<' && end + 1 < FText.size() && StartsMarkup(FText[end + 1])))
        ++end;
      Text(pos, FText.substr(pos, end - pos));
      pos = end;
    }
    // Fails both when no root was found and when the root is still open at the end.
    if (!FRootClosed) Fail("Unexpected end of file");
    // FRootClosed is set only after FRoot was created, so the returned tree is never null.
    return std::move(FRoot);
  }

private:
  static bool StartsMarkup(char c) {
    return c == '/' || c == '?' || c == '!' || IsNameStart(static_cast<unsigned char>(c));
  }

  // The position after Terminator, searched from From; the markup is cut off by the end of the
  // text when there is none.
  size_t After(size_t From, std::string_view Terminator) const {
    const size_t at = FText.find(Terminator, From);
    if (at == std::string_view::npos) Fail("Unexpected end of file");
    return at + Terminator.size();
  }

  // "<![CDATA[" and "<!--" are tested before the general "<!" so they are not read as
  // declarations. CDATA content is skipped, and its text is lost.
  size_t ScanMarkup(size_t pos) {
    const std::string_view rest = FText.substr(pos);
    if (rest.starts_with("<?")) return After(pos + 2, "?>");
    if (rest.starts_with("<!--")) return After(pos + 4, "-->");
    if (rest.starts_with("<![CDATA[")) return After(pos + 9, "]]>");
    if (rest.starts_with("<!")) return SkipDeclaration(pos + 2);
    if (rest.starts_with("</")) {
      const size_t end = After(pos + 2, ">");
      // end - 1 is the position of ">". The name is used only in the error message of EndTag.
      EndTag(UpperCase(Trim(FText.substr(pos + 2, end - 1 - (pos + 2)))));
      return end;
    }
    // pos + 1 is the first byte of the tag name.
    return ScanTag(pos + 1);
  }

  // A document type or other declaration, with its internal subset in brackets; nothing of it
  // is used, so its entities are never expanded.
  size_t SkipDeclaration(size_t pos) {
    // npos means the declaration never closes.
    const size_t end = FindDeclarationEnd(FText, pos);
    if (end != std::string_view::npos) return end + 1;
    Fail("Unexpected end of file");
  }

  size_t ScanTag(size_t pos) {
    const size_t nameStart = pos;
    while (pos < FText.size() && !IsBlankByte(FText[pos]) && FText[pos] != '>' && FText[pos] != '/') ++pos;
    std::string name = UpperCase(Trim(FText.substr(nameStart, pos - nameStart)));
    // The attributes carry nothing; a quoted ">" does not end the tag.
    char quote = 0;
    bool empty = false;
    for (; pos < FText.size(); ++pos) {
      const char c = FText[pos];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        // A "/" just before ">" makes the element empty, as in "<A/>" or "<A x='1'/>".
        empty = pos > nameStart && FText[pos - 1] == '/';
        break;
      }
    }
    // Reached when the text ends inside a tag or inside a quoted attribute value.
    if (pos >= FText.size()) Fail("Unexpected end of file");
    StartTag(std::move(name), empty);
    return pos + 1;
  }

  // FDepth counts the open elements. With 200 open, any further element fails, even an empty one,
  // so the tree is at most MaxDepth deep.
  void StartTag(std::string Name, bool Empty) {
    TNode* element;
    if (FOpen) {
      if (FDepth >= TXELTXMLReader::MaxDepth) Fail("The document's elements are nested too deeply");
      element = FOpen->Append(std::move(Name));
    } else {
      // A second top-level element fails, whether it comes before or after the first root has
      // closed.
      if (FRootClosed || FRoot) Fail("Document contains more than one root node");
      FRoot = std::make_unique<TNode>();
      FRoot->Name = std::move(Name);
      element = FRoot.get();
    }
    // An empty element is never opened, so it takes no text and adds no depth.
    if (Empty) {
      if (element == FRoot.get()) FRootClosed = true;
      return;
    }
    FOpen = element;
    ++FDepth;
  }

  // The innermost open element closes whatever the end tag names. "<A><B></A>" closes B and leaves
  // A open.
  void EndTag(const std::string& Name) {
    if (!FOpen) Fail("Unexpected end tag: " + Name);
    FOpen = FOpen->Parent;
    --FDepth;
    // Once the root closes, any later start tag fails in StartTag, and any later text must be
    // blank.
    if (!FOpen) FRootClosed = true;
  }

  // Each non-empty run replaces the element's text, so "<A>x<B/>y</A>" leaves A with "y". Outside
  // every element, only blanks, or a byte order mark in the very first run, are allowed.
  void Text(size_t Start, std::string_view Raw) {
    std::string text = NormalizeText(DecodeText(Raw));
    if (text.empty()) return;
    if (FOpen) {
      FOpen->Text = std::move(text);
      return;
    }
    bool blank = true;
    for (char c : text) blank = blank && IsBlankByte(c);
    if (blank) return;
    if (Start == 0 && IsByteOrderMark(text)) return;
    Fail("Unexpected content");
  }

  // FOpen is the innermost open element. It is null before the root opens and after it closes.
  std::string_view FText;
  std::unique_ptr<TNode> FRoot;
  TNode* FOpen = nullptr;
  int FDepth = 0;
  bool FRootClosed = false;
};

// ---- Reading ---------------------------------------------------------------------------------

// The child of that name; null when absent, "Invalid file format" when it occurs twice.
const TNode* Optional(const TNode& Node, std::string_view Name) {
  // Every child is checked, so a second child of the same name fails even after the first was
  // found.
  const TNode* found = nullptr;
  for (const auto& child : Node.Children) {
    if (child->Name != Name) continue;
    if (found) InvalidFormat();
    found = child.get();
  }
  return found;
}

// A missing child is "Invalid file format", as a duplicate is.
const TNode& Required(const TNode& Node, std::string_view Name) {
  const TNode* found = Optional(Node, Name);
  if (!found) InvalidFormat();
  return *found;
}

// In a 1.0 document a contact's NAME follows it instead of standing inside it.
void MoveNamesIntoContacts(TNode& Parent) {
  // Each NAME goes to the nearest CONTACT before it. pending is then cleared, so a second NAME
  // after one contact fails. For example CONTACT, NAME, CONTACT, NAME gives each contact its name.
  // i is not advanced after an erase, because the next child has moved into slot i.
  TNode* pending = nullptr;
  for (size_t i = 0; i < Parent.Children.size();) {
    TNode* child = Parent.Children[i].get();
    if (child->Name == "CONTACT") {
      pending = child;
    } else if (child->Name == "NAME") {
      if (!pending) Fail("Contact node expected");
      std::unique_ptr<TNode> name = std::move(Parent.Children[i]);
      Parent.Children.erase(Parent.Children.begin() + static_cast<std::ptrdiff_t>(i));
      name->Parent = pending;
      pending->Children.push_back(std::move(name));
      pending = nullptr;
      continue;
    }
    ++i;
  }
  for (const auto& child : Parent.Children) {
    if (child->Name != "CONTACT") continue;
    for (const auto& sub : child->Children) {
      if (sub->Name == "SUBCONTACTS") {
        MoveNamesIntoContacts(*sub);
        // Only the first SUBCONTACTS is followed. A second one fails later in Optional.
        break;
      }
    }
  }
}

// The setter runs only when the child exists, so a missing element leaves the field as the new
// object has it. A duplicate element fails.
template <class Setter>
void ReadText(const TNode& Node, std::string_view Name, Setter Set) {
  if (const TNode* child = Optional(Node, Name)) Set(child->Text);
}

// A missing list or interface reads nothing. Children other than ITEM are ignored, an ITEM without
// NAME is skipped, and a missing VALUE gives an empty string.
void ReadNameValues(const TNode* List, const TInterfaceRef<INameValueList>& Values) {
  if (!List || !Values) return;
  for (const auto& item : List->Children) {
    if (item->Name != "ITEM") continue;
    const TNode* name = Optional(*item, "NAME");
    const TNode* value = Optional(*item, "VALUE");
    if (name) Values->SetValue(name->Text, value ? value->Text : std::string());
  }
}

// The match ignores case and surrounding spaces, so " cell " gives 2. An unknown text gives -1.
int32_t PhoneTypeOf(const std::string& Text) {
  const std::string type = Trim(UpperCase(Text));
  if (type == "FAX") return 1;
  if (type == "CELL") return 2;
  if (type == "WORK") return 3;
  if (type == "PAGER") return 4;
  if (type == "VOICE MAIL") return 5;
  if (type == "HOME") return 6;
  return -1;
}

// The contact is created before its fields are read. A failure part-way leaves a partial contact,
// but only in the reader's staging list.
void ReadContact(const TNode& Node, IContactList& List) {
  if (Node.Name != "CONTACT") InvalidFormat();
  // CONTACT_TYPE is required and compared without case. Only PERSON and COMPANY are accepted.
  const std::string kind = Trim(UpperCase(Required(Node, "CONTACT_TYPE").Text));
  TInterfaceRef<IContact> contact;
  if (kind == "PERSON") contact = List.AddPerson();
  else if (kind == "COMPANY") contact = List.AddCompany();
  else Fail("Invalid contact type");
  IContact& c = *contact;

  ReadText(Node, "COMPANY_NAME", [&](const std::string& v) { c.Set_CompanyName(v); });
  ReadText(Node, "CONTEXT", [&](const std::string& v) { c.Set_Context(v); });
  // A POSITION that is not a number reads as the default 0.
  ReadText(Node, "POSITION", [&](const std::string& v) { c.Set_Position(StrToIntDef(Trim(v), 0)); });
  // Only "TRUE", in any case, sets true. Any other text sets false.
  ReadText(Node, "REFERENCE_ONLY", [&](const std::string& v) { c.Set_ReferenceOnly(Trim(UpperCase(v)) == "TRUE"); });
  ReadText(Node, "TITLE", [&](const std::string& v) { c.Set_Title(v); });
  ReadText(Node, "DEPARTMENT", [&](const std::string& v) { c.Set_Department(v); });
  ReadText(Node, "WEBSITE", [&](const std::string& v) { c.Set_Website(v); });
  ReadText(Node, "SOURCE_URL", [&](const std::string& v) { c.Set_SourceURL(v); });
  ReadText(Node, "SIC_CODE", [&](const std::string& v) { c.Set_SIC(v); });
  ReadText(Node, "BIOGRAPHY", [&](const std::string& v) { c.Set_Biography(v); });
  ReadText(Node, "NOTES", [&](const std::string& v) { c.Set_Notes(v); });
  ReadText(Node, "CREATED_BY", [&](const std::string& v) { c.Set_CreatedBy(v); });
  ReadText(Node, "GROUP_NAME", [&](const std::string& v) { c.Set_GroupName(v); });
  ReadText(Node, "USER1", [&](const std::string& v) { c.Set_User1(v); });
  ReadText(Node, "USER2", [&](const std::string& v) { c.Set_User2(v); });
  ReadText(Node, "USER3", [&](const std::string& v) { c.Set_User3(v); });
  ReadText(Node, "USER4", [&](const std::string& v) { c.Set_User4(v); });

  if (const TNode* name = Optional(Node, "NAME")) {
    ReadText(*name, "PREFIX", [&](const std::string& v) { c.Set_NamePrefix(v); });
    ReadText(*name, "FIRST", [&](const std::string& v) { c.Set_FirstName(v); });
    ReadText(*name, "MIDDLE", [&](const std::string& v) { c.Set_MiddleName(v); });
    ReadText(*name, "LAST", [&](const std::string& v) { c.Set_LastName(v); });
    ReadText(*name, "SUFFIX", [&](const std::string& v) { c.Set_NameSuffix(v); });
  }
  if (const TNode* addresses = Optional(Node, "ADDRESSES")) {
    TInterfaceRef<IAddressList> list = c.Get_AddressList();
    for (const auto& child : addresses->Children) {
      // Every child of ADDRESSES must be ADDRESS, as every child of PHONES must be PHONE. EMAILS,
      // by contrast, ignores other children.
      if (child->Name != "ADDRESS") InvalidFormat();
      TInterfaceRef<IAddress> address = list->Add();
      IAddress& a = *address;
      ReadText(*child, "LINE1", [&](const std::string& v) { a.Set_Line1(v); });
      ReadText(*child, "LINE2", [&](const std::string& v) { a.Set_Line2(v); });
      ReadText(*child, "CITY", [&](const std::string& v) { a.Set_City(v); });
      ReadText(*child, "STATE", [&](const std::string& v) { a.Set_State(v); });
      ReadText(*child, "ZIP", [&](const std::string& v) { a.Set_Zip(v); });
      ReadText(*child, "COUNTRY", [&](const std::string& v) { a.Set_Country(v); });
    }
  }
  if (const TNode* phones = Optional(Node, "PHONES")) {
    TInterfaceRef<IPhoneList> list = c.Get_PhoneList();
    for (const auto& child : phones->Children) {
      if (child->Name != "PHONE") InvalidFormat();
      TInterfaceRef<IPhone> phone = list->Add();
      IPhone& p = *phone;
      ReadText(*child, "BASE", [&](const std::string& v) { p.Set_Base(v); });
      ReadText(*child, "EXTENSION", [&](const std::string& v) { p.Set_Extension(v); });
      ReadText(*child, "TYPE", [&](const std::string& v) {
        const int32_t type = PhoneTypeOf(v);
        // An unknown phone type leaves the phone's type unset.
        if (type >= 0) p.Set_PhoneType(type);
      });
    }
  }
  if (const TNode* emails = Optional(Node, "EMAILS")) {
    TInterfaceRef<IEmailList> list = c.Get_EmailList();
    // Each EMAIL's text is added as it stands.
    for (const auto& child : emails->Children)
      if (child->Name == "EMAIL") list->AddEx(child->Text);
  }
  if (const TNode* subcontacts = Optional(Node, "SUBCONTACTS")) {
    TInterfaceRef<IContactList> list = c.Get_ContactList();
    // Every child must be a CONTACT, which is checked on entry. The recursion is bounded by
    // MaxDepth from the tree builder.
    for (const auto& child : subcontacts->Children) ReadContact(*child, *list);
  }
  // These lookups run before the cast, so a duplicate CUSTOM, EXTENDED or META fails even for a
  // contact without IContact2.
  const TNode* custom = Optional(Node, "CUSTOM");
  const TNode* extended = Optional(Node, "EXTENDED");
  const TNode* meta = Optional(Node, "META");
  // Only a contact that supports IContact2 receives the custom, extended and meta fields. For any
  // other contact they are dropped.
  if (TInterfaceRef<IContact2> contact2 = Supports<IContact2>(contact.Get())) {
    ReadNameValues(custom, contact2->Get_CustomFields());
    ReadNameValues(extended, contact2->Get_ExtendedFields());
    ReadNameValues(meta, contact2->Get_MetaFields());
  }
}

}  // namespace

// Only the bytes from the current position onward are read. The size is checked before any memory
// is allocated.
void TXELTXMLReader::Read(TStream& Stream) {
  const int64_t size = Stream.Size() - Stream.Position();
  if (size > static_cast<int64_t>(MaxDocumentSize)) Fail("The document is too large");
  std::string text;
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    // Read may return fewer bytes than asked, and the text is cut to what was actually read.
    text.resize(static_cast<size_t>(Stream.Read(text.data(), size)));
  }
  ReadText(text);
}

void TXELTXMLReader::ReadText(std::string_view Text) {
  // The limit is checked again here, because ReadText is also public.
  if (Text.size() > MaxDocumentSize) Fail("The document is too large");
  if (!ContactList) Fail("No contact list to read the document into");
  std::unique_ptr<TNode> root = TTreeBuilder(Text).Build();

  // Exactly two children are allowed, HEADER first and CONTACTS second.
  if (root->Name != "CONTENT" || root->Children.size() != 2) InvalidFormat();
  const TNode& header = *root->Children[0];
  if (header.Name != "HEADER") InvalidFormat();
  // The file type is compared without case and surrounding spaces.
  if (Trim(UpperCase(Required(header, "FILE_TYPE").Text)) != "XELT EXPORT STATE XML") Fail("Unrecognized file type");
  const std::string version = Trim(Required(header, "FILE_VERSION").Text);
  int minor;
  // Only these three exact versions are accepted. "1.00" or "2.0" fails.
  if (version == "1.0") minor = 0;
  else if (version == "1.1") minor = 1;
  else if (version == "1.2") minor = 2;
  else Fail("Unrecognized file version");
  // SOURCE must be present but may be empty.
  std::string source = Required(header, "SOURCE").Text;

  TNode& contacts = *root->Children[1];
  // Only a 1.0 document has its NAME elements moved, which also fails on a NAME that no CONTACT
  // precedes.
  if (minor == 0) MoveNamesIntoContacts(contacts);
  if (contacts.Name != "CONTACTS") InvalidFormat();

  // Read into a list of our own, so that a document that fails part-way adds nothing.
  TInterfaceRef<IContactList> staging(new TContactList());
  // Every contact is read first, so a failure here leaves ContactList untouched.
  for (const auto& child : contacts.Children) ReadContact(*child, *staging);
  // Contacts are handed over in document order.
  for (int32_t i = 0, n = staging->Get_Count(); i < n; ++i) ContactList->AddExisting(staging->Item(i));

  // These are set only after a successful read, so a failed read keeps the previous values.
  FSource = std::move(source);
  FMinorVersion = minor;
}
