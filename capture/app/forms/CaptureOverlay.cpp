/*
 * Shows the capture client's status texts in the shared animation window, which makes it the
 * program's ICaptureOverlay. Start-up installs one global overlay and registers it;
 * DoneCaptureOverlay unregisters it and frees it.
 */
#include "capture/app/forms/CaptureOverlay.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

#include "capture/app/forms/CaptureAnimFrm.h"

namespace {
std::unique_ptr<TCaptureAnimOverlay> GOverlay;
}  // namespace

TCaptureAnimOverlay::TCaptureAnimOverlay(std::function<QWidget*()> MainWindow) : FMainWindow(std::move(MainWindow)) {}

void TCaptureAnimOverlay::ShowStatus(const std::string& Text) {
  TCaptureAnimForm* form = GetCaptureAnimForm();
  form->SetCaptionText(Text);
  // The window is centred only when it first appears, so later texts don't move a window the user
  // may have dragged.
  if (!form->isVisible()) {
    form->CenterOver(FMainWindow ? FMainWindow() : nullptr);
    form->show();
    form->raise();
  }
  // Painting at once and then letting pending events run keeps the window current while the caller
  // goes on working.
  form->repaint();
  QCoreApplication::processEvents();
}

void TCaptureAnimOverlay::HideStatus() { GetCaptureAnimForm()->hide(); }

void InstallCaptureOverlay(std::function<QWidget*()> MainWindow) {
  GOverlay = std::make_unique<TCaptureAnimOverlay>(std::move(MainWindow));
  SetCaptureOverlay(GOverlay.get());
}

void DoneCaptureOverlay() {
  // Unregisters only while the registered overlay is still this one.
  if (CaptureOverlay() == GOverlay.get()) SetCaptureOverlay(nullptr);
  GOverlay.reset();
}
