#pragma once
// The single view of the main window: the current contact in edit boxes bound to the contacts
// table, laid out by a tree of sizers as the field panel is resized, with the venue and
// custom-field rows the user chose, the context memo and the user-tag panel beside them. The
// window hosts it as the single view's page and forwards its interface operations; what
// belongs to the grid or the ribbon goes back to the window through the hooks below.

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/forms/ScreenTipSupport.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTextEdit;
class QTimer;
class TControlManager;
class TdmMain;
class TkvcxDBEdit;
class TProgramSettings;
class TSizer;
class TUserTagPanel;
class IUserTagPanelControl;
namespace memtable {
class TField;
}

// A context memo's text as three parts: before and after in grey, the context in black; the
// caret ends at the context's start with nothing selected.
void ShowContext(QTextEdit* Memo, const TContextContent& Content);
// The memo's selection on one line: line breaks as blanks, runs of blanks collapsed.
std::string GetContextSelection(const QTextEdit* Memo);
std::vector<std::string> GetContextLines(const QTextEdit* Memo);
int32_t GetContextSelLength(const QTextEdit* Memo);
std::string GetContextText(const QTextEdit* Memo);
// The same for the plain memos of the window (the grid view's context memo).
void ShowContext(QPlainTextEdit* Memo, const TContextContent& Content);
std::string GetContextSelection(const QPlainTextEdit* Memo);
std::vector<std::string> GetContextLines(const QPlainTextEdit* Memo);
int32_t GetContextSelLength(const QPlainTextEdit* Memo);
std::string GetContextText(const QPlainTextEdit* Memo);

class TSingleViewPanel : public QWidget {
  Q_OBJECT
public:
  static constexpr int VenueBoxCount = 6;
  static constexpr int CustomBoxCount = 16;
  static constexpr int RowHeight = 24;
  // The watermark colour of every box (12615808, a greyish blue).
  static constexpr uint32_t WatermarkColor = 12615808;

  // Builds the tag panel, the edit registry, the watermark fonts, the sizers and the screen
  // tips, binds the boxes to the module's contacts table and registers the tag panel with its
  // user-tag manager. The module must outlive the panel.
  explicit TSingleViewPanel(TdmMain* DataModule, QWidget* Parent = nullptr);
  ~TSingleViewPanel() override;

  // The end of the window's creation: sizers arranged, custom fields laid out with mode 4;
  // tag-panel refreshes asked for before this only queue the mode's application.
  void FinishCreation();

  // --- Field panel ---
  void SetVenueRows(int Count);
  int VenueCount() const { return FVenueCount; }
  // 0 none, 2 some, 4 all.
  void SetCustomFieldMode(int Mode);
  int CustomFieldMode() const { return FCustomFieldMode; }
  void LayoutCustomFields();
  void ArrangeFieldSizers();
  // Labels, and the tag panel's mode from the settings.
  void ApplySettings(const TProgramSettings& Settings);
  // The "Labels" button: stores labels_on and shows the single view.
  void SetLabels(bool On);

  // --- Current field ---
  memtable::TField* GetCurrentField() const { return FCurrentField; }
  // The grid's focused column changed: its field (or none) becomes current, unless a box of
  // this view is being entered.
  void GridFocusedFieldChanged(memtable::TField* Field);
  void SetCurrentField(memtable::TField* Field);
  // Selects the text of the box bound to Field; false when no box shows that field.
  bool FocusField(memtable::TField* Field, int32_t SelStart, int32_t SelLength);
  TkvcxDBEdit* EditForField(const memtable::TField* Field) const;
  // Enables "Get URL from Email" for the box the edit menu is about to open on.
  void PrepareEditMenu(TkvcxDBEdit* Edit);

  // --- Context memo ---
  void ShowContext(const TContextContent& Content) { ::ShowContext(memContext, Content); }
  // The context splitter is shut: the context panel has no width left.
  bool ContextSplitterClosed() const;
  // Whether the splitter was last moved shut.
  bool ContextClosed() const { return FContextClosed; }
  // After the splitter opened or closed: the context panel is shown unless the splitter is
  // shut (a shut panel stays in the splitter, so its handle can open it again).
  void ApplyContextPanel();

  // --- Screen tips ---
  // The tip for a control of this view; null for none.
  const TdxScreenTip* ScreenTipFor(const QWidget* Control) const;
  // The glyph each field tip shows, an index of the window's large image list.
  int GlyphIndex(const TdxScreenTip* Tip) const;
  // Draws every field tip's glyph (32 x 32) from the window's large image list.
  void ApplyScreenTipGlyphs(const std::function<QPixmap(int Index)>& LargeImage);

  // --- Tag panel ---
  TUserTagPanel* UserTagPanel() const { return FUserTagPanel; }
  void ApplyTagPanelMode();
  // 0 automatic, 1 the button went up, 2 the button went down.
  void SetTagPanelMode(int Kind);
  void RefreshUserTagsPanel();
  void RefreshUserTagValues();
  // The boxes, the context memo and the tags show the current record again: a record that
  // has just been begun (New) shows empty boxes, not the values of the record before it.
  void ReloadFromRecord();

