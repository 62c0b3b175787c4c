/*
 * Reduces an access control list to a canned name, or writes it out as XML when no name fits. One
 * pass over the grants sets flags, and the name is chosen from the flags afterwards, so the order
 * of owner and group grants does not matter.
 */
#include "storagetool/commands/listing/acl_text.h"

namespace orvex::storagetool::commands::listing {
namespace {

std::string xmlText(const vltclient::AccessControlPolicy& policy) {
  std::string out = "<AccessControlPolicy><Owner><ID>" + policy.Owner.ID + "</ID></Owner><AccessControlList>";
  for (const auto& g : policy.Grants) {
    out += "<Grant><Grantee>";
    // A grantee with an ID is shown by it; one without is taken as a group and shown by its URI.
    if (!g.Grantee.ID.empty()) {
      out += "<ID>" + g.Grantee.ID + "</ID>";
    } else {
      out += "<Canned>" + (g.Grantee.URI == "AllUsers" ? std::string("Everyone") : g.Grantee.URI) + "</Canned>";
    }
    out += "</Grantee><Permission>" + g.Permission + "</Permission></Grant>";
  }
  return out + "</AccessControlList></AccessControlPolicy>";
}

}  // namespace

std::string parseAccessControlPolicy(const vltclient::AccessControlPolicy& policy) {
  bool ownerFull = false, allRead = false, allWrite = false, allFull = false, other = false;
  for (const auto& g : policy.Grants) {
    // The emptiness test keeps a group grant, which has no ID, from passing as the owner's when
    // the policy's owner ID is empty too.
    if (g.Grantee.ID == policy.Owner.ID && !g.Grantee.ID.empty()) {
      ownerFull = g.Permission == "FULL_CONTROL";
    } else if (g.Grantee.URI.ends_with("AllUsers")) {
      if (g.Permission == "READ") {
        allRead = true;
      } else if (g.Permission == "WRITE") {
        allWrite = true;
      } else if (g.Permission == "FULL_CONTROL") {
        allFull = true;
      } else {
        // READ_ACP, WRITE_ACP and the like have no canned name.
        other = true;
      }
    } else {
      other = true;
    }
  }
  // Each canned name implies full control for the owner, so a list without that grant is written
  // out even if nothing else is unusual.
  if (other || !ownerFull || allFull) return xmlText(policy);
  if (allRead) return allWrite ? "public-read-write" : "public-read";
  // Writing without reading has no canned name.
  if (allWrite) return xmlText(policy);
  return "private";
}

}  // namespace orvex::storagetool::commands::listing
