/*
 * Implements the skin library over Qt style sheets and the style module that turns the skin
 * manager's active entry into a widget style, a palette and a style sheet for every top-level
 * window. The constructor records itself as the module instance and captures the platform style's
 * name. It then builds the manager over FSkinLibrary, wires the manager's OnChange to ApplySkin,
 * copies the display names and selects "Windows Theme". ApplySkin fills FSkinController, switches
 * the application style and palette, chooses FStyleSheet and hands each open window to
 * ApplyToWindow. The application-wide event filter does the same for each window as it is shown. A
 * dynamic property on each window records the sheet the module put there, so sheets a window set
 * itself are left alone.
 */
#include "capture/app/forms/StyleDM.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "components/base/process/kvrSysUtils.h"

namespace {

// The built-in looks other than the platform's own, by look-and-feel kind.
const char* const kFlatSheet = R"(
QPushButton, QToolButton, QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit {
  border: 1px solid #808080; border-radius: 0px; padding: 2px 4px; }
QPushButton, QToolButton { background: #ece9e2; }
QPushButton:pressed, QToolButton:pressed { background: #d4d0c8; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { background: #ffffff; }
)";

const char* const kUltraFlatSheet = R"(
QPushButton, QToolButton, QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit {
  border: 1px solid #a5acb5; border-radius: 0px; padding: 2px 4px; }
QPushButton, QToolButton { background: #f2f2f2; }
QPushButton:hover, QToolButton:hover { background: #c1d2ee; border-color: #316ac5; }
QPushButton:pressed, QToolButton:pressed { background: #98b5e2; border-color: #316ac5; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { background: #ffffff; }
QLineEdit:focus, QComboBox:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: #316ac5; }
)";

// Unlike the two flat sheets, this one also colours every QWidget, so whole windows take its blue
// background, not just buttons and edits.
const char* const kOffice2003Sheet = R"(
QWidget { background: #dbe7f7; color: #000000; }
QPushButton, QToolButton {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfeff, stop:1 #bcd3f2);
  border: 1px solid #7f9db9; border-radius: 2px; padding: 3px 8px; }
QPushButton:hover, QToolButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff4cc, stop:1 #ffd68c); border-color: #000080; }
QPushButton:pressed, QToolButton:pressed { background: #fe9e4d; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { background: #ffffff; border: 1px solid #7f9db9; padding: 2px; }
QHeaderView::section { background: #c4daf9; border: 1px solid #7f9db9; padding: 2px; }
)";

// The skins compiled into the program, in the library's order.
struct TCompiledSkin {
  // Matched exactly, case included, against the requested name in SkinSheet.
  const char* Name;
  // The full style sheet text put on windows when this skin is active.
  const char* Sheet;
};

// GetCompiledSkinNames reports the skins in this array's order.
const TCompiledSkin kCompiledSkins[] = {
    {"Slate", R"(
QWidget { background: #2b3038; color: #e4e7eb; }
QPushButton, QToolButton { background: #3b424d; border: 1px solid #59616e; border-radius: 3px; padding: 3px 8px; }
QPushButton:hover, QToolButton:hover { background: #4a5361; }
QPushButton:pressed, QToolButton:pressed { background: #252a31; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit {
  background: #1f232a; border: 1px solid #59616e; padding: 2px; selection-background-color: #4f81bd; }
QHeaderView::section { background: #3b424d; color: #e4e7eb; border: 1px solid #59616e; }
QCheckBox, QLabel, QRadioButton { background: transparent; }
QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid #8a93a0; background: #1f232a; }
QCheckBox::indicator:checked { background: #4f81bd; }
)"},
    {"Meadow", R"(
QWidget { background: #eef5e8; color: #1f2d16; }
QPushButton, QToolButton { background: #cfe3bd; border: 1px solid #7fa35f; border-radius: 3px; padding: 3px 8px; }
QPushButton:hover, QToolButton:hover { background: #bcd9a3; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { background: #ffffff; border: 1px solid #7fa35f; padding: 2px; }
QHeaderView::section { background: #cfe3bd; border: 1px solid #7fa35f; }
)"},
    {"Sky", R"(
QWidget { background: #e8f1fb; color: #0f2540; }
QPushButton, QToolButton { background: #bfd8f5; border: 1px solid #5b8fc9; border-radius: 3px; padding: 3px 8px; }
QPushButton:hover, QToolButton:hover { background: #a7c9f0; }
QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { background: #ffffff; border: 1px solid #5b8fc9; padding: 2px; }
QHeaderView::section { background: #bfd8f5; border: 1px solid #5b8fc9; }
)"},
};

// Maps a look-and-feel kind to its sheet; lfStandard and any kind not listed give an empty string,
// meaning windows get no sheet at all.
QString LookSheet(TcxLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat:
      return kFlatSheet;
    case lfUltraFlat:
      return kUltraFlatSheet;
    case lfOffice11:
      return kOffice2003Sheet;
    case lfStandard:
      break;
  }
  return {};
}

// The property that records which sheet the controller put on a window.
const char* const kAppliedSheet = "velmoraSkinSheet";

}  // namespace

// ---- the skin library ----

bool TQtSkinLibrary::GetSkinNamesInFile(const std::string& FileName, std::vector<std::string>& Names) {
  // A failed read returns false and leaves Names as it was; on success Names is replaced by every
  // section name in file order, duplicates included.
  std::vector<TSkinResEntry> Skins;
  if (!ReadSkinResFile(FileName, Skins)) return false;
  Names.clear();
  for (const auto& Skin : Skins) Names.push_back(Skin.first);
  return true;
}

// Lists only the compiled-in skins; file skins come through GetSkinNamesInFile.
std::vector<std::string> TQtSkinLibrary::GetCompiledSkinNames() {
  std::vector<std::string> Names;
  for (const auto& Skin : kCompiledSkins) Names.push_back(Skin.Name);
  return Names;
}

bool TQtSkinLibrary::LoadUserSkin(const std::string& FileName, const std::string& SkinName) {
  // Counted before the read, so failed reads and unknown names are counted too.
  ++FUserSkinLoads;
  std::vector<TSkinResEntry> Skins;
  // On a failed read FUserSkin keeps the previously loaded sheet.
  if (!ReadSkinResFile(FileName, Skins)) return false;
  // The first section whose name matches wins; with no match the call returns false and the old
  // user skin stays.
  for (const auto& Skin : Skins)
    if (Skin.first == SkinName) {
      // The section bytes are taken as UTF-8 text.
      FUserSkin = QString::fromUtf8(Skin.second.data(), static_cast<qsizetype>(Skin.second.size()));
      return true;
    }
  return false;
}

// An empty result for an unknown name makes ApplySkin clear the sheet on styled windows.
QString TQtSkinLibrary::SkinSheet(const std::string& SkinName) const {
  // Checked before the compiled names, and returns an empty sheet while no file skin has been
  // loaded.
  if (SkinName == "UserSkin") return FUserSkin;
  for (const auto& Skin : kCompiledSkins)
    if (SkinName == Skin.Name) return Skin.Sheet;
  return {};
}

// ---- the style module ----

QString TdmStyle::NativeStyleName() {
  // Taken before any skin replaces the program's style.
  static const QString Name = QApplication::style() ? QApplication::style()->name() : QStringLiteral("fusion");
  return Name;
}

namespace {
// Set by each constructor and cleared only by the destructor of the object it points to.
TdmStyle* StyleModuleInstance = nullptr;
}  // namespace

TdmStyle* GetStyleModule() { return StyleModuleInstance; }

TdmStyle::TdmStyle(QObject* Parent) : QObject(Parent) {
  StyleModuleInstance = this;
  // Called for its side effect: the function-local static is filled now from the starting style,
  // so later calls still return it after ApplySkin has switched the program to Fusion.
  NativeStyleName();
  // FSkinLibrary is declared before FSkinManager, so it is built first and outlives the manager
  // that holds its address.
  FSkinManager = std::make_unique<TkvrSkinManager>(nullptr, &FSkinLibrary);
  // Wired before Refresh and SelectByName so a selection change reaches ApplySkin.
  FSkinManager->OnChange = [this](TObject*, TkvrSkinInfo*) { ApplySkin(); };
  FSkinManager->Folders.push_back(GetExeDir() + "Skins");
  FSkinManager->Refresh();
  // Copied once; a later Refresh of the manager does not update SkinNames.
  for (int I = 0; I < FSkinManager->Count(); ++I) SkinNames.push_back(FSkinManager->DisplayNames(I));
  // The application-wide filter sees the Show event of every window, including windows created
  // after this point.
  qApp->installEventFilter(this);
  FSkinManager->SelectByName("Windows Theme");
}

TdmStyle::~TdmStyle() {
  qApp->removeEventFilter(this);
  // Cleared only if a newer module has not replaced this one.
  if (StyleModuleInstance == this) StyleModuleInstance = nullptr;
}

void TdmStyle::ApplySkin() {
  // With no active entry nothing is restyled, but OnSkinChanged still fires below.
  if (TkvrSkinInfo* Entry = FSkinManager->ActiveEntry()) {
    // A look-and-feel entry turns skins off and takes its kind and native flag; a skin entry
    // always runs on Fusion.
    if (Entry->IsLookAndFeel) {
      FSkinController.UseSkins = false;
      FSkinController.Kind = Entry->LookAndFeelKind;
      FSkinController.NativeStyle = Entry->NativeStyle;
    } else {
      FSkinController.SkinName = Entry->GetSkinName();
      FSkinController.NativeStyle = false;
      FSkinController.UseSkins = true;
    }
    const QString StyleName =
        !FSkinController.UseSkins && FSkinController.NativeStyle ? NativeStyleName() : QStringLiteral("Fusion");
    // Compared without case so a style already in use is not created again.
    if (QApplication::style()->name().compare(StyleName, Qt::CaseInsensitive) != 0) {
      // If the factory knows no such style, the current style stays; QApplication takes ownership
      // of one it does create.
      if (QStyle* Style = QStyleFactory::create(StyleName)) QApplication::setStyle(Style);
    }
    // Reset on every apply so palette colours from the previous style do not linger.
    QApplication::setPalette(QApplication::style()->standardPalette());
    // For example "Slate" gives Fusion with the Slate sheet, lfFlat gives Fusion with kFlatSheet,
    // and a native look gives the platform style with no sheet.
    if (FSkinController.UseSkins)
      FStyleSheet = FSkinLibrary.SkinSheet(FSkinController.SkinName);
    else
      FStyleSheet = FSkinController.NativeStyle ? QString() : LookSheet(FSkinController.Kind);
    // Windows already open are restyled here; later ones go through eventFilter.
    for (QWidget* Window : QApplication::topLevelWidgets()) ApplyToWindow(Window);
  }
  if (OnSkinChanged) OnSkinChanged(this);
}

void TdmStyle::SkinControllerSkinControl(QObject* Sender, QWidget* Control, bool& UseSkin) {
  // Starts at true so windows are skinned when no handler is set; the handler may set it false.
  UseSkin = true;
  if (OnSkinControl) OnSkinControl(Sender, Control, UseSkin);
}

void TdmStyle::ApplyToWindow(QWidget* Window) {
  bool UseSkin = true;
  SkinControllerSkinControl(this, Window, UseSkin);
  // A refused window gets an empty sheet, which clears one the module put there earlier.
  const QString Sheet = UseSkin ? FStyleSheet : QString();
  // A window that set a sheet of its own, which the controller did not put there, keeps it.
  const QVariant Applied = Window->property(kAppliedSheet);
  // Once the module has set the property, even to an empty sheet, the window counts as managed and
  // later skins replace its sheet.
  if (!Applied.isValid() && !Window->styleSheet().isEmpty()) return;
  // Skips the setStyleSheet call, which repolishes the whole window, when nothing would change.
  if (Applied.toString() == Sheet && Window->styleSheet() == Sheet) return;
  Window->setProperty(kAppliedSheet, Sheet);
  Window->setStyleSheet(Sheet);
}

bool TdmStyle::eventFilter(QObject* Watched, QEvent* Event) {
  // Only windows are styled; their children take the sheet from the window. A window shown again
  // is checked again.
  if (Event->type() == QEvent::Show) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (Widget && Widget->isWindow()) ApplyToWindow(Widget);
  }
  // The event is never consumed.
  return QObject::eventFilter(Watched, Event);
}
