#pragma once
// A sheet of controls that scrolls up and down when the window is lower than the controls
// need (a small screen, a large scale), so that the window still fits the screen with its
// buttons on it. The area is never narrower than the sheet's controls: only the height
// scrolls. Tab moves between the sheet's controls in their own order and scrolls to the one
// that takes the focus; the area itself takes none.

#include <QScrollArea>

class TSheetScrollArea : public QScrollArea {
public:
  // Sheet becomes the area's widget; the area has no frame.
  TSheetScrollArea(QWidget* Sheet, QWidget* Parent);

  QSize minimumSizeHint() const override;
  // The whole sheet: the window that holds the area bounds it to the screen.
  QSize sizeHint() const override;
};
