/*
 * Drives Outlook's object model through calls made by member name, for two jobs: a setup wizard
 * that browses, tests and creates contact folder paths, and an export that writes contacts into
 * Outlook and reads them back. Folder path text is split into name lists and joined back with
 * backslash escaping, and Outlook's own "\\Store\Folder" form is turned into that text. The wizard
 * connector connects in its constructor and lets go in its destructor. The export connector
 * connects in Connect and resolves its target folder in OpenFolder, reached through BeginContacts;
 * each contact then runs NewRecord, the setters and SaveRecord, with phone numbers held between
 * BeginPhones and EndPhones. The import reader works on the export connector's NameSpace and its
 * ReadList, ReadIndex and ReadItem fields, so Connect must run before the reader's Open.
 */
#include "exporter/targets/crm/Tova_Outlook.h"

#include <utility>

#include "components/base/text/kvrStrUtils.h"
#include "components/records/zanPhoneFormat.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "tovaconn/OutlookConstants.h"

namespace outlookconn {

// The object a call answered; null for Empty and for the empty object. Any other value is a
// type mismatch, as Outlook's own objects never answer one where an object is asked for.
TInterfaceRef<IDispatch> AsObject(const Variant& Value) {
  // Empty maps to a null reference, which FolderPathExists, CreateFolderPath and
  // DefaultContactsFolderPath test with a plain null check.
  if (Value.IsEmpty()) return {};
  return TInterfaceRef<IDispatch>(Value.AsDispatch());
}

// True only for a dispatch variant with a non-null pointer; OpenFolder relies on this after a
// lookup that failed and was reset to an empty Variant.
bool IsObject(const Variant& Value) { return Value.VarType() == varDispatch && Value.AsDispatch(); }

// The folder collection of a namespace or folder.
Variant FoldersOf(IDispatch* Parent) { return DispGet(Parent, outlookmember::Folders); }

// Item (key) of a collection, by 1-based position or by name.
Variant ItemOf(const Variant& Collection, const Variant& Key) {
  // The Variant's type picks the lookup: an int selects by 1-based position (CollectFolders,
  // Collect), a string selects by name (FolderPathExists, CreateFolderPath, OpenFolder).
  return DispGet(Collection.AsDispatch(), outlookmember::Item, {Key});
}

// The callers loop from 1 to this count, so an empty collection gives no iterations.
int32_t CountOf(const Variant& Collection) { return DispGet(Collection.AsDispatch(), outlookmember::Count).AsInteger(); }

// A new contact folder in the collection.
Variant AddContactFolder(const Variant& Collection, const std::string& Name) {
  // Passing olFolderContacts makes the new folder hold contact items; an error from Outlook passes
  // through unchanged.
  return DispCall(Collection.AsDispatch(), outlookmember::Add, {Variant(Name), Variant(olFolderContacts)});
}

// The namespace and the default contact folder of an application; a failure raises an
// Exception whose message is "Outlook: " and the cause.
void OpenNamespace(IDispatch* Application, TInterfaceRef<IDispatch>& NameSpace,
                   TInterfaceRef<IDispatch>& DefaultContactsFolder) {
  try {
    // NameSpace is assigned before the default folder is asked for, so it is already set when
    // GetDefaultFolder fails.
    NameSpace = AsObject(DispCall(Application, outlookmember::GetNamespace, {Variant(OutlookMAPINamespace)}));
    DefaultContactsFolder =
        AsObject(DispCall(NameSpace.Get(), outlookmember::GetDefaultFolder, {Variant(olFolderContacts)}));
  } catch (const std::exception& e) {
    // Both callers catch this Exception and reuse its Message, so "Outlook: " reaches the user as
    // the message's prefix.
    throw Exception(std::string("Outlook: ") + e.what());
  }
}

}  // namespace outlookconn

using outlookconn::AsObject;
using outlookconn::IsObject;

// ---- TOutlookExportConfiguration ----------------------------------------------------------------

void TOutlookExportConfiguration::CreateProperties() { CreateProperty(Path, "Path"); }

