#pragma once
// The registry of the single-record view's edit controls: each control with a small info
// object (its screen tip), filed under category names so that the window can fetch every
// control of a category, or the info of the control under the mouse. Controls are opaque
// pointers here; the registry never looks at them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

class TStringList;
// A screen tip of the forms library; the main window's tip repository owns the tips.
class TdxScreenTip;

class TSingleViewEditInfo : public TObject {
public:
  TSingleViewEditInfo() = default;
  TSingleViewEditInfo(const void* AEdit, TdxScreenTip* AScreenTip) : Edit(AEdit), ScreenTip(AScreenTip) {}

  const void* Edit = nullptr;
  // The tip shown for the control; null for none. Not owned.
  TdxScreenTip* ScreenTip = nullptr;
};

// A control and its info; the pair owns the info.
class TMetaPair {
public:
  TMetaPair(const void* AControl, TSingleViewEditInfo* AInfo) : Control(AControl), Info(AInfo) {}
  const void* Control;
  std::unique_ptr<TSingleViewEditInfo> Info;
};

class TMetaManager {
public:
  // Takes the info; raises "Duplicate meta item" (and frees nothing of the first
  // registration) when the control is registered already. The refused info is freed.
  TSingleViewEditInfo* Add(const void* Control, TSingleViewEditInfo* Info);
  bool Find(const void* Control, TSingleViewEditInfo*& Info) const;

private:
  std::vector<std::unique_ptr<TMetaPair>> FPairs;
};

class TCategoryManager {
public:
  TCategoryManager();
  ~TCategoryManager();
  TCategoryManager(const TCategoryManager&) = delete;
  TCategoryManager& operator=(const TCategoryManager&) = delete;

  void AddItem(TObject* Item);
  // An empty name adds to every item; it never touches AllItems otherwise.
  void AddToCategory(TObject* Item, std::string_view Name);
  TObject* Register(TObject* Item, const std::vector<std::string>& Names);
  // "" gives every registered item; a name never used gives the shared empty list, which
  // refuses changes; names are compared without regard to case.
  TList* GetCategory(std::string_view Name) const;

private:
  std::unique_ptr<TList> FAllItems;
  // Sorted names, each with its item list as object.
  std::unique_ptr<TStringList> FCategories;
  std::vector<std::unique_ptr<TList>> FLists;
};

class TControlManager {
public:
  TControlManager();
  ~TControlManager();
  TControlManager(const TControlManager&) = delete;
  TControlManager& operator=(const TControlManager&) = delete;

  TSingleViewEditInfo* RegisterControl(const void* Edit, TSingleViewEditInfo* Info);
  TSingleViewEditInfo* Categorize(TSingleViewEditInfo* Info, const std::vector<std::string>& Names);
  TSingleViewEditInfo* CategorizeOne(TSingleViewEditInfo* Info, const std::string& Name);
  TList* GetCategory(std::string_view Name) const;
  bool FindInfo(const void* Control, TSingleViewEditInfo*& Info) const;

private:
  std::unique_ptr<TMetaManager> FMetaManager;
  std::unique_ptr<TCategoryManager> FCategoryManager;
};
