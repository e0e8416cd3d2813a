#pragma once
// Checks the tests of the file targets' pages share: what a browse button offers, and a path
// page moving its path and auto-open box to and from its configuration.

#include <QAbstractButton>
#include <QFileDialog>
#include <QStringList>

#include <string>

#include <gtest/gtest.h>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/SimplePathSubwiz.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"


namespace filepagestest {

// What the file dialog a browse button opens offers; the dialog is closed with Cancel.
struct TBrowseOffer {
  QStringList Filters;
  std::string Suffix;
};

inline TBrowseOffer BrowseOfferOf(QAbstractButton* Browse) {
  TBrowseOffer offer;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        offer.Filters = dialog->nameFilters();
        offer.Suffix = FromQString(dialog->defaultSuffix());
        static_cast<QDialog*>(dialog)->reject();
      },
      "QFileDialog");
  Browse->click();
  return offer;
}

// Config's Path holding Stored, its AutoOpen off, is loaded over the page's box set on; then the
// page's Changed path, its box on, is saved back into them.
inline void ExpectPathAndAutoOpenMoveBothWays(TSimplePathSubwizard* Page, TConnectorConfiguration* Config,
                                              TPersistentStringProperty* Path, TPersistentBooleanProperty* AutoOpen,
                                              const std::string& Stored, const std::string& Changed) {
  Path->Value = Stored;
  AutoOpen->Value = false;
  Page->SetAutoOpen(true);
  Page->LoadConfiguration(Config);
  EXPECT_EQ(Page->GetPath(), Stored);
  EXPECT_FALSE(Page->GetAutoOpen());
  Page->SetPath(Changed);
  Page->SetAutoOpen(true);
  Page->SaveConfiguration(Config);
  EXPECT_EQ(Path->Value, Changed);
  EXPECT_TRUE(AutoOpen->Value);
}

}  // namespace filepagestest
