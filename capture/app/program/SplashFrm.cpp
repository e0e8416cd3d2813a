/*
 * Builds the splash dialog. The picture comes from a PNG resource in the module that holds this
 * code; if none loads, a flat blue 400×200 fill is used instead. The window is two pixels larger
 * than the picture so `paintEvent` can draw a one-pixel black frame around it, and it is centred
 * on the primary screen. In test mode a click on the logo or the notice accepts the modal dialog.
 */
#include "capture/app/program/SplashFrm.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

#include "platform/dynlib.h"

namespace {

QPixmap LoadSplashPicture() {
  QPixmap picture;
  // The address of this function selects the module that contains this code.
  dynlib::ModuleHandle module = dynlib::ModuleOfAddress(reinterpret_cast<const void*>(&LoadSplashPicture));
  if (!module) return picture;
  if (dynlib::ResourceHandle resource = dynlib::FindResource(module, "SPLASHSCREEN", "GENERIC")) {
    const auto* bytes = static_cast<const uchar*>(dynlib::LockResource(dynlib::LoadResource(module, resource)));
    const auto size = dynlib::SizeofResource(module, resource);
    // The picture stays null unless the resource has bytes and a positive size.
    if (bytes && size > 0) picture.loadFromData(bytes, static_cast<uint>(size), "PNG");
  }
  dynlib::FreeLibrary(module);
  return picture;
}

}  // namespace

TSplashForm::TSplashForm(QWidget* Parent) : QDialog(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashForm");
  imgLogo = new QLabel(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->installEventFilter(this);
  lblCopyright = new QLabel(this);
  lblCopyright->setObjectName("lblCopyright");
  FormCreate();
}

void TSplashForm::FormCreate() {
  lblCopyright->setText(QStringLiteral("Copyright \u00A9 Velmora Technologies. All rights reserved."));
  QPixmap picture = LoadSplashPicture();
  if (picture.isNull()) {
    picture = QPixmap(400, 200);
    picture.fill(QColor(31, 59, 115));
  }
  // The offset of 1,1 leaves room for the frame on every side.
  imgLogo->setGeometry(1, 1, picture.width(), picture.height());
  imgLogo->setPixmap(picture);
  const QSize notice = lblCopyright->sizeHint();
  lblCopyright->setStyleSheet("color: white; background: transparent;");
  // The notice sits 8 pixels in from the left, right and bottom edges.
  lblCopyright->setGeometry(8, picture.height() - notice.height() - 8, picture.width() - 16, notice.height());
  setFixedSize(picture.width() + 2, picture.height() + 2);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent* Event) {
  QDialog::paintEvent(Event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

bool TSplashForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The logo is filtered from construction on, but the notice only after `ShowForTest` installs
  // its filter.
  if ((Watched == imgLogo || Watched == lblCopyright) && Event->type() == QEvent::MouseButtonRelease) imgLogoClick();
  return QDialog::eventFilter(Watched, Event);
}

void TSplashForm::ShowForTest() {
  FTestMode = true;
  lblCopyright->installEventFilter(this);
  // `exec` blocks until `imgLogoClick` accepts. Clearing the flag afterwards makes later clicks do
  // nothing.
  exec();
  FTestMode = false;
}

void TSplashForm::imgLogoClick() {
  if (FTestMode) accept();
}
