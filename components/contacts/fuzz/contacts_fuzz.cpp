// The exporter record's readers of outside text: field names given by an automation client or
// a mapping (the name lookup and the matcher at every position), phone texts split into number
// and extension, and values written by name into the extended fields. Positions must move
// forward and stay inside the text; an accepted id must name a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/base/process/kvrStartup.h"
#include "components/contacts/Tova_Contact.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  RegisterTovaContactFields();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int n = static_cast<int>(text.size());

  const int id = FieldIdOfName(text);
  if (id < 0 || id > TovaFieldIDCount) std::abort();
  if (id > 0 && FieldNameOfId(id).empty()) std::abort();
  for (int pos = 1; pos <= n;) {
    const int before = pos;
    const int match = MatchFieldName(text, pos);
    if (match < 0 || match > TovaFieldIDCount || pos <= before || pos > n + 1) std::abort();
  }

  TkvrPhone phone;
  phone.SetText(text);
  // The number may grow by the dashes of a plain ten- or eleven-digit number, never more.
  if (phone.GetNumber().size() > text.size() + 3 || phone.GetExtension().size() > text.size()) std::abort();
  TkvrPhone copy;
  copy.Assign(&phone);
  if (!copy.Equals(&phone)) std::abort();

  // The first half names a field, the rest is its value.
  const std::string name = text.substr(0, text.size() / 2);
  const std::string value = text.substr(text.size() / 2);
  TInterfaceRef<TTovaContact> contact(new TTovaContact());
  contact->ExtendedFields.SetValue(name, value);
  contact->ExtendedFields.GetValue(name);
  contact->ExtendedFields.ValueExists(name);
  std::string byId;
  for (int i = 0; i <= TovaFieldIDCount + 1; ++i) GetContactFieldById(contact.Get(), i, byId);
  return 0;
}
