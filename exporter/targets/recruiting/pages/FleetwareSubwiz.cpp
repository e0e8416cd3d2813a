/*
 * Builds the one Fleetware page, a wrapped end-of-support notice placed at fixed positions rather
 * than in a layout. Preparation and the unattended run both raise the end-of-support error. Start
 * shows the page, and Next finishes because there is no other page.
 */
#include "exporter/targets/recruiting/pages/FleetwareSubwiz.h"

#include <QLabel>
#include <QStackedWidget>

#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/recruiting/Tova_Fleetware.h"

TFleetwareSubwizard::TFleetwareSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("FleetwareSubwizard");
  resize(440, 260);
  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->setGeometry(0, 0, 440, 260);
  tsFleetware = pagekit::NewSheet(pcMain, "tsFleetware");
  lblEndOfSupport = new QLabel("Fleetware has ended support for importing data from Velmora applications.", tsFleetware);
  lblEndOfSupport->setObjectName("lblEndOfSupport");
  lblEndOfSupport->setWordWrap(true);
  lblEndOfSupport->setGeometry(16, 12, 408, 36);
}

bool TFleetwareSubwizard::Prepare() { RaiseFleetwareEndOfSupport(); }

void TFleetwareSubwizard::AutoAdvance() { RaiseFleetwareEndOfSupport(); }

void TFleetwareSubwizard::Start() {
  Reset();
  ShowPage(tsFleetware);
}

void TFleetwareSubwizard::NextPage() { Finish(); }
