#pragma once
// The about window: the product's own logo strip, the application title, its version, the
// notice for the database component's material, and the maker's name, web address, telephone
// number and rights notice. A click on the web address opens it in the shell.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

// "Version: %d.%d.%d Build %d" with the program's version; empty when it cannot be read.
std::string AboutVersionLine();

class TAboutForm : public QDialog {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget* Parent = nullptr);

  static constexpr const char* MakerName = "Velmora Technologies";
  static constexpr const char* WebAddress = "http://www.velmora.com";
  static constexpr const char* Telephone = "Tel. +1 555 0100";

  QWidget* pnlLogo;
  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblComponentNotice;
  QLabel* lblMaker;
  QLabel* lblWebAddress;
  QLabel* lblTelephone;
  QLabel* lblRights;
  QPushButton* btnOK;
};

void ShowAboutBox(QWidget* Parent = nullptr);
