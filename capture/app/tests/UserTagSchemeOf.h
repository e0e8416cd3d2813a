#pragma once
// User-tag schemes for the tests, written as lists of groups.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/app/UserTags.h"

namespace usertagtest {

// A group a pair: whether many of its tags may be chosen, and its tags in order.
using Groups = std::vector<std::pair<bool, std::vector<std::string>>>;

inline TUserTagScheme MakeScheme(const Groups& groups) {
  TUserTagScheme scheme;
  for (const auto& [many, tags] : groups) {
    auto group = std::make_unique<TUserTagSchemeGroup>();
    group->Many = many;
    for (const std::string& tag : tags) group->AddTag(tag);
    scheme.Groups.push_back(std::move(group));
  }
  return scheme;
}

}  // namespace usertagtest
