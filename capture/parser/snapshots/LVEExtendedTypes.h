#pragma once
// The capture-side contact with its user tags, in which contacts travel to and from snapshot
// files and to the export-state writer.

#include <string>

#include "components/records/zanContact.h"

class TContactExtended : public TzanContact {
public:
  VELMORA_NEW_INSTANCE(TContactExtended)

  // From another TContactExtended the user tags come along; from any other source they are
  // emptied. The rest is copied as for any contact.
  void Assign(const TPersistent* Source) override;

  // The text form of the contact's user-tag set; empty when it has none.
  std::string UserTags;
};

// The contact itself when it is a TContactExtended, else null.
TContactExtended* AsExtended(TzanContact* Contact);
const TContactExtended* AsExtended(const TzanContact* Contact);
