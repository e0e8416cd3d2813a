// A program the session bus starts on request, for the tests of what such a program inherits:
// it adds the DISPLAY it was started with as one line to the file its first argument names,
// takes the bus name its second argument names (so that the bus counts the start as done), and
// ends.
#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QCoreApplication app(argc, argv);
  if (std::FILE* out = std::fopen(argv[1], "a")) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(out, "%s\n", display ? display : "");
    std::fclose(out);
  }
  return QDBusConnection::sessionBus().registerService(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
