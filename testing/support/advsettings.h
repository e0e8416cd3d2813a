#pragma once
// The advanced settings a test sets, answered from memory for the life of the object: a key
// found in Values gives its text, and the flag is on when that text is "1".
#include <map>
#include <string>

#include "components/base/settings/kvrAdvancedConfig.h"

namespace testsupport {

class TAdvancedSettings {
public:
  TAdvancedSettings() {
    AdvConfigQueryHandler()->SetOnQuery(this, [this](TAdvConfigQueryHandler*, const std::string& key, bool& found,
                                                     std::string& text, bool& flag, int32_t& number) {
      auto it = Values.find(key);
      found = it != Values.end();
      text = found ? it->second : "";
      flag = found && text == "1";
      number = 0;
    });
  }
  explicit TAdvancedSettings(std::map<std::string, std::string> values) : TAdvancedSettings() {
    Values = std::move(values);
  }
  ~TAdvancedSettings() { AdvConfigQueryHandler()->ClearOnQuery(this); }
  TAdvancedSettings(const TAdvancedSettings&) = delete;
  TAdvancedSettings& operator=(const TAdvancedSettings&) = delete;

  std::map<std::string, std::string> Values;
};

}  // namespace testsupport
