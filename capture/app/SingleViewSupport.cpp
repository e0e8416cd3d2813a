/*
 * Maps each opaque control pointer of the single-record view to its edit info, and files those
 * infos under category names. TControlManager hands registration to TMetaManager, which owns each
 * info inside a TMetaPair and refuses a second info for the same control. It hands categorising to
 * TCategoryManager, which only keeps pointers, in an all-items list and in one list per name.
 * Categorising never takes ownership, so an info is expected to go through RegisterControl as
 * well.
 */
#include "capture/app/SingleViewSupport.h"

#include "components/base/containers/kvrObjectLists.h"
#include "platform/exception.h"

TSingleViewEditInfo* TMetaManager::Add(const void* Control, TSingleViewEditInfo* Info) {
  // The info is held here first so that it is freed if the duplicate check throws; it is released
  // into the pair only once the control is known to be new.
  std::unique_ptr<TSingleViewEditInfo> Owned(Info);
  for (const auto& Pair : FPairs)
    if (Pair->Control == Control) throw Exception("Duplicate meta item");
  FPairs.push_back(std::make_unique<TMetaPair>(Control, Owned.release()));
  return Info;
}

// Linear search; on a miss Info is also set to null, besides the false result.
bool TMetaManager::Find(const void* Control, TSingleViewEditInfo*& Info) const {
  for (const auto& Pair : FPairs)
    if (Pair->Control == Control) {
      Info = Pair->Info.get();
      return true;
    }
  Info = nullptr;
  return false;
}

TCategoryManager::TCategoryManager() : FAllItems(std::make_unique<TList>()), FCategories(std::make_unique<TStringList>()) {
  FCategories->SetSorted(true);
}

TCategoryManager::~TCategoryManager() = default;

void TCategoryManager::AddItem(TObject* Item) {
  if (FAllItems->IndexOf(Item) < 0) FAllItems->Add(Item);
}

void TCategoryManager::AddToCategory(TObject* Item, std::string_view Name) {
  if (Name.empty()) {
    AddItem(Item);
    return;
  }
  TList* List;
  int Index;
  if (FCategories->Find(Name, Index)) {
    List = static_cast<TList*>(FCategories->Objects(Index));
  } else {
    // The list for a new name is owned by FLists and filed in FCategories as its object, so the
    // string list only points at it.
    FLists.push_back(std::make_unique<TList>());
    List = FLists.back().get();
    FCategories->AddObject(Name, List);
  }
  if (List->IndexOf(Item) < 0) List->Add(Item);
}

TObject* TCategoryManager::Register(TObject* Item, const std::vector<std::string>& Names) {
  // Every item lands in the all-items list even with no names. Empty names are skipped, and
  // repeated names are harmless because each list checks IndexOf before adding.
  AddItem(Item);
  for (const auto& Name : Names)
    if (!Name.empty()) AddToCategory(Item, Name);
  return Item;
}

TList* TCategoryManager::GetCategory(std::string_view Name) const {
  // An empty name gives every registered item, and a name never filed gives the shared empty list
  // rather than null.
  if (Name.empty()) return FAllItems.get();
  int Index;
  if (FCategories->Find(Name, Index)) return static_cast<TList*>(FCategories->Objects(Index));
  return SharedEmptyList();
}

TControlManager::TControlManager()
    : FMetaManager(std::make_unique<TMetaManager>()), FCategoryManager(std::make_unique<TCategoryManager>()) {}

TControlManager::~TControlManager() {
  // The categories only point at the infos, which the meta manager owns.
  FCategoryManager.reset();
  FMetaManager.reset();
}

TSingleViewEditInfo* TControlManager::RegisterControl(const void* Edit, TSingleViewEditInfo* Info) {
  return FMetaManager->Add(Edit, Info);
}

TSingleViewEditInfo* TControlManager::Categorize(TSingleViewEditInfo* Info, const std::vector<std::string>& Names) {
  FCategoryManager->Register(Info, Names);
  return Info;
}

TSingleViewEditInfo* TControlManager::CategorizeOne(TSingleViewEditInfo* Info, const std::string& Name) {
  // A one-element list; an empty Name files the info only under all items.
  return Categorize(Info, {Name});
}

TList* TControlManager::GetCategory(std::string_view Name) const { return FCategoryManager->GetCategory(Name); }

bool TControlManager::FindInfo(const void* Control, TSingleViewEditInfo*& Info) const {
  return FMetaManager->Find(Control, Info);
}
