#pragma once
// Target 56, "Mozilla Thunderbird LDIF File": one LDIF entry per exported person, in the
// attribute names Thunderbird's address book imports. Companies get no entry of their own; a
// person's company supplies the work address, the company name and the work web address.
//
// Text goes out as UTF-8. A value LDIF cannot carry as it stands (bytes above 127, a leading
// blank, colon or "<", a trailing blank, line breaks) is written base64 ("name:: value"); the
// parts of the dn escape what an LDAP name reserves. The entries are written to a temporary
// file renamed over the destination when the walk ends, so a failed run keeps the earlier
// file; a cancelled run keeps the entries written so far.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class IXELT1Adapter_Contact;

inline constexpr int32_t ThunderbirdLDIFTargetID = 56;

class TThunderbirdLDIFExportConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TThunderbirdLDIFExportConfiguration)
  // Only the relaxed question is answered yes: the page always runs before this export.
  bool IsComplete(bool ForReuse) const override { return ForReuse; }
};

// One attribute line (CR LF included) for a Windows-1252 value: "name: value" when the value
// is safe as it stands, else "name:: " and the base64 of its UTF-8 text.
std::string LDIFAttributeLine(std::string_view Name, std::string_view Value);
// The value with a backslash before each character an LDAP name reserves (, + " \ < > ; =),
// and before a leading "#" or blank and a trailing blank.
std::string EscapeLDIFNameValue(std::string_view Value);
// The dn value of a contact: "cn=" + name [+ ",mail=" + mail], "mail=" + mail, or empty.
std::string ThunderbirdDNValue(std::string_view FullName, std::string_view Mail);

class TThunderbirdLDIFExporter : public TXELT1_ExporterBase {
public:
  // The inherited start; then the destination's folder must be writable.
  void BeginExport() override;
  void Export() override;

  // The entry of a contact, with its company or null.
  static std::string RenderEntry(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company);
  // The same entry, appended to Out.
  static void AddEntry(std::string& Out, IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company);

private:
  std::string PathOfFile() const;
};
