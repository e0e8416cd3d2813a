#pragma once
// The capture program's shell as its other units reach it: its error family, the main window's
// interface (IMainForm) and the main data module's (IMainDataModule) with the contacts table's
// field ids, and the grid parts they hand out. The snapshot files live below the program, so
// the declarations live here; the program implements the interfaces and publishes them while
// its window and its data module exist.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/CustomFields.h"  // ICustomFieldColumn
#include "platform/exception.h"
#include "platform/interfaces.h"

class TCaptureEngine;
class TCustomFieldsManager;
namespace memtable {
class TField;
class TMemTable;
}  // namespace memtable

// The capture program's own errors; their messages are shown to the user unchanged.
VELMORA_EXCEPTION(ELumivoxApp, Exception);

// A record's packed user-tag value and its text form, through the user-tag scheme.
class IUserTagValueDecoder {
public:
  virtual ~IUserTagValueDecoder() = default;
  virtual std::string Decode(int32_t Value) = 0;
};

class IUserTagValueEncoder {
public:
  virtual ~IUserTagValueEncoder() = default;
  virtual int32_t Encode(std::string_view Text) = 0;
};

// Grid parts the capture program's non-window units drive; the grid of the main window
// implements them.

// A column of the grid view.
class IGridColumn : public ICustomFieldColumn {
public:
  // The column's component name ("Grid" + the field's name for the custom slots).
  virtual void SetName(std::string_view Name) = 0;
  // A tag of 1 draws the header in italics.
  virtual void SetTag(int32_t Tag) = 0;
  virtual void SetFiltering(bool Allowed) = 0;
  // Binds the column to a field of the contacts table, shown as its plain text.
  virtual void SetField(memtable::TField* Field) = 0;
  // A memo editor: word wrap, whether the editor takes the return key, auto-select on entry.
  virtual void SetMemoEditor(bool WordWrap, bool WantReturns, bool AutoSelect) = 0;
};

// The grid's table view over the contacts table: its selection and its drawing.
class IGridView {
public:
  virtual ~IGridView() = default;
  // Drawing held back from the first begin to the matching last end.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t GetSelectedCount() = 0;
  // The index of the focused record among the selected ones, in selection order; -1 when the
  // focused record is not selected or none is focused.
  virtual int32_t GetFocusedSelectedIndex() = 0;
  // Focuses the selected record at Index (selection order); the table's cursor follows.
  virtual void FocusSelectedRecord(int32_t Index) = 0;
  // Deletes the selected records from the table.
  virtual void DeleteSelection() = 0;
};

// A control of the main window that other units only hand back to it (a context memo, an
// edit box, the debug memo); the window alone knows what it is.
class IWindowControl {
public:
  virtual ~IWindowControl() = default;
};

// An item of the grid's context menu.
class IGridPopupItem {
public:
  virtual ~IGridPopupItem() = default;
  virtual void SetCaption(std::string_view Caption) = 0;
  virtual void SetVisible(bool Visible) = 0;
  virtual void SetOnClick(std::function<void()> OnClick) = 0;
  // The items of hub verbs: a hint, a picture of the program's image list, a separator before
  // the item, its enabled state and the question that sets it each time the menu opens.
  virtual void SetHint(std::string_view Hint) { (void)Hint; }
  virtual void SetImageIndex(int32_t Index) { (void)Index; }
  virtual void SetBeginGroup(bool BeginGroup) { (void)BeginGroup; }
  virtual void SetEnabled(bool Enabled) { (void)Enabled; }
  virtual bool GetEnabled() { return true; }
  virtual void SetOnUpdate(std::function<bool()> OnUpdate) { (void)OnUpdate; }
  // Takes the item out of its menu and frees it; the pointer is dead afterwards.
  virtual void Remove() {}
};

struct TContextContent;
class TProgramSettings;

