/*
 * Builds the fixed-size about window and the version line it shows. The constructor places widgets
 * by hand: a coloured strip with the product's short name on the left, then a column of labels
 * managed by a vertical layout, then an OK button in the lower right corner. The version line
 * comes from AboutVersionLine, which reads the program's four version numbers. The web address
 * label turns link clicks into a shell open instead of letting Qt open the link itself.
 * ShowAboutBox creates the window on the stack and runs it modally, so it is destroyed when it
 * closes.
 */
#include "exporter/forms/AboutFrm.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/records/VersionInfo.h"
#include "components/base/process/kvrSysUtils.h"
#include "ui/uiStrings.h"

std::string AboutVersionLine() {
  int32_t major = 0, minor = 0, release = 0, build = 0;
  // When the version cannot be read the label is created with empty text rather than a partial
  // version.
  if (!GetProgramVersionParts(major, minor, release, build)) return {};
  return "Version: " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) +
         " Build " + std::to_string(build);
}

// The hints give a title bar with only a close button, and on Windows a frame that cannot be
// resized.
TAboutForm::TAboutForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("AboutForm");
  setWindowTitle("About");
  setFixedSize(378, 290);

  // The logo is the product's name on a strip of its own colours: no picture of anyone else's.
  pnlLogo = new QWidget(this);
  pnlLogo->setObjectName("pnlLogo");
  // The strip covers the window's full height, so its width of 96 sets where the text column may
  // start.
  pnlLogo->setGeometry(0, 0, 96, 290);
  pnlLogo->setAutoFillBackground(true);
  pnlLogo->setStyleSheet(
      "#pnlLogo { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d3f6e, stop:1 #4f8fc9); }");
  auto* logoText = new QLabel("XELT", pnlLogo);
  logoText->setObjectName("lblLogo");
  logoText->setGeometry(0, 24, 96, 40);
  logoText->setAlignment(Qt::AlignCenter);
  logoText->setStyleSheet("color: white; font-weight: bold; font-size: 20px;");

  auto* text = new QWidget(this);
  text->setGeometry(108, 12, 258, 232);
  auto* layout = new QVBoxLayout(text);
  layout->setContentsMargins(0, 0, 0, 0);
  QString title = QApplication::applicationName();
  // The application name set on QApplication takes precedence, and the fixed title is used only
  // when it is empty.
  if (title.isEmpty()) title = "Velmora Technologies Tova Exporter";
  lblTitle = new QLabel(title, text);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblTitle->setWordWrap(true);
  lblVersion = new QLabel(ToQString(AboutVersionLine()), text);
  lblVersion->setObjectName("lblVersion");
  lblComponentNotice = new QLabel(
      "This application contains material of the maker of its database component, used under licence.", text);
  lblComponentNotice->setObjectName("lblComponentNotice");
  lblComponentNotice->setWordWrap(true);
  lblMaker = new QLabel(MakerName, text);
  lblMaker->setObjectName("lblMaker");
  // The same address is used as both the link target and its visible text.
  lblWebAddress = new QLabel(QString("<a href=\"%1\">%1</a>").arg(WebAddress), text);
  lblWebAddress->setObjectName("lblWebAddress");
  lblWebAddress->setTextFormat(Qt::RichText);
  lblWebAddress->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With external links off, clicks reach the linkActivated handler below, which passes the link
  // to ShellOpen.
  lblWebAddress->setOpenExternalLinks(false);
  lblWebAddress->setCursor(Qt::PointingHandCursor);
  connect(lblWebAddress, &QLabel::linkActivated, this, [](const QString& Link) { ShellOpen(FromQString(Link)); });
  lblTelephone = new QLabel(Telephone, text);
  lblTelephone->setObjectName("lblTelephone");
  lblRights = new QLabel("Copyright (c) Velmora Technologies. All rights reserved.", text);
  lblRights->setObjectName("lblRights");
  lblRights->setWordWrap(true);
  for (QLabel* label : {lblTitle, lblVersion, lblComponentNotice, lblMaker, lblWebAddress, lblTelephone, lblRights})
    layout->addWidget(label);
  layout->addStretch();

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  // The button sits 12 pixels from the right and bottom edges: x = 378 - 12 - 80 = 286, y = 290 -
  // 12 - 28 = 250.
  btnOK->setGeometry(378 - 12 - 80, 290 - 12 - 28, 80, 28);
  btnOK->setDefault(true);
  // The OK button is also the cancel button: Escape closes the window as OK does.
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
}

void ShowAboutBox(QWidget* Parent) {
  // exec blocks until the window is closed, and the form is destroyed when this function returns.
  TAboutForm form(Parent);
  form.exec();
}
