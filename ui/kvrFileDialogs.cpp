/*
 * Converts Windows-style pipe-separated filters into Qt's filter string and sets up a non-native
 * QFileDialog that picks only folders. Both cross between std::string and QString through the
 * string helpers.
 */
#include "ui/kvrFileDialogs.h"

#include <QDir>
#include <QStringList>

#include <vector>

#include "ui/uiStrings.h"

QString ToQtFileFilter(std::string_view Filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits on every bar and keeps empty parts, so "Desc|*.a;*.b" gives ["Desc", "*.a;*.b"], while
  // an empty filter gives one empty part and no pairs.
  while (start <= Filter.size()) {
    const size_t bar = Filter.find('|', start);
    const size_t end = bar == std::string_view::npos ? Filter.size() : bar;
    parts.emplace_back(Filter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  QStringList filters;
  // Parts are read as description/pattern pairs, and an odd last part is ignored.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString description = ToQString(parts[i]).trimmed();
    QStringList patterns = ToQString(parts[i + 1]).split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    // "XML File (*.xml)" already shows its patterns; Qt reads the first brackets as the list.
    const int bracket = description.indexOf('(');
    if (bracket >= 0) description = description.left(bracket).trimmed();
    // A blank description falls back to the patterns, so "|*.c" becomes "*.c (*.c)".
    if (description.isEmpty()) description = patterns.join(' ');
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters.join(";;");
}

TSelectFolderDialog::TSelectFolderDialog(QWidget* Parent) : QFileDialog(Parent) {
  setObjectName("FolderDialog");
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly, true);
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptOpen);
}

void TSelectFolderDialog::SetTitle(const std::string& Title) { setWindowTitle(ToQString(Title)); }

bool TSelectFolderDialog::Execute(const std::string& Folder, std::string& Chosen) {
  const QString start = ToQString(Folder);
  // A blank or missing start folder opens the home folder instead.
  setDirectory(!start.isEmpty() && QDir(start).exists() ? start : QDir::homePath());
  if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return false;
  Chosen = FromQString(selectedFiles().first());
  return true;
}
