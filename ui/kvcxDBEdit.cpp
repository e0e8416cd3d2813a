#include "ui/kvcxDBEdit.h"

#include <QPainter>

#include "ui/uiStrings.h"

TkvcxDBEdit::TkvcxDBEdit(QWidget* Parent) : QLineEdit(Parent) {
  FWatermarkFont.Font = font();
  connect(this, &QLineEdit::editingFinished, this, [this] { StoreToField(); });
}

TkvcxDBEdit::~TkvcxDBEdit() {
  if (FDataSource) FDataSource->RemoveLink(this);
}

void TkvcxDBEdit::SetWatermark(const QString& Value) {
  if (Value == FWatermark) return;
  FWatermark = Value;
  update();
}

void TkvcxDBEdit::SetWatermarkEnabled(bool Value) {
  if (Value == FWatermarkEnabled) return;
  FWatermarkEnabled = Value;
  update();
}

void TkvcxDBEdit::SetWatermarkFont(const TkvcxWatermarkFont& Value) {
  if (Value == FWatermarkFont) return;
  FWatermarkFont = Value;
  update();
}

void TkvcxDBEdit::paintEvent(QPaintEvent* Event) {
  QLineEdit::paintEvent(Event);
  if (hasFocus() || !text().isEmpty()) return;
  if (!FWatermarkEnabled || FWatermark.isEmpty()) return;
  QPainter Painter(this);
  Painter.setFont(FWatermarkFont.Font);
  Painter.setPen(FWatermarkFont.Color);
  Painter.setBrush(Qt::NoBrush);
  Painter.drawText(rect().adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FWatermark);
}

void TkvcxDBEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  update();
}

void TkvcxDBEdit::SetDataBinding(memtable::TMemTable* DataSource, const std::string& DataField) {
  if (FDataSource) FDataSource->RemoveLink(this);
  FDataSource = DataSource;
  FDataField = DataField;
  if (FDataSource) FDataSource->AddLink(this);
  LoadFromField();
}

memtable::TField* TkvcxDBEdit::BoundField() const {
  if (!FDataSource || FDataField.empty() || !FDataSource->Active()) return nullptr;
  return FDataSource->FindField(FDataField);
}

void TkvcxDBEdit::LoadFromField() {
  memtable::TField* Field = BoundField();
  const std::string Value = Field && !FDataSource->IsEmpty() ? Field->AsString() : std::string();
  FLoading = true;
  setText(ToQString(Value));
  FLoading = false;
  update();
}

void TkvcxDBEdit::StoreToField() {
  memtable::TField* Field = BoundField();
  if (FLoading || !Field || FDataSource->IsEmpty()) return;
  const std::string Value = FromQString(text());
  if (Field->AsString() == Value) return;
  const bool WasEditing = FDataSource->State() == dsEdit || FDataSource->State() == dsInsert;
  if (!WasEditing) FDataSource->Edit();
  Field->SetAsString(Value);
  // An edit this editor started ends here; one the caller started stays theirs to post.
  if (!WasEditing) FDataSource->Post();
}
