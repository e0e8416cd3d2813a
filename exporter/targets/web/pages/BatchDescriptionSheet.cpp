/*
 * Adds to a sheet, in order, a standard note, the caller's caption, a history combo named
 * DescriptionName and a remember check box named RememberName, and returns both controls for the
 * page to fill and read.
 */
#include "exporter/targets/web/pages/BatchDescriptionSheet.h"

#include <QCheckBox>
#include <QComboBox>

#include "exporter/forms/zanPageKit.h"

std::pair<QComboBox*, QCheckBox*> AddBatchDescription(QWidget* Sheet, const char* Caption, const char* DescriptionName,
                                                  const char* RememberName) {
  using namespace pagekit;
  AddNote(Sheet, "If you would like to enter a description of this export batch, you may do so here.");
  AddNote(Sheet, Caption);
  QComboBox* description = AddNamed(Sheet, NewHistoryCombo(Sheet), DescriptionName);
  QCheckBox* remember = AddNamed(Sheet, new QCheckBox("&Remember this for every export", Sheet), RememberName);
  return {description, remember};
}
