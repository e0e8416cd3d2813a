#pragma once
// The normaliser on the capture program's own contacts: every list a capture delivers is
// rewritten with the scheme selected in the capture program before it reaches the table.
// Department, e-mail, the contexts, the extra text, the source address, the venues, the
// sub-contacts and the name/value lists are not touched, nor the second and third web sites.

#include "components/contacts/zanNormalizer.h"

class TzanContact;
class TzanContactList;

class TLumivoxNormalizer : public TNormalizer {
public:
  using TNormalizer::TNormalizer;

  // Company, name parts, job title, address parts, the first web site and each phone by its
  // own kind, in that order.
  void NormalizeCapturedContact(TzanContact& Contact) const;
};

// Every contact of the list, in order, with the scheme selected at this moment.
void NormalizeCapturedContacts(TzanContactList& Contacts);
