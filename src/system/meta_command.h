// The `meta` command: `meta download` fetches and unpacks the offline
// metadata package (asking first when one is present), `meta clear` and
// `meta --clear` delete the online metadata cache (never origin files).
#pragma once

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// Handler of the built-in command word "meta"; prints everything itself.
void OperatorMeta(model::Context& ctx);

// Deletes the cached metadata files and the folders left empty; prints
// CACHE_CLEAR_SUCCESS, or CACHE_CLEAR_HALF_SUCCESS after a folder that could
// not be read (which is printed as CACHE_FILE_CLEAR_ERROR).
void ClearMeta();

}  // namespace orvex::system
