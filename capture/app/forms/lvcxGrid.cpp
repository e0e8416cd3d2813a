/*
 * Keeps the contacts grid's per-column tags, customisable flags and layout names in vectors
 * indexed by logical column, grown on demand. A layout always passes through an in-memory ini:
 * storing builds one and writes it out as a file, a stream or registry keys, and restoring loads
 * one back before RestoreFromIni applies it. With auto-width, FitColumnsToWidth shares the
 * viewport's width among the shown columns; FFitting keeps the header's own resizes from starting
 * another fit, and updateGeometries queues at most one deferred fit through FFitPending. The view
 * creates its pop-up on first use; Popup fills the check list in display order, sizes it at one
 * column, then spreads it over more columns until it fits the screen, and each check line hides or
 * shows its column at once.
 */
#include "capture/app/forms/lvcxGrid.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

// ---- the view ----

TLVcxGridDBTableView::TLVcxGridDBTableView(QWidget* Parent) : QTableView(Parent) {}

// A negative column is ignored; the vector grows with 0 for columns never tagged, so
// SetColumnTag(3, 1) on an empty vector leaves {0, 0, 0, 1}.
void TLVcxGridDBTableView::SetColumnTag(int Column, int Tag) {
  if (Column < 0) return;
  if (static_cast<size_t>(Column) >= FTags.size()) FTags.resize(static_cast<size_t>(Column) + 1, 0);
  FTags[static_cast<size_t>(Column)] = Tag;
}

int TLVcxGridDBTableView::ColumnTag(int Column) const {
  return Column >= 0 && static_cast<size_t>(Column) < FTags.size() ? FTags[static_cast<size_t>(Column)] : 0;
}

void TLVcxGridDBTableView::SetColumnCustomizable(int Column, bool Value) {
  if (Column < 0) return;
  // Grown with true, so columns never set stay customisable, just as ColumnCustomizable answers
  // true for any column outside the vector.
  if (static_cast<size_t>(Column) >= FCustomizable.size()) FCustomizable.resize(static_cast<size_t>(Column) + 1, true);
  FCustomizable[static_cast<size_t>(Column)] = Value;
}

bool TLVcxGridDBTableView::ColumnCustomizable(int Column) const {
  return Column < 0 || static_cast<size_t>(Column) >= FCustomizable.size() || FCustomizable[static_cast<size_t>(Column)];
}