// The main window, as the rest of the capture program reaches it. Operations in the window's
// own order; those that do nothing are left out.
class IMainForm {
public:
  virtual ~IMainForm() = default;
  // Long operations nest: the window is busy from the first begin to the matching last end.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  virtual void BringToFront() = 0;
  // Show, BringToFront, then the program to the front.
  virtual void ShowAndActivate() = 0;
  // The window's handle on the desktop; 0 while it has none.
  virtual uintptr_t GetHandle() = 0;
  virtual bool GetVisible() = 0;
  virtual void SetVisible(bool Visible) = 0;
  virtual IGridView* GetGridView() = 0;
  virtual IWindowControl* GetDebugMemo() = 0;
  // A new column of the grid view, owned by the grid; its header is in italics with tag 1.
  virtual IGridColumn* CreateGridColumn() = 0;
  virtual IWindowControl* GetSingleContextMemo() = 0;
  virtual IWindowControl* GetGridContextMemo() = 0;
  // The names of the quick filters that are down, in the order "MustHaveName",
  // "MustHaveCompany", "MustHaveTitle", "MustHaveAddress", "MustHaveCity",
  // "MustHavePhoneOrEmail", joined by ";"; empty when none is down.
  virtual std::string GetQuickFilters() = 0;
  // Puts down exactly the filters the ";"-list names (pieces trimmed, letter case ignored),
  // releases the others and filters the contacts table again.
  virtual void SetQuickFilters(std::string_view Filters) = 0;
  // Kind 0 name, 1 company, 2 title, 3 address, 4 phone or e-mail, 5 city; others false.
  virtual bool IsQuickFilterDown(int32_t Kind) = 0;
  virtual bool AnyQuickFilterDown() = 0;
  // The active context memo: its selection on one line (line breaks as blanks, blanks
  // collapsed), its lines, its selection length and its whole text.
  virtual std::string GetContextSelection() = 0;
  virtual std::vector<std::string> GetContextLines() = 0;
  virtual int32_t GetContextSelLength() = 0;
  virtual std::string GetContextText() = 0;
  // Writes a record's context texts into one of the context memos.
  virtual void ShowContext(IWindowControl* Memo, const TContextContent& Content) = 0;
  virtual void ShowGridView() = 0;
  virtual void ShowSingleView() = 0;
  // 0 single view, 1 grid view, 2 the debug page.
  virtual int32_t GetActiveView() = 0;
  // 1 the grid view, any other value the single view.
  virtual void SetActiveView(int32_t View) = 0;
  // The field of the grid's focused column; null when no column is focused.
  virtual memtable::TField* GetFocusedGridField() = 0;
  virtual int32_t GetSelectedCount() = 0;
  // The field whose editor or grid column was entered last; null when none.
  virtual memtable::TField* GetCurrentField() = 0;
  virtual void GoToFirstRecord() = 0;
  virtual void GoToLastRecord() = 0;
  // Work the window does once the current event handler has returned.
  virtual void PostFocusedFieldUpdate() = 0;
  virtual void PostIdleMessage() = 0;
  virtual void PostColumnCleanup() = 0;
  virtual void PostPositionUpdate() = 0;
  virtual void RelayoutCustomFieldsAndShow() = 0;
  // Whether deleting from the grid asks first (the window itself never asks).
  virtual bool ConfirmBeforeGridDelete() = 0;
  // True only when Flag is false and Edit is the website or the e-mail box.
  virtual bool IsWebOrEmailEdit(IWindowControl* Edit, bool Flag) = 0;
  virtual void ResetGridLayout() = 0;
  // Shows the settings that change the window (labels, tag panel and the like).
  virtual void ApplySettings(const TProgramSettings& Settings) = 0;
  // A new item at the end of the grid's context menu, owned by the menu.
  virtual IGridPopupItem* AddGridPopupItem() = 0;
  virtual void ContextMenuPopup() = 0;
  virtual void ForwardedNotification(int32_t Code, int32_t Param1, int32_t Param2) = 0;
  // Lets the window close and closes it: the program ends.
  virtual void Shutdown() = 0;
  virtual void ContextShown() = 0;
  // Gives the field's editor the focus with that selection.
  virtual void FocusField(memtable::TField* Field, int32_t SelStart, int32_t SelLength) = 0;
  virtual void AddRecentCapture(const std::string& FileName) = 0;
  virtual void RefreshUserTagsPanel() = 0;
  virtual void RefreshUserTagValues() = 0;
  // The parser's report as the lines of the debug memo; a window without that memo shows
  // nothing.
  virtual void ShowDebugLines(const std::vector<std::string>& Lines) { (void)Lines; }
};

