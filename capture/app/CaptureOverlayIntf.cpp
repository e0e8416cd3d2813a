/*
 * One global pointer holds the installed overlay; setting it transfers no ownership.
 */
#include "capture/app/CaptureOverlayIntf.h"

namespace {
ICaptureOverlay* GOverlay = nullptr;
}  // namespace

void SetCaptureOverlay(ICaptureOverlay* Overlay) { GOverlay = Overlay; }

ICaptureOverlay* CaptureOverlay() { return GOverlay; }