QString TLVcxGridDBTableView::ColumnCaption(int Column) const {
  return model() ? model()->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// Made a child of the view, so Qt's parent-child ownership deletes it with the view.
TLVcxGridCustomizationPopup* TLVcxGridDBTableView::CustomizationPopup() {
  if (!FPopup) FPopup = new TLVcxGridCustomizationPopup(this);
  return FPopup;
}

void TLVcxGridDBTableView::ShowCustomizationPopup(const QPoint& GlobalPos) { CustomizationPopup()->Popup(GlobalPos); }

// ---- the view's layout ----

void TLVcxGridDBTableView::SetColumnName(int Column, const QString& Name) {
  if (Column < 0) return;
  if (static_cast<size_t>(Column) >= FNames.size()) FNames.resize(static_cast<size_t>(Column) + 1);
  FNames[static_cast<size_t>(Column)] = Name;
}

QString TLVcxGridDBTableView::ColumnName(int Column) const {
  // A name set to an empty string falls back to the caption, the same as a column never named.
  if (Column >= 0 && static_cast<size_t>(Column) < FNames.size() && !FNames[static_cast<size_t>(Column)].isEmpty())
    return FNames[static_cast<size_t>(Column)];
  return ColumnCaption(Column);
}

void TLVcxGridDBTableView::StoreToIni(TCustomIniFile& Ini) const {
  const QHeaderView* header = horizontalHeader();
  const int count = model() ? model()->columnCount() : 0;
  Ini.WriteInteger("Layout", "Columns", count);
  // Sections are numbered by display position and logicalIndex maps back, so when logical column 2
  // has been dragged first, "Column0" holds column 2's name.
  for (int visual = 0; visual < count; ++visual) {
    const int column = header->logicalIndex(visual);
    const std::string section = "Column" + std::to_string(visual);
    const bool hidden = isColumnHidden(column);
    Ini.WriteString(section, "Name", FromQString(ColumnName(column)));
    Ini.WriteBool(section, "Visible", !hidden);
    Ini.WriteInteger(section, "Width", hidden ? 0 : header->sectionSize(column));
  }
}

void TLVcxGridDBTableView::RestoreFromIni(TCustomIniFile& Ini) {
  if (!model()) return;
  QHeaderView* header = horizontalHeader();
  const int columns = model()->columnCount();
  // Entries beyond the sections the file has cannot exist, so "Columns" bounds nothing more.
  TStringList sections;
  Ini.ReadSections(sections);
  const int count = std::min(Ini.ReadInteger("Layout", "Columns", 0), sections.Count());
  // Marks columns already claimed, so two entries with the same name take two different columns:
  // with two columns captioned "Phone", the first entry takes the lower index and the second the
  // next one.
  std::vector<bool> placed(static_cast<size_t>(columns), false);
  int position = 0;
  // Set so the resizes and moves below neither fit the columns nor queue a fit through
  // updateGeometries; one fit runs after the loop.
  FFitting = true;
  for (int i = 0; i < count; ++i) {
    const std::string section = "Column" + std::to_string(i);
    const QString name = ToQString(Ini.ReadString(section, "Name", ""));
    // A nameless entry, or one naming no column left, is skipped without using a position, so the
    // next applied column takes that place.
    if (name.isEmpty()) continue;
    int column = -1;
    for (int c = 0; c < columns && column < 0; ++c)
      if (!placed[static_cast<size_t>(c)] && ColumnName(c) == name) column = c;
    if (column < 0) continue;
    placed[static_cast<size_t>(column)] = true;
    // A missing "Visible" value keeps the column's present state.
    const bool visible = Ini.ReadBool(section, "Visible", !isColumnHidden(column));
    setColumnHidden(column, !visible);
    const int width = Ini.ReadInteger(section, "Width", 0);
    if (visible && width > 0) header->resizeSection(column, width);
    // Position counts only applied entries, so restored columns come first in file order and the
    // others keep their relative order after them.
    header->moveSection(header->visualIndex(column), position++);
  }
  FFitting = false;
  FitColumnsToWidth();
}

void TLVcxGridDBTableView::StoreToIniFile(const std::string& FileName) const {
  TkvrMemIniFile ini;
  StoreToIni(ini);
  TStringStream text;
  ini.SaveToStream(text);
  WriteStringToFile(FileName, text.DataString());
}

bool TLVcxGridDBTableView::RestoreFromIniFile(const std::string& FileName) {
  if (!fileutils::FileExists(FileName)) return false;
  TkvrMemIniFile ini;
  ini.LoadFromFile(FileName);
  RestoreFromIni(ini);
  return true;
}

void TLVcxGridDBTableView::StoreToStream(TStream& Stream) const {
  TkvrMemIniFile ini;
  StoreToIni(ini);
  ini.SaveToStream(Stream);
}

void TLVcxGridDBTableView::RestoreFromStream(TStream& Stream) {
  TkvrMemIniFile ini;
  ini.LoadFromStream(Stream);
  RestoreFromIni(ini);
}

// Each ini section becomes the sub-key Key\Section, created when absent; a sub-key that cannot be
// opened is skipped and the other sections are still written.
void TLVcxGridDBTableView::StoreToRegistry(const std::string& Key) const {
  TkvrMemIniFile ini;
  StoreToIni(ini);
  TStringList sections;
  ini.ReadSections(sections);
  TRegistry reg;
  for (int i = 0; i < sections.Count(); ++i) {
    if (!reg.OpenKey(Key + "\\" + sections.Strings(i), true)) continue;
    TStringList names;
    ini.ReadSection(sections.Strings(i), names);
    for (int k = 0; k < names.Count(); ++k)
      reg.WriteString(names.Strings(k), ini.ReadString(sections.Strings(i), names.Strings(k), ""));
    reg.CloseKey();
  }
}

bool TLVcxGridDBTableView::RestoreFromRegistry(const std::string& Key) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(Key)) return false;
  // The sub-key names are read before the parent key is closed; each sub-key's string values then
  // rebuild an ini section so the same RestoreFromIni applies.
  const std::vector<std::string> sections = reg.GetKeyNames();
  reg.CloseKey();
  TkvrMemIniFile ini;
  for (const std::string& section : sections) {
    if (!reg.OpenKeyReadOnly(Key + "\\" + section)) continue;
    for (const std::string& name : reg.GetValueNames()) {
      try {
        ini.WriteString(section, name, reg.ReadString(name));
      } catch (const std::exception&) {
        // A value of another type is no part of a layout.
      }
    }
    reg.CloseKey();
  }
  RestoreFromIni(ini);
  return true;
}

