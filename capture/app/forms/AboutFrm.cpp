#include "capture/app/forms/AboutFrm.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "components/records/KovraCommon.h"
#include "components/records/zanFileUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"
#include "ui/uiStrings.h"

namespace Lumivox {

std::string ExporterVersionLine() {
  int32_t Major = 0, Minor = 0, Release = 0, Build = 0;
  // Without an installed exporter version the line is empty; e.g. 5, 2, 0 and 1234 give "(Exporter
  // Version: 5.2.0 Build 1234)".
  if (!GetInstalledExporterVersion(Major, Minor, Release, Build)) return {};
  return "(Exporter Version: " + std::to_string(Major) + "." + std::to_string(Minor) + "." +
         std::to_string(Release) + " Build " + std::to_string(Build) + ")";
}

namespace {

QLabel* NewLabel(QWidget* Parent, const QString& Text, const char* Name) {
  auto* Label = new QLabel(Text, Parent);
  Label->setObjectName(Name);
  // Word wrap lets long lines fit the dialog's fixed width.
  Label->setWordWrap(true);
  return Label;
}

// A label shown as a link: coloured, underlined, with the hand cursor.
QLabel* NewLinkLabel(QWidget* Parent, const QString& Text, const char* Name) {
  // The caption is HTML-escaped before it goes in the anchor, so "&" or "<" shows as written; the
  // "#" target with external links off makes Qt only emit linkActivated.
  QLabel* Label = NewLabel(Parent, QString("<a href=\"#\" style=\"color:#1a5fb4;\">%1</a>").arg(Text.toHtmlEscaped()), Name);
  Label->setTextFormat(Qt::RichText);
  Label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  Label->setOpenExternalLinks(false);
  Label->setCursor(Qt::PointingHandCursor);
  return Label;
}

}  // namespace

// Only the title, system menu and close hints are given with CustomizeWindowHint, plus the
// fixed-size hint.
TAboutForm::TAboutForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Opener([](const std::string& Target) { ShellOpen(Target); }),
      ProgramFolder(GetExeDir()) {
  setObjectName("AboutForm");
  setWindowTitle("About Lumivox");

  // The logo is drawn here from the program's own colours and name.
  imgLogo = new QWidget(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setFixedSize(110, 110);
  imgLogo->setStyleSheet(
      "#imgLogo { border-radius: 14px; background: qradialgradient(cx:0.35, cy:0.3, radius:0.9, fx:0.35, fy:0.3, "
      "stop:0 #ffd27a, stop:0.55 #f08a24, stop:1 #a13d0b); }");
  // The lettering covers the whole logo with a transparent background, so the gradient shows
  // behind it.
  auto* LogoText = new QLabel("LV", imgLogo);
  LogoText->setGeometry(0, 0, 110, 110);
  LogoText->setAlignment(Qt::AlignCenter);
  LogoText->setStyleSheet("color: white; font-weight: bold; font-size: 40px; background: transparent;");

  lblAppTitle = NewLabel(this, "Lumivox", "lblAppTitle");
  QFont Bold = lblAppTitle->font();
  Bold.setBold(true);
  // The title is 1.4 times the label font's point size.
  Bold.setPointSizeF(Bold.pointSizeF() * 1.4);
  lblAppTitle->setFont(Bold);
  lblVersion = NewLabel(this, ToQString(GetVersionText()), "lblVersion");
  // Empty until the dialog is shown.
  lblExporterVersion = NewLabel(this, QString(), "lblExporterVersion");
  lblCopyright = NewLabel(this, CopyrightText, "lblCopyright");
  lblCompanyURL = NewLinkLabel(this, CompanyURLText, "lblCompanyURL");
  lblPhone = NewLabel(this, PhoneText, "lblPhone");
  lblEULA = NewLinkLabel(this, "View the End-User License Agreement", "lblEULA");
  connect(lblCompanyURL, &QLabel::linkActivated, this, [this] { lblCompanyURLClick(); });
  connect(lblEULA, &QLabel::linkActivated, this, [this] { lblEULAClick(); });

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  // OK is the cancel button as well: Escape closes the box the same way.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* Text = new QVBoxLayout;
  for (QLabel* Label : {lblAppTitle, lblVersion, lblExporterVersion, lblCopyright, lblCompanyURL, lblPhone, lblEULA})
    Text->addWidget(Label);
  Text->addStretch();
  auto* Top = new QHBoxLayout;
  Top->addWidget(imgLogo, 0, Qt::AlignTop);
  Top->addSpacing(12);
  Top->addLayout(Text, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnOK);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Top, 1);
  Layout->addLayout(Buttons);
  setFixedSize(420, 250);
}

void TAboutForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A spontaneous show comes from the window system; only a show by the program reads the versions
  // again.
  if (Event->spontaneous()) return;
  lblVersion->setText(ToQString(GetVersionText()));
  lblExporterVersion->setText(ToQString(ExporterVersionLine()));
}

void TAboutForm::lblCompanyURLClick() {
  // An empty Opener makes the click do nothing.
  if (Opener) Opener(CompanyURLText);
}

void TAboutForm::lblEULAClick() {
  // The file name is appended directly, so ProgramFolder must end with a delimiter; a missing file
  // opens nothing and shows no message.
  const std::string FileName = ProgramFolder + EULAFileName;
  if (fileutils::FileExists(FileName) && Opener) Opener(FileName);
}

}  // namespace Lumivox
