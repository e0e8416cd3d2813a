#include "components/contacts/kvrContact.h"

void TkvrAddress::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TkvrAddress*>(Source)) {
    PostalCode = src->PostalCode;
    State = src->State;
    Tag = src->Tag;
    Line2 = src->Line2;
    Line1 = src->Line1;
    Country = src->Country;
    City = src->City;
    return;
  }
  TkvrContactEntity::Assign(Source);
}

bool TkvrAddress::Equals(const TkvrAddress* Other) const {
  return Other && PostalCode == Other->PostalCode && State == Other->State && Tag == Other->Tag &&
         Line2 == Other->Line2 && Line1 == Other->Line1 && Country == Other->Country && City == Other->City;
}

bool TkvrAddress::IsEmpty() const {
  return Line1.empty() && Line2.empty() && City.empty() && State.empty() && PostalCode.empty() && Country.empty();
}

std::string TkvrAddress::GetStreetLines() const {
  if (Line1.empty()) return Line2;
  if (Line2.empty()) return Line1;
  return Line1 + " " + Line2;
}
