/*
 * Lays out the editable history combo beside a Browse button and keeps item 0 as a placeholder, a
 * temporary name or an ordinary entry, as tracked in FPlaceholderState. SetFilename, a user pick
 * and LoadHistory move between these states. When a placeholder or temporary item gives way, item
 * 0 is removed and the indexes shift by one. SaveHistory writes the entries back with the shown
 * name first. Browse runs the save dialog of TkvrFilenameCombo unless OnCustomBrowse is set.
 */
#include "ui/kvrFilenameCombo.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/classes.h"
#include "ui/uiStrings.h"

TkvrCustomFilenameCombo::TkvrCustomFilenameCombo(QWidget* Parent) : QWidget(Parent) {
  cbFilename = new QComboBox(this);
  cbFilename->setObjectName("cbFilename");
  // A name can be typed or pasted as well as picked; it never becomes an entry by itself (the
  // history decides that), and no history entry is filled in over what is being typed.
  cbFilename->setEditable(true);
  cbFilename->setInsertPolicy(QComboBox::NoInsert);
  cbFilename->setCompleter(nullptr);
  cbFilename->setFocusPolicy(Qt::StrongFocus);
  cbFilename->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbFilename->setMinimumContentsLength(20);
  cbFilename->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnBrowse = new QPushButton("&Browse...", this);
  btnBrowse->setObjectName("btnBrowse");
  btnBrowse->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 5, 2);
  row->setSpacing(5);
  row->addWidget(cbFilename, 1);
  row->addWidget(btnBrowse);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setTabOrder(cbFilename, btnBrowse);
  // activated fires only when the user picks an entry and textEdited only on typing, so
  // programmatic changes call FilenameChanged themselves.
  connect(cbFilename, &QComboBox::activated, this, [this](int Index) { ComboActivated(Index); });
  connect(cbFilename->lineEdit(), &QLineEdit::textEdited, this, [this] { FilenameChanged(); });
  connect(btnBrowse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  // Starts with the placeholder as item 0, before OnFilenameChanged can have been set.
  SetFilename("");
}

TkvrCustomFilenameCombo::~TkvrCustomFilenameCombo() = default;

void TkvrCustomFilenameCombo::ClearPlaceholderText() {
  cbFilename->lineEdit()->setPlaceholderText(ToQString(FEmptySelectionText));
  if (FPlaceholderState == fpsPlaceholder && cbFilename->currentIndex() == 0) cbFilename->lineEdit()->clear();
}

std::string TkvrCustomFilenameCombo::Filename() const {
  const QString text = cbFilename->currentText();
  // The placeholder item is no name, whatever the edit shows while it is picked.
  if (FPlaceholderState == fpsPlaceholder && cbFilename->currentIndex() == 0 &&
      text == ToQString(FEmptySelectionText))
    return "";
  return FromQString(text);
}

void TkvrCustomFilenameCombo::SetItem0(const std::string& Text) {
  const QSignalBlocker block(cbFilename);
  // A placeholder or temporary item 0 is overwritten. When there are only ordinary entries, the
  // text is inserted above them and every entry moves down one.
  if (FPlaceholderState != fpsNone && cbFilename->count() > 0)
    cbFilename->setItemText(0, ToQString(Text));
  else
    cbFilename->insertItem(0, ToQString(Text));
  cbFilename->setCurrentIndex(0);
  // An editable combo shows the current item's text even when the index did not change.
  cbFilename->setEditText(ToQString(Text));
}

