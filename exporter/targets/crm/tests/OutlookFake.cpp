/*
 * Fakes the mail application's automation object model for tests. A factory registered under the
 * application ProgID hands out application objects that all share one TFakeState of stores,
 * folders and items. A caller walks application, then GetNamespace, then Folders or
 * GetDefaultFolder, then a folder's Folders or Items, then a contact item. Each step builds a
 * fresh wrapper holding the shared state and a raw pointer into the folder tree. Contact items are
 * property bags reached through plain IDispatch name lookup, and a new item joins its folder only
 * when Save is invoked. SavedItemsJson and SavedItemCount walk the same tree afterwards to report
 * what was saved.
 */
#include "OutlookFake.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/ansicase.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "platform/codepage.h"
#include "tovaconn/OutlookConstants.h"

namespace outlookfake {

namespace {

// The one error code every fake failure carries.
constexpr int32_t kNotFound = static_cast<int32_t>(0x8004010Fu);

// Never returns, so callers may end a value-returning branch with it.
[[noreturn]] void Fail(const std::string& Message) { throw EOleException(Message, kNotFound, "Microsoft Outlook"); }

// The contact properties the fake knows, in their own spelling.
const char* const kContactProperties[] = {
    "FullName", "FirstName", "LastName", "CompanyName", "JobTitle", "Department", "Initials", "PersonalHomePage",
    "IMAddress", "NickName", "Birthday", "Gender", "Spouse", "AssistantName", "Email1Address", "Email2Address",
    "Email3Address", "BusinessAddressStreet", "BusinessAddressCity", "BusinessAddressState",
    "BusinessAddressPostalCode", "BusinessAddressCountry", "MailingAddressStreet", "MailingAddressCity",
    "MailingAddressState", "MailingAddressPostalCode", "MailingAddressCountry", "OtherAddressStreet",
    "OtherAddressCity", "OtherAddressState", "OtherAddressPostalCode", "OtherAddressCountry",
    "BusinessTelephoneNumber", "Business2TelephoneNumber", "CompanyMainTelephoneNumber", "HomeTelephoneNumber",
    "MobileTelephoneNumber", "BusinessFaxNumber", "OtherFaxNumber", "OtherTelephoneNumber", "PagerNumber",
    "WebPage",
};
constexpr int kPropertyCount = static_cast<int>(std::size(kContactProperties));
// Properties get DISPIDs 1 to kPropertyCount (table index + 1), so these two stay clear of them
// while the table has fewer than 1000 entries.
constexpr DISPID kDispClass = 1000, kDispSave = 1001;

// ---- the contact item: a property bag ---------------------------------------------------------

class TFakeContactItem : public IDispatch {
public:
  // The folder pointer is used only by Save. The item is shared, so a new item made by Add lives
  // on in this wrapper even before it is saved.
  TFakeContactItem(std::shared_ptr<TFakeState> State, TFakeFolder* Folder, std::shared_ptr<TFakeItem> Item)
      : FState(std::move(State)), FFolder(Folder), FItem(std::move(Item)) {}
  virtual ~TFakeContactItem() = default;

