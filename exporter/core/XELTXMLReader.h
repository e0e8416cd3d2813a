#pragma once
// The reader of the export-state XML document: the contact list that the capture program hands
// over as text, and that the Export State XML target writes. The reader scans the text into a
// small element tree with its own forgiving scanner, checks the header and adds the contacts,
// with their sub-contacts to any depth, to an automation contact list through its interface.
//
// The text comes from another process, so the scanner expands no entities beyond the five
// predefined ones and character references, and refuses a document above MaxDocumentSize bytes
// or with elements nested deeper than MaxDepth. A document that fails anywhere adds nothing: the
// contacts are read into a list of the reader's own and handed over only once the whole
// document has been read.
//
// Every failure raises ETovaConnector with a fixed message ("Invalid file format",
// "Unexpected end of file", ...).

#include <cstddef>
#include <string>
#include <string_view>

#include "exporter/core/XELT_TLB.h"
#include "platform/classes.h"

class TStream;

class TXELTXMLReader : public TObject {
public:
  static constexpr size_t MaxDocumentSize = 64u * 1024u * 1024u;
  static constexpr int MaxDepth = 200;

  // Reads the stream from its position to its end and appends the document's contacts to
  // ContactList (which is not cleared first).
  void Read(TStream& Stream);
  // The same over a text.
  void ReadText(std::string_view Text);

  // The header's SOURCE text after a successful read; may be empty.
  const std::string& Source() const { return FSource; }
  // The document's minor version (1.0, 1.1 or 1.2) after a successful read.
  int MinorVersion() const { return FMinorVersion; }

  // Where the contacts go; set before reading.
  TInterfaceRef<XELT::IContactList> ContactList;

private:
  std::string FSource;
  int FMinorVersion = 0;
};
