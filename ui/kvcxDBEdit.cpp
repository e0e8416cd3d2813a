#include "ui/kvcxDBEdit.h"

#include <QPainter>

#include "ui/uiStrings.h"

TkvcxDBEdit::TkvcxDBEdit(QWidget* Parent) : QLineEdit(Parent) {
  FWatermarkFont.Font = font();
  connect(this, &QLineEdit::editingFinished, this, [this] { StoreToField(); });
  connect(this, &QLineEdit::textEdited, this, [this] { BeginTypingEdit(); });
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
  FTypingEdit = false;
  update();
}

void TkvcxDBEdit::BeginTypingEdit() {
  memtable::TField* Field = BoundField();
  if (FLoading || !Field) return;
  const TDataSetState State = FDataSource->State();
  if (State == dsEdit || State == dsInsert || FDataSource->IsEmpty()) return;
  FDataSource->Edit();
  FTypingEdit = true;
}

void TkvcxDBEdit::UpdateRecord() {
  // Only text the user changed: the other editors still show the values loaded before the
  // caller wrote its own.
  memtable::TField* Field = BoundField();
  if (FLoading || !Field || !isModified()) return;
  const TDataSetState State = FDataSource->State();
  if (State != dsEdit && State != dsInsert) return;
  Field->SetAsString(FromQString(text()));
  setModified(false);
}

void TkvcxDBEdit::StoreToField() {
  memtable::TField* Field = BoundField();
  if (FLoading || !Field) return;
  const TDataSetState State = FDataSource->State();
  const bool WasEditing = State == dsEdit || State == dsInsert;
  // An empty table has no record to write to, unless a new one is being made.
  if (!WasEditing && FDataSource->IsEmpty()) return;
  const std::string Value = FromQString(text());
  if (Field->AsString() == Value) return;
  if (!WasEditing) FDataSource->Edit();
  Field->SetAsString(Value);
  setModified(false);
  // An edit this editor began (by storing or by typing) ends here, and a new record that now
  // holds a typed value is added, so that it counts; another edit of the caller's stays theirs.
  if (!WasEditing || FTypingEdit || State == dsInsert) {
    FTypingEdit = false;
    FDataSource->Post();
  }
}
