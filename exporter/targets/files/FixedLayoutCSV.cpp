#include "exporter/targets/files/FixedLayoutCSV.h"

#include "components/base/kvrSysUtils.h"

TInterfaceRef<IXELT1Adapter_Address> FixedLayoutFirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  if (!Contact) return address;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, address);
  return address;
}

std::string FixedLayoutFirstEmail(IXELT1Adapter_Contact* Contact) {
  if (!Contact) return {};
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  if (!list || list->Count() <= 0) return {};
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(0, email);
  return email ? email->Get_Text() : std::string();
}

std::string FixedLayoutDocumentsPath(const std::string& FileName) {
  std::string folder = GetMyDocumentsPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + FileName;
}
