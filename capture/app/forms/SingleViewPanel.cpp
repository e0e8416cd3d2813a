/*
 * Two parts. The first is a set of context-memo helpers shared by QTextEdit and QPlainTextEdit
 * through one template each. The second is the single-view panel: a group box of contact edit
 * boxes bound to tblContacts, with venue and custom-field rows that can be shown or hidden, a
 * user-tag panel registered with the data module's manager, a screen tip per box, and a splitter
 * with the read-only context memo. Vertical places are fixed row tops; x and width come from a
 * tree of TSizer objects whose amounts ArrangeFieldSizers recomputes from the group box's width.
 * The constructor builds everything, and FinishCreation must follow it to do the first layout.
 * After that, a resize re-arranges the boxes through a 200 ms timer, and focus entering a box sets
 * the current field.
 */
#include "capture/app/forms/SingleViewPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/SingleViewSupport.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/UserTagCtrls.h"
#include "capture/app/kvrSizers.h"
#include "components/records/CustomFields.h"
#include "components/base/text/kvrStrUtils.h"
#include "ui/kvcxDBEdit.h"
#include "ui/uiStrings.h"

// ---- Context memos ----

namespace {

// Both kinds of memo keep their text in a document and show its cursor.
template <class TMemo>
void ShowContextIn(TMemo* Memo, const TContextContent& Content) {
  // Shows the text before and after in grey and the context in black, puts the cursor at the start
  // of the context and scrolls it into view; a null memo is left alone.
  if (!Memo) return;
  Memo->clear();
  QTextCursor cursor(Memo->document());
  QTextCharFormat grey, black;
  grey.setForeground(Qt::gray);
  black.setForeground(Qt::black);
  cursor.insertText(ToQString(Content.ContextPre), grey);
  const int contextStart = cursor.position();
  cursor.insertText(ToQString(Content.Context), black);
  cursor.insertText(ToQString(Content.ContextPost), grey);
  cursor.setPosition(contextStart);
  Memo->setTextCursor(cursor);
  Memo->ensureCursorVisible();
}

template <class TMemo>
std::string ContextSelectionOf(const TMemo* Memo) {
  if (!Memo) return {};
  QString text = Memo->textCursor().selectedText();
  // Paragraph and line separators are how the document keeps line breaks.
  for (QChar& c : text)
    if (c == QChar('\r') || c == QChar('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = ' ';
  return CollapseBlanks(FromQString(text));
}

template <class TMemo>
std::vector<std::string> ContextLinesOf(const TMemo* Memo) {
  std::vector<std::string> lines;
  if (!Memo) return lines;
  for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(FromQString(block.text()));
  // An empty document still has one empty block; it is reported as no lines rather than as one
  // empty line.
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

template <class TMemo>
int32_t ContextSelLengthOf(const TMemo* Memo) {
  if (!Memo) return 0;
  const QTextCursor cursor = Memo->textCursor();
  // The selection's length in character positions, 0 with no selection; Qt keeps start ≤ end, so
  // it is never negative.
  return cursor.selectionEnd() - cursor.selectionStart();
}

template <class TMemo>
std::string ContextTextOf(const TMemo* Memo) {
  return Memo ? FromQString(Memo->toPlainText()) : std::string();
}

}  // namespace

// Each overload forwards to the template for its widget kind.
void ShowContext(QTextEdit* Memo, const TContextContent& Content) { ShowContextIn(Memo, Content); }
std::string GetContextSelection(const QTextEdit* Memo) { return ContextSelectionOf(Memo); }
std::vector<std::string> GetContextLines(const QTextEdit* Memo) { return ContextLinesOf(Memo); }
int32_t GetContextSelLength(const QTextEdit* Memo) { return ContextSelLengthOf(Memo); }
std::string GetContextText(const QTextEdit* Memo) { return ContextTextOf(Memo); }
void ShowContext(QPlainTextEdit* Memo, const TContextContent& Content) { ShowContextIn(Memo, Content); }
std::string GetContextSelection(const QPlainTextEdit* Memo) { return ContextSelectionOf(Memo); }
std::vector<std::string> GetContextLines(const QPlainTextEdit* Memo) { return ContextLinesOf(Memo); }
int32_t GetContextSelLength(const QPlainTextEdit* Memo) { return ContextSelLengthOf(Memo); }
std::string GetContextText(const QPlainTextEdit* Memo) { return ContextTextOf(Memo); }

// ---- The panel ----

namespace {

constexpr int kEditHeight = 21;
// The first line of boxes below the group box's caption.
constexpr int kFirstLineTop = 20;

// Row n of boxes starts kFirstLineTop + n·RowHeight pixels down: row 0 at 20.
int LineTop(int Line) { return kFirstLineTop + TSingleViewPanel::RowHeight * Line; }

// Round half to even, the rounding of the original layout's arithmetic.
int32_t RoundWidth(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }

// The width of a box whose width does not follow the window: at least Least, and enough for
// its watermark ("prefix", "middle") in the watermark's font, inside the box's frame.
int WatermarkRoom(const TkvcxDBEdit* Edit, int Least) {
  // Example: a watermark 30 pixels wide in a box with a 2-pixel frame needs 30 + 1 + 4 = 35, which
  // is more than a Least of 33.
  const QFontMetrics metrics(Edit->GetWatermarkFont().Font);
  const int frame = Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Edit);
  return std::max(Least, metrics.horizontalAdvance(Edit->GetWatermark()) + 1 + 2 * frame);
}

// Only ASCII A to Z are changed; every other byte is copied as it is.
std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// The steps depend on each other in order: the boxes must exist before they are registered, and
// the registry fills FSingleViewEdits, which the watermark font, the sizers and the tips all use.
// The owner must call FinishCreation afterwards.
TSingleViewPanel::TSingleViewPanel(TdmMain* DataModule, QWidget* Parent)
    : QWidget(Parent), FDataModule(DataModule), FEdits(std::make_unique<TControlManager>()) {
  setObjectName("SingleViewPanel");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  splContext = new QSplitter(Qt::Horizontal, this);
  splContext->setObjectName("splContext");
  splContext->setChildrenCollapsible(false);
  // The fields scroll where the window is smaller than they are (a small or scaled screen).
  scrFields = new QScrollArea(splContext);
  scrFields->setObjectName("scrFields");
  scrFields->setFrameShape(QFrame::NoFrame);
  scrFields->setWidgetResizable(true);
  pnlFields = new QWidget;
  pnlFields->setObjectName("pnlFields");
  auto* fieldsLayout = new QHBoxLayout(pnlFields);
  fieldsLayout->setContentsMargins(0, 0, 0, 0);
  fieldsLayout->setSpacing(4);
  grpContact = new QGroupBox(pnlFields);
  grpContact->setObjectName("grpContact");
  // Room for the seven name, address and phone rows below the first line, then 3 venue and 4
  // custom rows, plus an 8-pixel margin.
  grpContact->setMinimumSize(300, LineTop(7) + 7 * RowHeight + 8);
  pnlVenueFields = new QWidget(grpContact);
  pnlVenueFields->setObjectName("pnlVenueFields");
  pnlCustomFields = new QWidget(grpContact);
  pnlCustomFields->setObjectName("pnlCustomFields");
  // The venue panel starts below row 6 and is 3 rows high; the custom panel starts 2 pixels below
  // it and is 4 rows high. Both take the group box's width again on every resize.
  pnlVenueFields->setGeometry(0, LineTop(7), grpContact->width(), 3 * RowHeight);
  pnlCustomFields->setGeometry(0, pnlVenueFields->geometry().bottom() + 2, grpContact->width(), 4 * RowHeight);
  pnlUserTagsHost = new QWidget(pnlFields);
  pnlUserTagsHost->setObjectName("pnlUserTagsHost");
  pnlUserTagsHost->setFixedWidth(150);
  fieldsLayout->addWidget(grpContact, 1);
  fieldsLayout->addWidget(pnlUserTagsHost);
  pnlContext = new QWidget(splContext);
  pnlContext->setObjectName("pnlContext");
  auto* contextLayout = new QHBoxLayout(pnlContext);
  contextLayout->setContentsMargins(0, 0, 0, 0);
  memContext = new QTextEdit(pnlContext);
  memContext->setObjectName("memContext");
  memContext->setReadOnly(true);
  memContext->setMouseTracking(true);
  contextLayout->addWidget(memContext);
  scrFields->setWidget(pnlFields);
  splContext->addWidget(scrFields);
  splContext->addWidget(pnlContext);
  // The fields never fold away; the context folds shut when dragged to the right edge.
  splContext->setCollapsible(0, false);
  splContext->setCollapsible(1, true);
  splContext->setStretchFactor(0, 3);
  splContext->setStretchFactor(1, 2);
  layout->addWidget(splContext);
  // Reacts only when the context pane's closed state changes. It calls OnContextSplitterChanged
  // when set; otherwise ApplyContextPanel is queued so that it runs after the splitter has
  // finished moving.
  connect(splContext, &QSplitter::splitterMoved, this, [this] {
    const bool closed = ContextSplitterClosed();
    if (closed == FContextClosed) return;
    FContextClosed = closed;
    if (OnContextSplitterChanged)
      OnContextSplitterChanged();
    else
      QMetaObject::invokeMethod(this, [this] { ApplyContextPanel(); }, Qt::QueuedConnection);
  });

  popUserTags = new QMenu(this);
  popUserTags->setObjectName("popUserTags");
  popEdit = new QMenu(this);
  popEdit->setObjectName("popEdit");
  actGetURLFromEmail = popEdit->addAction(QStringLiteral("Get URL from Email"));
  actGetURLFromEmail->setObjectName("actGetURLFromEmail");

  // Each resize restarts the timer, so the arrangement runs once, 200 ms after the last resize.
  tmrArrange = new QTimer(this);
  tmrArrange->setObjectName("tmrArrange");
  tmrArrange->setSingleShot(true);
  tmrArrange->setInterval(200);
  connect(tmrArrange, &QTimer::timeout, this, [this] { ArrangeFieldSizers(); });

  CreateTagPanel();
  CreateEdits();
  RegisterEdits();
  // The watermarks in the field panel's font.
  const TkvcxWatermarkFont watermark{grpContact->font(),
                                     QColor(WatermarkColor & 0xFF, (WatermarkColor >> 8) & 0xFF, (WatermarkColor >> 16) & 0xFF)};
  // The colour takes its low byte of WatermarkColor as red, the next as green and the third as
  // blue; every registered box gets the same font.
  for (TkvcxDBEdit* edit : FSingleViewEdits) edit->SetWatermarkFont(watermark);
  CreateSizers();
  CreateScreenTips();
  CreateActions();
  // Resizes of the group box reach eventFilter.
  grpContact->installEventFilter(this);
}

// Removes only this panel's view from the manager's list; its deleter does nothing, so the panel
// itself is not deleted here.
TSingleViewPanel::~TSingleViewPanel() {
  if (FDataModule && FTagView) {
    auto& views = FDataModule->GetUserTagManager().Views;
    views.erase(std::remove(views.begin(), views.end(), FTagView), views.end());
  }
  // The boxes leave the table before it outlives them.
  for (TkvcxDBEdit* edit : FSingleViewEdits) edit->SetDataBinding(nullptr, "");
}

// The first arrangement runs, then custom mode 4 lays out the custom rows and arranges again.
// Clearing FCreating makes later RefreshUserTagsPanel calls store the mode rather than only
// posting it.
void TSingleViewPanel::FinishCreation() {
  ArrangeFieldSizers();
  SetCustomFieldMode(4);
  FCreating = false;
}

void TSingleViewPanel::CreateTagPanel() {
  FUserTagPanel = new TUserTagPanel(this);
  FUserTagPanel->SetHost(pnlUserTagsHost);
  FUserTagPanel->SetPopupMenu(popUserTags);
  // The owner receives 4 through OnShowOptions.
  FUserTagPanel->OnSetupClick = [this](QObject*) {
    if (OnShowOptions) OnShowOptions(4);
  };
  FUserTagPanel->OnChange = [this](QObject*) {
    // Tells the manager that this panel's view changed.
    if (FDataModule) FDataModule->GetUserTagManager().Notify(utnViewChanged, FTagView.get());
  };
  // The window owns the panel; the manager only keeps a reference while the panel lives.
  FTagView = std::shared_ptr<IUserTagPanelControl>(FUserTagPanel, [](IUserTagPanelControl*) {});
  if (FDataModule) {
    TUserTagManager& manager = FDataModule->GetUserTagManager();
    manager.Views.push_back(FTagView);
    // An empty scheme is replaced by a default-constructed one.
    if (manager.IsSchemeEmpty())
      FUserTagPanel->SetScheme(TUserTagScheme());
    else
      FUserTagPanel->SetScheme(manager.GetScheme());
  } else {
    FUserTagPanel->SetScheme(TUserTagScheme());
  }
}

void TSingleViewPanel::CreateEdits() {
  // Without a data module the boxes are created unbound.
  memtable::TMemTable* table = FDataModule ? &FDataModule->tblContacts : nullptr;
  auto make = [&](QWidget* Parent, const char* Name, const char* Field, const char* Watermark, int Top) {
    auto* edit = new TkvcxDBEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    // x and width are placeholders that the sizers overwrite; the top set here stays.
    edit->setGeometry(0, Top, 60, kEditHeight);
    edit->SetWatermark(QString::fromLatin1(Watermark));
    if (table && Field) edit->SetDataBinding(table, Field);
    return edit;
  };
  ebPreName = make(grpContact, "ebPreName", "Prefix", "prefix", LineTop(0));
  ebFirstName = make(grpContact, "ebFirstName", "FirstName", "first", LineTop(0));
  ebMiddleName = make(grpContact, "ebMiddleName", "MiddleName", "middle", LineTop(0));
  ebLastName = make(grpContact, "ebLastName", "LastName", "last", LineTop(0));
  ebSuffix = make(grpContact, "ebSuffix", "Suffix", "suffix", LineTop(0));
  ebTitle = make(grpContact, "ebTitle", "Title", "title", LineTop(1));
  ebDepartment = make(grpContact, "ebDepartment", "Department", "department", LineTop(1));
  ebCompany = make(grpContact, "ebCompany", "Company", "company", LineTop(2));
  ebAddress1 = make(grpContact, "ebAddress1", "Address1", "address", LineTop(3));
  ebAddress2 = make(grpContact, "ebAddress2", "Address2", "address 2", LineTop(4));
  ebCity = make(grpContact, "ebCity", "City", "city", LineTop(5));
  ebState = make(grpContact, "ebState", "State", "state", LineTop(5));
  ebZip = make(grpContact, "ebZip", "Zip", "zip", LineTop(5));
  ebCountry = make(grpContact, "ebCountry", "Country", "country", LineTop(5));
  ebWeb = make(grpContact, "ebWeb", "Web", "website", LineTop(6));
  ebEmail = make(grpContact, "ebEmail", "Email", "e-mail", LineTop(6));
  for (int i = 0; i < 6; ++i) {
    const std::string name = "ebPhone" + std::to_string(i + 1), field = "Phone" + std::to_string(i + 1),
                      mark = "phone " + std::to_string(i + 1);
    // Phone i sits on row i, beside the name and address rows; its x comes from FPhoneBlock.
    ebPhone[i] = make(grpContact, name.c_str(), field.c_str(), mark.c_str(), LineTop(i));
  }
  for (int i = 0; i < VenueBoxCount; ++i) {
    const std::string name = "ebVenue" + std::to_string(i + 1), field = "Venue" + std::to_string(i + 1),
                      mark = "venue " + std::to_string(i + 1);
    // Two venues per row inside the venue panel: venues 1 and 2 on row 0, 3 and 4 on row 1.
    ebVenue[i] = make(pnlVenueFields, name.c_str(), field.c_str(), mark.c_str(), RowHeight * (i / 2));
  }
  // Bound when a custom field is laid out on them.
  for (int i = 0; i < CustomBoxCount; ++i) {
    const std::string name = "ebCustom" + std::to_string(i);
    // Four boxes per row inside the custom panel, with no field and no watermark until
    // LayoutCustomFields gives them one.
    ebCustom[i] = make(pnlCustomFields, name.c_str(), nullptr, "", RowHeight * (i / 4));
  }
}

void TSingleViewPanel::RegisterEdits() {
  struct TEntry {
    TkvcxDBEdit* Edit;
    TdxScreenTip* Tip;
  };
  const TEntry fields[] = {
      {ebPreName, &stFieldNamePrefix}, {ebFirstName, &stFieldFirstName}, {ebMiddleName, &stFieldMiddleName},
      {ebLastName, &stFieldLastName},   {ebSuffix, &stFieldNameSuffix},   {ebTitle, &stFieldTitle},
      {ebDepartment, &stFieldDepartment}, {ebCompany, &stFieldCompany},  {ebAddress1, &stFieldAddress1},
      {ebAddress2, &stFieldAddress2},   {ebCity, &stFieldCity},           {ebState, &stFieldState},
      {ebZip, &stFieldPostalCode},      {ebCountry, &stFieldCountry},     {ebWeb, &stFieldWebsite},
      {ebEmail, &stFieldEmail},
  };
  auto add = [&](TkvcxDBEdit* Edit, TdxScreenTip* Tip, const std::vector<std::string>& Groups) {
    // Each box is stored with its tip in FEdits, which ScreenTipFor and LayoutCustomFields later
    // query, and it is filed under its categories.
    TSingleViewEditInfo* info = FEdits->RegisterControl(Edit, new TSingleViewEditInfo(Edit, Tip));
    FEdits->Categorize(info, Groups);
  };
  for (const TEntry& entry : fields) add(entry.Edit, entry.Tip, {"SingleViewEdit"});
  // All six phones share one tip.
  for (TkvcxDBEdit* edit : ebPhone) add(edit, &stFieldPhone, {"SingleViewEdit"});
  for (TkvcxDBEdit* edit : ebVenue) add(edit, &stFieldVenue, {"SingleViewEdit", "Venue"});
  for (int i = 0; i < CustomBoxCount; ++i) {
    CustomScreenTips[i] = std::make_unique<TdxScreenTip>();
    add(ebCustom[i], CustomScreenTips[i].get(), {"SingleViewEdit", "Custom"});
  }
  auto collect = [&](const char* Name, std::vector<TkvcxDBEdit*>& List) {
    // The category holds the registered infos; the box is read back from each one's Edit pointer.
    TList* items = FEdits->GetCategory(Name);
    for (int i = 0; i < items->Count(); ++i)
      List.push_back(static_cast<TkvcxDBEdit*>(
          const_cast<void*>(static_cast<TSingleViewEditInfo*>(items->Items(i))->Edit)));
  };
  collect("SingleViewEdit", FSingleViewEdits);
  collect("Venue", FVenueEdits);
  collect("Custom", FCustomEdits);
  for (TkvcxDBEdit* edit : FSingleViewEdits) {
    // The filter reports focus-in for every registered box, and each box opens popEdit instead of
    // its own menu.
    edit->installEventFilter(this);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& Pos) {
      PrepareEditMenu(edit);
      popEdit->popup(edit->mapToGlobal(Pos));
    });
  }
}

void TSingleViewPanel::CreateSizers() {
  FRootSizer = std::make_unique<TSizer>();
  FRootSizer->OnLayout = [this](TSizer* Sizer) { PlaceSizer(Sizer); };
  auto controls = [](TSizer* Sizer, std::initializer_list<QWidget*> List) {
    for (QWidget* w : List) Sizer->Controls.push_back(w);
  };
  // 9-pixel margins on each side of the field sizer. The sizers added after each NewGroup call
  // hold the boxes of the row its comment names.
  FRootSizer->AddFixed(9);
  TSizer* field = FRootSizer->AddProportional(1);
  FRootSizer->AddFixed(9);

  // Row 0: the name and address block beside the phones.
  FLeftBlock = field->AddProportional(1);
  field->AddFixed(6);
  FPhoneBlock = field->AddProportional(1);
  // All six phones share one x and width.
  for (TkvcxDBEdit* phone : ebPhone) FPhoneBlock->Controls.push_back(phone);
  controls(FLeftBlock, {ebCompany, ebAddress1, ebAddress2});
  TSizer* titleGroup = FLeftBlock->AddProportional(1);
  FLeftBlock->AddFixed(2);
  TSizer* departmentGroup = FLeftBlock->AddProportional(1);
  controls(titleGroup, {ebTitle});
  controls(departmentGroup, {ebDepartment});
  // Prefix and middle are as wide as their watermark needs (at least 33 and 28), and the first
  // name takes the rest of the row with 2-pixel gaps.
  controls(titleGroup->AddFixed(WatermarkRoom(ebPreName, 33)), {ebPreName});
  titleGroup->AddFixed(2);
  controls(titleGroup->AddProportional(1), {ebFirstName});
  titleGroup->AddFixed(2);
  controls(titleGroup->AddFixed(WatermarkRoom(ebMiddleName, 28)), {ebMiddleName});
  controls(departmentGroup->AddProportional(1), {ebLastName});
  departmentGroup->AddFixed(2);
  controls(departmentGroup->AddFixed(WatermarkRoom(ebSuffix, 33)), {ebSuffix});
  FLeftBlock->NewGroup();
  controls(FLeftBlock->AddProportional(4), {ebCity});
  FLeftBlock->AddFixed(2);
  // Amount 0 is a placeholder; ArrangeFieldSizers sets the state and web widths from the group
  // box's width.
  FStateSizer = FLeftBlock->AddFixed(0);
  controls(FStateSizer, {ebState});
  FLeftBlock->AddFixed(2);
  controls(FLeftBlock->AddProportional(3), {ebZip});
  FLeftBlock->AddFixed(2);
  controls(FLeftBlock->AddProportional(3), {ebCountry});

  // Row 1: website and e-mail.
  field->NewGroup();
  FWebSizer = field->AddFixed(0);
  controls(FWebSizer, {ebWeb});
  field->AddFixed(2);
  controls(field->AddProportional(1), {ebEmail});

  // Row 2: the venues in two columns.
  field->NewGroup();
  // Even indexes form the left column and odd indexes the right, matching two venues per row.
  controls(field->AddProportional(1), {ebVenue[0], ebVenue[2], ebVenue[4]});
  field->AddFixed(2);
  controls(field->AddProportional(1), {ebVenue[1], ebVenue[3], ebVenue[5]});

  // Rows 3 to 6: one row kind each for custom-field rows of 1, 2, 3 and 4 boxes.
  for (int kind = 1; kind <= 4; ++kind) {
    // A row kind k gets k equal proportional sizers with 2-pixel gaps, and FCustomSizers[k-1][b]
    // places box b of a k-box row.
    field->NewGroup();
    for (int i = 0; i < kind; ++i) {
      if (i > 0) field->AddFixed(2);
      FCustomSizers[kind - 1].push_back(field->AddProportional(1));
    }
  }
}

void TSingleViewPanel::CreateScreenTips() {
  // A glyph of -1 means no picture; other indexes are recorded for ApplyScreenTipGlyphs and
  // GlyphIndex.
  auto tip = [this](TdxScreenTip& Tip, const char* Header, const char* Text, int Glyph) {
    Tip.Header = QString::fromLatin1(Header);
    Tip.Description = QString::fromLatin1(Text);
    if (Glyph >= 0) FGlyphs.emplace_back(&Tip, Glyph);
  };
  tip(stSingleView, "Single View", "Shows the current contact's fields one by one.", -1);
  tip(stContext, "Context", "The text the contact was captured from.", -1);
  tip(stFieldNamePrefix, "Name Prefix", "", 20);
  tip(stFieldFirstName, "First Name", "", 20);
  tip(stFieldMiddleName, "Middle Name", "", 20);
  tip(stFieldLastName, "Last Name", "", 20);
  tip(stFieldNameSuffix, "Name Suffix", "", 20);
  tip(stFieldTitle, "Title", "", 22);
  tip(stFieldCompany, "Company", "", 19);
  tip(stFieldDepartment, "Department", "", 57);
  tip(stFieldAddress1, "Address", "", 17);
  tip(stFieldAddress2, "Address 2", "", 17);
  tip(stFieldCity, "City", "", 18);
  tip(stFieldState, "State", "", 51);
  tip(stFieldPostalCode, "Postal Code", "", 53);
  tip(stFieldCountry, "Country", "", 63);
  tip(stFieldPhone, "Phone", "", 21);
  tip(stFieldEmail, "Email", "", 49);
  tip(stFieldWebsite, "Website", "", 64);
  tip(stFieldVenue, "Venue", "", 58);
  tip(stFieldCustomTemplate, "Custom Field", "", 56);
  // Each custom box starts with the template's texts and glyph 56; LayoutCustomFields replaces the
  // header with the field's name.
  for (auto& custom : CustomScreenTips) {
    *custom = stFieldCustomTemplate;
    FGlyphs.emplace_back(custom.get(), 56);
  }
}

void TSingleViewPanel::CreateActions() {
  // Every action is checkable; inside a QActionGroup only one can be checked.
  auto action = [this](QAction*& Target, const char* Name, const char* Caption, QActionGroup* Group) {
    Target = new QAction(QString::fromLatin1(Caption), this);
    Target->setObjectName(QString::fromLatin1(Name));
    Target->setCheckable(true);
    if (Group) Group->addAction(Target);
  };
  auto* venues = new QActionGroup(this);
  action(actVenuesAll, "actVenuesAll", "All", venues);
  action(actVenuesSome, "actVenuesSome", "Some", venues);
  action(actVenuesNone, "actVenuesNone", "None", venues);
  auto* custom = new QActionGroup(this);
  action(actCustomAll, "actCustomAll", "All", custom);
  action(actCustomSome, "actCustomSome", "Some", custom);
  action(actCustomNone, "actCustomNone", "None", custom);
  action(actLabels, "actLabels", "Labels", nullptr);
  action(actTags, "actTags", "Tags", nullptr);
  auto venueRows = [this](int Count) {
    SetVenueRows(Count);
    ShowSingleView();
  };
  connect(actVenuesAll, &QAction::triggered, this, [=] { venueRows(VenueBoxCount); });
  // "Some" is 2 boxes, which is one row.
  connect(actVenuesSome, &QAction::triggered, this, [=] { venueRows(2); });
  connect(actVenuesNone, &QAction::triggered, this, [=] { venueRows(0); });
  auto customMode = [this](int Mode) {
    SetCustomFieldMode(Mode);
    ShowSingleView();
  };
  connect(actCustomAll, &QAction::triggered, this, [=] { customMode(4); });
  connect(actCustomSome, &QAction::triggered, this, [=] { customMode(2); });
  connect(actCustomNone, &QAction::triggered, this, [=] { customMode(0); });
  // Ctrl+Shift+L anywhere in the window; the ribbon's button is this action too.
  actLabels->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  actLabels->setShortcutContext(Qt::WindowShortcut);
  // Added to the panel so that its window-wide shortcut is active.
  addAction(actLabels);
  connect(actLabels, &QAction::triggered, this, [this](bool Down) { SetLabels(Down); });
  connect(actTags, &QAction::triggered, this, [this](bool Down) {
    // Checked asks for mode 2 and unchecked for mode 1.
    SetTagPanelMode(Down ? 2 : 1);
    ShowSingleView();
  });
}

void TSingleViewPanel::ShowSingleView() {
  if (OnShowSingleView) OnShowSingleView();
}

// ---- Layout ----

void TSingleViewPanel::PlaceSizer(TSizer* Sizer) {
  // Sets only x and width from the sizer and keeps each widget's y and height; a negative size
  // becomes 0.
  for (void* control : Sizer->Controls) {
    auto* widget = static_cast<QWidget*>(control);
    widget->setGeometry(Sizer->Position, widget->y(), std::max(0, Sizer->Size), widget->height());
  }
}

void TSingleViewPanel::ArrangeFieldSizers() {
  // Example with W = 400: √W = 20, so the phone block gets 140, state 40 and web round(260 · 17 /
  // 20) = 221. nearbyint under the default rounding mode rounds halves to even, so 2.5 gives 2.
  const int32_t W = grpContact->width();
  const double root = std::sqrt(static_cast<double>(std::max(0, W)));
  FLeftBlock->Amount = W;
  FPhoneBlock->Amount = RoundWidth(7 * root);
  FStateSizer->Amount = RoundWidth(2 * root);
  FWebSizer->Amount = std::max(0, RoundWidth((W - 7 * root) * 17 / 20));
  FRootSizer->SetSize(W);
  FRootSizer->Layout(W);
}

void TSingleViewPanel::SetVenueRows(int Count) {
  // Only whole rows show: a count of 3 gives 1 row and 2 visible boxes, while FVenueCount keeps
  // the clamped 3.
  Count = std::clamp(Count, 0, static_cast<int>(FVenueEdits.size()));
  FVenueCount = Count;
  const int rows = Count / 2;
  for (size_t i = 0; i < FVenueEdits.size(); ++i) FVenueEdits[i]->setVisible(static_cast<int>(i) < 2 * rows);
  pnlVenueFields->setGeometry(pnlVenueFields->x(), pnlVenueFields->y(), pnlVenueFields->width(), rows * RowHeight);
  // The custom panel moves up or down to stay 1 pixel below the venue panel's new height.
  pnlCustomFields->move(pnlCustomFields->x(), pnlVenueFields->y() + pnlVenueFields->height() + 1);
  UpdateRibbonButtons();
}

void TSingleViewPanel::SetCustomFieldMode(int Mode) {
  FCustomFieldMode = Mode;
  UpdateRibbonButtons();
  LayoutCustomFields();
}

void TSingleViewPanel::LayoutCustomFields() {
  for (auto& kind : FCustomSizers)
    for (TSizer* sizer : kind) sizer->Controls.clear();
  std::vector<TCustomFieldSlot*> inUse;
  if (TCustomFieldsManager* manager = FDataModule ? FDataModule->GetCustomFields() : nullptr)
    for (int i = 0; i < manager->GetSlotCount(); ++i)
      if (manager->GetSlot(i)->InUse()) inUse.push_back(manager->GetSlot(i));
  // f is the number of custom rows allowed (0 to 4) and n is how many in-use fields show, at most
  // 4 per row.
  const int f = std::clamp(FCustomFieldMode, 0, 4);
  const int n = std::min(static_cast<int>(inUse.size()), 4 * f);

  size_t next = 0;
  int row = 0;
  auto hide = [](TkvcxDBEdit* Box) {
    Box->setVisible(false);
    // A hidden box keeps no field, so that nothing looks for a field there.
    Box->SetDataBinding(nullptr, "");
  };
  for (int k = 1; k <= 4; ++k) {
    // A k-box row is used f − |k·f − n| times, when that is positive. For f = 4 and n = 6 this
    // gives two 1-box rows and two 2-box rows, showing all 6 fields. For f = 2 and n = 3 it gives
    // one 1-box row and one 2-box row. For f = 4 and n = 16 it gives four 4-box rows.
    const int rows = std::max(0, f - std::abs(k * f - n));
    for (int j = 0; j < rows && row < 4; ++j, ++row) {
      for (int b = 0; b < 4; ++b) {
        TkvcxDBEdit* box = FCustomEdits[static_cast<size_t>(4 * row + b)];
        // Box b shows a field only when the row kind has that many boxes and an in-use field
        // remains.
        const auto* field = b < k && next < inUse.size() ? dynamic_cast<memtable::TField*>(inUse[next]->Field()) : nullptr;
        if (!field) {
          hide(box);
          continue;
        }
        TCustomFieldSlot* slot = inUse[next++];
        // A slot named "Birthday" gives the watermark "custom:birthday" and the tip header
        // "Birthday (custom)".
        box->SetDataBinding(&FDataModule->tblContacts, field->FieldName());
        box->SetWatermark(ToQString("custom:" + LowerCase(slot->Name())));
        box->setVisible(true);
        TSingleViewEditInfo* info = nullptr;
        if (FEdits->FindInfo(box, info) && info->ScreenTip) info->ScreenTip->Header = ToQString(slot->Name() + " (custom)");
        // The box joins column b of its row kind, so it takes that sizer's x and width.
        FCustomSizers[static_cast<size_t>(k - 1)][static_cast<size_t>(b)]->Controls.push_back(box);
      }
    }
  }
  // Boxes of every row left unused are hidden and unbound.
  for (int i = 4 * row; i < CustomBoxCount; ++i) hide(FCustomEdits[static_cast<size_t>(i)]);
  // Arranges again so the boxes just added to sizers get their positions.
  ArrangeFieldSizers();
}

// ---- Settings ----

void TSingleViewPanel::ApplySettings(const TProgramSettings& Settings) {
  // setChecked does not emit triggered, so this doesn't loop back into SetLabels; the tag panel
  // mode is applied later, through the event queue.
  for (TkvcxDBEdit* edit : FSingleViewEdits) edit->SetWatermarkEnabled(Settings.LabelsOn());
  actLabels->setChecked(Settings.LabelsOn());
  PostApplyTagPanelMode();
}

void TSingleViewPanel::SetLabels(bool On) {
  if (FDataModule) {
    FDataModule->GetSettings().SetLabelsOn(On);
    ApplySettings(FDataModule->GetSettings());
  }
  ShowSingleView();
}

// ---- Current field ----

void TSingleViewPanel::EditEntered(TkvcxDBEdit* Edit) {
  // FEnteringEdit makes GridFocusedFieldChanged ignore the grid while OnCurrentFieldChanged runs,
  // so the box's field stays current.
  FEnteringEdit = true;
  memtable::TField* field =
      Edit->DataSource() && !Edit->DataField().empty() ? Edit->DataSource()->FindField(Edit->DataField()) : nullptr;
  if (field) {
    SetCurrentField(field);
    if (OnCurrentFieldChanged) OnCurrentFieldChanged(field);
  }
  FEnteringEdit = false;
}

void TSingleViewPanel::SetCurrentField(memtable::TField* Field) { FCurrentField = Field; }

void TSingleViewPanel::GridFocusedFieldChanged(memtable::TField* Field) {
  if (!FEnteringEdit) FCurrentField = Field;
}

TkvcxDBEdit* TSingleViewPanel::EditForField(const memtable::TField* Field) const {
  if (!Field || !FDataModule) return nullptr;
  // Returns the first box whose field in tblContacts is Field.
  for (TkvcxDBEdit* edit : FSingleViewEdits)
    if (edit->DataSource() == &FDataModule->tblContacts && !edit->DataField().empty() &&
        edit->DataSource()->FindField(edit->DataField()) == Field)
      return edit;
  return nullptr;
}

// false when no box shows the field; otherwise it focuses the box and selects SelLength characters
// from SelStart.
bool TSingleViewPanel::FocusField(memtable::TField* Field, int32_t SelStart, int32_t SelLength) {
  TkvcxDBEdit* edit = EditForField(Field);
  if (!edit) return false;
  SetCurrentField(Field);
  edit->setFocus(Qt::OtherFocusReason);
  edit->setSelection(SelStart, SelLength);
  return true;
}

void TSingleViewPanel::PrepareEditMenu(TkvcxDBEdit* Edit) {
  // Enabled only in the web and e-mail boxes.
  actGetURLFromEmail->setEnabled(Edit == ebWeb || Edit == ebEmail);
}

bool TSingleViewPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == grpContact && Event->type() == QEvent::Resize) {
    // The venue and custom panels take the new width at once, while the box arrangement waits for
    // the timer.
    pnlVenueFields->resize(grpContact->width(), pnlVenueFields->height());
    pnlCustomFields->resize(grpContact->width(), pnlCustomFields->height());
    tmrArrange->start();
  } else if (Event->type() == QEvent::FocusIn) {
    // Only the group box and the registered boxes have this filter installed.
    if (auto* edit = qobject_cast<TkvcxDBEdit*>(Watched)) EditEntered(edit);
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---- Context panel ----

bool TSingleViewPanel::ContextSplitterClosed() const {
  const QList<int> sizes = splContext->sizes();
  // The context pane counts as closed when its size is 0.
  return sizes.size() > 1 && sizes[1] == 0;
}

void TSingleViewPanel::ApplyContextPanel() {
  // The state the splitter was last moved into: a hidden panel has no size either, and must
  // still come back when the splitter is open.
  if (!FContextClosed) pnlContext->show();
}

// ---- Screen tips ----

const TdxScreenTip* TSingleViewPanel::ScreenTipFor(const QWidget* Control) const {
  if (!Control) return nullptr;
  // Mouse events over a text edit arrive at its viewport, so both give the context tip.
  if (Control == memContext || Control == memContext->viewport()) return &stContext;
  TSingleViewEditInfo* info = nullptr;
  return FEdits->FindInfo(Control, info) ? info->ScreenTip : nullptr;
}

int TSingleViewPanel::GlyphIndex(const TdxScreenTip* Tip) const {
  // Returns the first glyph recorded for Tip, or -1.
  for (const auto& [tip, index] : FGlyphs)
    if (tip == Tip) return index;
  return -1;
}

void TSingleViewPanel::ApplyScreenTipGlyphs(const std::function<QPixmap(int Index)>& LargeImage) {
  if (!LargeImage) return;
  for (const auto& [tip, index] : FGlyphs) {
    QPixmap picture = LargeImage(index);
    // Pictures that are not 32 by 32 are scaled to fit while keeping their aspect; a null picture
    // stays null.
    if (!picture.isNull() && picture.size() != QSize(32, 32))
      picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    tip->Picture = picture;
  }
}

// ---- Tag panel ----

void TSingleViewPanel::PostApplyTagPanelMode() {
  // Queued, so the mode is applied after the current event has been handled.
  QMetaObject::invokeMethod(this, [this] { ApplyTagPanelMode(); }, Qt::QueuedConnection);
}

void TSingleViewPanel::ApplyTagPanelMode() {
  const TUserTagsPanelVisibility mode =
      FDataModule ? FDataModule->GetSettings().UserTagsPanel() : TUserTagsPanelVisibility::Auto;
  // Hide never shows the panel and Show always does; Auto shows it only when it has groups.
  const bool visible = mode != TUserTagsPanelVisibility::Hide &&
                       (mode == TUserTagsPanelVisibility::Show || !FUserTagPanel->IsEmpty());
  pnlUserTagsHost->setVisible(visible);
  if (visible && FDataModule) {
    TUserTagManager& manager = FDataModule->GetUserTagManager();
    if (manager.IsSchemeEmpty())
      FUserTagPanel->SetScheme(TUserTagScheme());
    else
      FUserTagPanel->SetScheme(manager.GetScheme());
    // A panel that has just become visible gets the current scheme and is notified to read the
    // row's values; the ribbon buttons update later, through the queue.
    manager.Notify(utnRowChanged, FTagView.get());
  }
  QMetaObject::invokeMethod(this, [this] { UpdateRibbonButtons(); }, Qt::QueuedConnection);
}

void TSingleViewPanel::SetTagPanelMode(int Kind) {
  // The stored mode is Auto whenever Auto gives the same result. Kind 1 stores Hide only when
  // groups exist, and Kind 2 stores Show only when none exist; Kind 0 always stores Auto.
  const bool hasGroups = !FUserTagPanel->IsEmpty();
  TUserTagsPanelVisibility mode = TUserTagsPanelVisibility::Auto;
  if (Kind == 1 && hasGroups) mode = TUserTagsPanelVisibility::Hide;
  if (Kind == 2 && !hasGroups) mode = TUserTagsPanelVisibility::Show;
  if (FDataModule) FDataModule->GetSettings().SetUserTagsPanel(mode);
  PostApplyTagPanelMode();
}

void TSingleViewPanel::RefreshUserTagsPanel() {
  // Until FinishCreation the stored setting is left unchanged and only applied.
  if (FCreating)
    PostApplyTagPanelMode();
  else
    SetTagPanelMode(0);
}

void TSingleViewPanel::ReloadFromRecord() {
  for (TkvcxDBEdit* edit : FSingleViewEdits) edit->RecordChanged();
  if (FDataModule) FDataModule->RefreshContextDisplay();
  RefreshUserTagValues();
}

void TSingleViewPanel::RefreshUserTagValues() {
  // Without an IsSingleViewActive check the notification always goes out; with one, only while the
  // single view is active.
  if (IsSingleViewActive && !IsSingleViewActive()) return;
  if (FDataModule) FDataModule->GetUserTagManager().Notify(utnRowChanged, FTagView.get());
}

void TSingleViewPanel::UpdateRibbonButtons() {
  // A venue count other than all, 2 or 0 leaves all three unchecked.
  actVenuesAll->setChecked(FVenueCount == VenueBoxCount);
  actVenuesSome->setChecked(FVenueCount == 2);
  actVenuesNone->setChecked(FVenueCount == 0);
  actCustomAll->setChecked(FCustomFieldMode == 4);
  actCustomSome->setChecked(FCustomFieldMode == 2);
  actCustomNone->setChecked(FCustomFieldMode == 0);
  // isVisibleTo reflects the host's own state even while the panel itself is hidden.
  actTags->setChecked(pnlUserTagsHost->isVisibleTo(this));
  if (OnUpdateRibbonButtons) OnUpdateRibbonButtons();
}
