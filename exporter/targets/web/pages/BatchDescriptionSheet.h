#pragma once
// The sheet on which the web targets that take a description of the export batch ask for it:
// the note, the caption, the box of recent descriptions and the check box that keeps one.

#include <utility>

class QCheckBox;
class QComboBox;
class QWidget;

// Adds the controls to the sheet's column (a sheet made by pagekit::AddSheet): the box named
// DescriptionName under Caption, and the check box named RememberName; both are handed back.
std::pair<QComboBox*, QCheckBox*> AddBatchDescription(QWidget* Sheet, const char* Caption, const char* DescriptionName,
                                                  const char* RememberName);
