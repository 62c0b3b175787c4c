// Access control records of buckets and objects, as read from and written to
// the "AccessControlPolicy" document.
#pragma once

#include <string>
#include <vector>

namespace orvex::vltclient {

struct Owner {
  std::string ID;
  std::string DisplayName;
};

struct Initiator {
  std::string ID;
  std::string DisplayName;
};

// "CanonicalUser" or "Group"; empty lets the writer infer it.
using GranteeType = std::string;
// "AllUsers", "AuthenticatedUsers", "LogDelivery" or a full group URI.
using GroupUriType = std::string;
// "READ", "WRITE", "READ_ACP", "WRITE_ACP", "FULL_CONTROL".
using PermissionType = std::string;
// A canned ACL name ("private", "public-read", ...).
using AclType = std::string;

struct Grantee {
  GranteeType Type;
  std::string ID;
  std::string DisplayName;
  GroupUriType URI;
};

struct Grant {
  vltclient::Grantee Grantee;
  PermissionType Permission;
  bool Delivered = false;
};

struct AccessControlPolicy {
  vltclient::Owner Owner;
  std::vector<Grant> Grants;
  std::string Delivered;  // object policies of the native dialect only
};

}  // namespace orvex::vltclient
