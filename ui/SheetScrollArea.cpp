/*
 * Sizes a scroll area that scrolls only vertically: its minimum width makes room for the sheet's
 * minimum width plus the vertical scroll bar and frame, and its preferred size is the whole sheet.
 */
#include "ui/SheetScrollArea.h"

#include <QScrollBar>

#include <algorithm>

TSheetScrollArea::TSheetScrollArea(QWidget* Sheet, QWidget* Parent) : QScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);
  setWidget(Sheet);
}

QSize TSheetScrollArea::minimumSizeHint() const {
  QSize size = QScrollArea::minimumSizeHint();
  if (widget())
    size.setWidth(std::max(size.width(), widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() +
                                             2 * frameWidth()));
  return size;
}

QSize TSheetScrollArea::sizeHint() const {
  if (!widget()) return QScrollArea::sizeHint();
  // expandedTo keeps this size from falling below the sheet's minimum in either direction.
  const QSize sheet = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  return QSize(std::max(minimumSizeHint().width(), sheet.width() + 2 * frameWidth()), sheet.height() + 2 * frameWidth());
}
