#pragma once
// What the targets whose CSV layout another product's import fixes have in common: the value
// picks every layout starts from, the default file in the documents folder, the phone slots
// several layouts share, the header row, and the exporters whose rows are saved at clean-up.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "exporter/core/Exporter_CSVBase.h"
#include "exporter/core/LegacyTypes.h"

class TCSVFileWriter;
class TCSVWriter;
class TConnectorConfiguration;

// Item 0 of the contact's addresses; none for no contact or an empty list.
TInterfaceRef<IXELT1Adapter_Address> FixedLayoutFirstAddress(IXELT1Adapter_Contact* Contact);
// The text of item 0 of the contact's e-mails; "" when there is none.
std::string FixedLayoutFirstEmail(IXELT1Adapter_Contact* Contact);
// The documents folder with its separator, then FileName. Without a documents folder the path
// starts with the separator.
std::string FixedLayoutDocumentsPath(const std::string& FileName);

// Line1, then one blank and Line2 when Line2 is not empty; "" without an address.
std::string FixedLayoutStreet(IXELT1Adapter_Address* Address);
// The address as six columns, Line1, Line2, City, State, Zip and Country; six empty ones
// without an address.
void FixedLayoutWriteAddress(TCSVWriter& Writer, IXELT1Adapter_Address* Address);

// Calls Visit(kind, phone) for each of the contact's phones, in list order; nothing for none.
template <class F>
void FixedLayoutForEachPhone(IXELT1Adapter_Contact* Contact, F&& Visit) {
  if (!Contact) return;
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (phone) Visit(phone->Get_PhoneType(), phone.Get());
  }
}

// One phone slot: the number and, where the layout has its own column for it, the extension.
struct TFixedLayoutPhone {
  std::string Number;
  std::string Extension;
  bool Empty() const { return Number.empty() && Extension.empty(); }
};

// The phones of the layouts with a work and an "other" slot beside one slot per kind. A Default
// or Work phone takes the work slot when it is empty, else the other slot when that is empty,
// else it is dropped; Voice Mail takes the other slot only when it is empty; Fax, Cell, Pager
// and Home each take their own slot, a later one replacing the earlier.
struct TFixedLayoutPhoneSlots {
  TFixedLayoutPhone Work, Other, Fax, Mobile, Pager, Home;
};
// Split: the number is the phone's Base and the extension its Extension; otherwise the number
// is its whole Text and the extension stays empty.
TFixedLayoutPhoneSlots FixedLayoutWorkOtherPhones(IXELT1Adapter_Contact* Contact, bool Split);
// The phone as a slot value, split or whole as above.
TFixedLayoutPhone FixedLayoutPhoneValue(IXELT1Adapter_Phone* Phone, bool Split);

// For the members that save at clean-up: the writer bound to the configuration's "Path"
// (separator ",", quote-all off), and the save itself, which frees the writer first so that it
// runs once. An empty path is the creation error, like any other path that cannot be written.
std::unique_ptr<TCSVFileWriter> FixedLayoutCreateFileWriter(TConnectorConfiguration* Configuration);
void FixedLayoutSaveAtCleanup(std::unique_ptr<TCSVFileWriter>& Writer);

// The header row: each name as a field, then the end of the row.
void FixedLayoutWriteColumnNames(TCSVWriter& Writer, std::span<const char* const> Names);

// A fixed-layout exporter on Base whose rows go to the file of the configuration's "Path",
// saved at clean-up: the subclass writes its rows into FWriter. Made for the two exporter bases
// named below; their code is in FixedLayoutCSV.cpp.
template <class Base>
class TFixedLayoutFileExporterOf : public Base {
public:
  TFixedLayoutFileExporterOf();
  ~TFixedLayoutFileExporterOf() override;
  // The writer for "Path".
  void BeginExport() override;
  // Saves the rows (the creation error when it cannot) and frees the writer.
  void Cleanup() override;

protected:
  // The row counts as a company's when the contact is one, else as a person's.
  void CountRow(IXELT1Adapter_Contact* Contact);

  std::unique_ptr<TCSVFileWriter> FWriter;
};
extern template class TFixedLayoutFileExporterOf<TSpecialCSVExporterBase>;
extern template class TFixedLayoutFileExporterOf<TXELT1_ExporterBase>;

// The subclass writes the header and each contact's row; the special CSV base walks them.
using TFixedLayoutCSVFileExporter = TFixedLayoutFileExporterOf<TSpecialCSVExporterBase>;
