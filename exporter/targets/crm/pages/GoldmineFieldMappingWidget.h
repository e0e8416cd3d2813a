#pragma once
// One row of the GoldMine wizard's user-field mapping: the user field's caption, a mode box
// ("None", "Set to value ->" or an exporter field whose value the user field takes) and, in
// value mode only, an editable box for the fixed value with its history. Built in code.

#include <QFrame>

#include <string>

class QComboBox;
class QLabel;
class TStringList;

class TGoldmineFieldMappingWidget : public QFrame {
  Q_OBJECT
public:
  explicit TGoldmineFieldMappingWidget(QWidget* Parent = nullptr);

  void SetCaption(const std::string& Text);
  // The mode items: "None", "Set to value ->", then the list's names; "None" selected.
  void SetSourceFields(const TStringList& List);
  // "Set to value ->" is selected.
  bool IsValueMode() const;
  // The selected exporter field; empty for "None" and value mode.
  std::string GetSourceField() const;
  std::string GetValue() const;
  void SetValue(const std::string& Text);
  // On selects "Set to value ->"; off selects "None" when value mode was on.
  void SetValueMode(bool On);
  // Selects the exporter field; an empty or unknown name selects "Set to value ->".
  void SetSourceField(const std::string& Name);
  // An empty value in value mode.
  void Reset();

  std::string Key;
  QLabel* CaptionLabel;
  QComboBox* ModeBox;
  QComboBox* ValueBox;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void UpdateValueBox();
  void PlaceValueBox();
};
