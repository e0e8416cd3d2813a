/*
 * One fixed-height row built in code, with a bold caption, a read-only mode combo at a fixed
 * position, and a value combo that fills the rest of the width. The value combo is visible only
 * while the mode combo's index is 1. Every change to the mode, including those made by the
 * setters, ends in UpdateValueBox, and every resize ends in PlaceValueBox. The owner reads the row
 * back through IsValueMode, GetValue and GetSourceField.
 */
#include "exporter/targets/crm/pages/GoldmineFieldMappingWidget.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

#include "exporter/forms/zanPageKit.h"
#include "platform/classes.h"
#include "ui/uiStrings.h"

namespace goldmine_mapping_row {
// Pixel geometry of the row. kModeLeft and kModeWidth match the 190 and 125 widths of the mapping
// page's column headers.
constexpr int kRowHeight = 31;
constexpr int kModeLeft = 190;
constexpr int kModeWidth = 125;
constexpr int kBoxTop = 4;
constexpr int kBoxHeight = 21;
constexpr int kGap = 8;
}  // namespace goldmine_mapping_row

TGoldmineFieldMappingWidget::TGoldmineFieldMappingWidget(QWidget* Parent) : QFrame(Parent) {
  using namespace goldmine_mapping_row;
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(kRowHeight);
  CaptionLabel = new QLabel(this);
  CaptionLabel->setObjectName("CaptionLabel");
  QFont bold = CaptionLabel->font();
  bold.setBold(true);
  CaptionLabel->setFont(bold);
  CaptionLabel->move(16, 8);
  ModeBox = new QComboBox(this);
  ModeBox->setObjectName("ModeBox");
  ModeBox->setEditable(false);
  // The style's hint is clamped between 21 and the 31-pixel row. A hint of 24 gives 24, and the
  // top becomes min(4, (31 - 24) / 2) = 3.
  const int boxHeight = std::min(kRowHeight, std::max(kBoxHeight, ModeBox->sizeHint().height()));
  ModeBox->setGeometry(kModeLeft, std::min(kBoxTop, (kRowHeight - boxHeight) / 2), kModeWidth, boxHeight);
  ValueBox = pagekit::NewCombo(this, "ValueBox", true);
  setTabOrder(ModeBox, ValueBox);
  PlaceValueBox();
  connect(ModeBox, &QComboBox::currentIndexChanged, this, [this](int) { UpdateValueBox(); });
  UpdateValueBox();
}

void TGoldmineFieldMappingWidget::SetCaption(const std::string& Text) {
  using namespace goldmine_mapping_row;
  CaptionLabel->setText(ToQString(Text));
  // The caption keeps clear of the mode box.
  const QSize hint = CaptionLabel->sizeHint();
  // The width is capped at 190 - 16 - 8 = 166, so a long caption is cut short 8 pixels before the
  // mode box; the tooltip still shows the whole text.
  CaptionLabel->resize(std::min(hint.width(), kModeLeft - 16 - kGap), hint.height());
  CaptionLabel->move(16, (kRowHeight - hint.height()) / 2);
  CaptionLabel->setToolTip(ToQString(Text));
}

void TGoldmineFieldMappingWidget::SetSourceFields(const TStringList& List) {
  // Signals are blocked so that refilling does not run UpdateValueBox once per item; it is called
  // once at the end instead.
  const QSignalBlocker block(ModeBox);
  ModeBox->clear();
  ModeBox->addItem("None");
  ModeBox->addItem("Set to value ->");
  for (int i = 0; i < List.Count(); ++i) ModeBox->addItem(ToQString(List.Strings(i)));
  ModeBox->setCurrentIndex(0);
  UpdateValueBox();
}

bool TGoldmineFieldMappingWidget::IsValueMode() const { return ModeBox->currentIndex() == 1; }

std::string TGoldmineFieldMappingWidget::GetSourceField() const {
  // Only indexes above 1 are exporter fields; 0 is "None" and 1 is the value mode.
  return ModeBox->currentIndex() > 1 ? FromQString(ModeBox->currentText()) : std::string();
}

std::string TGoldmineFieldMappingWidget::GetValue() const { return FromQString(ValueBox->currentText()); }

void TGoldmineFieldMappingWidget::SetValue(const std::string& Text) { ValueBox->setEditText(ToQString(Text)); }

void TGoldmineFieldMappingWidget::SetValueMode(bool On) {
  // Turning value mode off when an exporter field is selected leaves that selection as it is.
  if (On)
    ModeBox->setCurrentIndex(1);
  else if (ModeBox->currentIndex() == 1)
    ModeBox->setCurrentIndex(0);
  UpdateValueBox();
}

void TGoldmineFieldMappingWidget::SetSourceField(const std::string& Name) {
  // The search starts at 2, past the two fixed items. If names repeat, the last match wins.
  int index = -1;
  if (!Name.empty())
    for (int i = 2; i < ModeBox->count(); ++i)
      if (FromQString(ModeBox->itemText(i)) == Name) index = i;
  ModeBox->setCurrentIndex(index < 0 ? 1 : index);
  UpdateValueBox();
}

void TGoldmineFieldMappingWidget::Reset() {
  SetValue("");
  SetValueMode(true);
}

void TGoldmineFieldMappingWidget::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  PlaceValueBox();
}

void TGoldmineFieldMappingWidget::UpdateValueBox() { ValueBox->setVisible(IsValueMode()); }

void TGoldmineFieldMappingWidget::PlaceValueBox() {
  using namespace goldmine_mapping_row;
  // Anchored left, top and right: it fills the row beside the mode box.
  const int left = ModeBox->geometry().right() + 1 + kGap;
  // With a width of 500, left is 190 + 125 + 8 = 323 and the width is 500 - 8 - 323 = 169. The
  // width is clamped at 0 for narrow rows.
  ValueBox->setGeometry(left, ModeBox->y(), std::max(0, width() - kGap - left), ModeBox->height());
}
