#include "ui/kvrFilenameCombo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "platform/classes.h"
#include "ui/uiStrings.h"

namespace {
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int Gap = 5;
}  // namespace

TkvrCustomFilenameCombo::TkvrCustomFilenameCombo(QWidget* Parent) : QWidget(Parent) {
  resize(300, 32);
  cbFilename = new QComboBox(this);
  cbFilename->setObjectName("cbFilename");
  cbFilename->setEditable(false);  // the user only picks items
  cbFilename->setFocusPolicy(Qt::StrongFocus);
  btnBrowse = new QPushButton("&Browse...", this);
  btnBrowse->setObjectName("btnBrowse");
  btnBrowse->setAutoDefault(false);
  setTabOrder(cbFilename, btnBrowse);
  connect(cbFilename, &QComboBox::activated, this, [this](int Index) { ComboActivated(Index); });
  connect(btnBrowse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  LayoutControls();
  SetFilename("");
}

TkvrCustomFilenameCombo::~TkvrCustomFilenameCombo() = default;

void TkvrCustomFilenameCombo::LayoutControls() {
  const int buttonLeft = width() - Gap - ButtonWidth;
  btnBrowse->setGeometry(buttonLeft, 2, ButtonWidth, ButtonHeight);
  cbFilename->setGeometry(2, 4, std::max(0, buttonLeft - Gap - 2), cbFilename->sizeHint().height());
}

void TkvrCustomFilenameCombo::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayoutControls();
}

std::string TkvrCustomFilenameCombo::Filename() const {
  const int index = cbFilename->currentIndex();
  if (index < 0 || (index == 0 && FPlaceholderState == fpsPlaceholder)) return "";
  return FromQString(cbFilename->itemText(index));
}

void TkvrCustomFilenameCombo::SetItem0(const std::string& Text) {
  const QSignalBlocker block(cbFilename);
  if (FPlaceholderState != fpsNone && cbFilename->count() > 0)
    cbFilename->setItemText(0, ToQString(Text));
  else
    cbFilename->insertItem(0, ToQString(Text));
  cbFilename->setCurrentIndex(0);
}

void TkvrCustomFilenameCombo::SetFilename(const std::string& Name) {
  if (Name.empty()) {
    SetItem0(FEmptySelectionText);
    FPlaceholderState = fpsPlaceholder;
  } else {
    // Linux file names differ by case, so the lookup is exact.
    int found = cbFilename->findText(ToQString(Name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A placeholder that reads like the name is no entry.
    if (found == 0 && FPlaceholderState == fpsPlaceholder) found = -1;
    const QSignalBlocker block(cbFilename);
    if (found < 0) {
      SetItem0(Name);
      FPlaceholderState = fpsTemporary;
    } else if (found > 0 && FPlaceholderState != fpsNone) {
      cbFilename->removeItem(0);
      cbFilename->setCurrentIndex(found - 1);
      FPlaceholderState = fpsNone;
    } else {
      cbFilename->setCurrentIndex(found);
    }
  }
  FilenameChanged();
}

void TkvrCustomFilenameCombo::SetEmptySelectionText(const std::string& Text) {
  if (Text == FEmptySelectionText) return;
  FEmptySelectionText = Text;
  if (FPlaceholderState == fpsPlaceholder) {
    SetItem0(Text);
    cbFilename->update();
  }
}

std::string TkvrCustomFilenameCombo::BrowseButtonCaption() const { return FromQString(btnBrowse->text()); }

void TkvrCustomFilenameCombo::SetBrowseButtonCaption(const std::string& Caption) {
  btnBrowse->setText(ToQString(Caption));
}

void TkvrCustomFilenameCombo::ComboActivated(int Index) {
  if (Index > 0 && FPlaceholderState == fpsPlaceholder) {
    FPlaceholderState = fpsNone;
    const QSignalBlocker block(cbFilename);
    cbFilename->removeItem(0);
    cbFilename->setCurrentIndex(Index - 1);
  }
  FilenameChanged();
}

void TkvrCustomFilenameCombo::FilenameChanged() {
  if (OnFilenameChanged) OnFilenameChanged(this);
}

void TkvrCustomFilenameCombo::BrowseClick() {
  std::string name = Filename();
  if (OnCustomBrowse) {
    bool accept = true;
    OnCustomBrowse(this, name, accept);
    if (accept) SetFilename(name);
  } else if (Browse(name)) {
    SetFilename(name);
  }
}

void TkvrCustomFilenameCombo::SaveHistory(TStringList& Items) {
  Items.Clear();
  Items.SetCaseSensitive(true);
  for (int i = 0; i < cbFilename->count(); i++) Items.Add(FromQString(cbFilename->itemText(i)));
  if (FPlaceholderState == fpsPlaceholder) {
    if (Items.Count() > 0) Items.Delete(0);
  } else {
    const std::string text = FromQString(cbFilename->currentText());
    if (!text.empty()) {
      const int at = Items.IndexOf(text);
      if (at != 0) {
        if (at > 0) Items.Delete(at);
        Items.Insert(0, text);
      }
    }
  }
  while (Items.Count() > FilenameHistoryMax) Items.Delete(Items.Count() - 1);
  // The shown name is stored now: a later name must be added beside it, not replace it, or
  // the next save would drop it from the history.
  if (FPlaceholderState == fpsTemporary) FPlaceholderState = fpsNone;
}

void TkvrCustomFilenameCombo::LoadHistory(const TStringList& Items) {
  const std::string remembered = Filename();
  FPlaceholderState = fpsNone;
  {
    const QSignalBlocker block(cbFilename);
    cbFilename->clear();
    for (int i = 0; i < Items.Count(); i++) cbFilename->addItem(ToQString(Items.Strings(i)));
  }
  SetFilename(remembered);
}

// ---- TkvrFilenameCombo ------------------------------------------------------------------------

TkvrFilenameCombo::TkvrFilenameCombo(QWidget* Parent) : TkvrCustomFilenameCombo(Parent) {
  FSaveDialog = new QFileDialog(this);
  FSaveDialog->setObjectName("SaveDialog");
  FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  FSaveDialog->setFileMode(QFileDialog::AnyFile);
  FSaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
}

bool TkvrFilenameCombo::Browse(std::string& Filename) {
  if (!Filename.empty()) FSaveDialog->selectFile(ToQString(Filename));
  if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty()) return false;
  Filename = FromQString(FSaveDialog->selectedFiles().first());
  return true;
}
