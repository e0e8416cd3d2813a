#pragma once
// The page of target 42, Big Biller: the login of the import service and the shared proxy
// settings, on the simple login page.

#include "exporter/forms/SimpleLoginSubwiz.h"

class TBigBillerSubwizard : public TSimpleLoginSubwizard {
  Q_OBJECT
public:
  using TSimpleLoginSubwizard::TSimpleLoginSubwizard;

  bool UsesProxySettings() override { return true; }
  // From and into Big Biller settings only; any other class leaves both sides as they are.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