  // Only IInterface and IDispatch are answered; each success adds a reference for the caller.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (!Obj) return E_POINTER_HRESULT;
    *Obj = nullptr;
    if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(this);
    else if (IID == IID_IDispatch) *Obj = static_cast<IDispatch*>(this);
    if (!*Obj) return E_NOINTERFACE;
    _AddRef();
    return S_OK;
  }
  int32_t _AddRef() override { return ++FRefCount; }
  // The object deletes itself when the last reference is released.
  int32_t _Release() override {
    const int32_t count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }
  // There is no type information; callers resolve names through GetIDsOfNames instead.
  const TDispInterface* GetTypeInfo() override { return nullptr; }
  // Matching ignores ASCII case and checks Class and Save before the table, e.g. "firstname" gives
  // 2, FirstName being entry 1.
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    if (AsciiSameText(Name, "Class")) {
      DispId = kDispClass;
      return S_OK;
    }
    if (AsciiSameText(Name, "Save")) {
      DispId = kDispSave;
      return S_OK;
    }
    for (int i = 0; i < kPropertyCount; ++i)
      if (AsciiSameText(Name, kContactProperties[i])) {
        DispId = i + 1;
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result, TOleErrorInfo*) override {
    if (DispId == kDispClass) {
      // Class is a get-only property with no arguments.
      if (!(Flags & DISPATCH_PROPERTYGET) || !Args.empty()) return DISP_E_MEMBERNOTFOUND;
      if (Result) *Result = Variant(static_cast<int>(FItem->Class));
      return S_OK;
    }
    if (DispId == kDispSave) {
      if (!(Flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      if (!Args.empty()) return DISP_E_BADPARAMCOUNT;
      auto& items = FFolder->Items;
      // The item is appended only when absent, so saving twice, or saving an item reached through
      // Items.Item, keeps a single entry.
      if (std::find(items.begin(), items.end(), FItem) == items.end()) items.push_back(FItem);
      if (Result) *Result = Variant();
      return S_OK;
    }
    if (DispId < 1 || DispId > kPropertyCount) return DISP_E_MEMBERNOTFOUND;
    const std::string name = kContactProperties[DispId - 1];
    // The value is stored under the table's own spelling, so puts through "firstname" and
    // "FirstName" write the same key.
    if (Flags & DISPATCH_PROPERTYPUT) {
      if (Args.size() != 1) return DISP_E_BADPARAMCOUNT;
      FItem->Properties[name] = Args[0].Value();
      return S_OK;
    }
    // Any call that is not a put is treated as a get and must carry no arguments.
    if (!Args.empty()) return DISP_E_BADPARAMCOUNT;
    const auto it = FItem->Properties.find(name);
    // An unset text reads as empty, as Outlook's do.
    if (Result) *Result = it != FItem->Properties.end() ? it->second : Variant("");
    return S_OK;
  }

private:
  std::shared_ptr<TFakeState> FState;
  TFakeFolder* FFolder;
  std::shared_ptr<TFakeItem> FItem;
  std::atomic<int32_t> FRefCount{0};
};

// ---- the other objects -----------------------------------------------------------------------

class TFakeFolderObject;

// Declared ahead because the collections make folder objects before TFakeFolderObject's interface
// table exists.
TInterfaceRef<IDispatch> FolderObject(const std::shared_ptr<TFakeState>& State, TFakeFolder* Folder);

class TFakeItems : public TAutoIntfObject {
public:
  TFakeItems(std::shared_ptr<TFakeState> State, TFakeFolder* Folder);
  int32_t Count() { return static_cast<int32_t>(FFolder->Items.size()); }
  // Indexes are 1-based, as in the automation collections; 0 or Count()+1 fails.
  TInterfaceRef<IDispatch> Item(int32_t Index) {
    if (Index < 1 || Index > Count()) Fail("Array index out of bounds.");
    return TInterfaceRef<IDispatch>(new TFakeContactItem(FState, FFolder, FFolder->Items[Index - 1]));
  }
  // The new item is not in the folder yet; it is added only when the caller invokes Save on it.
  TInterfaceRef<IDispatch> Add(Variant Type) {
    if (Type.AsInteger() != olContactItem) Fail("Only contact items are made here.");
    return TInterfaceRef<IDispatch>(new TFakeContactItem(FState, FFolder, std::make_shared<TFakeItem>()));
  }

private:
  std::shared_ptr<TFakeState> FState;
  TFakeFolder* FFolder;
};

class TFakeFolders : public TAutoIntfObject {
public:
  // Owner null: the stores' top-level folders.
  TFakeFolders(std::shared_ptr<TFakeState> State, TFakeFolder* Owner);
  int32_t Count() { return static_cast<int32_t>(List().size()); }
  // Integer keys select by 1-based position, any other key by name ignoring ASCII case, e.g.
  // Item(2) is the second folder and Item("contacts") matches "Contacts".
  TInterfaceRef<IDispatch> Item(Variant Key) {
    const Variant key = Key.Value();
    if (key.VarType() == varInteger || key.VarType() == varSmallint || key.VarType() == varByte) {
      const int32_t index = key.AsInteger();
      if (index < 1 || index > Count()) Fail("Array index out of bounds.");
      return FolderObject(FState, List()[static_cast<size_t>(index - 1)].get());
    }
    const std::string name = key.AsString();
    for (const auto& folder : List())
      if (AsciiSameText(folder->Name, name)) return FolderObject(FState, folder.get());
    Fail("The attempted operation failed.  An object could not be found.");
  }
  // The name check ignores ASCII case, so "contacts" is refused beside an existing "Contacts".
  TInterfaceRef<IDispatch> Add(std::string_view Name, Variant Type) {
    if (Type.AsInteger() != olFolderContacts) Fail("Only contact folders are made here.");
    if (Name.empty()) Fail("A folder needs a name.");
    for (const auto& folder : List())
      if (AsciiSameText(folder->Name, Name)) Fail("Cannot create the folder: the name is taken.");
    // A null owner means a new top-level store, allowed only while TopLevelAdd is set. It has no
    // Parent, so its FolderPath is its name after two backslashes.
    if (!FOwner) {
      if (!FState->TopLevelAdd) Fail("Cannot create a folder at the top of the folder list.");
      auto store = std::make_unique<TFakeFolder>();
      store->Name = std::string(Name);
      store->DefaultItemType = olContactItem;
      FState->Stores.push_back(std::move(store));
      return FolderObject(FState, FState->Stores.back().get());
    }
    // Under an owner, AddFolder links the new folder's Parent so its paths include the owner's.
    return FolderObject(FState, FOwner->AddFolder(std::string(Name), olContactItem));
  }

private:
  // Selects the store list or the owner's children, which is why one class serves both levels.
  std::vector<std::unique_ptr<TFakeFolder>>& List() { return FOwner ? FOwner->Folders : FState->Stores; }
  std::shared_ptr<TFakeState> FState;
  TFakeFolder* FOwner;
};

class TFakeFolderObject : public TAutoIntfObject {
public:
  TFakeFolderObject(std::shared_ptr<TFakeState> State, TFakeFolder* Folder);
  std::string Name() { return FFolder->Name; }
  // Only this property fails for an unreadable folder; Name, FolderPath, Folders and Items still
  // answer.
  int32_t DefaultItemType() {
    if (FFolder->Unreadable) Fail("The folder cannot be read.");
    return FFolder->DefaultItemType;
  }
  int32_t Class() { return olFolder; }
  std::string FolderPath() { return FFolder->FolderPath(); }
  // Each get builds a new collection wrapper over the same live folder, so counts reflect every
  // change made since.
  TInterfaceRef<IDispatch> Folders() { return TInterfaceRef<IDispatch>(new TFakeFolders(FState, FFolder)); }
  TInterfaceRef<IDispatch> Items() { return TInterfaceRef<IDispatch>(new TFakeItems(FState, FFolder)); }

  // Not in the dispatch table; only C++ code sees it.
  TFakeFolder* Folder() const { return FFolder; }

private:
  std::shared_ptr<TFakeState> FState;
  TFakeFolder* FFolder;
};

class TFakeNamespace : public TAutoIntfObject {
public:
  explicit TFakeNamespace(std::shared_ptr<TFakeState> State);
  TInterfaceRef<IDispatch> Folders() { return TInterfaceRef<IDispatch>(new TFakeFolders(FState, nullptr)); }
  // Only the contacts kind is known, and it fails until DefaultContacts is set, e.g. by
  // AddPersonalFolders.
  TInterfaceRef<IDispatch> GetDefaultFolder(int32_t Kind) {
    if (Kind != olFolderContacts) Fail("Only the contacts folder is known here.");
    if (!FState->DefaultContacts) Fail("The default contacts folder cannot be found.");
    return FolderObject(FState, FState->DefaultContacts);
  }
  int32_t Class() { return 1; }

private:
  std::shared_ptr<TFakeState> FState;
};

class TFakeApplication : public TAutoIntfObject {
public:
  explicit TFakeApplication(std::shared_ptr<TFakeState> State);
  // The namespace name is compared ignoring ASCII case; FailNamespace makes a correct request fail
  // too.
  TInterfaceRef<IDispatch> GetNamespace(std::string_view Type) {
    if (!AsciiSameText(Type, OutlookMAPINamespace)) Fail("Unknown namespace.");
    if (FState->FailNamespace) Fail("The profile cannot be opened.");
    return TInterfaceRef<IDispatch>(new TFakeNamespace(FState));
  }
  int32_t Class() { return 0; }

private:
  std::shared_ptr<TFakeState> FState;
};

// Local interface IDs for the two collections; the other three interfaces use IIDs from the
// included constants.
constexpr TGUID IID_FakeFolders = {0x7C1E0A01u, 0x52D4u, 0x4B0Fu, {0x8E, 0x11, 0x3A, 0x5B, 0x6C, 0x01, 0xB0, 0x01}};
constexpr TGUID IID_FakeItems = {0x7C1E0A01u, 0x52D4u, 0x4B0Fu, {0x8E, 0x11, 0x3A, 0x5B, 0x6C, 0x01, 0xB0, 0x02}};

// Each table binds a member name and DISPID to a C++ member: DispGet for property gets, DispMethod
// for calls.
const TDispMember kApplicationMembers[] = {
    DispMethod<&TFakeApplication::GetNamespace>("GetNamespace", 0x110),
    DispGet<&TFakeApplication::Class>("Class", 0xF00A),
};
const TDispInterface kApplicationIntf = {"_Application", IID_Outlook_Application, nullptr, kApplicationMembers,
                                         &DispCast<TFakeApplication>};

const TDispMember kNamespaceMembers[] = {
    DispGet<&TFakeNamespace::Folders>("Folders", 0x2103),
    DispMethod<&TFakeNamespace::GetDefaultFolder>("GetDefaultFolder", 0x210B),
    DispGet<&TFakeNamespace::Class>("Class", 0xF00A),
};
const TDispInterface kNamespaceIntf = {"_NameSpace", IID_Outlook_NameSpace, nullptr, kNamespaceMembers,
                                       &DispCast<TFakeNamespace>};

const TDispMember kFoldersMembers[] = {
    DispGet<&TFakeFolders::Count>("Count", 0x50),
    DispMethod<&TFakeFolders::Item>("Item", 0x51),
    DispMethod<&TFakeFolders::Add>("Add", 0x5F),
};
const TDispInterface kFoldersIntf = {"_Folders", IID_FakeFolders, nullptr, kFoldersMembers, &DispCast<TFakeFolders>};

const TDispMember kFolderMembers[] = {
    DispGet<&TFakeFolderObject::Name>("Name", 0),
    DispGet<&TFakeFolderObject::DefaultItemType>("DefaultItemType", 0x3106),
    DispGet<&TFakeFolderObject::Class>("Class", 0xF00A),
    DispGet<&TFakeFolderObject::FolderPath>("FolderPath", 0x2108),
    DispGet<&TFakeFolderObject::Folders>("Folders", 0x2103),
    DispGet<&TFakeFolderObject::Items>("Items", 0x3100),
};
const TDispInterface kFolderIntf = {"MAPIFolder", IID_Outlook_MAPIFolder, nullptr, kFolderMembers,
                                    &DispCast<TFakeFolderObject>};

const TDispMember kItemsMembers[] = {
    DispGet<&TFakeItems::Count>("Count", 0x50),
    DispMethod<&TFakeItems::Item>("Item", 0x51),
    DispMethod<&TFakeItems::Add>("Add", 0x5F),
};
const TDispInterface kItemsIntf = {"_Items", IID_FakeItems, nullptr, kItemsMembers, &DispCast<TFakeItems>};

// Defined only here because each constructor hands its class's interface table to TAutoIntfObject,
// and the tables need the complete classes.
TFakeItems::TFakeItems(std::shared_ptr<TFakeState> State, TFakeFolder* Folder)
    : TAutoIntfObject(kItemsIntf), FState(std::move(State)), FFolder(Folder) {}
TFakeFolders::TFakeFolders(std::shared_ptr<TFakeState> State, TFakeFolder* Owner)
    : TAutoIntfObject(kFoldersIntf), FState(std::move(State)), FOwner(Owner) {}
TFakeFolderObject::TFakeFolderObject(std::shared_ptr<TFakeState> State, TFakeFolder* Folder)
    : TAutoIntfObject(kFolderIntf), FState(std::move(State)), FFolder(Folder) {}
TFakeNamespace::TFakeNamespace(std::shared_ptr<TFakeState> State)
    : TAutoIntfObject(kNamespaceIntf), FState(std::move(State)) {}
TFakeApplication::TFakeApplication(std::shared_ptr<TFakeState> State)
    : TAutoIntfObject(kApplicationIntf), FState(std::move(State)) {}

TInterfaceRef<IDispatch> FolderObject(const std::shared_ptr<TFakeState>& State, TFakeFolder* Folder) {
  return TInterfaceRef<IDispatch>(new TFakeFolderObject(State, Folder));
}

// ---- the dump --------------------------------------------------------------------------------

std::string JsonText(const std::string& Text) {
  std::string out = "\"";
  for (const char c : codepage::Cp1252ToUtf8(Text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Strings are quoted, all integer kinds are printed as 64-bit numbers, and dates become an object
// with year, month and day only. Any other type prints as an object naming the type.
std::string JsonValue(const Variant& Value) {
  switch (Value.VarType()) {
    case varOleStr: return JsonText(Value.AsString());
    case varSmallint:
    case varInteger:
    case varByte:
    case varInt64: return std::to_string(Value.AsInt64());
    case varBoolean: return Value.AsBoolean() ? "true" : "false";
    case varDate: {
      const TOleDateParts d = DecodeOleDate(Value.AsDate());
      char text[40];
      std::snprintf(text, sizeof text, "{\"date\": \"%04d-%02d-%02d\"}", d.Year, d.Month, d.Day);
      return text;
    }
    default: return "{\"type\": " + JsonText(VarTypeAsText(Value.VarType())) + "}";
  }
}

// Walks depth-first, each folder before its children. Only folders with items produce a block,
// keyed by display path, but empty folders' children are still visited. Properties come out in the
// map's key order.
void DumpFolder(const TFakeFolder& Folder, std::vector<std::string>& Blocks) {
  if (!Folder.Items.empty()) {
    std::string block = "  " + JsonText(Folder.DisplayPath()) + ": [";
    bool firstItem = true;
    for (const auto& item : Folder.Items) {
      block += firstItem ? "\n    {" : ",\n    {";
      firstItem = false;
      bool firstProperty = true;
      for (const auto& [name, value] : item->Properties) {
        block += firstProperty ? "\n" : ",\n";
        firstProperty = false;
        block += "      " + JsonText(name) + ": " + JsonValue(value);
      }
      block += "\n    }";
    }
    block += "\n  ]";
    Blocks.push_back(block);
  }
  for (const auto& child : Folder.Folders) DumpFolder(*child, Blocks);
}

// Adds this folder's items and, recursively, those of every folder below it.
void CountItems(const TFakeFolder& Folder, int& Count) {
  Count += static_cast<int>(Folder.Items.size());
  for (const auto& child : Folder.Folders) CountItems(*child, Count);
}

}  // namespace

// ---- TFakeFolder -----------------------------------------------------------------------------

TFakeFolder* TFakeFolder::Child(std::string_view AName) const {
  // Returns the first child whose name matches ignoring ASCII case, or null when none does.
  for (const auto& folder : Folders)
    if (AsciiSameText(folder->Name, AName)) return folder.get();
  return nullptr;
}

// No duplicate check here; only the automation Add refuses a taken name.
TFakeFolder* TFakeFolder::AddFolder(const std::string& AName, int32_t ItemType) {
  auto folder = std::make_unique<TFakeFolder>();
  folder->Name = AName;
  folder->DefaultItemType = ItemType;
  folder->Parent = this;
  Folders.push_back(std::move(folder));
  return Folders.back().get();
}

// Removes every child with a matching name, together with its whole subtree.
void TFakeFolder::RemoveFolder(std::string_view AName) {
  std::erase_if(Folders, [&](const std::unique_ptr<TFakeFolder>& f) { return AsciiSameText(f->Name, AName); });
}

// The item goes straight into the folder, as if already saved. The returned pointer stays valid
// while the folder holds it.
TFakeItem* TFakeFolder::AddItem(int32_t AClass, std::map<std::string, Variant> Properties) {
  auto item = std::make_shared<TFakeItem>();
  item->Class = AClass;
  item->Properties = std::move(Properties);
  Items.push_back(item);
  return item.get();
}

// Built from the root down, e.g. store "Personal Folders" with child "Contacts" gives \\Personal
// Folders\Contacts.
std::string TFakeFolder::FolderPath() const { return Parent ? Parent->FolderPath() + "\\" + Name : "\\\\" + Name; }

// The same walk joined with " > ", e.g. "Personal Folders > Contacts"; it keys each block of the
// dump.
std::string TFakeFolder::DisplayPath() const { return Parent ? Parent->DisplayPath() + " > " + Name : Name; }

// ---- TFakeOutlook ----------------------------------------------------------------------------

TFakeOutlook::TFakeOutlook() {
  // The factory captures a copy of the shared state rather than this, and counts each application
  // it makes in ApplicationsMade.
  std::shared_ptr<TFakeState> state = FState;
  RegisterOleClass(OutlookApplicationProgID, [state]() -> TInterfaceRef<IDispatch> {
    ++state->ApplicationsMade;
    return TInterfaceRef<IDispatch>(new TFakeApplication(state));
  });
}

TFakeOutlook::~TFakeOutlook() { UnregisterOleClass(OutlookApplicationProgID); }

// Adds a store with no parent and no duplicate check; a name repeated here stays findable only as
// its last copy (see Find).
TFakeFolder* TFakeOutlook::AddStore(const std::string& Name) {
  auto store = std::make_unique<TFakeFolder>();
  store->Name = Name;
  FState->Stores.push_back(std::move(store));
  return FState->Stores.back().get();
}

// Names[0] picks a store and each later name a child, ignoring ASCII case. The store loop does not
// stop early, so the last matching store wins. An empty list or any miss gives null.
TFakeFolder* TFakeOutlook::Find(const std::vector<std::string>& Names) const {
  TFakeFolder* folder = nullptr;
  for (size_t i = 0; i < Names.size(); ++i) {
    if (i == 0) {
      folder = nullptr;
      for (const auto& store : FState->Stores)
        if (AsciiSameText(store->Name, Names[0])) folder = store.get();
    } else {
      folder = folder->Child(Names[i]);
    }
    if (!folder) return nullptr;
  }
  return folder;
}

std::string TFakeOutlook::SavedItemsJson() const {
  std::vector<std::string> blocks;
  for (const auto& store : FState->Stores) DumpFolder(*store, blocks);
  std::string out = "{";
  // Blocks are separated by ",\n"; with none the result is "{}\n".
  for (size_t i = 0; i < blocks.size(); ++i) out += (i ? ",\n" : "\n") + blocks[i];
  return out + (blocks.empty() ? "}\n" : "\n}\n");
}

int TFakeOutlook::SavedItemCount() const {
  int count = 0;
  for (const auto& store : FState->Stores) CountItems(*store, count);
  return count;
}

// Adds a store named "Personal Folders" with four children and makes its "Contacts" folder the one
// GetDefaultFolder returns.
void TFakeOutlook::AddPersonalFolders() {
  TFakeFolder* store = AddStore("Personal Folders");
  store->AddFolder("Inbox", 0);
  store->AddFolder("Calendar", 1);
  FState->DefaultContacts = store->AddFolder("Contacts", olContactItem);
  store->AddFolder("Deleted Items", 0);
}

}  // namespace outlookfake
