#pragma once
// The exporter's contact record and its item records. Records copy through Assign/AssignTo;
// an unknown pair ends in the persistent base's conversion error.

#include <string>

#include "platform/classes.h"

// Common base of the record classes.
class TkvrContactEntity : public TPersistent {};

// A postal address. Every field is text; an empty text means no value.
class TkvrAddress : public TkvrContactEntity {
public:
  VELMORA_NEW_INSTANCE(TkvrAddress)

  // From a TkvrAddress: all seven fields.
  void Assign(const TPersistent* Source) override;
  // All seven fields, Tag included, equal as exact texts; false for no other.
  virtual bool Equals(const TkvrAddress* Other) const;
  // Line1, Line2, City, State, PostalCode and Country all empty; Tag is not looked at.
  bool IsEmpty() const;
  // Line1, then " " and Line2 when Line2 is not empty (Line2 alone without Line1).
  std::string GetStreetLines() const;

  std::string PostalCode;
  std::string State;
  std::string Tag;  // free label of the address
  std::string Line2;
  std::string Line1;
  std::string Country;
  std::string City;
};
