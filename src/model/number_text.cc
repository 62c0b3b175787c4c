/*
 * Formats with std::to_chars; 400 characters exceed the longest fixed form, which stays under 350.
 */
#include "model/number_text.h"

#include <charconv>

namespace orvex::model {

std::string FormatFloatPlain(double v) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

}  // namespace orvex::model