// The codes of the contacts table's columns, as GetTableField takes them.
enum TContactFieldId : int32_t {
  fidAddress1 = 0,
  fidAddress2 = 1,
  fidCity = 2,
  fidCompany = 3,
  fidContext = 4,
  fidContextPost = 5,
  fidContextPre = 6,
  fidCountry = 7,
  fidDepartment = 8,
  fidEmail = 9,
  fidExtra = 10,
  fidFirstName = 11,
  fidLastName = 12,
  fidMiddleName = 13,
  fidPrefix = 14,
  fidSourceURL = 15,
  fidState = 16,
  fidSuffix = 17,
  fidTitle = 18,
  fidVenue1 = 19,  // to fidVenue1 + 5
  fidWeb = 25,
  fidZip = 26,
  fidPhone1 = 27,  // to fidPhone1 + 5
  fidUserTags = 33,
};

namespace Lumivox {
class ICaptureInfo;
}  // namespace Lumivox

// The main data module, as the rest of the capture program reaches it. Operations in the
// module's own order; those that do nothing are left out.
class IMainDataModule {
public:
  virtual ~IMainDataModule() = default;
  // Null while the module has none.
  virtual Lumivox::ICaptureInfo* GetCaptureInfo() = 0;
  virtual TCaptureEngine* GetEngine() = 0;
  // The in-memory table behind the grid; the custom-field slots keep its custom columns.
  virtual memtable::TMemTable* GetContactsTable() = 0;
  virtual TCustomFieldsManager* GetCustomFields() = 0;
  // The contacts table's controls off, and on again; ending also refreshes the context
  // display.
  virtual void BeginTableUpdate() = 0;
  virtual void EndTableUpdate() = 0;
  // The column of a code; null for a code the table has no column for.
  virtual memtable::TField* GetTableField(int32_t FieldId) = 0;
  // Sets the current row's quick-filter flags from its columns (the row is being edited or
  // inserted). With OnlySet a flag is only ever set, never cleared.
  virtual void UpdateQuickFilterFlags(bool OnlySet) = 0;
  // Between the current row and an automation contact record (any object that has the
  // record's interface; another raises the interface-cast error). Set writes every value,
  // empty ones included, and the quick-filter flags; Merge writes only the values that are
  // not empty. Both need the table in edit or insert state. Get clears the record when the
  // cursor stands on no row.
  virtual void SetRecordFromContactRecord(IInterface* Record) = 0;
  virtual void MergeRecordFromContactRecord(IInterface* Record) = 0;
  virtual void GetContactRecordFromRecord(IInterface* Record) = 0;
  // Empties the table.
  virtual void ClearRecords() = 0;
  // The letter code (65 to 90) of the capture hot key.
  virtual int32_t GetHotKey() = 0;
  virtual void ShowProductWebPage() = 0;
  // None while no user-tag scheme is loaded.
  virtual std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() = 0;
  virtual std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() = 0;
  // A capture whose caller is answered with its outcome (an automation client): from Begin to
  // End, what fails once its contacts are in (a copy for the recent captures that cannot be
  // written) is kept for the caller instead of shown in a box. End answers that message, empty
  // when nothing failed.
  virtual void BeginCallerCapture() = 0;
  virtual std::string EndCallerCapture() = 0;
};

// The published interfaces; null while the window or the data module does not exist. The
// shell sets and clears them; nothing here owns them.
IMainForm* MainFormIntf();
void SetMainFormIntf(IMainForm* Form);
IMainDataModule* MainDataModuleIntf();
void SetMainDataModuleIntf(IMainDataModule* DataModule);
// The same for an operation that cannot go on without them: ELumivoxApp when one is not
// published.
IMainForm& RequireMainForm();
IMainDataModule& RequireMainDataModule();