bool TOutlookExportConfiguration::IsComplete(bool Quick) const {
  // A quick check never touches Outlook; a full check builds a whole wizard connector, starting or
  // attaching to Outlook, and that connector is destroyed on return.
  if (Quick) return true;
  try {
    TOutlookContactFolderConnector connector;
    // The string_view overload parses escaped path text, so an empty stored path gives zero names
    // and answers true.
    return connector.FolderPathExists(Path->Value);
  } catch (...) {
    // Outlook missing or refusing: the wizard has to be shown.
    return false;
  }
}

void TOutlookExportConfiguration::Assign(const TPersistent* Source) {
  // From another Outlook configuration only Path is copied and the base Assign is skipped; any
  // other source goes to the base class.
  if (auto* other = dynamic_cast<const TOutlookExportConfiguration*>(Source)) {
    Path->Value = other->Path->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// ---- TOutlookFolderPath -------------------------------------------------------------------------

void TOutlookFolderPath::SetPathText(std::string_view Text) {
  // Example: "A/B\/C/" gives the names "A" and "B/C". The "\" escapes the "/", and the final "/"
  // adds "B/C", which leaves an empty last piece that is not added.
  Clear();
  std::string piece;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    // A backslash that is the last character has nothing after it, so it is dropped and nothing is
    // added.
    if (c == '\\') {
      // The escaping backslash goes; the character after it stays, whatever it is.
      if (i + 1 < Text.size()) piece += Text[++i];
      continue;
    }
    // The piece is added even when it is empty, so "A//B" gives three names with an empty one in
    // the middle, and a leading "/" gives an empty first name.
    if (c == '/') {
      Add(piece);
      piece.clear();
      continue;
    }
    piece += c;
  }
  // Only the last piece is skipped when empty: "A/" gives one name, and "" gives an empty list.
  if (!piece.empty()) Add(piece);
}

// The inverse of SetPathText for non-empty names: ["A","B/C"] gives "A/B\/C". ["A",""] gives "A/",
// which SetPathText reads back as ["A"].
std::string TOutlookFolderPath::GetPathText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += '/';
    text += EscapeElement(Strings(i));
  }
  return text;
}

// Each "\" or "/" adds one character on top of the reserved size; "a/b" becomes "a\/b".
std::string TOutlookFolderPath::EscapeElement(std::string_view Name) {
  std::string out;
  out.reserve(Name.size());
  for (const char c : Name) {
    if (c == '\\' || c == '/') out += '\\';
    out += c;
  }
  return out;
}

// Uses the same unescaping as SetPathText but does not split: "B\/C" gives "B/C".
std::string TOutlookFolderPath::UnescapeElement(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\\') {
      if (i + 1 < Text.size()) out += Text[++i];
      continue;
    }
    out += Text[i];
  }
  return out;
}

