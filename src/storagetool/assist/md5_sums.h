// The MD5 an object's "md5chksum" metadata claims. This tool writes it as 32
// hexadecimal digits; other tools write the Base64 of the 16 bytes. Both name
// the same digest, so sums are compared as digests, not as texts.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// The digest in lower-case hexadecimal when `sum` is 32 hexadecimal digits
// (either case) or the canonical padded Base64 of 16 bytes; empty otherwise.
std::string HexMd5OfSum(std::string_view sum);

// `sum` in lower-case hexadecimal where it is a digest in either form, else
// as it stands: a text that is no digest matches no content.
std::string NormalMd5Sum(std::string_view sum);

// Whether two sums name the same digest; texts that are no digest must be
// equal as they stand.
bool SameMd5Sum(std::string_view a, std::string_view b);

}  // namespace orvex::storagetool::assist
