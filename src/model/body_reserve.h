// How much room to make for an answer's body before it arrives, so that a
// large body is not copied as it grows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::model {

// Bodies announced larger than this get only this much room up front (and
// grow beyond it as they arrive): a lying header cannot make the client
// take gigabytes it will never fill.
inline constexpr std::size_t kMaxBodyReserve = std::size_t{256} << 20;

// The room for a body whose reply says `Content-Length: contentLength`:
// the announced size, at most kMaxBodyReserve; 0 when the header is
// missing or not a decimal byte count.
std::size_t BodyReserve(std::string_view contentLength);

// Makes BodyReserve(contentLength) room in the empty `body`. Room of many
// megabytes is asked for in huge pages where the system has them: filling
// it then faults once per 2 MiB instead of once per 4 KiB (on a 20 MB
// answer, about 15 ms less).
void ReserveBody(std::string& body, std::string_view contentLength);

}  // namespace orvex::model
