#include "capture/app/forms/ImageDM.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

namespace {

// By index; the action table refers to the pictures by these numbers.
const char* const kIconNames[TdmImages::ImageCount] = {
    "application-x-executable",  // 0
    "document-new",              // 1
    "mail-forward",              // 2 export selected
    "mail-send",                 // 3 export all
    "go-previous",               // 4
    "go-next",                   // 5
    "go-first",                  // 6
    "go-last",                   // 7
    "edit-paste",                // 8 capture from clipboard
    "view-refresh",              // 9
    "view-list",                 // 10
    "view-grid",                 // 11
    "document-properties",       // 12
    "list-add",                  // 13 new record
    "list-remove",               // 14 delete record
    "edit-clear-all",            // 15 clear all
    "system-shutdown",           // 16
    "go-home",                   // 17 address
    "mark-location",             // 18 city
    "system-users",              // 19 company
    "avatar-default",            // 20 name
    "contact-new",               // 21
    "emblem-documents",          // 22 title
    "edit-delete",               // 23
    "edit-copy",                 // 24
    "edit-cut",                  // 25
    "edit-paste",                // 26
    "edit-undo",                 // 27
    "insert-text",               // 28 fill
    "object-merge",              // 29 merge
    "edit-find",                 // 30
    "go-down",                   // 31 find next
    "go-up",                     // 32 find previous
    "edit-clear",                // 33 clear field
    "object-flip-vertical",      // 34 transpose
    "preferences-system",        // 35 options
    "help-about",                // 36
    "help-browser",              // 37
    "dialog-information",        // 38
    "document-save",             // 39 snapshot save
    "document-open",             // 40 snapshot load
    "document-import",           // 41 snapshot append
    "edit-select-all",           // 42
    "format-justify-fill",       // 43
    "find-location",             // 44 Google Maps
    "find-location",             // 45 MapQuest
    "find-location",             // 46 Yahoo! Maps
    "view-sort-ascending",       // 47 manage layouts
    "bookmark-new",              // 48 add layout
    "view-restore",              // 49
    "preferences-desktop",       // 50 customise layout
    "view-fullscreen",           // 51
    "edit-undo-all",             // 52 reset layout
    "zoom-fit-best",             // 53
    "preferences-other",         // 54 normaliser settings
    "zoom-original",             // 55 optimise widths
    "format-text-bold",          // 56
    "folder",                    // 57 department
    "media-playback-start",      // 58
    "media-playback-stop",       // 59
    "view-refresh",              // 60 reparse
    "text-x-generic",            // 61
    "document-open",             // 62 capture from file
    "tag",                       // 63
    "emblem-default",            // 64
    "emblem-important",          // 65
    "tag-new",                   // 66 set up tags
    "list-add",                  // 67 set up custom fields
    "window-close",              // 68
};

QPixmap Picture(const QIcon& icon, int size) {
  QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(size, size);
  if (!pixmap.isNull() && pixmap.size() == QSize(size, size)) return pixmap;
  // Every index has a picture of the list's size, blank when the theme has none.
  QPixmap result(size, size);
  result.fill(Qt::transparent);
  if (!pixmap.isNull()) {
    QPainter painter(&result);
    painter.drawPixmap(QRect(0, 0, size, size), pixmap);
  }
  return result;
}

TdmImages* Instance = nullptr;

}  // namespace

TdmImages::TdmImages(QObject* Parent) : QObject(Parent) {
  setObjectName("dmImages");
  // Platforms without a desktop integration search only the program's resources.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    if (!paths.contains(data + "/icons")) paths.append(data + "/icons");
  QIcon::setThemeSearchPaths(paths);
  // Without a desktop theme (or with one that lacks the common names) Adwaita stands in.
  if (QIcon::themeName().isEmpty() || QIcon::fromTheme("edit-copy").isNull()) QIcon::setFallbackThemeName("Adwaita");
  if (QIcon::fromTheme("edit-copy").isNull()) QIcon::setThemeName("Adwaita");
  for (int i = 0; i < ImageCount; ++i) {
    const QIcon icon = QIcon::fromTheme(kIconNames[i]);
    cxLargeImages.push_back(Picture(icon, 32));
    cxSmallImages.push_back(Picture(icon, 16));
  }
}

QIcon TdmImages::Icon(int Index) const {
  if (Index < 0 || Index >= ImageCount) return {};
  QIcon icon;
  icon.addPixmap(cxSmallImages[static_cast<size_t>(Index)]);
  icon.addPixmap(cxLargeImages[static_cast<size_t>(Index)]);
  return icon;
}

TdmImages* GetImagesModule() {
  if (!Instance) {
    Instance = new TdmImages(qApp);
    QObject::connect(Instance, &QObject::destroyed, [] { Instance = nullptr; });
  }
  return Instance;
}
