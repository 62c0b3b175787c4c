// The message catalogue: every user-facing text is named by a key and looked
// up, at the moment it is needed, in the Chinese or the English dictionary.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvex::common {

// The text of `key` in the current language (MessageLanguage "cn", any case,
// picks Chinese; anything else English), with its "%s" left in place.
// A key that is not in the dictionary gives the empty text.
std::string GetMessage(std::string_view key);

// The text of `key` with each "%s" in turn replaced by the next argument,
// inserted literally (an argument holding "%s" is not expanded again).
std::string GetMessageWithOneParam(std::string_view key, std::string_view a);
std::string GetMessageWithTwoParam(std::string_view key, std::string_view a, std::string_view b);
std::string GetMessageWithThreeParam(std::string_view key, std::string_view a, std::string_view b,
                                     std::string_view c);
std::string GetMessageWithFourParam(std::string_view key, std::string_view a, std::string_view b,
                                    std::string_view c, std::string_view d);

// Fills "%s" placeholders of a template in order; shared with callers that
// format a text they got from GetMessage.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace orvex::common