void TkvrCustomFilenameCombo::SetFilename(const std::string& Name) {
  if (Name.empty()) {
    SetItem0(FEmptySelectionText);
    FPlaceholderState = fpsPlaceholder;
    ClearPlaceholderText();
  } else {
    // Linux file names differ by case, so the lookup is exact.
    int found = cbFilename->findText(ToQString(Name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A placeholder that reads like the name is no entry.
    if (found == 0 && FPlaceholderState == fpsPlaceholder) found = -1;
    const QSignalBlocker block(cbFilename);
    // When the name is not listed, it takes item 0 over a placeholder or temporary name and stays
    // there as temporary.
    if (found < 0) {
      SetItem0(Name);
      FPlaceholderState = fpsTemporary;
    } else if (found > 0 && FPlaceholderState != fpsNone) {
      cbFilename->removeItem(0);
      cbFilename->setCurrentIndex(found - 1);
      FPlaceholderState = fpsNone;
    } else {
      cbFilename->setCurrentIndex(found);
      cbFilename->setEditText(cbFilename->itemText(found));
    }
  }
  FilenameChanged();
}

void TkvrCustomFilenameCombo::SetEmptySelectionText(const std::string& Text) {
  if (Text == FEmptySelectionText) return;
  FEmptySelectionText = Text;
  // While the placeholder shows, item 0 takes the new text; otherwise only the grey hint of an
  // emptied edit changes.
  if (FPlaceholderState == fpsPlaceholder) {
    SetItem0(Text);
    ClearPlaceholderText();
    cbFilename->update();
  } else {
    cbFilename->lineEdit()->setPlaceholderText(ToQString(Text));
  }
}

std::string TkvrCustomFilenameCombo::BrowseButtonCaption() const { return FromQString(btnBrowse->text()); }

void TkvrCustomFilenameCombo::SetBrowseButtonCaption(const std::string& Caption) {
  btnBrowse->setText(ToQString(Caption));
}

void TkvrCustomFilenameCombo::ComboActivated(int Index) {
  // Picking a stored entry drops the placeholder item, so the picked entry moves up one index.
  if (Index > 0 && FPlaceholderState == fpsPlaceholder) {
    FPlaceholderState = fpsNone;
    const QSignalBlocker block(cbFilename);
    cbFilename->removeItem(0);
    cbFilename->setCurrentIndex(Index - 1);
    cbFilename->setEditText(cbFilename->itemText(Index - 1));
  }
  ClearPlaceholderText();
  FilenameChanged();
}

void TkvrCustomFilenameCombo::FilenameChanged() {
  if (OnFilenameChanged) OnFilenameChanged(this);
}

void TkvrCustomFilenameCombo::BrowseClick() {
  std::string name = Filename();
  if (OnCustomBrowse) {
    // The handler gets the current name and may change it; setting Accept to false leaves the
    // combo unchanged.
    bool accept = true;
    OnCustomBrowse(this, name, accept);
    if (accept) SetFilename(name);
  } else if (Browse(name)) {
    SetFilename(name);
  }
}

void TkvrCustomFilenameCombo::SaveHistory(TStringList& Items) {
  // Case-sensitive, so names that differ only by case stay separate entries.
  Items.Clear();
  Items.SetCaseSensitive(true);
  for (int i = 0; i < cbFilename->count(); i++) Items.Add(FromQString(cbFilename->itemText(i)));
  if (FPlaceholderState == fpsPlaceholder && Items.Count() > 0) Items.Delete(0);
  // The name shown goes on top: picked, set, or typed over the placeholder or an entry.
  const std::string text = Filename();
  if (!text.empty()) {
    const int at = Items.IndexOf(text);
    // A name already on top needs nothing; otherwise it is moved or added to the top, so [a, b]
    // showing "b" becomes [b, a].
    if (at != 0) {
      if (at > 0) Items.Delete(at);
      Items.Insert(0, text);
    }
  }
  while (Items.Count() > FilenameHistoryMax) Items.Delete(Items.Count() - 1);
  // The shown name is stored now: a later name must be added beside it, not replace it, or
  // the next save would drop it from the history.
  if (FPlaceholderState == fpsTemporary) FPlaceholderState = fpsNone;
}

void TkvrCustomFilenameCombo::LoadHistory(const TStringList& Items) {
  const std::string remembered = Filename();
  // The state is reset after the shown name is read. A later SetItem0 then inserts a temporary
  // item 0 rather than overwriting the first loaded entry.
  FPlaceholderState = fpsNone;
  {
    const QSignalBlocker block(cbFilename);
    cbFilename->clear();
    for (int i = 0; i < Items.Count(); i++) cbFilename->addItem(ToQString(Items.Strings(i)));
  }
  SetFilename(remembered);
}

std::string MissingFolderMessage(const std::string& Path, bool PathIsFolder) {
  // Trimmed, then made absolute against the current folder; for the file "/x/y/f.txt" the folder
  // checked is "/x/y".
  const QString path = ToQString(Path).trimmed();
  if (path.isEmpty()) return "";
  const QFileInfo info(path);
  const QString folder = PathIsFolder ? info.absoluteFilePath() : info.absolutePath();
  if (QFileInfo(folder).isDir()) return "";
  return "The folder \"" + FromQString(QDir::toNativeSeparators(folder)) + "\" does not exist.";
}

// ---- TkvrFilenameCombo ------------------------------------------------------------------------

TkvrFilenameCombo::TkvrFilenameCombo(QWidget* Parent) : TkvrCustomFilenameCombo(Parent) {
  FSaveDialog = new QFileDialog(this);
  FSaveDialog->setObjectName("SaveDialog");
  FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user name a file that does not exist yet.
  FSaveDialog->setFileMode(QFileDialog::AnyFile);
  FSaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
}

bool TkvrFilenameCombo::Browse(std::string& Filename) {
  if (!Filename.empty()) FSaveDialog->selectFile(ToQString(Filename));
  if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty()) return false;
  Filename = FromQString(FSaveDialog->selectedFiles().first());
  return true;
}
