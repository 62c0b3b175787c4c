// The "AccessControlPolicy" documents of buckets and objects.
#include "vltclient/encoding.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

namespace {

constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kGlobalGroups = "http://acs.amazonaws.com/groups/global/";
constexpr const char* kS3Groups = "http://acs.amazonaws.com/groups/s3/";

std::string s3GranteeStart(const std::string& type) {
  // The xsi prefix is declared on the element itself, so each grant can stand alone as a fragment.
  // Grant and Grantee are left open for convertGrantToXML to close.
  return "<Grant><Grantee xsi:type=\"" + XmlTranscoding(type) + "\" xmlns:xsi=\"" + kSchemaInstance + "\">";
}

XmlBody policyToXml(const AccessControlPolicy& policy, bool returnMd5, bool isVlt, bool isBucket) {
  XmlBuilder b;
  b.open("AccessControlPolicy").open("Owner").element("ID", policy.Owner.ID);
  if (!isVlt && !policy.Owner.DisplayName.empty()) b.element("DisplayName", policy.Owner.DisplayName);
  b.close("Owner");
  // The native dialect places Delivered by kind: once per policy for an object, here, and once
  // inside each grant for a bucket, in convertGrantToXML.
  if (isVlt && !isBucket && !policy.Delivered.empty()) b.element("Delivered", policy.Delivered);
  b.open("AccessControlList");
  // A grant the dialect cannot express comes back as an empty string and so leaves no trace in the
  // list.
  for (const Grant& g : policy.Grants) b.append(convertGrantToXML(g, isVlt, isBucket));
  b.close("AccessControlList").close("AccessControlPolicy");
  if (returnMd5) return withDigest(b.str(), false);
  return XmlBody{b.str(), ""};
}

}  // namespace

// Expands the short group names to their full URIs, so "LogDelivery" ends in
// "groups/s3/LogDelivery". Any other text is taken to be a URI already and is kept as it stands.
std::string prepareGrantURI(const std::string& uri) {
  if (uri == "AllUsers" || uri == "AuthenticatedUsers") return "<URI>" + std::string(kGlobalGroups) + uri + "</URI>";
  if (uri == "LogDelivery") return "<URI>" + std::string(kS3Groups) + uri + "</URI>";
  return "<URI>" + uri + "</URI>";
}

std::string convertGrantToXML(const Grant& grant, bool isVlt, bool isBucket) {
  const Grantee& e = grant.Grantee;
  GranteeType type = e.Type;
  // An explicit type wins. Otherwise an ID alone means a user and a URI alone means a group; with
  // both or neither the type stays empty and the grant takes the group branches below.
  if (type.empty()) {
    if (!e.ID.empty() && e.URI.empty()) type = "CanonicalUser";
    if (e.URI.empty() == false && e.ID.empty()) type = "Group";
  }
  std::string out;
  if (type == "CanonicalUser") {
    out = isVlt ? "<Grant><Grantee>" : s3GranteeStart(type);
    if (!e.ID.empty()) out += "<ID>" + XmlTranscoding(e.ID) + "</ID>";
    if (!isVlt && !e.DisplayName.empty()) out += "<DisplayName>" + XmlTranscoding(e.DisplayName) + "</DisplayName>";
  } else if (isVlt) {
    // The native dialect knows only the everybody group, as a canned word.
    if (e.URI != "AllUsers") return "";
    out = "<Grant><Grantee><Canned>Everyone</Canned>";
  } else {
    out = s3GranteeStart(type) + prepareGrantURI(e.URI);
  }
  out += "</Grantee><Permission>" + grant.Permission + "</Permission>";
  // The flag is written even when false, but only for native buckets; elsewhere grant.Delivered
  // has no effect.
  if (isVlt && isBucket) out += std::string("<Delivered>") + (grant.Delivered ? "true" : "false") + "</Delivered>";
  return out + "</Grant>";
}

XmlBody ConvertAclToXml(const AccessControlPolicy& policy, bool returnMd5, bool isVlt) {
  return policyToXml(policy, returnMd5, isVlt, false);
}

XmlBody convertBucketACLToXML(const AccessControlPolicy& policy, bool returnMd5, bool isVlt) {
  return policyToXml(policy, returnMd5, isVlt, true);
}

}  // namespace orvex::vltclient
