#pragma once
// Target 39, "XELT Export State XML": writes the contacts of an export, as the adapters show
// them after normalisation, back into an export-state XML file, the document kind the capture
// program hands to the exporter. It serves to look at what the exporter received.
//
// The file holds a header (file type, version, source, the program's version and a short check
// code over the names) and one CONTACT per top-level contact, people under their company in
// SUBCONTACTS. One line per tag, no indentation, CR LF line ends, single-byte text without an
// encoding declaration: bytes above 127 are character references to their Windows-1252
// characters, and control bytes XML cannot carry are left out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/XELTExporterBase.h"

class TElement;
class TStringList;
class IXELT1Adapter_Contact;

inline constexpr int32_t XELTStateXMLTargetID = 39;
inline constexpr const char* StateXMLFileType = "XELT Export State XML";
inline constexpr const char* StateXMLFileVersion = "1.1";

// The first six characters of MD5HexOfString(Text), upper case.
std::string StateXMLCheckCode(std::string_view Text);
// The declaration line, then one line per start tag, end tag or element without children.
void RenderStateXMLLines(const TElement& Root, TStringList& Lines);

class TXELTStateXMLExporter : public TXELT1_ExporterBase {
public:
  // Builds the document from the adapter list and saves it to the configuration's Path.
  void Export() override;

private:
  void ExportContact(IXELT1Adapter_Contact* Contact, TElement* Parent);

  std::unique_ptr<TStringList> FNames;  // the texts of the check code; only while Export runs
  int32_t FContactCount = 0;
};
