#pragma once
// The grid's find box: a stay-on-top window that collects what to search for and tells the
// main window, which runs the search. It keeps the texts searched before in the registry.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TStringList;

namespace memtable {
class TField;
}  // namespace memtable

// A line of a field combo: the text shown and the field it stands for (none for "All fields").
using TFieldChoice = std::pair<std::string, memtable::TField*>;

class TFindDialogForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int HistoryLimit = 24;

  explicit TFindDialogForm(QWidget* Parent = nullptr);
  ~TFindDialogForm() override;

  std::function<void(QObject* Sender)> OnFindNext;
  std::function<void(QObject* Sender)> OnMarkAll;
  std::function<void(QObject* Sender, bool& CanFindNext, bool& CanMarkAll)> OnUpdateActions;

  void SetFields(const std::vector<TFieldChoice>& List);
  std::string FindText() const;
  memtable::TField* SelectedField() const;
  bool MatchWholeWords() const;
  bool MatchCase() const;
  bool RegularExpression() const;
  bool SearchUp() const;
  void SetSearchUp(bool Value);
  void SetFindText(const std::string& Text);
  // The text, the chosen field's number (0 for all fields) and the three options in one text.
  std::string SearchKey() const;
  void LoadHistory();
  void SaveHistory();
  const TStringList& History() const { return *FHistory; }
  // Enables the two search buttons from the text and the window's answer.
  void UpdateActions();
  // The "Find what" box takes the focus with its text selected, ready to be typed over.
  void FocusFindText();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void Searched();
  void RefillHistoryList();

  std::unique_ptr<TStringList> FHistory;
  QComboBox* cboFindText;
  QComboBox* cbTargetField;
  QCheckBox* chkMatchWholeWords;
  QCheckBox* chkMatchCase;
  QCheckBox* chkRegularExpression;
  QButtonGroup* rgrpDirection;
  QRadioButton* rbUp;
  QRadioButton* rbDown;
  QPushButton* btnFindNext;
  QPushButton* btnMarkAll;
  QPushButton* btnClose;
};
