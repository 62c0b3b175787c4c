// Entity tags as servers write them: one server quotes the tag in a header
// and leaves it bare in a document, so a tag is the same with or without its
// surrounding double quotes.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// The tag without one leading and one trailing double quote.
std::string_view UnquotedETag(std::string_view etag);

// Whether two tags name the same content, quotes aside.
bool SameETag(std::string_view a, std::string_view b);

// The content MD5 a tag stands for: 32 hexadecimal digits (in lower case)
// when the tag is one, as that of an object uploaded in one request; empty
// for any other tag, such as a multipart upload's "<digits>-<parts>".
std::string Md5OfETag(std::string_view etag);

}  // namespace orvex::storagetool::assist
