/*
 * Gives the QNXML target's file step a caption, a single .qnxml filter and extension, and a
 * default file name. The default joins the name to a special folder, making sure a delimiter sits
 * between them.
 */
#include "exporter/targets/files/pages/QNXMLFileSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"

TQNXMLFileSubwizard::TQNXMLFileSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("QNXMLFileSubwizard");
}

std::string TQNXMLFileSubwizard::GetPathCaption() { return "Filename"; }

std::string TQNXMLFileSubwizard::GetDefaultPath() {
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(5)) + "Contacts.qnxml";
}

std::string TQNXMLFileSubwizard::GetFilter() { return "QNXML File (*.qnxml)|*.qnxml"; }

std::string TQNXMLFileSubwizard::GetDefaultExt() { return "qnxml"; }
