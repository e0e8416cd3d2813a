#pragma once
// Target 81, "QNXML File": the whole contact list of an export, unchanged, as one QNXML contact
// file, which the exporter reads back as input. It is a plug-in run inside the plug-in wrapper.
//
// The records are numbered 1, 2, ... in tree order (each company followed by its people) and
// every person carries its company's number as ParentHandle, the only link between them in the
// file. The file is indented by two spaces per level, without an XML declaration, and written
// through a temporary file renamed into place; a cancelled export writes nothing and leaves an
// existing file as it was.

#include <cstdint>
#include <string>

#include "exporter/core/XELTExportPlugins.h"

class TElement;

inline constexpr int32_t QNXMLFileTargetID = 81;

// The file text of a <Contacts> element: pretty, two spaces per level.
std::string RenderQNXMLFileText(const TElement& Root);

class TQNXMLExportPlugin : public TExportPluginBase {
public:
  void Execute() override;
};