// The fit sets every shown width itself, so sections are left interactive and the last is not
// stretched; with Value false the fit below returns at once.
void TLVcxGridDBTableView::SetColumnAutoWidth(bool Value) {
  FAutoWidth = Value;
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  FitColumnsToWidth();
}

void TLVcxGridDBTableView::FitColumnsToWidth() {
  // Cleared first, so a later geometry change can queue a new fit even when this one returns
  // early.
  FFitPending = false;
  if (!FAutoWidth || FFitting || !model()) return;
  QHeaderView* header = horizontalHeader();
  const int available = viewport()->width();
  if (available <= 0) return;
  std::vector<int> shown;
  long long total = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (column < 0 || header->isSectionHidden(column)) continue;
    shown.push_back(column);
    // Widths count as at least 1, so a zero-width column still gets a share of the room.
    total += std::max(header->sectionSize(column), 1);
  }
  const int minimum = std::max(header->minimumSectionSize(), 1);
  // No column is made narrower than its caption needs: a window too narrow for every caption
  // scrolls instead.
  std::vector<int> floor(shown.size());
  long long floors = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    // A column's floor is its caption's size hint, but never below the header's minimum section
    // size.
    floor[i] = std::max(minimum, header->sectionSizeHint(shown[i]));
    floors += floor[i];
  }
  if (shown.empty() || total == available) return;
  FFitting = true;
  // When the captions alone fill the width, columns are only widened to their floors, never
  // narrowed.
  if (floors >= available) {
    for (size_t i = 0; i < shown.size(); ++i)
      if (header->sectionSize(shown[i]) < floor[i]) header->resizeSection(shown[i], floor[i]);
    FFitting = false;
    return;
  }
  // The room is shared in proportion to the present widths; a column whose share would be less
  // than its caption gets its caption's width, and the others share the rest.
  std::vector<bool> atFloor(shown.size(), false);
  // The room left beside the columns held at their captions, and the present widths sharing it.
  long long room = 0, free = 0;
  auto share = [&] {
    room = available;
    free = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (atFloor[i])
        room -= floor[i];
      else
        free += std::max(header->sectionSize(shown[i]), 1);
    }
  };
  // Repeats until nothing changes, since pinning one column lowers room and free together and can
  // push another share below its floor. Example: available 300, widths 100, 100, 20, floors 50,
  // 50, 80: the third's share 20*300/220 = 27 is below 80, so it is pinned; next pass room 220,
  // free 200 gives 110 and 110, and nothing more changes.
  for (bool changed = true; changed;) {
    changed = false;
    share();
    for (size_t i = 0; i < shown.size() && free > 0; ++i)
      if (!atFloor[i] && std::max(header->sectionSize(shown[i]), 1) * room / free < floor[i]) {
        atFloor[i] = true;
        changed = true;
      }
  }
  share();
  std::vector<int> widths(shown.size());
  int used = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Shares are rounded down by integer division and never set below the floor.
    widths[i] = atFloor[i] || free <= 0 ? floor[i]
                                        : std::max(floor[i], static_cast<int>(std::max(header->sectionSize(shown[i]), 1) * room / free));
    used += widths[i];
  }
  // What rounding left over goes to the last column.
  widths.back() = std::max(floor.back(), widths.back() + available - used);
  // Still inside FFitting, so these resizes queue no further fit.
  for (size_t i = 0; i < shown.size(); ++i) header->resizeSection(shown[i], widths[i]);
  FFitting = false;
}

void TLVcxGridDBTableView::ApplyBestFit() {
  FFitting = true;
  // FFitting keeps the content resizes from fitting column by column; the single fit afterwards
  // shares the width in proportion to the content widths.
  resizeColumnsToContents();
  FFitting = false;
  FitColumnsToWidth();
}

void TLVcxGridDBTableView::resizeEvent(QResizeEvent* Event) {
  QTableView::resizeEvent(Event);
  // After the base handler, so the viewport already has its new width.
  FitColumnsToWidth();
}

void TLVcxGridDBTableView::updateGeometries() {
  QTableView::updateGeometries();
  // Columns shown, hidden or dragged wider: the fit follows once the change is complete.
  if (FAutoWidth && !FFitting && !FFitPending) {
    FFitPending = true;
    // A zero-delay single shot runs after the current event is handled and is dropped if the view
    // is destroyed; FFitPending keeps several geometry updates to one queued fit.
    QTimer::singleShot(0, this, [this] { FitColumnsToWidth(); });
  }
}

// ---- the check list ----

TLVcxColumnCheckList::TLVcxColumnCheckList(QWidget* Parent) : QWidget(Parent) { setObjectName("CheckList"); }

