#pragma once
// The page of target 30, Fleetware. The wizard makes it and loads it, but its preparation (and
// the unattended run) ends with the end-of-support message, so the page itself never shows.

#include "exporter/forms/WizardBase_cxPC.h"

class QLabel;
class QStackedWidget;

class TFleetwareSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TFleetwareSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsFleetware;
  QLabel* lblEndOfSupport;

  // Both raise the end-of-support message.
  bool Prepare() override;
  void AutoAdvance() override;
  void Start() override;
  void NextPage() override;
};
