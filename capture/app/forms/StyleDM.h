#pragma once
// The style module of the capture program: it owns the one skin catalogue, offers its display
// names and applies the active choice to every window.
//
// On Qt the looks are made of a widget style, a palette and a style sheet: "Windows Theme" is
// the platform's own style with that style's palette and no style sheet; the other built-in
// looks and the compiled-in skins are the Fusion style with style sheets of our own; a file
// skin is the style sheet of one section of a ".SKINRES" file (see kvrSkins.h), held as
// "UserSkin", the one file skin loaded at a time. The sheet goes on every top-level window
// the skin-control event lets it style, also on windows shown later.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/kvrSkins.h"

class QWidget;

// The skin library on Qt style sheets.
class TQtSkinLibrary : public TkvrSkinLibrary {
public:
  bool GetSkinNamesInFile(const std::string& FileName, std::vector<std::string>& Names) override;
  std::vector<std::string> GetCompiledSkinNames() override;
  bool LoadUserSkin(const std::string& FileName, const std::string& SkinName) override;
  // The style sheet of a compiled-in skin or of "UserSkin"; empty for an unknown name.
  QString SkinSheet(const std::string& SkinName) const;
  // How often a skin file was read to load a user skin.
  int UserSkinLoads() const { return FUserSkinLoads; }

private:
  QString FUserSkin;
  int FUserSkinLoads = 0;
};

// The state of the skin controller that styles every window.
struct TSkinController {
  bool UseSkins = false;
  std::string SkinName;
  TcxLookAndFeelKind Kind = lfStandard;
  bool NativeStyle = false;
};

class TdmStyle : public QObject {
  Q_OBJECT
public:
  // Builds the catalogue and selects and applies "Windows Theme".
  explicit TdmStyle(QObject* Parent = nullptr);
  ~TdmStyle() override;

  std::string GetActiveSkinName() const { return FSkinManager->ActiveName; }
  void SelectSkin(const std::string& Name) { FSkinManager->SelectByName(Name); }
  // Applies the active entry to the skin controller and every window; fires OnSkinChanged.
  void ApplySkin();
  // Whether a window takes the skin: true unless OnSkinControl says otherwise.
  void SkinControllerSkinControl(QObject* Sender, QWidget* Control, bool& UseSkin);

  TkvrSkinManager* SkinManager() const { return FSkinManager.get(); }
  const TQtSkinLibrary& SkinLibrary() const { return FSkinLibrary; }
  const TSkinController& SkinController() const { return FSkinController; }
  // The style sheet the controller puts on the windows it styles.
  const QString& StyleSheet() const { return FStyleSheet; }
  // The name of the platform's own widget style ("Windows Theme").
  static QString NativeStyleName();

  std::vector<std::string> SkinNames;
  std::function<void(QObject* Sender)> OnSkinChanged;
  std::function<void(QObject* Sender, QWidget* Control, bool& UseSkin)> OnSkinControl;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ApplyToWindow(QWidget* Window);

  TQtSkinLibrary FSkinLibrary;
  std::unique_ptr<TkvrSkinManager> FSkinManager;
  TSkinController FSkinController;
  QString FStyleSheet;
};

// The style module made last, while it exists; null before and after.
TdmStyle* GetStyleModule();
