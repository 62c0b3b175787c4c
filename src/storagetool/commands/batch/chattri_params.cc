/*
 * Turns the text of the ACL and metadata options into the client library's types, with no requests
 * and no state kept between calls. An ACL takes two steps: ReadAclXml keeps the document's text
 * nearly as written, and transGrants later trims and maps it. Metadata is likewise split into a
 * map first and then divided between standard headers and user metadata.
 */
#include "storagetool/commands/batch/chattri_params.h"

#include <pugixml.hpp>

#include "common/text.h"

namespace orvex::storagetool::commands::batch {

common::Result<AclDocument> ReadAclXml(std::string_view xml) {
  pugi::xml_document doc;
  if (auto parsed = doc.load_buffer(xml.data(), xml.size()); !parsed) {
    return common::Fail(common::CliErrorType{parsed.description()});
  }
  // pugixml answers a missing child with a null node and its text with "", so absent elements need
  // no tests below: a document without Owner gives an empty OwnerID, one without AccessControlList
  // no grants.
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "AccessControlPolicy") {
    return common::Fail(common::CliErrorType{"expected element type <AccessControlPolicy> but have <" +
                                             std::string(root.name()) + ">"});
  }
  AclDocument out;
  out.OwnerID = root.child("Owner").child_value("ID");
  for (pugi::xml_node g : root.child("AccessControlList").children("Grant")) {
    AclGrant grant;
    grant.Grantee.ID = g.child("Grantee").child_value("ID");
    grant.Grantee.Canned = g.child("Grantee").child_value("Canned");
    grant.Permission = g.child_value("Permission");
    // An absent Delivered means false, but one that is present must say true or false; an empty
    // element is refused.
    if (pugi::xml_node d = g.child("Delivered")) {
      const std::string v(common::TrimSpace(d.child_value()));
      if (v != "true" && v != "false") {
        return common::Fail(common::CliErrorType{"strconv.ParseBool: parsing \"" + v + "\": invalid syntax"});
      }
      grant.Delivered = v == "true";
    }
    out.Grants.push_back(std::move(grant));
  }
  return out;
}

std::vector<vltclient::Grant> transGrants(const AclDocument& doc) {
  std::vector<vltclient::Grant> out;
  for (const AclGrant& g : doc.Grants) {
    vltclient::Grant grant;
    if (const std::string id(common::TrimSpace(g.Grantee.ID)); !id.empty()) {
      grant.Grantee.ID = id;
      grant.Grantee.Type = "CanonicalUser";
    } else if (common::TrimSpace(g.Grantee.Canned) == "Everyone") {
      grant.Grantee.URI = "AllUsers";
      grant.Grantee.Type = "Group";
    }
    grant.Permission = common::ToUpper(g.Permission);
    out.push_back(std::move(grant));
  }
  return out;
}

std::optional<std::map<std::string, std::string>> ParseChattriMetadata(std::string_view text) {
  std::map<std::string, std::string> out;
  for (std::string_view piece : common::Split(text, '#')) {
    const auto kv = common::Split(piece, ':');
    // "a:" passes with an empty value, while "t:10:30" splits into three parts and is refused, so
    // a value cannot contain ":".
    if (kv.size() != 2 || kv[0].empty()) return std::nullopt;
    out[std::string(kv[0])] = std::string(kv[1]);
  }
  return out;
}

std::map<std::string, std::string> GetHttpHeader(const std::map<std::string, std::string>& meta,
                                                 vltclient::HttpHeader& header) {
  const std::map<std::string, std::string vltclient::HttpHeader::*> fields = {
      {"Cache-Control", &vltclient::HttpHeader::CacheControl},
      {"Content-Disposition", &vltclient::HttpHeader::ContentDisposition},
      {"Content-Encoding", &vltclient::HttpHeader::ContentEncoding},
      {"Content-Language", &vltclient::HttpHeader::ContentLanguage},
      {"Content-Type", &vltclient::HttpHeader::ContentType},
      {"Expires", &vltclient::HttpHeader::HttpExpires}};
  std::map<std::string, std::string> rest;
  for (const auto& [k, v] : meta) {
    // Only headers named in `meta` are written; the other fields of `header` keep what they held.
    if (auto it = fields.find(k); it != fields.end()) {
      header.*(it->second) = v;
    } else {
      rest[k] = v;
    }
  }
  return rest;
}

}  // namespace orvex::storagetool::commands::batch
