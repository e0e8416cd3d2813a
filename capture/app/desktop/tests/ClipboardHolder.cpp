// Another program on the desktop for the clipboard tests: it puts what it is given on the
// clipboard, says "held" once it owns it, and holds it until its input closes. Arguments:
// pairs of a MIME type and a file with that format's content.
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  auto* content = new QMimeData;
  for (int i = 1; i + 1 < argc; i += 2) {
    QFile file(QString::fromLocal8Bit(argv[i + 1]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "clipboard_holder: cannot read %s\n", argv[i + 1]);
      return 2;
    }
    const QByteArray bytes = file.readAll();
    const QString mime = QString::fromLatin1(argv[i]);
    if (mime == QLatin1String("text/plain")) content->setText(QString::fromUtf8(bytes));
    else if (mime == QLatin1String("text/html")) content->setHtml(QString::fromUtf8(bytes));
    else content->setData(mime, bytes);
  }
  QGuiApplication::clipboard()->setMimeData(content, QClipboard::Clipboard);
  if (!QGuiApplication::clipboard()->ownsClipboard()) {
    std::fprintf(stderr, "clipboard_holder: the clipboard was not taken\n");
    return 3;
  }
  std::printf("held\n");
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
    char bytes[64];
    if (read(0, bytes, sizeof bytes) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  return QGuiApplication::exec();
}
