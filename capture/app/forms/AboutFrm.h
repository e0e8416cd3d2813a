#pragma once
// The capture program's about box: its own logo, the program's name and version, the version
// of the installed exporter, the maker's copyright, web address and phone line, and the
// licence agreement beside the program.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace Lumivox {

class TAboutForm : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* CopyrightText = "Copyright (c) 2005-2026 Velmora Technologies. All rights reserved.";
  static constexpr const char* CompanyURLText = "https://www.velmora.com/lumivox/";
  static constexpr const char* PhoneText = "Sales and support: +1 555 0147";
  static constexpr const char* EULAFileName = "License Agreement.txt";

  explicit TAboutForm(QWidget* Parent = nullptr);

  // Opens the label's web address.
  void lblCompanyURLClick();
  // Opens the licence agreement in the program's folder when it is there.
  void lblEULAClick();

  // The shell's "open"; tests put a recorder here.
  std::function<void(const std::string&)> Opener;
  // The folder that holds the licence agreement, with a trailing delimiter: the program's.
  std::string ProgramFolder;

  QWidget* imgLogo;
  QLabel* lblAppTitle;
  QLabel* lblVersion;
  QLabel* lblExporterVersion;
  QLabel* lblCopyright;
  QLabel* lblCompanyURL;
  QLabel* lblPhone;
  QLabel* lblEULA;
  QPushButton* btnOK;

protected:
  void showEvent(QShowEvent* Event) override;
};

// "(Exporter Version: %d.%d.%d Build %d)" of the installed exporter; empty without one.
std::string ExporterVersionLine();

}  // namespace Lumivox
