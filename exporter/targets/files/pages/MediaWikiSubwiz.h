#pragma once
// The settings page of the MediaWiki table target: the column grid (with "Make grid sortable"),
// then the clipboard or a text file.

#include "exporter/targets/files/pages/GridDestinationSubwiz.h"

class TMediaWikiSubwizard : public TGridDestinationSubwizard {
  Q_OBJECT
public:
  explicit TMediaWikiSubwizard(QWidget* Owner);

  // Only a MediaWiki configuration is read or written; any other is left alone. The grid's
  // header setting is not touched: the table always has its header row.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // "Make grid sortable": the grid page's second option.
  bool GetSortable() const;
  void SetSortable(bool Value);
};