  // --- Registry ---
  TControlManager& Edits() const { return *FEdits; }
  const std::vector<TkvcxDBEdit*>& SingleViewEdits() const { return FSingleViewEdits; }
  const std::vector<TkvcxDBEdit*>& VenueEdits() const { return FVenueEdits; }
  const std::vector<TkvcxDBEdit*>& CustomEdits() const { return FCustomEdits; }

  // --- Hooks of the window ---
  // The ribbon's buttons follow the view's state (after venue, custom-field and tag changes).
  std::function<void()> OnUpdateRibbonButtons;
  // The ribbon buttons switch to the single view.
  std::function<void()> OnShowSingleView;
  // Entering a box made its field current: the grid focuses the column of that field.
  std::function<void(memtable::TField* Field)> OnCurrentFieldChanged;
  // The tag panel's "Options." link: the options dialog on its user-tags page (flags 4).
  std::function<void(int PageFlags)> OnShowOptions;
  // Whether the single view is the window's active page; true without a window.
  std::function<bool()> IsSingleViewActive;
  // The context splitter opened or closed: the window defers ApplyContextPanel to its message
  // queue; unset, the panel applies it after the current event.
  std::function<void()> OnContextSplitterChanged;

  // Controls, by their names.
  QGroupBox* grpContact = nullptr;
  QWidget* pnlVenueFields = nullptr;
  QWidget* pnlCustomFields = nullptr;
  QWidget* pnlUserTagsHost = nullptr;
  // The fields and the tag panel on the left of the context splitter, the context on its right.
  QSplitter* splContext = nullptr;
  QScrollArea* scrFields = nullptr;
  QWidget* pnlFields = nullptr;
  QWidget* pnlContext = nullptr;
  QTextEdit* memContext = nullptr;
  QMenu* popUserTags = nullptr;
  QMenu* popEdit = nullptr;
  QAction* actGetURLFromEmail = nullptr;
  QTimer* tmrArrange = nullptr;

  TkvcxDBEdit *ebPreName = nullptr, *ebFirstName = nullptr, *ebMiddleName = nullptr, *ebLastName = nullptr,
              *ebSuffix = nullptr, *ebTitle = nullptr, *ebDepartment = nullptr, *ebCompany = nullptr,
              *ebAddress1 = nullptr, *ebAddress2 = nullptr, *ebCity = nullptr, *ebState = nullptr, *ebZip = nullptr,
              *ebCountry = nullptr, *ebWeb = nullptr, *ebEmail = nullptr;
  std::array<TkvcxDBEdit*, 6> ebPhone{};
  std::array<TkvcxDBEdit*, VenueBoxCount> ebVenue{};
  std::array<TkvcxDBEdit*, CustomBoxCount> ebCustom{};

  // The ribbon's buttons of this view.
  QAction *actVenuesAll = nullptr, *actVenuesSome = nullptr, *actVenuesNone = nullptr;
  QAction *actCustomAll = nullptr, *actCustomSome = nullptr, *actCustomNone = nullptr;
  QAction* actLabels = nullptr;
  QAction* actTags = nullptr;

  // Screen tips.
  TdxScreenTip stSingleView, stContext, stFieldNamePrefix, stFieldFirstName, stFieldMiddleName, stFieldLastName,
      stFieldNameSuffix, stFieldTitle, stFieldDepartment, stFieldCompany, stFieldAddress1, stFieldAddress2,
      stFieldCity, stFieldState, stFieldPostalCode, stFieldCountry, stFieldWebsite, stFieldEmail, stFieldPhone,
      stFieldVenue, stFieldCustomTemplate;
  // The custom boxes' own copies of the template.
  std::array<std::unique_ptr<TdxScreenTip>, CustomBoxCount> CustomScreenTips;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CreateEdits();
  void RegisterEdits();
  void CreateSizers();
  void CreateScreenTips();
  void CreateActions();
  void CreateTagPanel();
  void PlaceSizer(TSizer* Sizer);
  void EditEntered(TkvcxDBEdit* Edit);
  void UpdateRibbonButtons();
  void PostApplyTagPanelMode();
  void ShowSingleView();

  TdmMain* FDataModule;
  std::unique_ptr<TControlManager> FEdits;
  std::vector<TkvcxDBEdit*> FSingleViewEdits, FVenueEdits, FCustomEdits;
  std::unique_ptr<TSizer> FRootSizer;
  TSizer* FLeftBlock = nullptr;
  TSizer* FPhoneBlock = nullptr;
  TSizer* FStateSizer = nullptr;
  TSizer* FWebSizer = nullptr;
  // The custom-field sizers by row kind: 1, 2, 3 and 4 boxes a row.
  std::array<std::vector<TSizer*>, 4> FCustomSizers;
  TUserTagPanel* FUserTagPanel = nullptr;
  std::shared_ptr<IUserTagPanelControl> FTagView;
  std::vector<std::pair<TdxScreenTip*, int>> FGlyphs;
  memtable::TField* FCurrentField = nullptr;
  bool FEnteringEdit = false;
  bool FCreating = true;
  bool FAlignSuspended = false;
  bool FContextClosed = false;
  int FVenueCount = VenueBoxCount;
  int FCustomFieldMode = 4;
};