std::string OutlookFolderPathToPathText(std::string_view FolderPath) {
  // Example: "\\Store\Contacts\A/B" gives "Store/Contacts/A\/B". The "/" inside the last name is
  // escaped so it does not read as a separator.
  const std::string rest = RemovePrefix("\\\\", FolderPath, true);
  // Nothing after the prefix yields empty text, the same text an empty name list produces.
  if (rest.empty()) return std::string();
  // Each name escaped, so that a "/" inside one stays part of that name.
  std::string text;
  size_t start = 0;
  while (true) {
    const size_t slash = rest.find('\\', start);
    const std::string_view name = std::string_view(rest).substr(start, slash == std::string::npos ? std::string::npos
                                                                                                  : slash - start);
    // start is 0 only for the first name, so "/" goes before every later name.
    if (start > 0) text += '/';
    text += TOutlookFolderPath::EscapeElement(name);
    // For the last name the substr length is npos, which takes the rest; the loop then stops.
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return text;
}

// ---- CreateOutlookApplication ---------------------------------------------------------------

void CreateOutlookApplication(TInterfaceRef<IDispatch>& Application) {
  try {
    TInterfaceRef<IDispatch> app = CreateOleObject(OutlookApplicationProgID);
    void* found = nullptr;
    // The check fails on a null object, a query answer other than S_OK, or a null interface
    // pointer; each raises EIntfCastError.
    if (!app || app->QueryInterface(IID_Outlook_Application, &found) != S_OK || !found) throw EIntfCastError();
    app->_Release();  // the query's own count; the object is the one we hold
    // The caller's reference is written only after every check has passed, so on failure it is
    // left untouched.
    Application = std::move(app);
  } catch (const Exception& e) {
    // Framework exceptions report their ClassName and Message; any other std::exception is
    // labelled "Exception" and reports what().
    throw ETovaConnector(std::string(OutlookConnectErrorMessage) + "\r\n (" + e.ClassName() + ": " + e.Message + ")");
  } catch (const std::exception& e) {
    throw ETovaConnector(std::string(OutlookConnectErrorMessage) + "\r\n (Exception: " + e.what() + ")");
  }
}

// ---- TOutlookContactFolderConnector ---------------------------------------------------------

TOutlookContactFolderConnector::TOutlookContactFolderConnector() {
  // CreateOutlookApplication's ETovaConnector passes out unchanged; Application is set only when
  // it succeeds.
  CreateOutlookApplication(Application);
  try {
    outlookconn::OpenNamespace(Application.Get(), NameSpace, DefaultContactsFolder);
  } catch (const Exception& e) {
    // The destructor body does not run when a constructor throws, so the references are cleared
    // here in the same order before OpenNamespace's message is raised again.
    DefaultContactsFolder = nullptr;
    NameSpace = nullptr;
    Application = nullptr;
    throw ETovaConnector(e.Message);
  }
}

TOutlookContactFolderConnector::~TOutlookContactFolderConnector() {
  // Released from the most derived object back to the application it came from.
  DefaultContactsFolder = nullptr;
  NameSpace = nullptr;
  Application = nullptr;
}

namespace outlookconn {

// Depth first: each node is appended before its subfolders are read, so Children keeps Outlook's
// 1-based order. Every folder of every store is read, whatever its item type.
void CollectFolders(IDispatch* Parent, TOutlookHierarchyNode& ParentNode) {
  const Variant folders = FoldersOf(Parent);
  const int32_t count = CountOf(folders);
  for (int32_t i = 1; i <= count; ++i) {
    auto node = std::make_unique<TOutlookHierarchyNode>();
    node->Folder = ItemOf(folders, Variant(static_cast<int>(i)));
    node->Depth = ParentNode.Depth + 1;
    // Stored as text, so PruneFolders compares it against std::to_string of the item-type
    // constants.
    node->FolderItemType = VarToStr(DispGet(node->Folder.AsDispatch(), outlookmember::DefaultItemType));
    // The reference is taken before the move empties node; the unique_ptr keeps the node's address
    // fixed while the vector grows.
    TOutlookHierarchyNode& added = *node;
    ParentNode.Children.push_back(std::move(node));
    CollectFolders(added.Folder.AsDispatch(), added);
  }
}

// Children first: a folder stays when something below it stayed, when it is a store's
// top-level folder (a new contact folder can go there) or when it holds contact or post items.
void PruneFolders(TOutlookHierarchyNode& Node) {
  // Pruning the children first makes child->Children.empty() reflect only what survived. For
  // example, a depth-3 mail folder stays when a contact folder below it stayed.
  for (auto& child : Node.Children) PruneFolders(*child);
  // Example: a depth-2 calendar folder left with no children is erased, while a depth-1 folder
  // always stays.
  std::erase_if(Node.Children, [](const std::unique_ptr<TOutlookHierarchyNode>& child) {
    return child->Children.empty() && child->Depth != 1 && child->FolderItemType != std::to_string(olContactItem) &&
           child->FolderItemType != std::to_string(olPostItem);
  });
}

}  // namespace outlookconn

void TOutlookContactFolderConnector::EnumerateFolders(TOutlookFolderEvent AOnFolder) {
  // The callback is set only for this walk and cleared on both the normal and the throwing exit,
  // so a stale one is never reached later.
  OnFolder = std::move(AOnFolder);
  auto root = std::make_unique<TOutlookHierarchyNode>();
  try {
    // The root stands for the namespace at depth 0. The whole tree is collected and pruned before
    // the first Report, so a read error comes before any callback.
    outlookconn::CollectFolders(NameSpace.Get(), *root);
    outlookconn::PruneFolders(*root);
    // Stores' top-level folders are reported with a null parent tree node.
    for (const auto& child : root->Children) Report(*child, nullptr);
  } catch (...) {
    OnFolder = nullptr;
    throw;
  }
  OnFolder = nullptr;
}

void TOutlookContactFolderConnector::Report(const TOutlookHierarchyNode& Node, void* ParentTreeNode) {
  // The callback's answer becomes the parent handle for this node's children. With no callback the
  // handle is null, and the walk still visits every node.
  void* treeNode = OnFolder ? OnFolder(ParentTreeNode, Node.Folder) : nullptr;
  for (const auto& child : Node.Children) Report(*child, treeNode);
}

bool TOutlookContactFolderConnector::FolderPathExists(const TOutlookFolderPath& Path) {
  // The walk starts at the namespace, so the first name is matched among the stores' top-level
  // folders. A raised error and a null answer both mean not found; zero names skip the loop and
  // answer true.
  TInterfaceRef<IDispatch> current = NameSpace;
  for (int i = 0; i < Path.Count(); ++i) {
    try {
      current = AsObject(outlookconn::ItemOf(outlookconn::FoldersOf(current.Get()), Variant(Path.Strings(i))));
    } catch (const std::exception&) {
      return false;
    }
    if (!current) return false;
  }
  return true;
}

bool TOutlookContactFolderConnector::FolderPathExists(std::string_view PathText) {
  TOutlookFolderPath path;
  path.SetPathText(PathText);
  return FolderPathExists(path);
}

void TOutlookContactFolderConnector::CreateFolderPath(const TOutlookFolderPath& Path) {
  // The same walk as FolderPathExists, except that a missing level is added as a contact folder
  // and the walk goes on inside it. Existing folders are reused whatever their item type; zero
  // names do nothing.
  TInterfaceRef<IDispatch> current = NameSpace;
  for (int i = 0; i < Path.Count(); ++i) {
    const Variant folders = outlookconn::FoldersOf(current.Get());
    TInterfaceRef<IDispatch> next;
    try {
      next = AsObject(outlookconn::ItemOf(folders, Variant(Path.Strings(i))));
    } catch (const std::exception&) {
      next = nullptr;
    }
    if (!next) next = AsObject(outlookconn::AddContactFolder(folders, Path.Strings(i)));
    current = std::move(next);
  }
}

std::string TOutlookContactFolderConnector::DefaultContactsFolderPath() {
  const TInterfaceRef<IDispatch> folder =
      AsObject(DispCall(NameSpace.Get(), outlookmember::GetDefaultFolder, {Variant(olFolderContacts)}));
  if (!folder) return std::string();
  // Outlook's "\\Store\Contacts" becomes "Store/Contacts".
  return OutlookFolderPathToPathText(VarToStr(DispGet(folder.Get(), outlookmember::FolderPath)));
}

// ---- TOutlookConnector ----------------------------------------------------------------------

TOutlookConnector::TOutlookConnector() : FolderNames(std::make_unique<TOutlookFolderPath>()) {
  // Without SetConfiguration, OpenFolder looks up "Contacts" among the namespace's top-level
  // folders.
  FolderNames->Add(OutlookDefaultFolderName);
}

TOutlookConnector::~TOutlookConnector() {
  FolderNames.reset();
  // Closed here, while Disconnect is still this class's.
  BeforeDestruction();
}

void TOutlookConnector::Connect() {
  // This mirrors the wizard constructor, but a namespace failure goes to RaiseError, and any
  // reference already set stays until Disconnect.
  CreateOutlookApplication(Application);
  try {
    outlookconn::OpenNamespace(Application.Get(), NameSpace, DefaultContactsFolder);
  } catch (const Exception& e) {
    RaiseError(e.Message);
  }
}

void TOutlookConnector::Disconnect() {
  // The reader's list goes first so its contact variants are released before the namespace and
  // application; the writer's item and folder follow, then the connection objects in reverse order
  // of acquisition.
  ReadList.reset();
  ReadItem = Variant();
  NewItem = Variant();
  TargetFolder = Variant();
  DefaultContactsFolder = nullptr;
  NameSpace = nullptr;
  Application = nullptr;
}

void TOutlookConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOutlookExportConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  // A stored "/" parses to one empty name, so the count is 1 and the default name is not added.
  FolderNames->SetPathText(config->Path->Value);
  // Example: "" parses to no names and becomes ["Contacts"]; "Work/Leads" stays as two names.
  if (FolderNames->Count() == 0) FolderNames->Add(OutlookDefaultFolderName);
}

