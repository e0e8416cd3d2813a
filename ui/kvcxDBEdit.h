#pragma once
// A text editor bound to one field of an in-memory table that shows a hint text, the
// watermark, in its own font and colour while it is empty and not focused (the single-record
// view shows "first", "last", "title" in its empty edits). Qt's placeholder text would stay
// visible while the editor has the focus, so the editor paints the watermark itself.

#include <QColor>
#include <QFont>
#include <QLineEdit>

#include <string>

#include "platform/memtable/memtable.h"

// The watermark's font with its colour.
struct TkvcxWatermarkFont {
  QFont Font;
  QColor Color{128, 128, 192};
  bool operator==(const TkvcxWatermarkFont&) const = default;
};

class IkvcxWatermark {
public:
  virtual ~IkvcxWatermark() = default;
  virtual QString GetWatermark() const = 0;
  virtual void SetWatermark(const QString& Value) = 0;
  virtual bool GetWatermarkEnabled() const = 0;
  virtual void SetWatermarkEnabled(bool Value) = 0;
  virtual TkvcxWatermarkFont GetWatermarkFont() const = 0;
  virtual void SetWatermarkFont(const TkvcxWatermarkFont& Value) = 0;
};

class TkvcxDBEdit : public QLineEdit, public IkvcxWatermark, public memtable::TMemTableLink {
  Q_OBJECT
public:
  explicit TkvcxDBEdit(QWidget* Parent = nullptr);
  ~TkvcxDBEdit() override;

  QString GetWatermark() const override { return FWatermark; }
  void SetWatermark(const QString& Value) override;
  bool GetWatermarkEnabled() const override { return FWatermarkEnabled; }
  void SetWatermarkEnabled(bool Value) override;
  TkvcxWatermarkFont GetWatermarkFont() const override { return FWatermarkFont; }
  void SetWatermarkFont(const TkvcxWatermarkFont& Value) override;

  // The field the editor shows and edits; the table must outlive the binding (or be
  // released first with SetDataBinding(nullptr, "")). A field the table lacks shows nothing.
  void SetDataBinding(memtable::TMemTable* DataSource, const std::string& DataField);
  memtable::TMemTable* DataSource() const { return FDataSource; }
  const std::string& DataField() const { return FDataField; }

  // The table's notifications: the editor shows the current record's value.
  void DataSetChanged() override { LoadFromField(); }
  void RecordChanged() override { LoadFromField(); }
  void DataSetScrolled() override { LoadFromField(); }
  // A post is under way: text the user typed here and has not stored yet goes into the record.
  void UpdateRecord() override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  memtable::TField* BoundField() const;
  void LoadFromField();
  // The typed text goes to the field of the current record when the editing ends.
  void StoreToField();
  // The first key typed puts the record into editing, so that a move or a view change posts it.
  void BeginTypingEdit();

  QString FWatermark;
  bool FWatermarkEnabled = true;
  TkvcxWatermarkFont FWatermarkFont;
  memtable::TMemTable* FDataSource = nullptr;
  std::string FDataField;
  bool FLoading = false;
  bool FTypingEdit = false;  // the record's edit was begun by typing here
};
