// Writes a YAML document so that it reads back as the same document, under
// yaml-cpp and under the Kubernetes client's reader alike.
#pragma once

#include <string>

#include <yaml-cpp/yaml.h>

#include "common/errors.h"

namespace orvex::clusteraccess::kubeconfig {

// A scalar written as is, for the reader to resolve: PlainScalar("true") is
// a bool. Every other scalar made in the program is a string.
YAML::Node PlainScalar(const std::string& text);

// The text of `doc`, block style throughout.
// - A scalar that was quoted where it was read stays quoted; one that was
//   plain stays plain (so it keeps its type); a string made in the program
//   is quoted when plain it could read as a number, bool, null or date.
// - Characters that readers refuse raw or take for line breaks are escaped.
// - A key too long to be an implicit key is written as an explicit one.
// - Nodes reached more than once (anchors and their aliases) are written
//   once with an anchor, then as aliases.
// Fails on a text that is not UTF-8 or holds a Unicode noncharacter (such
// as U+FFFE), and on a tag the emitter cannot write.
common::Result<std::string> EmitDocument(const YAML::Node& doc);

}  // namespace orvex::clusteraccess::kubeconfig