void TLVcxColumnCheckList::EndUpdate() {
  // Arranges only when the outermost EndUpdate closes its BeginUpdate, so the two must be paired.
  if (--FUpdateCount == 0) Arrange();
}

void TLVcxColumnCheckList::Clear() {
  // Deleting a check box also ends its toggled connection to the view.
  for (QCheckBox* Line : FLines) delete Line;
  FLines.clear();
  FColumns.clear();
  if (FUpdateCount == 0) Arrange();
}

QCheckBox* TLVcxColumnCheckList::AddLine(const QString& Text, bool Checked, int Column) {
  auto* Line = new QCheckBox(Text, this);
  Line->setChecked(Checked);
  FLines.push_back(Line);
  FColumns.push_back(Column);
  if (FUpdateCount == 0) Arrange();
  return Line;
}

void TLVcxColumnCheckList::SetColumnCount(int Value) {
  FColumnCount = std::max(1, Value);
  Arrange();
}

int TLVcxColumnCheckList::ColumnWidth() const {
  int Width = 0;
  for (QCheckBox* Line : FLines) Width = std::max(Width, Line->sizeHint().width());
  // Every column is as wide as the widest line plus 8 pixels.
  return Width + 8;
}

int TLVcxColumnCheckList::RowHeight() const {
  // A sample check box sets the row height, so an empty list still has one.
  int Height = QCheckBox(QStringLiteral("X")).sizeHint().height();
  for (QCheckBox* Line : FLines) Height = std::max(Height, Line->sizeHint().height());
  return Height;
}

QSize TLVcxColumnCheckList::ContentSize() const {
  const int Count = static_cast<int>(FLines.size());
  // No more columns than lines, and the rows round up: 7 lines in 3 columns give 3 rows, so 3
  // column widths by 3 row heights.
  const int Columns = std::min(FColumnCount, std::max(Count, 1));
  const int Rows = std::max(1, (Count + Columns - 1) / Columns);
  return QSize(Columns * ColumnWidth(), Rows * RowHeight());
}

void TLVcxColumnCheckList::Arrange() {
  const int Count = static_cast<int>(FLines.size());
  const int Columns = std::min(FColumnCount, std::max(Count, 1));
  const int Rows = std::max(1, (Count + Columns - 1) / Columns);
  const int W = ColumnWidth(), H = RowHeight();
  for (int I = 0; I < Count; ++I) {
    FLines[static_cast<size_t>(I)]->setGeometry((I / Rows) * W, (I % Rows) * H, W, H);
    FLines[static_cast<size_t>(I)]->show();
  }
}

// ---- the pop-up ----

TLVcxGridCustomizationPopup::TLVcxGridCustomizationPopup(TLVcxGridDBTableView* View)
    : QFrame(View, Qt::Popup | Qt::FramelessWindowHint), FView(View) {
  // The Qt::Popup window flag closes the pop-up when the user clicks outside it.
  setObjectName("CustomizationPopup");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  CheckList = new TLVcxColumnCheckList(this);
  CheckList->move(frameWidth(), frameWidth());
  LinkLabel = new QLabel(QStringLiteral("Add custom fields..."), this);
  LinkLabel->setObjectName("LinkLabel");
  QFont Font = LinkLabel->font();
  Font.setUnderline(true);
  LinkLabel->setFont(Font);
  QPalette Palette = LinkLabel->palette();
  Palette.setColor(QPalette::WindowText, QColor(0, 102, 204));  // the hot-light colour
  LinkLabel->setPalette(Palette);
  LinkLabel->setCursor(Qt::PointingHandCursor);
  LinkLabel->setFixedHeight(17);
  LinkLabel->adjustSize();
  LinkLabel->setFixedHeight(17);
  // The filter turns a left-button release on the label into a call of the handler.
  LinkLabel->installEventFilter(this);
  LinkLabel->hide();
}

void TLVcxGridCustomizationPopup::SetOnAddCustomFields(std::function<void(QObject* Sender)> Handler) {
  FOnAddCustomFields = std::move(Handler);
  // Setting or clearing the handler shows or hides the link; the pop-up's size follows only at the
  // next RecomputeSizeAndPosition.
  PlaceLinkLabel();
}