void TOutlookConnector::OpenFolder() {
  Variant folder;
  // FolderNames is never empty after the constructor or SetConfiguration, so the loop runs at
  // least once and folder ends as the last level's folder.
  Variant collection = outlookconn::FoldersOf(NameSpace.Get());
  for (int i = 0; i < FolderNames->Count(); ++i) {
    const std::string& name = FolderNames->Strings(i);
    Variant found;
    try {
      found = outlookconn::ItemOf(collection, Variant(name));
    } catch (const std::exception&) {
      found = Variant();
    }
    // Missing: made as a contact folder; Outlook's refusal is the export's error.
    if (!IsObject(found)) found = outlookconn::AddContactFolder(collection, name);
    folder = found;
    // Moving to the folder just found or made means the next name is looked up inside it.
    collection = outlookconn::FoldersOf(folder.AsDispatch());
  }
  TargetFolder = folder;
}

void TOutlookConnector::NewRecord() {
  // TargetFolder must be set by OpenFolder first. The added item stays unsaved in NewItem until
  // SaveRecord.
  const Variant items = DispGet(TargetFolder.AsDispatch(), outlookmember::Items);
  NewItem = DispCall(items.AsDispatch(), outlookmember::Add, {Variant(olContactItem)});
}

void TOutlookConnector::SaveRecord() {
  DispCall(NewItem.AsDispatch(), outlookmember::Save);
  // Clearing the item means setters called before the next NewRecord have no item to write to.
  NewItem = Variant();
}

