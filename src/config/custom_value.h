// Custom parameters of a profile: named values a command line refers to as
// "custom.<name>" instead of typing the value itself.
#pragma once

#include <map>
#include <string>

namespace orvex::config {

struct CustomValue {
  std::string Value;         // "value": plain text, or base64 cipher text when IsEncrypted
  bool IsEncrypted = false;  // "isEncrypted"
  bool operator==(const CustomValue&) const = default;
};

// Name (1 to 128 characters, compared exactly) -> value; written in key order.
using Customs = std::map<std::string, CustomValue>;

}  // namespace orvex::config
