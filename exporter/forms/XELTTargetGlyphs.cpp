/*
 * Draws and caches one small tile picture per target image index. It finds the first target in the
 * export table with that ImageIndex, fills a rounded tile with a hue taken from the index, and
 * writes up to two initials of the target's label on it in white. The pixmap is kept in a
 * function-local map, so later calls for the same index return it without reading the table again.
 */
#include "exporter/forms/XELTTargetGlyphs.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <map>
#include <string>

#include "exporter/core/XELTExportTargets.h"

namespace {

// Up to two letters or digits: the first of the label and the first after a blank.
std::string Initials(const std::string& Label) {
  std::string out;
  bool atWordStart = true;
  for (char c : Label) {
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum && atWordStart) {
      // Lower-case ASCII letters become upper case by subtracting 32, so "web feed" gives "WF".
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      if (out.size() == 2) break;
    }
    // Only a blank, hyphen or slash starts a new word, so "A.B" gives just "A".
    atWordStart = c == ' ' || c == '-' || c == '/';
  }
  return out.empty() ? "?" : out;
}

}  // namespace

QPixmap TargetGlyph(int32_t ImageIndex) {
  static std::map<int32_t, QPixmap> cache;
  auto it = cache.find(ImageIndex);
  if (it != cache.end()) return it->second;

  std::string label;
  const TdmExportTargets* table = GetExportTargets();
  for (int i = 0; table && i < table->TargetCount(); ++i)
    if (table->TargetAt(i)->ImageIndex == ImageIndex) {
      label = table->TargetAt(i)->FullLabel;
      break;
    }
  QPixmap pixmap(TargetGlyphSize, TargetGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hue moves 47 degrees per index: index 3 gives 141, and index 8 gives 376 % 360 = 16.
  QColor tile = label.empty() ? QColor(Qt::gray) : QColor::fromHsv((ImageIndex * 47) % 360, 150, 190);
  painter.setBrush(tile);
  painter.setPen(tile.darker(130));
  painter.drawRoundedRect(QRectF(0.5, 0.5, TargetGlyphSize - 1, TargetGlyphSize - 1), 4, 4);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(Initials(label).c_str()));
  painter.end();
  cache.emplace(ImageIndex, pixmap);
  return pixmap;
}
