// The exporter program for the desktop tests: xelt with its own targets, and a probe on the
// session bus through which the test's user sees what is on the screen, as a person sees it:
// which window is in front, the wizard's tab and page, where each named control is and what it
// shows, and which one has the keyboard. The probe never acts on a window: the test's user
// does, with the X server's keyboard and mouse. It also saves pictures of the window in front.
//
//   com.velmora.XELTDesktopProbe /Probe
//     State() -> JSON text: {"active": name, "frontClass": class, "wizard": shown, "tab": name,
//                            "page": "sheet/sheet", "target": label, "focus": "parent/name",
//                            "controls": {"parent/name" and "name": {x, y, w, h, clickX,
//                            clickY, enabled, checked, text}}, "popup": class of an open
//                            pop-up (a completion list), empty when none, "keys": key presses
//                            the program has received}
//     Grab(file) -> true when the picture of the window in front was saved
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTreeView>

#include "capture/app/desktop/tests/DesktopProbeBus.h"
#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/program/XELTMain.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/zanSubwizard.h"
#include "ui/kvrMemTableModel.h"

namespace {

// The window a person would be looking at: the modal dialog, else the active window, else the
// wizard when it shows.
QWidget* FrontWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TWizardForm*>(w) && w->isVisible()) return w;
  return nullptr;
}

TWizardForm* ShownWizard() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* wizard = qobject_cast<TWizardForm*>(w); wizard && wizard->isVisible()) return wizard;
  return nullptr;
}

QString NameOf(const QWidget* W) {
  if (!W) return {};
  const QWidget* parent = W->parentWidget();
  while (parent && parent->objectName().isEmpty()) parent = parent->parentWidget();
  return (parent ? parent->objectName() + "/" : QString()) + W->objectName();
}

// The sheets shown, from the hosted page down through the pages embedded in its sheets.
QString PagePath(TSubWizardForm* Page) {
  QString path;
  while (Page) {
    QWidget* sheet = Page->CurrentPage();
    if (!sheet) break;
    path += (path.isEmpty() ? "" : "/") + sheet->objectName();
    TSubWizardForm* inner = nullptr;
    for (TSubWizardForm* candidate : sheet->findChildren<TSubWizardForm*>())
      if (candidate->isVisible()) {
        inner = candidate;
        break;
      }
    Page = inner;
  }
  return path;
}

// Where a person clicks the control: on a check box's or radio button's box and text (the
// rest of its row does not take the click), else in its middle.
QPoint ClickPoint(QWidget* W) {
  QRect target = W->rect();
  const bool check = qobject_cast<QCheckBox*>(W), radio = qobject_cast<QRadioButton*>(W);
  if (check || radio) {
    QStyleOptionButton opt;
    opt.initFrom(W);
    opt.text = static_cast<QAbstractButton*>(W)->text();
    target = W->style()->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opt, W);
  }
  return W->mapToGlobal(target.center());
}

QJsonObject Control(QWidget* W) {
  const QRect r(W->mapToGlobal(QPoint(0, 0)), W->size());
  const QPoint click = ClickPoint(W);
  QJsonObject c{{"x", r.x()},         {"y", r.y()},         {"w", r.width()}, {"h", r.height()},
                {"clickX", click.x()}, {"clickY", click.y()}, {"enabled", W->isEnabled()}};
  if (auto* b = qobject_cast<QAbstractButton*>(W)) {
    c["text"] = b->text();
    c["checked"] = b->isChecked();
  } else if (auto* l = qobject_cast<QLabel*>(W)) {
    c["text"] = l->text();
  } else if (auto* e = qobject_cast<QLineEdit*>(W)) {
    c["text"] = e->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(W)) {
    c["text"] = combo->currentText();
  }
  return c;
}

class TDesktopProbe : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.velmora.XELTDesktopProbe")

public:
  // Key presses are counted as they arrive, before any window handles them: a State asked
  // after the count moved sees what that key did.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::KeyPress && E->spontaneous() && Watched->isWindowType()) ++FKeyPresses;
    return false;
  }

public slots:
  QString State() {
    QJsonObject state;
    state["keys"] = FKeyPresses;
    QWidget* front = FrontWindow();
    state["active"] = front ? front->objectName() : QString();
    state["frontClass"] = front ? QString::fromLatin1(front->metaObject()->className()) : QString();
    QWidget* popup = QApplication::activePopupWidget();
    state["popup"] = popup ? QString::fromLatin1(popup->metaObject()->className()) : QString();
    // The control with the keyboard by its name: a part without one (a combo box's edit) stands
    // for the named control it belongs to.
    QWidget* focus = QApplication::focusWidget();
    while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
    state["focus"] = NameOf(focus);
    if (TWizardForm* wizard = ShownWizard()) {
      state["wizard"] = true;
      state["tab"] = wizard->ActiveTab() ? wizard->ActiveTab()->objectName() : QString();
      if (wizard->HostedPage() && wizard->ActiveTab() == wizard->tsSubwizard)
        state["page"] = PagePath(wizard->HostedPage());
      if (auto* model = qobject_cast<TMemTableModel*>(wizard->gridModes->model()))
        state["target"] = QString::fromStdString(model->Text(wizard->gridModes->currentIndex(), "LABEL"));
    }
    QJsonObject controls;
    if (front)
      for (QWidget* w : front->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || !w->isVisible()) continue;
        const QJsonObject c = Control(w);
        controls[NameOf(w)] = c;
        if (!controls.contains(w->objectName())) controls[w->objectName()] = c;
      }
    state["controls"] = controls;
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
  }

  bool Grab(const QString& File) {
    QWidget* front = FrontWindow();
    return front && front->grab().save(File);
  }

private:
  int FKeyPresses = 0;
};

void InstallProbe() {
  desktopprobe::ServeOnceRunning(
      []() -> QObject* {
        auto* probe = new TDesktopProbe;
        qApp->installEventFilter(probe);
        return probe;
      },
      "com.velmora.XELTDesktopProbe");
}
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

}  // namespace

int main(int argc, char** argv) { return XELTMain(argc, argv, &RegisterXELTExporters); }

#include "xelt_desktop.moc"
