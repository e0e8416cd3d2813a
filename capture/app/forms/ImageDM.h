#pragma once
// The pictures of the capture program's actions and buttons: two lists with the same pictures
// in the same order, 32 and 16 pixels wide. The pictures come from the desktop's icon theme,
// looked up by their freedesktop names (Adwaita when the platform names no theme); a name the
// theme lacks gives a blank picture, so every index stays valid.

#include <QObject>
#include <QPixmap>

#include <vector>

class TdmImages : public QObject {
  Q_OBJECT
public:
  static constexpr int ImageCount = 69;
  explicit TdmImages(QObject* Parent = nullptr);

  std::vector<QPixmap> cxLargeImages;  // 32 x 32
  std::vector<QPixmap> cxSmallImages;  // 16 x 16

  // Both sizes of one picture; a null icon for an index out of range.
  QIcon Icon(int Index) const;
};

// The one module, made on first request; it lives until the program ends.
TdmImages* GetImagesModule();
