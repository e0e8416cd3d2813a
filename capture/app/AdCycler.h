#pragma once
// The advertisement cycler behind the main window's branding panel: a list of advertisements
// it would show in turn, and the three events through which it drives the panel. The program
// never fills the list, so after Reset the cycler stays idle: it neither navigates nor shows
// the panel, and the window needs no browser for it.

#include <functional>
#include <string>
#include <vector>

#include "platform/classes.h"

class TAdCycler : public TComponent {
public:
  explicit TAdCycler(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // Empties the list and stops the cycling; the panel is told to hide.
  void Reset();
  bool Cycling() const { return FCycling; }
  const std::vector<std::string>& Items() const { return FItems; }

  std::function<void(const std::string& URL)> OnNavigate;
  std::function<void(bool Visible)> OnSetPanelStatus;
  std::function<void()> OnStopNavigation;

private:
  std::vector<std::string> FItems;
  bool FCycling = false;
};