void TLVcxGridCustomizationPopup::FillColumnList() {
  CheckList->BeginUpdate();
  CheckList->Clear();
  if (QAbstractItemModel* Model = FView->model()) {
    QHeaderView* Header = FView->horizontalHeader();
    // Lines follow the header's display order, while each line keeps its logical column.
    for (int Visual = 0; Visual < Model->columnCount(); ++Visual) {
      const int Column = Header->logicalIndex(Visual);
      if (Column < 0 || !FView->ColumnCustomizable(Column)) continue;
      QString Text = FView->ColumnCaption(Column);
      if (FView->ColumnTag(Column) == 1) Text.prepend(QStringLiteral("Custom:"));
      QCheckBox* Line = CheckList->AddLine(Text, !FView->isColumnHidden(Column), Column);
      // The lambda keeps the logical column, so each toggle hides or shows that column at once,
      // while the pop-up is still open.
      connect(Line, &QCheckBox::toggled, FView, [View = FView, Column](bool Checked) { View->setColumnHidden(Column, !Checked); });
    }
  }
  CheckList->EndUpdate();
}

void TLVcxGridCustomizationPopup::PlaceLinkLabel() {
  if (!FOnAddCustomFields) {
    LinkLabel->hide();
    return;
  }
  // Directly below the list, centred on it.
  LinkLabel->move(CheckList->x() + (CheckList->width() - LinkLabel->width()) / 2, CheckList->y() + CheckList->height());
  LinkLabel->show();
}

void TLVcxGridCustomizationPopup::RecomputeSizeAndPosition() {
  QSize List = CheckList->ContentSize();
  // The list is widened to the link when it is narrower.
  if (FOnAddCustomFields && List.width() < LinkLabel->width()) List.setWidth(LinkLabel->width());
  CheckList->resize(List);
  PlaceLinkLabel();
  const int Frame = frameWidth();
  const int Height = List.height() + (FOnAddCustomFields ? LinkLabel->height() : 0);
  setFixedSize(List.width() + 2 * Frame, Height + 2 * Frame);
  // Moved back to FPosition after every resize, so the top-left corner stays where Popup put it.
  move(FPosition);
}

void TLVcxGridCustomizationPopup::AdjustPosition() {
  QScreen* Screen = QGuiApplication::screenAt(FPosition + QPoint(1, 1));
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Area = Screen->availableGeometry();
  const int AreaBottom = Area.top() + Area.height();
  const int AreaRight = Area.left() + Area.width();
  const int Top = y();
  int Available;
  // Available is the height the pop-up may use: with the area's bottom at 1000, a top at 700 and a
  // height of 500, it is 300.
  if (Top < Area.top())
    Available = Top + height() - Area.top();
  else if (Top + height() > AreaBottom)
    Available = AreaBottom - Top;
  else
    return;  // it fits
  const int VFrame = 2 * frameWidth() + (FOnAddCustomFields ? LinkLabel->height() : 0);
  const int ListHeight = CheckList->height();
  const int PerColumn = Available - VFrame;
  const int Lines = std::max(CheckList->Count(), 1);
  // The columns needed to fit the list's height, rounded up: a list 600 high with 250 per column
  // gives 3; with no room at all, one line per column.
  int Columns = PerColumn > 0 ? ListHeight / PerColumn + (ListHeight % PerColumn ? 1 : 0) : Lines;
  Columns = std::clamp(Columns, 1, Lines);
  // Each pass applies the count and sizes the pop-up before counting up, so the loop stops at the
  // first count that fits or after one line per column.
  for (;;) {
    CheckList->SetColumnCount(Columns);
    RecomputeSizeAndPosition();
    ++Columns;
    const bool Fits = y() >= Area.top() && y() + height() <= AreaBottom;
    // One line per column is as low as the list gets.
    if (Fits || Columns > Lines) break;
  }
  if (x() + width() > AreaRight) {
    // As many columns as fit between the pop-up's left edge and the area's right edge, at least
    // one; the height is not checked again after this.
    const int Fitting = (AreaRight - x() - 2 * frameWidth()) / std::max(CheckList->ColumnWidth(), 1);
    CheckList->SetColumnCount(std::max(Fitting, 1));
    RecomputeSizeAndPosition();
  }
}

void TLVcxGridCustomizationPopup::Popup(const QPoint& GlobalPos) {
  FPosition = GlobalPos;
  FillColumnList();
  // Reset to one column, since the count from an earlier pop-up would otherwise stay.
  CheckList->SetColumnCount(1);
  RecomputeSizeAndPosition();
  AdjustPosition();
  show();
}

bool TLVcxGridCustomizationPopup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == LinkLabel && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && FOnAddCustomFields) {
    // The pop-up is passed as sender, and the release is consumed.
    FOnAddCustomFields(this);
    return true;
  }
  return QFrame::eventFilter(Watched, Event);
}
