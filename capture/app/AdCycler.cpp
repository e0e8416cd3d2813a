/*
 * Reset clears the state, then fires whichever stop and hide events are assigned.
 */
#include "capture/app/AdCycler.h"

void TAdCycler::Reset() {
  FItems.clear();
  FCycling = false;
  if (OnStopNavigation) OnStopNavigation();
  if (OnSetPanelStatus) OnSetPanelStatus(false);
}
