#pragma once
// The splash screen: a borderless window on top, centred, with the program's picture and the
// notice under it. In test mode ("testsplash") it is modal and a click on the logo closes it.

#include <QtWidgets/QDialog>

class QLabel;

class TSplashForm : public QDialog {
public:
  explicit TSplashForm(QWidget* Parent = nullptr);

  // Shows the form modally until the logo is clicked.
  void ShowForTest();
  bool TestMode() const { return FTestMode; }

  QLabel* imgLogo = nullptr;
  QLabel* lblCopyright = nullptr;

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormCreate();
  void imgLogoClick();
  bool FTestMode = false;
};