void TOutlookConnector::PutItem(const char* Name, std::string_view Value) {
  // Writes to NewItem, so NewRecord must come first.
  DispPut(NewItem.AsDispatch(), Name, Variant(Value));
}

void TOutlookConnector::SetFullName(std::string_view Value) { PutItem("FullName", Value); }
void TOutlookConnector::SetCompanyName(std::string_view Value) { PutItem("CompanyName", Value); }
void TOutlookConnector::SetTitle(std::string_view Value) { PutItem("JobTitle", Value); }

void TOutlookConnector::SetEmail(int32_t Index, std::string_view Address) {
  // Other indexes are ignored without error; the address setters below follow the same rule.
  if (Index == 0) PutItem("Email1Address", Address);
  else if (Index == 1) PutItem("Email2Address", Address);
}

void TOutlookConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  std::string street(Line1);
  // Example: ("1 Main St","Suite 4") gives "1 Main St, Suite 4", and an empty Line2 leaves "1 Main
  // St".
  if (!Line2.empty()) street += ", " + std::string(Line2);
  if (Index == 0) PutItem("BusinessAddressStreet", street);
  else if (Index == 1) PutItem("OtherAddressStreet", street);
}

void TOutlookConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index == 0) PutItem("BusinessAddressCity", Value);
  else if (Index == 1) PutItem("OtherAddressCity", Value);
}

void TOutlookConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index == 0) PutItem("BusinessAddressState", Value);
  else if (Index == 1) PutItem("OtherAddressState", Value);
}

void TOutlookConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index == 0) PutItem("BusinessAddressPostalCode", Value);
  else if (Index == 1) PutItem("OtherAddressPostalCode", Value);
}

void TOutlookConnector::SetCountry(int32_t Index, std::string_view Value) {
  if (Index == 0) PutItem("BusinessAddressCountry", Value);
  else if (Index == 1) PutItem("OtherAddressCountry", Value);
}

void TOutlookConnector::BeginPhones() {
  // AddPhone fills only empty buffers, so numbers left from the previous contact would block new
  // ones.
  PendingBusinessPhone.clear();
  PendingBusiness2Phone.clear();
  PendingBusinessFax.clear();
  PendingMobilePhone.clear();
  PendingPager.clear();
  PendingHomePhone.clear();
  PhonesPending = true;
}

void TOutlookConnector::AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  // Buffering starts on its own when AddPhone comes first.
  if (!PhonesPending) BeginPhones();
  const std::string text = AppendPhoneExtension(Number, Extension);
  auto fill = [&](std::string& field) {
    if (field.empty()) field = text;
  };
  // Example: kinds 0, 3, 0 go to Business, then Business2, and the third is dropped; a second
  // number of kind 1 is dropped as well.
  switch (PhoneType) {
    case 1: fill(PendingBusinessFax); break;
    case 2: fill(PendingMobilePhone); break;
    case 4: fill(PendingPager); break;
    case 6: fill(PendingHomePhone); break;
    default:
      if (PendingBusinessPhone.empty()) PendingBusinessPhone = text;
      else fill(PendingBusiness2Phone);
      break;
  }
}

