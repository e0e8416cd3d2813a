#pragma once
// The properties of an exporter contact and of its addresses, in member order: the automation
// interfaces and the adapters of the older exporter family declare them alike. ReferenceOnlyType
// is the flag's type on the interface at hand: a C++ bool, or an automation boolean (-1 or 0).

#include <cstdint>

#include "platform/propertydecl.h"

#define VELMORA_EXPORT_CONTACT_PROPERTIES(ReferenceOnlyType) \
  VELMORA_TEXT_PROPERTY(NamePrefix)                          \
  VELMORA_TEXT_PROPERTY(FirstName)                           \
  VELMORA_TEXT_PROPERTY(MiddleName)                          \
  VELMORA_TEXT_PROPERTY(LastName)                            \
  VELMORA_TEXT_PROPERTY(NameSuffix)                          \
  VELMORA_TEXT_PROPERTY(FullName)                            \
  VELMORA_TEXT_PROPERTY(Title)                               \
  VELMORA_TEXT_PROPERTY(Department)                          \
  VELMORA_TEXT_PROPERTY(Website)                             \
  VELMORA_VALUE_PROPERTY(int32_t, ContactType)               \
  VELMORA_VALUE_PROPERTY(int32_t, Position)                  \
  VELMORA_TEXT_PROPERTY(Context)                             \
  VELMORA_TEXT_PROPERTY(Notes)                               \
  VELMORA_TEXT_PROPERTY(Biography)                           \
  VELMORA_TEXT_PROPERTY(User1)                               \
  VELMORA_TEXT_PROPERTY(User2)                               \
  VELMORA_TEXT_PROPERTY(User3)                               \
  VELMORA_TEXT_PROPERTY(User4)                               \
  VELMORA_TEXT_PROPERTY(CreatedBy)                           \
  VELMORA_TEXT_PROPERTY(CompanyName)                         \
  VELMORA_VALUE_PROPERTY(ReferenceOnlyType, ReferenceOnly)   \
  VELMORA_TEXT_PROPERTY(SourceURL)                           \
  VELMORA_TEXT_PROPERTY(SIC)                                 \
  VELMORA_TEXT_PROPERTY(GroupName)

#define VELMORA_EXPORT_ADDRESS_PROPERTIES \
  VELMORA_TEXT_PROPERTY(Line1)            \
  VELMORA_TEXT_PROPERTY(Line2)            \
  VELMORA_TEXT_PROPERTY(City)             \
  VELMORA_TEXT_PROPERTY(State)            \
  VELMORA_TEXT_PROPERTY(Zip)              \
  VELMORA_TEXT_PROPERTY(Country)
