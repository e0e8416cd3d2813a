#pragma once
// Types the REA target shares between its login connection, its export and its pages.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One row of REA's country table country_info.
class TREACountryNode {
public:
  std::string CountryKey;   // country_key: the two-letter key an address stores
  std::string Country;      // country
  std::string LocalName;    // local_name
  std::string CountryCode;  // country_code
};

using TREACountryNodeList = std::vector<std::unique_ptr<TREACountryNode>>;

// The two rights of a user_permissions value that let a user add to every team.
class TUserPermissions {
public:
  TUserPermissions() = default;
  explicit TUserPermissions(int32_t Value) : PermissionBit2((Value & 4) != 0), PermissionBit1((Value & 2) != 0) {}
  bool PermissionBit2 = false;  // value 4
  bool PermissionBit1 = false;  // value 2
};

// The rights of one team membership (a group_permissions value). A value of 0 stands for the
// full set; the team's owner, and a member with bit value 2, hold the full set as well.
class TGroupPermissions {
public:
  static constexpr int32_t FullSet = 0x33FFFFFC;
  TGroupPermissions() = default;
  TGroupPermissions(int32_t Value, bool IsOwner) {
    int32_t v = Value == 0 ? FullSet : Value;
    if (IsOwner || (v & 2) != 0) v |= FullSet;
    CanAddContacts = (v & 0x400) != 0;
  }
  bool CanAddContacts = false;
};
