/*
 * Copies a contact's user tags only from another extended contact and clears them for any other
 * source before the base copy; AsExtended downcasts with dynamic_cast, giving null otherwise.
 */
#include "capture/parser/snapshots/LVEExtendedTypes.h"

void TContactExtended::Assign(const TPersistent* Source) {
  if (const TContactExtended* other = AsExtended(dynamic_cast<const TzanContact*>(Source))) {
    if (other != this) UserTags = other->UserTags;
  } else {
    UserTags.clear();
  }
  TzanContact::Assign(Source);
}

TContactExtended* AsExtended(TzanContact* Contact) { return dynamic_cast<TContactExtended*>(Contact); }

const TContactExtended* AsExtended(const TzanContact* Contact) {
  return dynamic_cast<const TContactExtended*>(Contact);
}
