// The capture program for the desktop tests: lumivox itself, with a probe on the session bus
// through which the test's user sees what is on the screen, as a person sees it: whether the
// main window shows and where, the commands of its ribbon and the menu that is open with where
// each item stands, the cells of the grid and the boxes of the single view with what they show,
// the status area, and the contacts of the list. The probe never acts on a window: the test's
// user does, with the X server's keyboard and mouse.
//
//   com.velmora.LumivoxDesktopProbe /Probe
//     State() -> JSON text: {"visible": the main window shows, "window": its X window id,
//                            "view": 0 single, 1 grid, "busy": a capture runs, "tray": the
//                            window can live in a tray, "status": the status area's message,
//                            "focus": the control with the keyboard, "editing": a cell of the
//                            grid has its editor open, "controls": {name: {x, y,
//                            w, h, clickX, clickY, enabled, text}}, "actions": {name: the same,
//                            for the ribbon's buttons}, "menu": [{text, clickX, clickY,
//                            enabled}] of the menu that is open, "cells": [[{column, text,
//                            clickX, clickY}]] of the grid's rows on the screen, "rows":
//                            [{field: value}] of the list, in its order, "box": {text,
//                            "buttons": [{the same as a control}]} of the message box up}
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "capture/app/MainDM.h"
#include "capture/app/desktop/tests/DesktopProbeBus.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/program/LumivoxStartup.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "ui/kvrMemTableModel.h"

namespace {

// The fields of a row the tests look at.
const char* const kRowFields[] = {"FirstName", "LastName", "Title", "Company", "Email"};

TMainForm* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TMainForm*>(w)) return form;
  return nullptr;
}

QJsonObject Place(QWidget* W) {
  const QRect r(W->mapToGlobal(QPoint(0, 0)), W->size());
  QJsonObject c{{"x", r.x()},
                {"y", r.y()},
                {"w", r.width()},
                {"h", r.height()},
                {"clickX", r.center().x()},
                {"clickY", r.center().y()},
                {"enabled", W->isEnabled()}};
  if (auto* b = qobject_cast<QAbstractButton*>(W)) c["text"] = b->text();
  else if (auto* e = qobject_cast<QLineEdit*>(W)) c["text"] = e->text();
  return c;
}

QString NameOf(QWidget* W) {
  while (W && W->objectName().isEmpty()) W = W->parentWidget();
  return W ? W->objectName() : QString();
}

class TDesktopProbe : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.velmora.LumivoxDesktopProbe")

public slots:
  QString State() {
    QJsonObject state;
    TMainForm* form = MainWindow();
    if (form) Describe(*form, state);
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QJsonArray items;
      for (QAction* action : menu->actions()) {
        const QRect r = menu->actionGeometry(action);
        if (action->isSeparator() || !action->isVisible() || r.isEmpty()) continue;
        const QPoint click = menu->mapToGlobal(r.center());
        items.append(QJsonObject{{"text", action->text()},
                                 {"clickX", click.x()},
                                 {"clickY", click.y()},
                                 {"enabled", action->isEnabled()}});
      }
      state["menu"] = items;
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QJsonArray buttons;
      for (QAbstractButton* button : box->buttons())
        if (button->isVisible()) buttons.append(Place(button));
      state["box"] = QJsonObject{{"text", box->text()}, {"buttons", buttons}};
    }
    if (dmMain) {
      state["busy"] = dmMain->GetEngine() && dmMain->GetEngine()->Busy();
      QJsonArray rows;
      // A cursor of the probe's own: the program's current record stays.
      memtable::TMemTable reader;
      reader.SetAttachedTo(&dmMain->tblContacts);
      reader.Open();
      for (reader.First(); !reader.Eof(); reader.Next()) {
        QJsonObject row;
        for (const char* field : kRowFields)
          row[field] = QString::fromStdString(reader.FieldByName(field).AsString());
        rows.append(row);
      }
      state["rows"] = rows;
    }
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
  }

private:
  static void Describe(TMainForm& Form, QJsonObject& State) {
    State["visible"] = Form.isVisible();
    State["window"] = QString::number(Form.winId());
    State["view"] = Form.GetActiveView();
    State["tray"] = Form.TrayIconAdded() && QSystemTrayIcon::isSystemTrayAvailable();
    State["status"] = Form.statusBar()->currentMessage();
    State["focus"] = NameOf(QApplication::focusWidget());
    if (!Form.isVisible()) return;
    QJsonObject controls;
    for (QWidget* w : Form.findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && w->isVisible() && !controls.contains(w->objectName()))
        controls[w->objectName()] = Place(w);
    State["controls"] = controls;
    QJsonObject actions;
    // The ribbon's buttons that run an action, in whichever group of a tab they stand.
    for (QToolButton* button : Form.Ribbon->findChildren<QToolButton*>())
      if (QAction* action = button->defaultAction(); action && button->isVisible() && !action->objectName().isEmpty())
        actions[action->objectName()] = Place(button);
    State["actions"] = actions;
    QJsonArray cells;
    TLVcxGridDBTableView* grid = Form.MainGridView;
    QWidget* focus = QApplication::focusWidget();
    State["editing"] = focus && focus != grid && grid->isAncestorOf(focus);
    if (Form.GetActiveView() == 1 && grid->isVisible()) {
      QAbstractItemModel* model = grid->model();
      for (int r = 0; r < model->rowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < model->columnCount(); ++c) {
          if (grid->isColumnHidden(c)) continue;
          const QModelIndex index = model->index(r, c);
          const QRect rect = grid->visualRect(index);
          if (rect.isEmpty() || !grid->viewport()->rect().contains(rect.center())) continue;
          const QPoint click = grid->viewport()->mapToGlobal(rect.center());
          row.append(QJsonObject{{"column", model->headerData(c, Qt::Horizontal).toString()},
                                 {"text", model->data(index).toString()},
                                 {"clickX", click.x()},
                                 {"clickY", click.y()}});
        }
        cells.append(row);
      }
    }
    State["cells"] = cells;
  }
};

void InstallProbe() {
  desktopprobe::ServeOnceRunning([]() -> QObject* { return new TDesktopProbe; }, "com.velmora.LumivoxDesktopProbe");
}
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

}  // namespace

int main(int argc, char** argv) { return LumivoxMain(argc, argv); }

#include "lumivox_desktop.moc"
