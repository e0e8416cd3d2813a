#pragma once
// A main window for the tests that has none: every member does nothing and answers "nothing"
// (no handle, no grid, no memos, no filter down, the single view). A test's stand-in derives
// from it and overrides only what its test looks at.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/parser/snapshots/LVEShellIntf.h"

// Not abstract, so a test can also create it as it stands wherever any IMainForm will do.
class TNullMainForm : public IMainForm {
public:
  void BeginBusy() override {}
  void EndBusy() override {}
  void Hide() override {}
  void Show() override {}
  void BringToFront() override {}
  void ShowAndActivate() override {}
  // A handle of 0 and GetVisible answering false describe a window that was never created.
  uintptr_t GetHandle() override { return 0; }
  bool GetVisible() override { return false; }
  void SetVisible(bool) override {}
  // Every member here that returns a pointer returns nullptr, so a caller that dereferences one
  // without checking crashes in a test using this class unchanged.
  IGridView* GetGridView() override { return nullptr; }
  IWindowControl* GetDebugMemo() override { return nullptr; }
  IGridColumn* CreateGridColumn() override { return nullptr; }
  IWindowControl* GetSingleContextMemo() override { return nullptr; }
  IWindowControl* GetGridContextMemo() override { return nullptr; }
  std::string GetQuickFilters() override { return {}; }
  void SetQuickFilters(std::string_view) override {}
  bool IsQuickFilterDown(int32_t) override { return false; }
  bool AnyQuickFilterDown() override { return false; }
  std::string GetContextSelection() override { return {}; }
  std::vector<std::string> GetContextLines() override { return {}; }
  int32_t GetContextSelLength() override { return 0; }
  std::string GetContextText() override { return {}; }
  void ShowContext(IWindowControl*, const TContextContent&) override {}
  void ShowGridView() override {}
  void ShowSingleView() override {}
  // View 0 is reported whatever SetActiveView was given, since the setter stores nothing.
  int32_t GetActiveView() override { return 0; }
  void SetActiveView(int32_t) override {}
  memtable::TField* GetFocusedGridField() override { return nullptr; }
  int32_t GetSelectedCount() override { return 0; }
  memtable::TField* GetCurrentField() override { return nullptr; }
  void GoToFirstRecord() override {}
  void GoToLastRecord() override {}
  void PostFocusedFieldUpdate() override {}
  void PostIdleMessage() override {}
  void PostColumnCleanup() override {}
  void PostPositionUpdate() override {}
  void RelayoutCustomFieldsAndShow() override {}
  // Every question of this kind here answers false, including this one and IsWebOrEmailEdit below.
  bool ConfirmBeforeGridDelete() override { return false; }
  bool IsWebOrEmailEdit(IWindowControl*, bool) override { return false; }
  void ResetGridLayout() override {}
  void ApplySettings(const TProgramSettings&) override {}
  IGridPopupItem* AddGridPopupItem() override { return nullptr; }
  void ContextMenuPopup() override {}
  void ForwardedNotification(int32_t, int32_t, int32_t) override {}
  void Shutdown() override {}
  void ContextShown() override {}
  void FocusField(memtable::TField*, int32_t, int32_t) override {}
  void AddRecentCapture(const std::string&) override {}
  void RefreshUserTagsPanel() override {}
  void RefreshUserTagValues() override {}
};
