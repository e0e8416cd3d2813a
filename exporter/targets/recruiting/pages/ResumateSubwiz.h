#pragma once
// The page of the RESUMate target: the database file, which must exist, and its password when
// the file is protected. Without a stored path it proposes the database that the newest
// installed RESUMate opened last. RESUMate's databases have no user names, so that row is
// taken away and the password row moves up in its place.

#include <string>

#include "exporter/forms/PathLoginSubwiz.h"

class TResumateSubwizard : public TPathLoginSubwizard {
  Q_OBJECT
public:
  explicit TResumateSubwizard(QWidget* Owner);

  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
  std::string GetPathLabel() override;
  // The recorded database when RESUMate records one and the file is there; else empty.
  std::string GetDefaultPath() override;
  std::string GetFileFilter() override;
  std::string GetDefaultExtension() override;
  std::string GetLoginLabel() override;
  void CustomizeControls() override;
};
