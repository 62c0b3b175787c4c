// Small facts about YAML texts and nodes shared by the kubeconfig reader and
// writer.
#pragma once

#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>

#include "common/text.h"

namespace orvex::clusteraccess::kubeconfig {

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates).
using common::IsUtf8;

// Whether a plain scalar with this text could be read as something other
// than a string by a YAML 1.1 or 1.2 reader: a null, a bool (yes, no, on,
// off and the one-letter forms included), a number, a date or a merge key.
// Errs on the side of true: a string it names is merely quoted.
bool ReadsAsNonString(std::string_view s);

// The same for every alias of one node and different for distinct nodes.
// yaml-cpp gives no handle on a node's identity; the address of its text is
// one per node and shared by the aliases of an anchor.
// REQUIRES: `n` is a node of a document (not a default-constructed Node).
inline const void* NodeIdentity(const YAML::Node& n) { return &n.Scalar(); }

// `s` as shown in a message: at most 64 bytes, control characters and
// bytes above 0x7e as \xNN.
std::string ShownText(std::string_view s);

}  // namespace orvex::clusteraccess::kubeconfig