void TOutlookConnector::EndPhones() {
  // PhonesPending is cleared first, so a second EndPhones, or one without BeginPhones or AddPhone,
  // writes nothing.
  if (!PhonesPending) return;
  PhonesPending = false;
  const std::pair<const char*, const std::string*> fields[] = {
      {"BusinessTelephoneNumber", &PendingBusinessPhone}, {"Business2TelephoneNumber", &PendingBusiness2Phone},
      {"MobileTelephoneNumber", &PendingMobilePhone},     {"BusinessFaxNumber", &PendingBusinessFax},
      {"PagerNumber", &PendingPager},                     {"HomeTelephoneNumber", &PendingHomePhone},
  };
  // Empty buffers are skipped, so those fields are left unset on the new item.
  for (const auto& [name, text] : fields)
    if (!text->empty()) PutItem(name, *text);
}

void TOutlookConnector::SetWebsite(std::string_view Value) { PutItem("WebPage", Value); }

// ---- TOutlookContactImport ------------------------------------------------------------------

HRESULT TOutlookContactImport::QueryInterface(const TGUID& IID, void** Obj) {
  // Only IID_IInterface is answered; a null out pointer gets E_NOINTERFACE and nothing is written.
  if (!Obj) return E_NOINTERFACE;
  if (IID == IID_IInterface) {
    *Obj = static_cast<IInterface*>(this);
    _AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}

void TOutlookContactImport::Collect(IDispatch* Object) {
  std::string kind;
  try {
    kind = VarToStr(DispGet(Object, outlookmember::Class));
  } catch (const std::exception&) {
    kind.clear();
  }
  // The && short-circuits, so DefaultItemType is read only from folders. The namespace is not a
  // folder, so only its subfolders are walked.
  if (kind == std::to_string(olFolder) &&
      VarToStr(DispGet(Object, outlookmember::DefaultItemType)) == std::to_string(olContactItem)) {
    const Variant items = DispGet(Object, outlookmember::Items);
    const int32_t count = outlookconn::CountOf(items);
    for (int32_t i = 1; i <= count; ++i) {
      // Items are read by 1-based position, in Outlook's order.
      Variant item = outlookconn::ItemOf(items, Variant(static_cast<int>(i)));
      // Distribution lists and other items of a contact folder are not contacts.
      if (VarToStr(DispGet(item.AsDispatch(), outlookmember::Class)) != std::to_string(olContact)) continue;
      auto node = std::make_unique<TOutlookReadNode>();
      node->Contact = std::move(item);
      // A folder's own items come before those of its subfolders.
      FOwner.ReadList->push_back(std::move(node));
    }
  }
  // Subfolders are walked for folders of every type, so contact folders nested under mail folders
  // are found too.
  if (kind.empty()) return;
  const Variant folders = outlookconn::FoldersOf(Object);
  const int32_t count = outlookconn::CountOf(folders);
  for (int32_t i = 1; i <= count; ++i)
    Collect(outlookconn::ItemOf(folders, Variant(static_cast<int>(i))).AsDispatch());
}

void TOutlookContactImport::Open() {
  // A fresh list replaces any earlier one; NameSpace must already be set by Connect.
  FOwner.ReadList = std::make_unique<std::vector<std::unique_ptr<TOutlookReadNode>>>();
  Collect(FOwner.NameSpace.Get());
  FOwner.ReadIndex = 0;
  // With no items ReadItem is Empty, so every getter answers false.
  FOwner.ReadItem = FOwner.ReadList->empty() ? Variant() : FOwner.ReadList->front()->Contact;
}

void TOutlookContactImport::Close() {
  FOwner.ReadList.reset();
  FOwner.ReadIndex = 0;
  FOwner.ReadItem = Variant();
}

void TOutlookContactImport::Next() {
  // Example with two items: Open sets index 0, Next gives 1, and another Next gives 2, which
  // leaves ReadItem Empty and makes Eof true.
  ++FOwner.ReadIndex;
  const auto& list = FOwner.ReadList;
  FOwner.ReadItem = list && FOwner.ReadIndex >= 0 && static_cast<size_t>(FOwner.ReadIndex) < list->size()
                        ? (*list)[static_cast<size_t>(FOwner.ReadIndex)]->Contact
                        : Variant();
}

bool TOutlookContactImport::Eof() {
  // Having no list, before Open or after Close, also counts as the end.
  return !FOwner.ReadList || FOwner.ReadIndex < 0 || static_cast<size_t>(FOwner.ReadIndex) >= FOwner.ReadList->size();
}

bool TOutlookContactImport::ReadText(const char* Name, std::string& Value) {
  Value.clear();
  // Value is cleared whether or not an item is current.
  if (!IsObject(FOwner.ReadItem)) return false;
  Value = VarToStr(DispGet(FOwner.ReadItem.AsDispatch(), Name));
  return true;
}

bool TOutlookContactImport::GetFullName(std::string& Value) { return ReadText("FullName", Value); }
bool TOutlookContactImport::GetCompanyName(std::string& Value) { return ReadText("CompanyName", Value); }
bool TOutlookContactImport::GetJobTitle(std::string& Value) { return ReadText("JobTitle", Value); }
bool TOutlookContactImport::GetPrimaryEmail(std::string& Value) { return ReadText("Email1Address", Value); }
bool TOutlookContactImport::GetWebsite(std::string& Value) { return ReadText("WebPage", Value); }

bool TOutlookContactImport::SupportsPhoneType(int32_t PhoneType) {
  // Kinds 0 to 6 except 5.
  return PhoneType >= 0 && PhoneType <= 6 && PhoneType != 5;
}

bool TOutlookContactImport::GetPhone(int32_t PhoneType, int32_t Index, std::string& Number, std::string& Extension) {
  Number.clear();
  Extension.clear();
  // Only one number per kind is served.
  if (Index != 0) return false;
  const char* name = nullptr;
  switch (PhoneType) {
    case 0:
    // Kinds 0 and 3 both read BusinessTelephoneNumber; Business2TelephoneNumber is not read here.
    case 3: name = "BusinessTelephoneNumber"; break;
    case 1: name = "BusinessFaxNumber"; break;
    case 2: name = "MobileTelephoneNumber"; break;
    case 4: name = "PagerNumber"; break;
    case 6: name = "HomeTelephoneNumber"; break;
    default: return false;
  }
  std::string text;
  if (!ReadText(name, text)) return false;
  SplitPhoneExtension(text, Number, Extension);
  return true;
}

bool TOutlookContactImport::GetEmail(int32_t Index, std::string& Value) {
  if (Index == 0) return ReadText("Email1Address", Value);
  if (Index == 1) return ReadText("Email2Address", Value);
  Value.clear();
  return false;
}

bool TOutlookContactImport::GetAddressStreet(int32_t Index, std::string& Line1, std::string& Line2) {
  // The whole street, including any ", " the writer joined in, comes back in Line1.
  Line2.clear();
  return ReadAddressPart(Index, "BusinessAddressStreet", "OtherAddressStreet", Line1);
}

bool TOutlookContactImport::ReadAddressPart(int32_t Index, const char* Business, const char* Other,
                                            std::string& Value) {
  if (Index == 0) return ReadText(Business, Value);
  if (Index == 1) return ReadText(Other, Value);
  Value.clear();
  return false;
}

bool TOutlookContactImport::GetAddressCity(int32_t Index, std::string& Value) {
  return ReadAddressPart(Index, "BusinessAddressCity", "OtherAddressCity", Value);
}
bool TOutlookContactImport::GetAddressState(int32_t Index, std::string& Value) {
  return ReadAddressPart(Index, "BusinessAddressState", "OtherAddressState", Value);
}
bool TOutlookContactImport::GetAddressZip(int32_t Index, std::string& Value) {
  return ReadAddressPart(Index, "BusinessAddressPostalCode", "OtherAddressPostalCode", Value);
}
bool TOutlookContactImport::GetAddressCountry(int32_t Index, std::string& Value) {
  return ReadAddressPart(Index, "BusinessAddressCountry", "OtherAddressCountry", Value);
}

bool TOutlookContactImport::GetRecordCount(int32_t& Count) {
  Count = 0;
  // Before Open, or after Close, the answer is false with Count 0.
  if (!FOwner.ReadList) return false;
  Count = static_cast<int32_t>(FOwner.ReadList->size());
  return true;
}
