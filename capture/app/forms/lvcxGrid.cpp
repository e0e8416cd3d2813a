#include "capture/app/forms/lvcxGrid.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

// ---- the view ----

TLVcxGridDBTableView::TLVcxGridDBTableView(QWidget* Parent) : QTableView(Parent) {}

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
  if (static_cast<size_t>(Column) >= FCustomizable.size()) FCustomizable.resize(static_cast<size_t>(Column) + 1, true);
  FCustomizable[static_cast<size_t>(Column)] = Value;
}

bool TLVcxGridDBTableView::ColumnCustomizable(int Column) const {
  return Column < 0 || static_cast<size_t>(Column) >= FCustomizable.size() || FCustomizable[static_cast<size_t>(Column)];
}

QString TLVcxGridDBTableView::ColumnCaption(int Column) const {
  return model() ? model()->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

TLVcxGridCustomizationPopup* TLVcxGridDBTableView::CustomizationPopup() {
  if (!FPopup) FPopup = new TLVcxGridCustomizationPopup(this);
  return FPopup;
}

void TLVcxGridDBTableView::ShowCustomizationPopup(const QPoint& GlobalPos) { CustomizationPopup()->Popup(GlobalPos); }

// ---- the check list ----

TLVcxColumnCheckList::TLVcxColumnCheckList(QWidget* Parent) : QWidget(Parent) { setObjectName("CheckList"); }

void TLVcxColumnCheckList::EndUpdate() {
  if (--FUpdateCount == 0) Arrange();
}

void TLVcxColumnCheckList::Clear() {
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
  return Width + 8;
}

int TLVcxColumnCheckList::RowHeight() const {
  int Height = QCheckBox(QStringLiteral("X")).sizeHint().height();
  for (QCheckBox* Line : FLines) Height = std::max(Height, Line->sizeHint().height());
  return Height;
}

QSize TLVcxColumnCheckList::ContentSize() const {
  const int Count = static_cast<int>(FLines.size());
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
  LinkLabel->installEventFilter(this);
  LinkLabel->hide();
}

void TLVcxGridCustomizationPopup::SetOnAddCustomFields(std::function<void(QObject* Sender)> Handler) {
  FOnAddCustomFields = std::move(Handler);
  PlaceLinkLabel();
}

void TLVcxGridCustomizationPopup::FillColumnList() {
  CheckList->BeginUpdate();
  CheckList->Clear();
  if (QAbstractItemModel* Model = FView->model()) {
    QHeaderView* Header = FView->horizontalHeader();
    for (int Visual = 0; Visual < Model->columnCount(); ++Visual) {
      const int Column = Header->logicalIndex(Visual);
      if (Column < 0 || !FView->ColumnCustomizable(Column)) continue;
      QString Text = FView->ColumnCaption(Column);
      if (FView->ColumnTag(Column) == 1) Text.prepend(QStringLiteral("Custom:"));
      QCheckBox* Line = CheckList->AddLine(Text, !FView->isColumnHidden(Column), Column);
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
  int Columns = PerColumn > 0 ? ListHeight / PerColumn + (ListHeight % PerColumn ? 1 : 0) : Lines;
  Columns = std::clamp(Columns, 1, Lines);
  for (;;) {
    CheckList->SetColumnCount(Columns);
    RecomputeSizeAndPosition();
    ++Columns;
    const bool Fits = y() >= Area.top() && y() + height() <= AreaBottom;
    // One line per column is as low as the list gets.
    if (Fits || Columns > Lines) break;
  }
  if (x() + width() > AreaRight) {
    const int Fitting = (AreaRight - x() - 2 * frameWidth()) / std::max(CheckList->ColumnWidth(), 1);
    CheckList->SetColumnCount(std::max(Fitting, 1));
    RecomputeSizeAndPosition();
  }
}

void TLVcxGridCustomizationPopup::Popup(const QPoint& GlobalPos) {
  FPosition = GlobalPos;
  FillColumnList();
  CheckList->SetColumnCount(1);
  RecomputeSizeAndPosition();
  AdjustPosition();
  show();
}

bool TLVcxGridCustomizationPopup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == LinkLabel && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && FOnAddCustomFields) {
    FOnAddCustomFields(this);
    return true;
  }
  return QFrame::eventFilter(Watched, Event);
}
