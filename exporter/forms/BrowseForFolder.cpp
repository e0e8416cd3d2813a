/*
 * Wraps the program's folder selection dialog for one call. It prepares the starting folder,
 * optionally offers a root in the sidebar, and can add a status label that follows the user's
 * current path. The answer is copied out only when the dialog is confirmed.
 */
#include "exporter/forms/BrowseForFolder.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

#include "platform/fileutils.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

bool BrowseForFolder(const std::string& Title, const std::string& InitialFolder, const std::string& Root,
                     std::string& Folder, bool ShowStatus, QWidget* Parent) {
  Folder.clear();
  // A single character such as "/" is kept as is; longer paths lose a trailing delimiter, so
  // "/data/" becomes "/data".
  std::string initial = InitialFolder.size() > 1 ? fileutils::ExcludeTrailingPathDelimiter(InitialFolder) : InitialFolder;
  // Without a parent, the active window is used so the dialog opens over what the user is looking
  // at.
  TSelectFolderDialog dialog(Parent ? Parent : QApplication::activeWindow());
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.SetTitle(Title);
  if (!Root.empty() && fileutils::DirectoryExists(Root))
    dialog.setSidebarUrls({QUrl::fromLocalFile(ToQString(Root))});
  if (ShowStatus) {
    auto* status = new QLabel(&dialog);
    status->setObjectName("lblStatus");
    status->setText(ToQString(initial));
    // The label is added only when the dialog's layout is a grid; it goes on a new bottom row
    // spanning all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(status, grid->rowCount(), 0, 1, -1);
    auto show = [status](const QString& path) {
      // Empty paths are ignored so the label keeps showing the last real path.
      if (!path.isEmpty()) status->setText(QDir::toNativeSeparators(path));
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, status, show);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, status, show);
  }
  std::string chosen;
  if (!dialog.Execute(initial, chosen)) return false;
  Folder = chosen;
  return true;
}
