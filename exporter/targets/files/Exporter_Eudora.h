#pragma once
// Target 25, "Eudora Address Book": the exported contacts as entries of one nickname file of
// Eudora's text format in its nickname folder, with its table of contents (".toc"). The pair is
// named after the source ("Imported from <source>.txt" / ".toc"); a second export of the same
// source appends to it. The user confirms first that Eudora's address book is closed.
//
// The new entries are built in memory and written when the walk is done: appended to a valid
// pair, or as a new pair through temporary files renamed into place.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class IXELT1Adapter_Contact;

inline constexpr int32_t EudoraTargetID = 25;

// The nickname folder in "Path".
class TEudoraConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TEudoraConfiguration)
};

// The warning asked before the export, its lines joined by CR LF.
std::string EudoraWarningText();

// One entry of the nickname file and its record in the table of contents.
struct TEudoraEntry {
  std::string Nickname;  // the two lines, CR LF after each
  std::string TocRecord;  // the name, CR LF and the four numbers
};
// The entry of a contact whose two lines start at Offset in the nickname file; an empty entry
// name gives an empty entry.
TEudoraEntry EudoraNicknameEntry(IXELT1Adapter_Contact* Contact, int64_t Offset);

class TEudoraAddressBookExporter : public TXELT1_ExporterBase {
public:
  // The warning, then the paths, and whether the existing pair is appended to.
  void BeginExport() override;
  void Export() override;

  std::string Folder;
  std::string BaseName;
  std::string TocPath;
  std::string NicknamePath;
  bool Appending = false;

private:
  void WriteEntry(IXELT1Adapter_Contact* Contact);

  std::string FNicknameText;
  std::string FTocText;
  int64_t FStartOffset = 0;
};
