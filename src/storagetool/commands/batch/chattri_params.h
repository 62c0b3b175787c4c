// The parameters of `chattri`: the ACL document of -aclXml, the metadata of
// -meta and the storage class words of listed objects.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "vltclient/model_acl.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::batch {

struct AclGrantee {
  std::string ID, Canned;
};
struct AclGrant {
  AclGrantee Grantee;
  std::string Permission;
  bool Delivered = false;
};
// The -aclXml document: root "AccessControlPolicy", "Owner"/"ID", grants at
// "AccessControlList"/"Grant". Error: the reader's text (a root of another
// name, a "Delivered" that is not a boolean, a document not well formed).
struct AclDocument {
  std::string OwnerID;
  std::vector<AclGrant> Grants;
};
common::Result<AclDocument> ReadAclXml(std::string_view xml);

// One Grant per document grant: a trimmed ID makes a canonical user, else a
// trimmed Canned "Everyone" the group of all users, else an empty grantee;
// the permission in upper case.
std::vector<vltclient::Grant> transGrants(const AclDocument& doc);

// "k:v#k2:v2" into a map (a later key wins); nullopt on a piece that is
// not exactly one key, ":" and a value, or whose key is empty.
std::optional<std::map<std::string, std::string>> ParseChattriMetadata(std::string_view text);

// Entries named by one of the six standard headers (exact case) go into
// `header`, the others stay user metadata.
std::map<std::string, std::string> GetHttpHeader(const std::map<std::string, std::string>& meta,
                                                 vltclient::HttpHeader& header);

}  // namespace orvex::storagetool::commands::batch
