/*
 * Builds a <Contacts> element from the contact tree's records in tree order, renders it as
 * indented text and saves it to the configured path in one write. NumberQNXMLHandles runs on the
 * whole tree before any record is rendered, so every rendering sees its numbers.
 */
#include "exporter/targets/files/Exporter_QNXMLFile.h"

#include <memory>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/QNXML_Types.h"
#include "exporter/core/Tova_ConnectorConfig.h"

std::string RenderQNXMLFileText(const TElement& Root) {
  TElementRenderSettings settings(true);
  settings.IndentUnit = std::string(2, ' ');
  return Root.GetXMLWithSettings(&settings);
}

void TQNXMLExportPlugin::Execute() {
  TTovaContactTree* tree = GetContactTree();
  std::vector<TTovaContact*> records;
  if (tree) {
    tree->GetOrderedList(records);
    NumberQNXMLHandles(*tree);
  }
  ReportStage(1, true);

  TElement root("Contacts");
  const TQNXMLRenderOptions options;
  bool stopped = false;
  for (TTovaContact* record : records) {
    root.AppendChild(RenderTovaContactQNXML(*record, options));
    IncrementStat(record->IsCompany ? stCompanies : stPeople);
    IncrementStat(stPosition);
    if (!CanContinue()) {
      stopped = true;
      break;
    }
  }
  // A cancel returns before rendering, so no file is written; the record appended just before the
  // stop was already counted.
  if (stopped) return;

  auto* file = dynamic_cast<TSimplePathConfiguration*>(GetConfiguration());
  // An existing file is replaced only once the new one is whole.
  WriteStringToFile(file ? file->Path->Value : std::string(), RenderQNXMLFileText(root));
}
